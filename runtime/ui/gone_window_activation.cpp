/*
 * Drops X focus-in events addressed to a pop-up widget of this program that is hidden, by
 * returning true so that Qt does not handle them; other events pass. Built without X11, the filter
 * passes everything.
 */
#include "ui/gone_window_activation.h"

#if LUDMOX_X11

#include <QLoggingCategory>
#include <QWidget>
#include <xcb/xproto.h>

namespace rt {

namespace {

Q_LOGGING_CATEGORY(lcKeys, "rt.keys", QtWarningMsg)

// The bit the window system marks an event a program sent with.
constexpr std::uint8_t SentBit = 0x80;

} // namespace

bool GoneWindowActivation::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_focus_in_event_t *>(message);
    // The sent bit is masked off, so a focus-in that a program sent is recognised too.
    if ((event->response_type & ~SentBit) != XCB_FOCUS_IN || event->detail == XCB_NOTIFY_DETAIL_POINTER)
        return false;
    const QWidget *window = QWidget::find(WId(event->event));
    if (!window || window->windowType() != Qt::Popup || window->isVisible())
        return false;
    qCDebug(lcKeys) << "passed over: the keyboard in" << window->metaObject()->className() << "already closed";
    return true;
}

} // namespace rt

#else

namespace rt {

bool GoneWindowActivation::nativeEventFilter(const QByteArray &, void *, qintptr *)
{
    return false;
}

} // namespace rt

#endif
