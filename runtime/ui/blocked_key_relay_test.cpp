// Keys the window system hands to a window a modal one blocks: kept, and sent again in the
// order typed once the window they go to is blocked no more. The keys are given to the relay as
// the X connection hands them over; what it sends back is recorded, not sent.
#include "ui/blocked_key_relay.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xproto.h>

namespace {

class BlockedKeyRelayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame.resize(200, 100);
        m_frame.show();
        activate(&m_frame);
        ASSERT_EQ(QGuiApplication::focusWindow(), m_frame.windowHandle());
    }

    static void activate(QWidget *window)
    {
        QApplication::setActiveWindow(window);
        window->windowHandle()->requestActivate();
        QApplication::processEvents();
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

    // A key as the window system hands it over: `code` pressed, to `window`; `sentBack` marks
    // one the relay sent.
    bool key(const QWidget &window, std::uint8_t code, bool sentBack = false)
    {
        xcb_key_press_event_t event{};
        event.response_type = XCB_KEY_PRESS | (sentBack ? 0x80 : 0);
        event.detail = code;
        event.event = std::uint32_t(window.windowHandle()->winId());
        return m_relay.nativeEventFilter("xcb_generic_event_t", &event, nullptr);
    }

    QWidget m_frame;
    // The keys sent back, and where to.
    std::vector<std::uint8_t> m_sent;
    std::vector<std::uint32_t> m_sentTo;
    rt::BlockedKeyRelay m_relay{[this](const rt::BlockedKeyRelay::RawKey &raw, std::uint32_t to) {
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
    ASSERT_TRUE(rt::BlockedKeyRelay::isBlocked(m_frame.windowHandle()));
    EXPECT_TRUE(key(m_frame, 11));
    EXPECT_TRUE(key(m_frame, 12));
    EXPECT_TRUE(m_sent.empty()) << "the box is not active yet";
    EXPECT_EQ(m_relay.keptKeys(), 2);

    activate(box.get());
    EXPECT_EQ(m_sent, (std::vector<std::uint8_t>{11, 12}));
    // Through a window of the relay's own: the box may be gone when they come back.
    const auto anchor = std::uint32_t(m_relay.anchor().winId());
    EXPECT_EQ(m_sentTo, (std::vector<std::uint32_t>{anchor, anchor}));

    EXPECT_TRUE(key(*box, 13)) << "typed while the others are on their way back";
    EXPECT_EQ(m_sent, (std::vector<std::uint8_t>{11, 12, 13}));
    EXPECT_FALSE(key(*box, 11, true));
    EXPECT_FALSE(key(*box, 12, true));
    EXPECT_FALSE(key(*box, 13, true));
    EXPECT_EQ(m_relay.keysOnTheirWay(), 0);
    EXPECT_FALSE(key(*box, 14)) << "nothing kept: the key is Qt's again";
}

// A key sent back that finds its window blocked again (the answer closed one box and the next
// one is up, not active yet) is kept again, ahead of the keys typed after it.
TEST_F(BlockedKeyRelayTest, AKeySentBackToAWindowBlockedAgainKeepsItsTurn)
{
    const auto first = openBox(&m_frame);
    EXPECT_TRUE(key(m_frame, 20));
    EXPECT_TRUE(key(m_frame, 21));
    activate(first.get());
    ASSERT_EQ(m_sent, (std::vector<std::uint8_t>{20, 21}));

    const auto next = openBox(first.get());
    ASSERT_TRUE(rt::BlockedKeyRelay::isBlocked(first->windowHandle()));
    EXPECT_TRUE(key(*first, 20, true));
    EXPECT_TRUE(key(*first, 22));
    EXPECT_TRUE(key(*first, 21, true));
    EXPECT_EQ(m_relay.keptKeys(), 3);

    activate(next.get());
    EXPECT_EQ(m_sent, (std::vector<std::uint8_t>{20, 21, 20, 21, 22}));
}

// Which windows a modal one blocks: not itself, its own windows or pop-ups; a window-modal one
// only the windows it stands over.
TEST_F(BlockedKeyRelayTest, AModalWindowBlocksTheWindowsQtDropsKeysOf)
{
    QWidget other;
    other.show();
    QWidget popup(nullptr, Qt::Popup);
    popup.show();
    auto box = std::make_unique<QDialog>(&m_frame);
    box->setWindowModality(Qt::WindowModal);
    box->show();
    QWidget own(box.get(), Qt::Window);
    own.show();
    EXPECT_TRUE(rt::BlockedKeyRelay::isBlocked(m_frame.windowHandle()));
    EXPECT_FALSE(rt::BlockedKeyRelay::isBlocked(other.windowHandle())) << "window-modal";
    EXPECT_FALSE(rt::BlockedKeyRelay::isBlocked(box->windowHandle()));
    EXPECT_FALSE(rt::BlockedKeyRelay::isBlocked(own.windowHandle()));
    EXPECT_FALSE(rt::BlockedKeyRelay::isBlocked(popup.windowHandle()));

    box->hide();
    EXPECT_FALSE(rt::BlockedKeyRelay::isBlocked(m_frame.windowHandle())) << "closed";
    const auto whole = openBox(&m_frame);
    EXPECT_TRUE(rt::BlockedKeyRelay::isBlocked(other.windowHandle())) << "application-modal";
}

} // namespace
