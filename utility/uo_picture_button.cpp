/*
 * Turns a picture into a push button by passing its click on as ue_clicked while it is enabled,
 * and shows the pressed state through the frame's shadow.
 */
#include "utility/uo_picture_button.h"

#include "core/events.h"

#include <QMouseEvent>

uo_picture_button::uo_picture_button(const QString &name, QWidget *parent) : rt::Picture(name, parent)
{
    setCursor(Qt::PointingHandCursor);
}

void uo_picture_button::setBorder(bool border)
{
    m_border = border;
    setFrameShape(border ? QFrame::Panel : QFrame::NoFrame);
    setFrameShadow(QFrame::Raised);
}

long uo_picture_button::clicked()
{
    if (!isEnabled())
        return 0;
    return rt::triggerEvent(this, "ue_clicked");
}

long uo_picture_button::ue_clicked()
{
    return 0;
}

void uo_picture_button::mousePressEvent(QMouseEvent *event)
{
    rt::Picture::mousePressEvent(event);
    if (m_border && event->button() == Qt::LeftButton)
        setFrameShadow(QFrame::Sunken);
}

void uo_picture_button::mouseReleaseEvent(QMouseEvent *event)
{
    // Any mouse button's release raises the frame, before the base class handles the event.
    if (m_border)
        setFrameShadow(QFrame::Raised);
    rt::Picture::mouseReleaseEvent(event);
}
