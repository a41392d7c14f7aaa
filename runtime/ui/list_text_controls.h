#pragma once
// The multi-line edit and the list box.
#include "ui/control.h"

#include <QListWidget>
#include <QPlainTextEdit>

namespace rt {

// Plain text over several lines. Limit is the most characters the user may have in it: a key
// that would go past it types nothing and a paste is cut to what still fits (a script's
// setText is not limited). Tab moves the focus on, as in every other control. Raises getfocus,
// losefocus and modified (the text changed since the control took the focus, and the user
// left it).
class MultiLineEdit : public QPlainTextEdit, public Control<MultiLineEdit>
{
    Q_OBJECT

public:
    explicit MultiLineEdit(const QString &name, QWidget *parent = nullptr);
    QString Text() const { return toPlainText(); }
    void setText(const QString &text) { setPlainText(text); }
    // 0 means no limit.
    int Limit() const { return m_limit; }
    void setLimit(int limit) { m_limit = std::max(0, limit); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // How many more characters fit, counting the selection as gone.
    int room() const;

    int m_limit = 0;
    QString m_textAtFocus;
};

// A list of text items, one a line. Raises selectionchanged(index) with the 1-based index of
// the item the user selected.
class ListBox : public QListWidget, public Control<ListBox>
{
    Q_OBJECT

public:
    explicit ListBox(const QString &name, QWidget *parent = nullptr);
    // Appends an item; its 1-based index.
    int AddItem(const QString &text);
    int TotalItems() const { return count(); }
    // The item's text, "" for an index out of range.
    QString Text(int index) const;
    // Removes every item.
    int Reset();
};

} // namespace rt
