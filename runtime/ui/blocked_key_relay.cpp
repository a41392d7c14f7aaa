#include "ui/blocked_key_relay.h"

#include <QGuiApplication>
#include <QWindow>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace rt {

namespace {

BlockedKeyRelay *installed = nullptr;

// The window system marks an event a program sent.
constexpr std::uint8_t SentBit = 0x80;
// How often a kept key looks whether its window is still blocked: the activation of a modal
// window comes with no event of its own to the relay.
constexpr int CheckMs = 10;
// Far longer than a round trip through the window system.
constexpr int PatienceMs = 2000;

bool isKey(std::uint8_t responseType)
{
    const int type = responseType & ~SentBit;
    return type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE;
}

QWindow *windowOf(std::uint32_t id)
{
    for (QWindow *window : QGuiApplication::allWindows()) {
        if (window->handle() && window->winId() == id)
            return window;
    }
    return nullptr;
}

// The window Qt hands a key to: the one with the keyboard, else the one the key was sent to.
QWindow *receiverOf(const xcb_key_press_event_t &key)
{
    if (QWindow *focus = QGuiApplication::focusWindow())
        return focus;
    return windowOf(key.event);
}

QWindow *parentOf(const QWindow *window)
{
    return window->parent() ? window->parent() : window->transientParent();
}

} // namespace

void BlockedKeyRelay::ensureInstalled()
{
    if (installed || !qGuiApp)
        return;
    auto *x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x || !x->connection())
        return;
    xcb_connection_t *connection = x->connection();
    installed = new BlockedKeyRelay(
        [connection](const RawKey &key, std::uint32_t to) {
            xcb_send_event(connection, false, to, XCB_EVENT_MASK_NO_EVENT, key.data());
            xcb_flush(connection);
        },
        qGuiApp);
    qGuiApp->installNativeEventFilter(installed);
}

BlockedKeyRelay::BlockedKeyRelay(Send send, QObject *parent)
    : QObject(parent), m_send(std::move(send)), m_anchor(std::make_unique<QWindow>())
{
    m_anchor->create();
    m_check.setInterval(CheckMs);
    connect(&m_check, &QTimer::timeout, this, &BlockedKeyRelay::sendIfFree);
    m_patience.setSingleShot(true);
    m_patience.setInterval(PatienceMs);
    connect(&m_patience, &QTimer::timeout, this, [this] {
        m_onTheirWay = 0;
        m_cameBack = 0;
        sendIfFree();
    });
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &BlockedKeyRelay::sendIfFree);
}

BlockedKeyRelay::~BlockedKeyRelay()
{
    if (installed == this) {
        qGuiApp->removeNativeEventFilter(this);
        installed = nullptr;
    }
}

bool BlockedKeyRelay::isBlocked(const QWindow *window)
{
    const QWindow *modal = QGuiApplication::modalWindow();
    if (!window || !modal || !modal->isVisible() || window == modal
        || modal->isAncestorOf(window, QWindow::IncludeTransients))
        return false;
    if (window->type() == Qt::Popup || window->type() == Qt::ToolTip)
        return false;
    if (modal->modality() != Qt::WindowModal)
        return true;
    // A window-modal one blocks only the windows it stands over and theirs.
    for (const QWindow *over = parentOf(modal); over; over = parentOf(over)) {
        for (const QWindow *w = window; w; w = parentOf(w)) {
            if (w == over)
                return true;
        }
    }
    return false;
}

bool BlockedKeyRelay::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if (!isKey(event->response_type))
        return false;
    RawKey raw;
    std::memcpy(raw.data(), message, raw.size());
    return key(raw);
}

bool BlockedKeyRelay::key(const RawKey &raw)
{
    xcb_key_press_event_t key;
    std::memcpy(&key, raw.data(), sizeof key);
    const bool cameBack = (key.response_type & SentBit) && m_onTheirWay > 0;
    if (cameBack && --m_onTheirWay == 0)
        m_patience.stop();
    // None: the window it was sent to is gone (a box answered by the key before it), and none
    // has the keyboard yet; it waits for the next one.
    QWindow *to = receiverOf(key);
    const bool blocked = !to || isBlocked(to);
    if (!blocked && m_kept.empty() && m_onTheirWay == 0)
        return false;
    if (cameBack && blocked) {
        m_kept.insert(m_kept.begin() + std::ptrdiff_t(m_cameBack), raw);
        ++m_cameBack;
        m_check.start();
        return true;
    }
    if (cameBack) // the keys kept after it wait for it no more
        return false;
    m_kept.push_back(raw);
    if (blocked)
        m_check.start();
    else
        sendIfFree();
    return true;
}

void BlockedKeyRelay::sendIfFree()
{
    if (m_kept.empty()) {
        m_check.stop();
        return;
    }
    QWindow *focus = QGuiApplication::focusWindow();
    xcb_key_press_event_t first;
    std::memcpy(&first, m_kept.front().data(), sizeof first);
    QWindow *to = focus ? focus : windowOf(first.event);
    if (!to || isBlocked(to))
        return;
    m_check.stop();
    // Through a window of the relay's own: a box the keys went to may be gone when they come
    // back, and Qt reads no key sent to a window it no longer has. Qt hands each to the window
    // with the keyboard.
    const auto destination = std::uint32_t(m_anchor->winId());
    for (RawKey &raw : m_kept) {
        xcb_key_press_event_t key;
        std::memcpy(&key, raw.data(), sizeof key);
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
