/*
 * Opens the splash in two ways, from the menu entry and by class name, inside a temporary program
 * folder whose update.ini decides the version shown. Each test then sends a key or a click and
 * lets rt::Yield() run the posted close before checking that the window is gone.
 */
#include "utility/w_splash.h"

#include "core/events.h"
#include "testing/temp_program_folder.h"
#include "testing/window_snapshot.h"
#include "ui/menu.h"
#include "ui/text_controls.h"
#include "ui/window_open.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class SplashTest : public rt::testing::TempProgramFolder
{
protected:
    void TearDown() override
    {
        // openSplashes() returns a list of its own, so closing windows in the loop does not
        // disturb the iteration.
        for (w_splash *w : openSplashes())
            w->closeWithoutQuery();
        // Qt holds back deferred deletes until control returns to an event loop, which a test body
        // never does, so they are sent explicitly before the base class tears the folder down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rt::Yield();
        TempProgramFolder::TearDown();
    }

    static QList<w_splash *> openSplashes()
    {
        QList<w_splash *> found;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // A closing window can still be among Qt's top-level widgets until it is deleted, so
            // it is left out here.
            if (auto *splash = qobject_cast<w_splash *>(w); splash && !splash->isClosing())
                found << splash;
        }
        return found;
    }

    // The Help menu's Welcome Screen entry, as the frame's menu offers it.
    static void chooseWelcomeScreen()
    {
        std::unique_ptr<rt::Menu> menu(rt::Menu::create(u"a_main_menu"_s, nullptr));
        // A failed ASSERT leaves only this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(menu, nullptr);
        rt::MenuItem *entry = menu->findItem(u"m_1");
        ASSERT_NE(entry, nullptr);
        rt::triggerEvent(entry, "clicked");
    }
};

TEST_F(SplashTest, WelcomeScreenShowsNameAndVersionInAWindowOfItsOwn)
{
    // Must be written before the window opens, since open() reads the version.
    write(u"update.ini"_s, "[system]\nversion=7\n");
    ASSERT_NO_FATAL_FAILURE(chooseWelcomeScreen());
    ASSERT_NO_FATAL_FAILURE(chooseWelcomeScreen());
    const QList<w_splash *> shown = openSplashes();
    ASSERT_EQ(shown.size(), 1) << "a second request brings the open one forward";
    w_splash *splash = shown.first();
    EXPECT_FALSE(splash->isSheet());
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->st_name->Text(), u"Ludmox"_s);
    EXPECT_EQ(splash->st_version->Text(), u"Version 7"_s);
    EXPECT_TRUE(rt::saveWindowPng(splash, QCoreApplication::applicationDirPath() + u"/snapshots/w_splash.png"_s));

    QTest::keyClick(splash, Qt::Key_Escape);
    rt::Yield();
    EXPECT_TRUE(openSplashes().isEmpty());
}

TEST_F(SplashTest, WithoutUpdateIniTheVersionIsZero)
{
    QPointer<rt::Window> splash;
    ASSERT_EQ(rt::Open(splash, u"w_splash"_s), 1);
    auto *w = qobject_cast<w_splash *>(splash.data());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->st_version->Text(), u"Version 0"_s);
    QTest::mouseClick(w, Qt::LeftButton);
    rt::Yield();
    // The QPointer follows the window without owning it, so it can be checked after the close.
    EXPECT_FALSE(rt::IsValid(splash));
}

} // namespace
