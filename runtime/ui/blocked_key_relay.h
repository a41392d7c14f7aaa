#pragma once
// The keys Qt would drop on X before any filter of the program sees them: those the window
// system hands to a window a modal one blocks (typed after the key that opened a message box or
// a response window, before the window system had activated it), to a window hidden, or to a
// window Qt no longer has (one just closed).
//
// They are taken as the X connection hands them over, before Qt reads them, kept, and sent
// again to the program, in the order typed, once a window can take them (the window with the
// keyboard is shown and blocked no more); Qt then reads each as it read the first. While a key
// is kept or on its way back, the keys after it are kept behind it, so none overtakes another.
// What the keys do once Qt has them is the key owner's part (ui/key_owner.h), which makes and
// installs the relay when the program runs on X.
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class QWidget;
class QWindow;

namespace rt {

class BlockedKeyRelay : public QObject, public QAbstractNativeEventFilter
{
public:
    // An event as the X protocol carries it.
    using RawEvent = std::array<char, 32>;
    // Sends a kept key back to the program through the window system, to the window `to`.
    using Send = std::function<void(const RawEvent &key, std::uint32_t to)>;

    explicit BlockedKeyRelay(Send send, QObject *parent = nullptr);
    ~BlockedKeyRelay() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    // Sends the kept keys back once a window can take them.
    void sendIfFree();
    // A refusal comes up in `box` (ui/key_owner.h): the keys kept and those on their way back are
    // dropped, and so is every key until the focus comes into `box` (none: only those now).
    // `droppedPress` is called for each press dropped.
    void drop(const QWidget *box, std::function<void()> droppedPress);

    // Keys taken and not sent back yet, and those sent back that have not come back.
    int keptKeys() const { return int(m_kept.size()); }
    int keysOnTheirWay() const { return m_onTheirWay; }
    const QWindow &anchor() const { return *m_anchor; }

private:
    bool key(const RawEvent &key);
    void focusChanged(const RawEvent &event);
    bool lost(std::uint32_t source) const;

    Send m_send;
    // Never shown, and blocked by no modal window: the window the keys are sent back through.
    std::unique_ptr<QWindow> m_anchor;
    // The window Qt hands the keys to, as the focus events have told it (Qt's own reading of
    // them): none after the focus left, and none while it is in a window a modal one blocks.
    std::uint32_t m_focus = 0;
    std::deque<RawEvent> m_kept;
    // Kept keys that came back while the keys still went nowhere Qt would deliver them: older
    // than any key kept since, they go first.
    std::size_t m_cameBack = 0;
    int m_onTheirWay = 0;
    QTimer m_check;
    // A key sent back that never comes back holds no other for ever.
    QTimer m_patience;
    // Keys on their way back that are dropped when they come.
    int m_returningDropped = 0;
    // The box of a refusal the focus has not come into yet: the keys are dropped till it does.
    QPointer<const QWidget> m_refusal;
    std::function<void()> m_droppedPress;
};

} // namespace rt
