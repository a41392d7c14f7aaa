#pragma once
// Keys the window system hands to a window that a modal one blocks. Qt drops them before any
// filter of the program sees them: the keys typed after the key that opened a message box or
// a response window, and before the window system had activated it, were lost (the window
// system still sends them to the window that had the keyboard, which the modal one blocks).
//
// On X they are taken as the window system sends them, before Qt reads them, kept, and sent
// again to the program, in the order typed, once the window they go to is blocked no more (the
// modal window is active, or closed); Qt then reads each as it read the first. While a key is
// kept or on its way back, the keys after it are kept behind it, so none overtakes another.
// What the window the keys reach does with them is the key queue's part (ui/key_queue.h).
//
// Installed on the application by the key queue.
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class QWindow;

namespace rt {

class BlockedKeyRelay : public QObject, public QAbstractNativeEventFilter
{
public:
    // A key event as the X protocol carries it.
    using RawKey = std::array<char, 32>;
    // Sends a kept key back to the program through the window system, to the window `to`.
    using Send = std::function<void(const RawKey &key, std::uint32_t to)>;

    // Installs one on the application when it runs on X.
    static void ensureInstalled();

    explicit BlockedKeyRelay(Send send, QObject *parent = nullptr);
    ~BlockedKeyRelay() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    // Whether Qt drops the keys it hands to `window`: a modal window that is not `window` nor
    // one of its own is shown and blocks it.
    static bool isBlocked(const QWindow *window);
    // Keys taken and not sent back yet, and those sent back that have not come back; for tests.
    int keptKeys() const { return int(m_kept.size()); }
    int keysOnTheirWay() const { return m_onTheirWay; }
    const QWindow &anchor() const { return *m_anchor; }

private:
    bool key(const RawKey &key);
    void sendIfFree();

    Send m_send;
    // Never shown: the window the keys are sent back through.
    std::unique_ptr<QWindow> m_anchor;
    std::deque<RawKey> m_kept;
    // Kept keys that came back while the keys still went to a blocked window: older than any
    // key kept since, they go first.
    std::size_t m_cameBack = 0;
    int m_onTheirWay = 0;
    QTimer m_check;
    // A key sent back that never comes back (the window was gone) holds no other for ever.
    QTimer m_patience;
};

} // namespace rt
