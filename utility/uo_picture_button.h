#pragma once
// A picture used as a push button: a left click raises ue_clicked, which a host extends by
// running this class's handler first. Border draws a frame around the picture. A disabled
// button raises nothing.
#include "ui/picture.h"

class uo_picture_button : public rt::Picture
{
    Q_OBJECT

public:
    explicit uo_picture_button(const QString &name, QWidget *parent = nullptr);

    bool Border() const { return m_border; }
    void setBorder(bool border);

    // Raised by the runtime's click on the picture; passes it on as ue_clicked.
    Q_INVOKABLE long clicked();
    // The click event hosts extend; the button itself does nothing more on a click.
    Q_INVOKABLE virtual long ue_clicked();

protected:
    // A bordered button looks pressed while the mouse button is down.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_border = false;
};
