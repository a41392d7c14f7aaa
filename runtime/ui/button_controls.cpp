/*
 * Builds the push, picture and radio buttons, whose clicks are passed on as the named event
 * clicked. Every constructor sets the object name and makes that connection once; the picture
 * button also keeps a pixmap from which its icon is rebuilt.
 */
#include "ui/button_controls.h"

#include "core/events.h"

#include <QIcon>

namespace rt {

namespace {

// A click by the user (or QAbstractButton::click) becomes the control's clicked event, if
// the button has one.
template <class Button>
void raiseClicked(Button *button)
{
    QObject::connect(button, &QAbstractButton::clicked, button, [button] { triggerOptionalEvent(button, "clicked"); });
}

} // namespace

CommandButton::CommandButton(const QString &name, QWidget *parent) : QPushButton(parent)
{
    setObjectName(name);
    raiseClicked(this);
}

PictureButton::PictureButton(const QString &name, QWidget *parent) : QPushButton(parent)
{
    setObjectName(name);
    raiseClicked(this);
}

bool PictureButton::setPictureName(const QString &name)
{
    bool ok = false;
    m_pictureName = name;
    m_picture = detail::loadPicture(name, &ok);
    updateIcon();
    return ok;
}

void PictureButton::updateIcon()
{
    setIcon(QIcon(m_picture));
    // A failed load leaves a null pixmap: the icon is cleared with it, the icon size stays.
    if (!m_picture.isNull())
        setIconSize(m_picture.size());
}

RadioButton::RadioButton(const QString &name, QWidget *parent) : QRadioButton(parent)
{
    setObjectName(name);
    raiseClicked(this);
}

} // namespace rt
