#include "ui/popup_grab_news.h"

#if LUDMOX_X11

#include <QApplication>
#include <QLoggingCategory>
#include <QWidget>
#include <xcb/xproto.h>

namespace rt {

namespace {

Q_LOGGING_CATEGORY(lcKeys, "rt.keys", QtWarningMsg)

// The bit the window system marks an event a program sent with.
constexpr std::uint8_t SentBit = 0x80;

const char *nameOf(const QWidget *window)
{
    return window ? window->metaObject()->className() : "a window unknown";
}

} // namespace

bool PopupGrabNews::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_focus_in_event_t *>(message);
    const std::uint8_t type = event->response_type & ~SentBit;
    if ((type != XCB_FOCUS_IN && type != XCB_FOCUS_OUT) || event->detail == XCB_NOTIFY_DETAIL_POINTER)
        return false;
    const QWidget *window = QWidget::find(WId(event->event));
    // A pop-up never takes the activation: open or closed, it is the window under it that has it.
    if (type == XCB_FOCUS_IN && window && window->windowType() == Qt::Popup) {
        qCDebug(lcKeys) << "passed over: the keyboard in" << nameOf(window)
                        << (window->isVisible() ? "open" : "already closed");
        return true;
    }
    // The window under an open pop-up lends the keyboard to the pop-up's grab and keeps it: left
    // to Qt, it would count as having lost the keyboard once 400 ms went by without news of
    // another window having it. Another program's grab, with no pop-up open, is read as ever.
    if (type == XCB_FOCUS_OUT && event->mode == XCB_NOTIFY_MODE_GRAB && QApplication::activePopupWidget()
        && window != QApplication::activePopupWidget()) {
        qCDebug(lcKeys) << "passed over: the keyboard lent by" << nameOf(window) << "to a pop-up";
        return true;
    }
    return false;
}

} // namespace rt

#else

namespace rt {

bool PopupGrabNews::nativeEventFilter(const QByteArray &, void *, qintptr *)
{
    return false;
}

} // namespace rt

#endif
