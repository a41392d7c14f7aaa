// The window system's news that a pop-up already closed got the keyboard does not reach Qt; news
// of a window shown does. The news is given to the application's filters as the X connection
// hands it over.
#include "ui/gone_window_activation.h"

#if LUDMOX_X11

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMenu>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <xcb/xproto.h>

namespace {

// Whether Qt reads the news that the keyboard came into `window`, or that it left it.
bool qtReads(const QWidget &window, std::uint8_t type = XCB_FOCUS_IN)
{
    xcb_focus_in_event_t event{};
    event.response_type = type;
    event.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
    event.event = std::uint32_t(window.windowHandle()->winId());
    qintptr result = 0;
    return !QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &event, &result);
}

class GoneWindowActivationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame.resize(200, 100);
        m_frame.show();
        m_menu.addAction(QStringLiteral("Entry"));
        qApp->installNativeEventFilter(&m_filter);
    }

    QWidget m_frame;
    QMenu m_menu;
    rt::GoneWindowActivation m_filter;
};

TEST_F(GoneWindowActivationTest, APopUpClosedBeforeItsActivationWasReadIsNotActivated)
{
    m_menu.popup(m_frame.mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(qtReads(m_menu)) << "open: it takes the keyboard";
    m_menu.hide();
    EXPECT_FALSE(qtReads(m_menu)) << "closed";
    EXPECT_TRUE(qtReads(m_menu, XCB_FOCUS_OUT)) << "the keyboard leaving it";
    EXPECT_TRUE(qtReads(m_frame)) << "the window under it";
}

} // namespace

#endif
