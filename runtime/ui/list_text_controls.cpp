#include "ui/list_text_controls.h"

#include "core/events.h"
#include "ui/beep.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

namespace rt {

MultiLineEdit::MultiLineEdit(const QString &name, QWidget *parent) : QPlainTextEdit(parent)
{
    setObjectName(name);
    setTabChangesFocus(true);
}

int MultiLineEdit::room() const
{
    const QTextCursor cursor = textCursor();
    const int selected = cursor.selectionEnd() - cursor.selectionStart();
    return m_limit - (int(toPlainText().size()) - selected);
}

void MultiLineEdit::keyPressEvent(QKeyEvent *event)
{
    // Tab moves between controls and never types a tab, even where no other control takes
    // the focus.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        focusNextPrevChild(!back);
        event->accept();
        return;
    }
    // Only keys that put characters in count; editing and moving keys always work.
    const QString typed = event->text();
    const bool inserts = !typed.isEmpty()
                         && (typed.at(0).isPrint() || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
                         && !(event->modifiers() & Qt::ControlModifier);
    if (m_limit > 0 && inserts && room() < int(typed.size())) {
        // The field is full: the key is not typed, and is heard.
        event->accept();
        beep();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MultiLineEdit::insertFromMimeData(const QMimeData *source)
{
    if (m_limit <= 0 || !source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const int fits = std::max(0, room());
    const QString text = source->text();
    if (text.size() > fits)
        beep(); // what does not fit is not pasted, and is heard
    textCursor().insertText(text.left(fits));
    ensureCursorVisible();
}

void MultiLineEdit::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    m_textAtFocus = toPlainText();
    triggerOptionalEvent(this, "getfocus");
}

void MultiLineEdit::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (toPlainText() != m_textAtFocus) {
        m_textAtFocus = toPlainText();
        triggerOptionalEvent(this, "modified");
    }
    triggerOptionalEvent(this, "losefocus");
}

ListBox::ListBox(const QString &name, QWidget *parent) : QListWidget(parent)
{
    setObjectName(name);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            triggerOptionalEvent(this, "selectionchanged", row + 1);
    });
}

int ListBox::AddItem(const QString &text)
{
    addItem(text);
    return count();
}

QString ListBox::Text(int index) const
{
    const QListWidgetItem *entry = item(index - 1);
    return entry ? entry->text() : QString();
}

int ListBox::Reset()
{
    clear();
    return 1;
}

} // namespace rt
