/*
 * Shows a picture in a QLabel and turns mouse events into script events. setPictureName() and
 * setOriginalSize() both resize the control when the original size is wanted, so they may be
 * called in either order.
 */
#include "ui/picture.h"

#include "core/events.h"

#include <QMouseEvent>

namespace rt {

Picture::Picture(const QString &name, QWidget *parent) : QLabel(parent)
{
    setObjectName(name);
    setScaledContents(true);
}

bool Picture::setPictureName(const QString &name)
{
    bool ok = false;
    m_pictureName = name;
    const QPixmap pixmap = detail::loadPicture(name, &ok);
    setPixmap(pixmap);
    // A failed load leaves the control at its old size.
    if (ok && m_originalSize)
        resize(pixmap.size());
    return ok;
}

void Picture::setOriginalSize(bool original)
{
    m_originalSize = original;
    setScaledContents(!original);
    if (original && !pixmap().isNull())
        resize(pixmap().size());
}

// A picture without a clicked or doubleclicked script is no fault.
void Picture::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Qt sends the release to the widget that was pressed, so a drag that ends off the picture
    // makes no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        triggerOptionalEvent(this, "clicked");
}

void Picture::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    triggerOptionalEvent(this, "doubleclicked");
}

} // namespace rt
