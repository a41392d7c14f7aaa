// When the program takes the window system's keyboard back, and when a window it shows leaves
// the keyboard where the user put it: one table of cases per rule, the window system a test's
// own (testing/fake_system_keyboard.h).
#include "ui/keyboard_reclaim.h"

#include "ui/testing/fake_system_keyboard.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using In = rt::SystemKeyboard::In;

class KeyboardReclaimTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_sheet.setObjectName(u"sheet"_s);
        m_sheet.show();
        m_sheet.activateWindow();
        QApplication::processEvents();
        ASSERT_EQ(QGuiApplication::focusWindow(), m_sheet.windowHandle());
    }

    // Long enough for the reclaim to look more than once.
    static void aWhile() { QTest::qWait(rt::KeyboardReclaim::DelayMs * 3); }

    rt::testing::FakeSystemKeyboard m_keyboard;
    QWidget m_sheet;
    QWidget *m_coming = nullptr;
    rt::KeyboardReclaim m_reclaim{m_keyboard, [this] { return m_coming; }, [this] { return &m_sheet; },
                                  [](QWindow &) {}};
};

// The keyboard is taken back only when a window of the program has just gone and no window has
// it; never from a user who went to another program or desktop, nor where the window system
// cannot tell where it is or cannot give it.
TEST_F(KeyboardReclaimTest, TheKeyboardIsTakenBackOnlyAfterAWindowOfTheProgramWentAndNoWindowHasIt)
{
    struct Case
    {
        const char *what;
        bool windowGone;
        // Where the keyboard is at each look, one after the other.
        std::vector<In> in;
        bool desktopChanged;
        bool onScreen;
        // A key comes to a window of the program after the first look, instead of the next look.
        bool keyComes;
        QStringList given;
    };
    const Case cases[] = {
        {"a window went, the window manager left it with no window",
         true,
         {In::NoWindow},
         false,
         true,
         false,
         {u"sheet"_s}},
        {"a window went, its frame held it a moment",
         true,
         {In::WindowManager, In::NoWindow},
         false,
         true,
         false,
         {u"sheet"_s}},
        {"a window went, Qt not told it is in one of the program's",
         true,
         {In::ThisProgram},
         false,
         true,
         false,
         {u"sheet anew"_s}},
        {"a window went, a key comes while no window has it",
         true,
         {In::WindowManager, In::NoWindow},
         false,
         true,
         true,
         {u"sheet"_s}},
        {"a window went, the user went on to another program", true, {In::AnotherProgram}, false, true, false, {}},
        {"a window went, the user went to another program, then it left for no window",
         true,
         {In::AnotherProgram, In::NoWindow},
         false,
         true,
         false,
         {}},
        {"a window went, the user went to an empty desktop", true, {In::NoWindow}, true, true, false, {}},
        {"a window went, the window is not on the screen", true, {In::NoWindow}, false, false, false, {}},
        {"a window went, the window system cannot tell", true, {In::Unknown, In::NoWindow}, false, true, false, {}},
        {"the user left for no window (an empty desktop)", false, {In::NoWindow}, true, true, false, {}},
        {"the user left, a key comes while no window has it", false, {In::NoWindow}, false, true, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_keyboard.shownDesktop = 1;
        m_sheet.activateWindow();
        QApplication::processEvents();
        m_keyboard.given.clear();
        m_keyboard.windowsOnScreen = c.onScreen;
        m_keyboard.in = c.in.front();
        if (c.windowGone)
            m_reclaim.windowGone();
        ASSERT_NO_FATAL_FAILURE(rt::testing::FakeSystemKeyboard::leaveTheProgram());
        if (c.desktopChanged)
            m_keyboard.shownDesktop = 2;
        for (std::size_t look = 0; look < c.in.size(); ++look) {
            m_keyboard.in = c.in[look];
            if (look > 0 && c.keyComes)
                m_reclaim.keyCame();
            else
                aWhile();
        }
        if (c.keyComes && c.in.size() == 1)
            m_reclaim.keyCame();
        EXPECT_EQ(m_keyboard.given, c.given);
        // Whatever happened, the looking comes to an end.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_reclaim.looking(); },
                                    rt::KeyboardReclaim::DelayMs * (rt::KeyboardReclaim::Tries + 2)));
    }

    // The user left first; then a window of the program went, closed by the program itself.
    m_sheet.activateWindow();
    QApplication::processEvents();
    m_keyboard.given.clear();
    m_keyboard.in = In::NoWindow;
    ASSERT_NO_FATAL_FAILURE(rt::testing::FakeSystemKeyboard::leaveTheProgram());
    m_reclaim.windowGone();
    aWhile();
    EXPECT_EQ(m_keyboard.given, QStringList()) << "taken back after the user left";
}

// A window shown while the user is elsewhere is shown aside: the window manager gives it no
// keyboard, and it is not on its way to it. As the program starts, its first window is for the
// user who started it, wherever the keyboard is.
TEST_F(KeyboardReclaimTest, AWindowShownWhileTheUserIsElsewhereIsShownAside)
{
    struct Case
    {
        const char *what;
        // The keyboard left the program's windows, with no window of it going unless `windowGone`.
        bool left;
        bool windowGone;
        In in;
        bool aside;
        // The desktop shown, the program's being 1.
        int desktop = 1;
    };
    const Case cases[] = {
        {"the program has the keyboard", false, false, In::ThisProgram, false},
        {"the window manager's frame has it on its way", false, false, In::WindowManager, false},
        {"the user clicked another program", true, false, In::AnotherProgram, true},
        {"another program has it, Qt not told yet", false, false, In::AnotherProgram, true},
        {"the user went to an empty desktop", true, false, In::NoWindow, true},
        {"the user went to an empty desktop, Qt not told yet", false, false, In::NoWindow, true, 2},
        {"another desktop, the window manager's own window has it, Qt not told yet", false, false, In::WindowManager,
         true, 2},
        {"the user left, the window system cannot tell where", true, false, In::Unknown, true},
        {"a window of the program has just gone", true, true, In::NoWindow, false},
        {"a window of the program went as the user went to another desktop", false, true, In::NoWindow, true, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_keyboard.shownDesktop = 1;
        m_sheet.activateWindow();
        QApplication::processEvents();
        // While the window goes, Qt is told of none with the keyboard.
        m_keyboard.in = In::WindowManager;
        m_keyboard.shownDesktop = c.desktop;
        if (c.windowGone)
            m_reclaim.windowGone();
        if (c.left) {
            ASSERT_NO_FATAL_FAILURE(rt::testing::FakeSystemKeyboard::leaveTheProgram());
        }
        m_keyboard.in = c.in;
        m_keyboard.shown.clear();
        QWidget preview;
        preview.setObjectName(u"preview"_s);
        preview.winId();
        EXPECT_EQ(m_reclaim.showing(*preview.windowHandle()), !c.aside);
        EXPECT_EQ(m_keyboard.shown, QStringList{c.aside ? u"preview aside"_s : u"preview"_s});
        m_keyboard.in = In::Unknown;
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_reclaim.looking(); },
                                    rt::KeyboardReclaim::DelayMs * (rt::KeyboardReclaim::Tries + 2)));
    }

    rt::KeyboardReclaim starting{m_keyboard, [] { return nullptr; }, [] { return nullptr; }, [](QWindow &) {}};
    m_keyboard.in = In::AnotherProgram;
    m_keyboard.shown.clear();
    QWidget signIn;
    signIn.setObjectName(u"sign-in"_s);
    signIn.winId();
    EXPECT_TRUE(starting.showing(*signIn.windowHandle()));
    EXPECT_EQ(m_keyboard.shown, QStringList{u"sign-in"_s});
}

} // namespace
