#include "ui/blocked_key_relay.h"

#include "ui/key_owner.h"

#if LUDMOX_X11

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <xcb/xproto.h>

namespace rt {

namespace {

// The window system marks an event a program sent.
constexpr std::uint8_t SentBit = 0x80;
// How often kept keys look whether a window can take them: a modal window activated or gone
// comes with no event of its own to the relay.
constexpr int CheckMs = 10;
// Far longer than a round trip through the window system.
constexpr int PatienceMs = 2000;

int typeOf(const BlockedKeyRelay::RawEvent &event)
{
    return std::uint8_t(event[0]) & ~SentBit;
}

template <typename T>
T as(const BlockedKeyRelay::RawEvent &raw)
{
    static_assert(sizeof(T) <= sizeof(BlockedKeyRelay::RawEvent));
    T event;
    std::memcpy(&event, raw.data(), sizeof event);
    return event;
}

// The window of the program an X window is: a window of widgets, or the anchor.
QWindow *windowOf(std::uint32_t id, QWindow &anchor)
{
    if (id == 0)
        return nullptr;
    if (anchor.winId() == WId(id))
        return &anchor;
    QWidget *widget = QWidget::find(WId(id));
    return widget ? widget->windowHandle() : nullptr;
}

} // namespace

BlockedKeyRelay::BlockedKeyRelay(Send send, QObject *parent)
    : QObject(parent), m_send(std::move(send)), m_anchor(std::make_unique<QWindow>())
{
    // A kind of window no modal one blocks: Qt drops the keys it hands to a blocked window, and
    // those sent back through the anchor while a message box comes up would be lost.
    m_anchor->setFlags(Qt::ToolTip);
    m_anchor->create();
    m_check.setInterval(CheckMs);
    connect(&m_check, &QTimer::timeout, this, &BlockedKeyRelay::sendIfFree);
    m_patience.setSingleShot(true);
    m_patience.setInterval(PatienceMs);
    connect(&m_patience, &QTimer::timeout, this, [this] {
        m_onTheirWay = 0;
        m_returningDropped = 0;
        m_cameBack = 0;
        sendIfFree();
    });
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &BlockedKeyRelay::sendIfFree);
}

BlockedKeyRelay::~BlockedKeyRelay() = default;

bool BlockedKeyRelay::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    RawEvent raw;
    std::memcpy(raw.data(), message, raw.size());
    switch (typeOf(raw)) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: return key(raw);
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: focusChanged(raw); return false;
    default: return false;
    }
}

// As Qt reads them: the keys go to the window the focus came into, and to the window each key
// names while the focus is nowhere. A focus event sent only because the pointer is over a
// window moves nothing.
void BlockedKeyRelay::focusChanged(const RawEvent &raw)
{
    const auto event = as<xcb_focus_in_event_t>(raw);
    if (event.detail == XCB_NOTIFY_DETAIL_POINTER)
        return;
    m_focus = typeOf(raw) == XCB_FOCUS_IN ? event.event : 0;
    if (m_refusal && m_refusal->windowHandle() && windowOf(m_focus, *m_anchor) == m_refusal->windowHandle())
        m_refusal = nullptr;
    sendIfFree();
}

// Qt drops a key that names a window it no longer has, and one it would hand to a window hidden
// or blocked. What it hands to the anchor (the focus nowhere) the key owner takes.
bool BlockedKeyRelay::lost(std::uint32_t source) const
{
    QWindow *from = windowOf(source, *m_anchor);
    if (!from)
        return true;
    QWindow *to = windowOf(m_focus, *m_anchor);
    if (!to)
        to = from;
    return to != m_anchor.get() && (!to->isVisible() || blockedByModal(to));
}

bool BlockedKeyRelay::key(const RawEvent &raw)
{
    const auto key = as<xcb_key_press_event_t>(raw);
    const bool cameBack = (key.response_type & SentBit) && m_onTheirWay > 0;
    if (cameBack && --m_onTheirWay == 0)
        m_patience.stop();
    // Typed before a refusal had the keyboard (ui/key_owner.h).
    if ((cameBack && m_returningDropped > 0) || (m_refusal && !cameBack)) {
        if (cameBack)
            --m_returningDropped;
        if (typeOf(raw) == XCB_KEY_PRESS && m_droppedPress)
            m_droppedPress();
        return true;
    }
    const bool isLost = lost(key.event);
    if (!isLost && m_kept.empty() && m_onTheirWay == 0)
        return false;
    // One that came back after an older one was kept again waits behind it too.
    if (cameBack && (isLost || m_cameBack > 0)) {
        m_kept.insert(m_kept.begin() + std::ptrdiff_t(m_cameBack), raw);
        ++m_cameBack;
        m_check.start();
        return true;
    }
    if (cameBack) // the keys kept after it wait for it no more
        return false;
    m_kept.push_back(raw);
    sendIfFree();
    return true;
}

void BlockedKeyRelay::drop(const QWidget *box, std::function<void()> droppedPress)
{
    m_droppedPress = std::move(droppedPress);
    for (const RawEvent &raw : m_kept) {
        if (typeOf(raw) == XCB_KEY_PRESS)
            m_droppedPress();
    }
    m_kept.clear();
    m_cameBack = 0;
    m_check.stop();
    m_returningDropped = m_onTheirWay;
    m_refusal = box;
}

void BlockedKeyRelay::sendIfFree()
{
    if (m_kept.empty()) {
        m_check.stop();
        return;
    }
    // Sent back, they go where Qt hands keys now: to the window with the keyboard, or, while
    // none has it, to the anchor, which the key owner takes them from.
    const QWindow *to = windowOf(m_focus, *m_anchor);
    if (to && (!to->isVisible() || blockedByModal(to))) {
        m_check.start();
        return;
    }
    m_check.stop();
    // Through a window of the relay's own: a box the keys went to may be gone when they come
    // back, and Qt reads no key sent to a window it no longer has.
    const auto destination = std::uint32_t(m_anchor->winId());
    for (RawEvent &raw : m_kept) {
        auto key = as<xcb_key_press_event_t>(raw);
        key.response_type &= ~SentBit;
        key.event = destination;
        std::memcpy(raw.data(), &key, sizeof key);
        m_send(raw, destination);
        ++m_onTheirWay;
    }
    m_kept.clear();
    m_cameBack = 0;
    m_patience.start();
}

} // namespace rt

#endif
