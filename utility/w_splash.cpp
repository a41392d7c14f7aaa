/*
 * Shows a frameless pop-up whose layout is set once in the constructor, while the name and version
 * texts are filled in by open(), so the version is read from update.ini at each opening. The OK
 * button closes the window straight from its clicked script. The keyboard and mouse handlers
 * instead queue the close through rt::postCall.
 */
#include "utility/w_splash.h"

#include "core/colour.h"
#include "core/events.h"
#include "core/ini_file.h"
#include "core/key_codes.h"
#include "ui/button_controls.h"
#include "ui/class_registry.h"
#include "ui/text_controls.h"
#include "window/base/window_base.h"

#include <QMouseEvent>

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_splash)

w_splash::w_splash()
    : st_name(new rt::StaticText(u"st_name"_s, this)),
      st_purpose(new rt::StaticText(u"st_purpose"_s, this)),
      st_version(new rt::StaticText(u"st_version"_s, this)),
      cb_ok(new rt::CommandButton(u"cb_ok"_s, this))
{
    setKind(rt::WindowKind::Popup);
    setWindowFlag(Qt::FramelessWindowHint);
    setTitle(productName());
    Resize(1800, 760);
    setBackColor(rt::rgbLong(49, 106, 197));

    st_name->place(0, 80, 1800, 220);
    st_name->setFontFace(u"Arial"_s, 28, true);
    st_name->setTextColor(rt::ColorWhite);
    st_name->setAlignment(Qt::AlignCenter);

    st_purpose->place(0, 320, 1800, 90);
    st_purpose->setText(u"Accounting and inventory for a small business"_s);
    st_purpose->setFontFace(u"Arial"_s, 10);
    st_purpose->setTextColor(rt::ColorWhite);
    st_purpose->setAlignment(Qt::AlignCenter);

    st_version->place(0, 420, 1800, 80);
    st_version->setFontFace(u"Arial"_s, 9);
    st_version->setTextColor(rt::rgbLong(255, 148, 60));
    st_version->setAlignment(Qt::AlignCenter);

    // Centred in the 1800 wide window: (1800 - 300) / 2 = 750. The labels need no such sum because
    // they span the full width and centre their text.
    cb_ok->place(750, 580, 300, 110);
    cb_ok->setText(u"OK"_s);
    cb_ok->setDefault(true);
    rt::setScript(cb_ok, "clicked", [this](const rt::EventArgs &) { return Close(); });
}

QString w_splash::versionText()
{
    return u"Version %1"_s.arg(rt::profileInt(u"update.ini"_s, u"system"_s, u"version"_s, 0));
}

long w_splash::open()
{
    st_name->setText(productName());
    st_version->setText(versionText());
    window::centreOnScreen(*this);
    return 0;
}

long w_splash::key(long keycode, long)
{
    // The close is posted, not called, so this handler can return before the window goes away
    // under it.
    if (keycode == rt::key::Escape || keycode == rt::key::Enter)
        rt::postCall(this, [this] { Close(); });
    return 0;
}

void w_splash::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class handles the release first, while the window is still open. Releasing another
    // button than the left one gets only that handling.
    rt::Window::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        rt::postCall(this, [this] { Close(); });
}
