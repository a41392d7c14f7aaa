/*
 * Turns Qt's mouse, focus and Enter events into the script events of the two controls, letting Qt
 * handle each one first. The edit remembers its text on taking the focus and compares against it
 * to decide whether modified is due.
 */
#include "ui/text_controls.h"

#include "core/events.h"

#include <QMouseEvent>

// A control's events run its scripts where it has them; a control without one is no fault.

namespace rt {

StaticText::StaticText(const QString &name, QWidget *parent) : QLabel(parent)
{
    setObjectName(name);
}

void StaticText::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // A press dragged off the label and released outside is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        triggerOptionalEvent(this, "clicked");
}

void StaticText::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    triggerOptionalEvent(this, "doubleclicked");
}

SingleLineEdit::SingleLineEdit(const QString &name, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(name);
    connect(this, &QLineEdit::returnPressed, this, &SingleLineEdit::reportModified);
}

void SingleLineEdit::setLimit(int limit)
{
    m_limit = std::max(0, limit);
    // 32767 is QLineEdit's own default; a negative limit counts as 0.
    setMaxLength(m_limit > 0 ? m_limit : 32767);
}

void SingleLineEdit::reportModified()
{
    if (text() == m_textAtFocus)
        return;
    // Updated before the script runs, so Enter followed by leaving the field reports one change
    // once.
    m_textAtFocus = text();
    triggerOptionalEvent(this, "modified");
}

void SingleLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    m_textAtFocus = text();
    triggerOptionalEvent(this, "getfocus");
}

void SingleLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Scripts hear modified before losefocus.
    reportModified();
    triggerOptionalEvent(this, "losefocus");
}

} // namespace rt
