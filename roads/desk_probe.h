#pragma once
// What the keyboard roads read of the running program, written to a file whenever it changes:
// the active window, the window and data window control the keyboard focus is in, and that
// control's current row, column and edit text, how many message boxes or modal windows have
// come up so far (so that a road tells one message from the next of the same title), and the
// open menu with its highlighted entry, the sheets open and the other windows shown, whether
// typed keys wait and the program has settled, and whether a refusal's box is in its first
// moment, taking no key (ui/key_owner.h). One
// line of tab-separated key=value fields; the file is replaced whole, so a reader never sees
// half a line.
//
// Beside it (the same path with ".targets" added) the places a road may click, one per line as
// name=x,y in screen pixels: the frame's enabled toolbar buttons as "toolbar:<text>", the
// active sheet's shown pictures (its button bar's commands) as "sheet:<name>" and the cells of
// the first rows of its shown data window controls as "cell:<control>:<row>:<column>", and the
// close box of every shown sheet that is not minimised as "close:<class>". And with ".shown"
// added, what the cells of those first rows show, one per line as <control>:<row>:<column>=text,
// the sheet behind a message box included.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QTimer;

namespace roads {

class DeskProbe : public QObject
{
public:
    // Writes to `path`; opens the sheet `openSheet` (a class name, empty: none) through the
    // frame once the frame shows its first sheet, for forms the menu does not offer.
    DeskProbe(const QString &path, const QString &openSheet, QObject *parent = nullptr);

    QString describe() const;
    static QString targets();
    static QString shownTexts();

private:
    void tick();

    QString m_path;
    QString m_openSheet;
    QString m_last;
    QString m_lastTargets;
    QString m_lastShown;
    // The modal windows seen and still alive: one shown again (a modal form back in front once
    // its message closes) is not counted twice.
    QList<QPointer<QWidget>> m_seenModals;
    int m_modals = 0;
    QTimer *m_timer;
};

} // namespace roads
