// The keys Qt would drop on X: kept, and sent again in the order typed once a window can take
// them. The keys and the moves of the keyboard focus are given to the relay as the X connection
// hands them over; what it sends back is recorded, not sent.
#include "ui/blocked_key_relay.h"

#if LUDMOX_X11

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xproto.h>

namespace {

// Counts the keys that reach the application's filters at a window of their own.
class KeysSeen : public QObject
{
public:
    explicit KeysSeen(int &seen) : m_seen(seen) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched->isWindowType() && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
            ++m_seen;
        return false;
    }

private:
    int &m_seen;
};

class BlockedKeyRelayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame.resize(200, 100);
        m_frame.show();
        activate(&m_frame);
    }

    // Activated, as the window system tells it: Qt hands the keys to it from now on.
    void activate(QWidget *window)
    {
        QApplication::setActiveWindow(window);
        window->windowHandle()->requestActivate();
        QApplication::processEvents();
        focus(XCB_FOCUS_IN, std::uint32_t(window->windowHandle()->winId()));
    }

    void focus(std::uint8_t type, std::uint32_t window)
    {
        xcb_focus_in_event_t event{};
        event.response_type = type;
        event.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
        event.event = window;
        EXPECT_FALSE(m_relay.nativeEventFilter("xcb_generic_event_t", &event, nullptr)) << "Qt reads it too";
    }

    // A modal box over the frame, shown and not activated yet.
    std::unique_ptr<QDialog> openBox(QWidget *over)
    {
        auto box = std::make_unique<QDialog>(over);
        box->setWindowModality(Qt::ApplicationModal);
        box->setAttribute(Qt::WA_ShowWithoutActivating);
        box->show();
        return box;
    }

    // A key as the window system hands it over: `code` pressed, to the X window `to`; `sentBack`
    // marks one the relay sent.
    bool key(std::uint32_t to, std::uint8_t code, bool sentBack = false)
    {
        xcb_key_press_event_t event{};
        event.response_type = XCB_KEY_PRESS | (sentBack ? 0x80 : 0);
        event.detail = code;
        event.event = to;
        return m_relay.nativeEventFilter("xcb_generic_event_t", &event, nullptr);
    }
    bool key(const QWidget &window, std::uint8_t code, bool sentBack = false)
    {
        return key(std::uint32_t(window.windowHandle()->winId()), code, sentBack);
    }
    std::uint32_t anchor() const { return std::uint32_t(m_relay.anchor().winId()); }

    QWidget m_frame;
    // The keys sent back, and where to.
    std::vector<std::uint8_t> m_sent;
    std::vector<std::uint32_t> m_sentTo;
    rt::BlockedKeyRelay m_relay{[this](const rt::BlockedKeyRelay::RawEvent &raw, std::uint32_t to) {
        xcb_key_press_event_t event;
        std::memcpy(&event, raw.data(), sizeof event);
        m_sent.push_back(event.detail);
        m_sentTo.push_back(to);
        EXPECT_EQ(event.event, to);
    }};
};

// Typed after the box is shown and before it is active: kept, then sent to the box once it is
// active; a key typed while those are on their way back goes behind them.
TEST_F(BlockedKeyRelayTest, KeysToAWindowABoxBlocksGoToTheBoxOnceItIsActiveInTheirOrder)
{
    EXPECT_FALSE(key(m_frame, 10)) << "no box: the key is Qt's";

    const auto box = openBox(&m_frame);
    EXPECT_TRUE(key(m_frame, 11));
    EXPECT_TRUE(key(m_frame, 12));
    m_relay.sendIfFree();
    EXPECT_TRUE(m_sent.empty()) << "the box is not active yet";
    EXPECT_EQ(m_relay.keptKeys(), 2);

    activate(box.get());
    EXPECT_EQ(m_sent, (std::vector<std::uint8_t>{11, 12}));
    // Through a window of the relay's own: the box may be gone when they come back.
    EXPECT_EQ(m_sentTo, (std::vector<std::uint32_t>{anchor(), anchor()}));

    EXPECT_TRUE(key(*box, 13)) << "typed while the others are on their way back";
    EXPECT_EQ(m_sent, (std::vector<std::uint8_t>{11, 12, 13}));
    EXPECT_FALSE(key(anchor(), 11, true));
    EXPECT_FALSE(key(anchor(), 12, true));
    EXPECT_FALSE(key(anchor(), 13, true));
    EXPECT_EQ(m_relay.keysOnTheirWay(), 0);
    EXPECT_FALSE(key(*box, 14)) << "nothing kept: the key is Qt's again";
}

// A key sent back that finds its window blocked again (the answer closed one box and the next
// one is up, not active yet) is kept again, ahead of the keys typed after it; and one that came
// back after it waits behind it even when it finds a window that takes it.
TEST_F(BlockedKeyRelayTest, AKeySentBackToAWindowBlockedAgainKeepsItsTurn)
{
    const auto first = openBox(&m_frame);
    EXPECT_TRUE(key(m_frame, 20));
    EXPECT_TRUE(key(m_frame, 21));
    EXPECT_TRUE(key(m_frame, 22));
    activate(first.get());
    ASSERT_EQ(m_sent, (std::vector<std::uint8_t>{20, 21, 22}));

    const auto next = openBox(first.get());
    EXPECT_TRUE(key(anchor(), 20, true));
    EXPECT_TRUE(key(*first, 23));
    EXPECT_TRUE(key(anchor(), 21, true));
    next->hide();
    EXPECT_TRUE(key(anchor(), 22, true)) << "the box is free again, but 20 and 21 wait";
    EXPECT_EQ(m_relay.keptKeys(), 4);

    m_relay.sendIfFree();
    EXPECT_EQ(m_sent, (std::vector<std::uint8_t>{20, 21, 22, 20, 21, 22, 23}));
}

// A key that names a window Qt no longer has (the box the key before it closed), while the focus
// is nowhere: Qt would drop it. It goes back through the anchor, which Qt hands to the window
// with the keyboard, or to the key owner while none has it.
TEST_F(BlockedKeyRelayTest, AKeyToAWindowGoneGoesBackThroughTheAnchor)
{
    std::uint32_t gone = 0;
    {
        QWidget box;
        box.show();
        activate(&box);
        gone = std::uint32_t(box.windowHandle()->winId());
    }
    focus(XCB_FOCUS_OUT, gone);
    EXPECT_TRUE(key(gone, 30));
    EXPECT_EQ(m_sent, std::vector<std::uint8_t>{30});
    EXPECT_EQ(m_sentTo, std::vector<std::uint32_t>{anchor()});
    EXPECT_FALSE(key(anchor(), 30, true)) << "Qt hands it to the anchor, the key owner takes it";
}

// Qt drops the keys it hands to a window a modal one blocks: the anchor is never one of them, so
// a key that comes back through it while the next box comes up reaches the key owner.
TEST_F(BlockedKeyRelayTest, KeysHandedToTheAnchorWhileABoxIsUpReachTheProgram)
{
    const auto box = openBox(&m_frame);
    QApplication::processEvents();
    int seen = 0;
    KeysSeen filter(seen);
    qApp->installEventFilter(&filter);
    auto *anchor = const_cast<QWindow *>(&m_relay.anchor());
    qt_handleKeyEvent(anchor, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, {});
    qt_handleKeyEvent(anchor, QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, {});
    qApp->removeEventFilter(&filter);
    EXPECT_EQ(seen, 2);
}

// The focus in a hidden window (a box answered, its window not yet left by the focus): the keys
// wait for the focus to come into a window shown.
TEST_F(BlockedKeyRelayTest, KeysWaitWhileTheFocusIsInAWindowHidden)
{
    QWidget box;
    box.show();
    activate(&box);
    box.hide();
    EXPECT_TRUE(key(box, 40));
    m_relay.sendIfFree();
    EXPECT_TRUE(m_sent.empty());
    activate(&m_frame);
    EXPECT_EQ(m_sent, std::vector<std::uint8_t>{40});
}

} // namespace

#endif
