#pragma once
// What the keyboard roads read of the running program, written to a file whenever it changes:
// the active window, the window and data window control the keyboard focus is in, and that
// control's current row, column and edit text. One line of tab-separated key=value fields;
// the file is replaced whole, so a reader never sees half a line.
//
// A road that clicks asks where an item is shown: it writes "<dw> <column> <row>" to the
// probe's path plus ".ask", and the probe answers in ".where" with the screen position of that
// item's middle in the active sheet ("x y"), or "none" when it is not shown.
#include <QObject>
#include <QString>

class QTimer;

namespace roads {

class DeskProbe : public QObject
{
public:
    // Writes to `path`; opens the sheet `openSheet` (a class name, empty: none) through the
    // frame once the frame is there, for forms the menu does not offer.
    DeskProbe(const QString &path, const QString &openSheet, QObject *parent = nullptr);

    static QString describe();
    // "x y" on the screen of the middle of `column` in `row` of the active sheet's data window
    // control `dw`; "none" when the sheet, the control or a shown item is missing.
    static QString whereIs(const QString &dw, const QString &column, int row);

private:
    void tick();
    void answerQuestion();

    QString m_path;
    QString m_openSheet;
    QString m_last;
    QTimer *m_timer;
};

} // namespace roads
