// Which of the window system's news of the keyboard Qt reads while a pop-up opens, stands open and
// closes. The news is given to the application's filters as the X connection hands it over.
#include "ui/popup_grab_news.h"

#if LUDMOX_X11

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMenu>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <xcb/xproto.h>

namespace {

struct News
{
    std::uint8_t type;
    std::uint8_t mode;
};

constexpr News KeyboardIn{XCB_FOCUS_IN, XCB_NOTIFY_MODE_NORMAL};
constexpr News KeyboardOut{XCB_FOCUS_OUT, XCB_NOTIFY_MODE_NORMAL};
constexpr News GrabbedIn{XCB_FOCUS_IN, XCB_NOTIFY_MODE_GRAB};
constexpr News LentToGrab{XCB_FOCUS_OUT, XCB_NOTIFY_MODE_GRAB};
constexpr News BackFromGrab{XCB_FOCUS_IN, XCB_NOTIFY_MODE_UNGRAB};
constexpr News GrabEnded{XCB_FOCUS_OUT, XCB_NOTIFY_MODE_UNGRAB};
constexpr News MovedWhileGrabbed{XCB_FOCUS_OUT, XCB_NOTIFY_MODE_WHILE_GRABBED};

// Whether Qt reads `news` of `window`.
bool qtReads(const QWidget &window, News news)
{
    xcb_focus_in_event_t event{};
    event.response_type = news.type;
    event.mode = news.mode;
    event.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
    event.event = std::uint32_t(window.windowHandle()->winId());
    qintptr result = 0;
    return !QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &event, &result);
}

class PopupGrabNewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame.resize(200, 100);
        m_frame.show();
        m_menu.addAction(QStringLiteral("Entry"));
        qApp->installNativeEventFilter(&m_filter);
    }

    void TearDown() override { m_menu.hide(); }

    QWidget m_frame;
    QMenu m_menu;
    rt::PopupGrabNews m_filter;
};

// The order a key typed ahead makes: the news of the grab is read while the pop-up is open and
// acted on after the key closed it. Qt must make nothing of it either way.
TEST_F(PopupGrabNewsTest, TheGrabOfAPopUpMovesTheKeyboardNowhereOpenOrClosed)
{
    m_menu.popup(m_frame.mapToGlobal(QPoint(10, 10)));
    EXPECT_FALSE(qtReads(m_frame, LentToGrab)) << "open: the frame lends the keyboard";
    EXPECT_FALSE(qtReads(m_menu, GrabbedIn)) << "open: the pop-up grabs it";
    EXPECT_FALSE(qtReads(m_menu, KeyboardIn)) << "open: any news of the pop-up having it";
    EXPECT_TRUE(qtReads(m_frame, MovedWhileGrabbed)) << "the keyboard moved while grabbed";
    m_menu.hide();
    EXPECT_FALSE(qtReads(m_menu, GrabbedIn)) << "closed";
    EXPECT_TRUE(qtReads(m_menu, GrabEnded)) << "the grab ending";
    EXPECT_TRUE(qtReads(m_frame, BackFromGrab)) << "the window under it";
}

TEST_F(PopupGrabNewsTest, WithNoPopUpOpenEveryNewsOfTheKeyboardIsRead)
{
    for (News news : {KeyboardIn, KeyboardOut, LentToGrab, BackFromGrab, MovedWhileGrabbed})
        EXPECT_TRUE(qtReads(m_frame, news)) << "type " << int(news.type) << " mode " << int(news.mode);
}

} // namespace

#endif
