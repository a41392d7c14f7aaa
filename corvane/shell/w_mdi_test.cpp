/*
 * Drives the frame window through its whole life: opening, adding sheets, sending events by title
 * and leaving. The fixture puts a company row in the database, connects sqlca and fills the
 * sign-in globals, after which each test opens a real frame and gives it sheets of a small
 * registered test class. The frame posts part of its work as events, so the helpers yield after
 * each open and the tests look at titles, states and order once those events have run. Questions
 * to the user are answered through a scripted prompter, with the answer set before the call that
 * asks.
 */
#include "corvane/shell/w_mdi.h"

#include "core/ini_file.h"
#include "corvane/shell/shell_windows.h"
#include "corvane/shell/testing/shell_window_test_fixture.h"
#include "ui/menu.h"
#include "ui/window_open.h"
#include "window/base/a_w.h"

using namespace Qt::StringLiterals;

namespace {

// A sheet that can refuse to close and records the events it is sent by name.
class t_shell_sheet : public a_w
{
    Q_OBJECT
public:
    // Handed straight back as the close answer: 0 lets the sheet close, 1 keeps it open.
    long closequery() override { return refuseClose; }
    Q_INVOKABLE long ue_ping()
    {
        pings << Title();
        return 0;
    }
    long refuseClose = 0;
    // Shared by all sheets of the class, so the fixture empties it before each test.
    static inline QStringList pings;
};
// The frame opens sheets by class name, so the class has to be registered under the name passed to
// uf_open_window.
RT_REGISTER_WINDOW(t_shell_sheet)

class FrameTest : public corvane::testing::ShellWindowTest
{
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        // The frame's title and gs_company_name are expected to come from this row.
        run(u"INSERT INTO company (s_company_code, s_company_name) VALUES ('LUDMOX', 'Acme')"_s);
        ASSERT_NO_FATAL_FAILURE(connectSqlca());
        // No sign-in runs in these tests, so the globals are set by hand before the frame opens.
        gs_user_name = u"Admin"_s;
        gs_company_code = u"LUDMOX"_s;
        t_shell_sheet::pings.clear();
    }

    w_mdi *openFrame()
    {
        EXPECT_EQ(rt::Open(corvane::frameWindow(), u"w_mdi"_s), 1);
        // Runs the events the frame posted while opening. ue_close_login finds no sign-in window
        // here and returns without its half-second pause.
        rt::Yield();
        // As on a desktop: the frame is the active window, so a sheet it opens becomes active.
        QApplication::setActiveWindow(corvane::frameWindow());
        return qobject_cast<w_mdi *>(corvane::frameWindow().data());
    }

    t_shell_sheet *openSheet(w_mdi &frame, const QString &title)
    {
        frame.uf_open_window(u"t_shell_sheet"_s);
        // The minimising of the Form Explorer is posted by uf_open_window, so it has happened only
        // after this.
        rt::Yield();

        auto *sheet = qobject_cast<t_shell_sheet *>(frame.GetActiveSheet());
        if (sheet)
            sheet->setTitle(title);
        // Null when the active sheet is not of the test class, so callers check the result before
        // using it.
        return sheet;
    }

    static QStringList titles(const w_mdi &frame)
    {
        QStringList result;
        for (const rt::Window *sheet : frame.sheets())
            result << sheet->Title();
        return result;
    }
};

TEST_F(FrameTest, OpensMaximisedWithTheMainMenuAndOnlyTheFormExplorer)
{
    w_mdi *frame = openFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->state(), rt::WindowState::Maximized);
    EXPECT_EQ(frame->Title(), u"Acme"_s);
    EXPECT_EQ(gs_company_name, u"Acme"_s);
    ASSERT_NE(frame->menu(), nullptr);
    EXPECT_EQ(frame->menu()->metaObject()->className(), QByteArray("a_main_menu"));
    EXPECT_EQ(titles(*frame), QStringList{u"Form Explorer"_s});
    EXPECT_EQ(frame->GetFirstSheet()->className(), u"w_form_explorer"_s);
    // Opening the Form Explorer also posts the minimising event, but the front sheet is skipped,
    // so it stays as it was.
    EXPECT_NE(frame->GetFirstSheet()->state(), rt::WindowState::Minimized);
}

struct ShowBasicCase
{
    const char *value; // null: no key
    const char16_t *level;
};

class FrameDisplayMode : public FrameTest, public ::testing::WithParamInterface<ShowBasicCase>
{
};

TEST_P(FrameDisplayMode, OnlyExactlyYesOrNoKeyMeansBasic)
{
    // With null nothing is written, so the setting's own default decides, and that counts as
    // basic.
    if (const char *value = GetParam().value) {
        ASSERT_EQ(rt::setProfileString(u"settings.ini"_s, u"global"_s, u"showbasic"_s, QString::fromLatin1(value)), 1);
    }
    ASSERT_NE(openFrame(), nullptr);
    // The comparison with "yes" is exact: "Yes" differs in case and gives "adv".
    EXPECT_EQ(gs_user_level, QString::fromUtf16(GetParam().level));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, FrameDisplayMode,
                         ::testing::Values(ShowBasicCase{nullptr, u"basic"},
                                           ShowBasicCase{"yes", u"basic"},
                                           ShowBasicCase{"Yes", u"adv"},
                                           ShowBasicCase{"no", u"adv"},
                                           ShowBasicCase{"", u"adv"}));
// clang-format on

TEST_F(FrameTest, EachOpenGivesANewSheetInFrontAndMinimisesTheFormExplorer)
{
    w_mdi *frame = openFrame();
    ASSERT_NE(frame, nullptr);
    // Taken while the Form Explorer is still in front; later GetFirstSheet returns the newest
    // sheet.
    QPointer<rt::Window> explorer = frame->GetFirstSheet();

    t_shell_sheet *first = openSheet(*frame, u"one"_s);
    t_shell_sheet *second = openSheet(*frame, u"two"_s);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(frame->GetFirstSheet(), second);
    // The name recorded is the class name, not the sheet's title.
    EXPECT_EQ(frame->i_s_curr_window_name, u"t_shell_sheet"_s);
    EXPECT_EQ(explorer->state(), rt::WindowState::Minimized);
    // Being behind is not enough to be minimised: the title must be "Form Explorer" too, and this
    // one is "one".
    EXPECT_EQ(first->state(), rt::WindowState::Normal);
}

TEST_F(FrameTest, FormExplorerFromTheMenuOpensASecondOneAndMinimisesTheFirst)
{
    w_mdi *frame = openFrame();
    ASSERT_NE(frame, nullptr);
    QPointer<rt::Window> older = frame->GetFirstSheet();
    rt::MenuItem *entry = frame->menu()->findItem(u"m_formexplorer");
    ASSERT_NE(entry, nullptr);
    rt::triggerEvent(entry, "clicked");
    rt::Yield();

    EXPECT_EQ(titles(*frame), (QStringList{u"Form Explorer"_s, u"Form Explorer"_s}));
    EXPECT_NE(frame->GetFirstSheet(), older.data());
    EXPECT_NE(frame->GetFirstSheet()->state(), rt::WindowState::Minimized);
    // The sheets are now the new one at index 0 and the older at index 1. Both carry the title,
    // but the loop starts at 1, so just the older is minimised.
    EXPECT_EQ(older->state(), rt::WindowState::Minimized);
}

TEST_F(FrameTest, UnknownClassIsReportedAndOpensNothingElse)
{
    w_mdi *frame = openFrame();
    ASSERT_NE(frame, nullptr);
    user.prompter().answer(1);
    frame->uf_open_window(u"w_no_such_window"_s);
    rt::Yield();
    EXPECT_EQ(titles(*frame), QStringList{u"Form Explorer"_s});
    // The minimising event is posted even after a failed open; the Form Explorer escapes it
    // because it is still the front sheet.
    EXPECT_NE(frame->GetFirstSheet()->state(), rt::WindowState::Minimized);
    EXPECT_EQ(frame->i_s_curr_window_name, u"w_no_such_window"_s);
    ASSERT_EQ(user.prompter().asked().size(), 1);
    EXPECT_EQ(user.prompter().asked()[0].text,
              u"The window w_no_such_window cannot be opened: this version of the program does "
              u"not have it."_s);
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(FrameTest, EventByTitleReachesEveryMatchingSheetFrontToBack)
{
    w_mdi *frame = openFrame();
    ASSERT_NE(frame, nullptr);
    openSheet(*frame, u"Tutorial"_s);
    openSheet(*frame, u"other"_s);
    t_shell_sheet *front = openSheet(*frame, u"Tutorial"_s);
    ASSERT_NE(front, nullptr);
    front->setTitle(u"Tutorial"_s);
    rt::triggerEvent(frame, "ue_triggerevent_to_window", u"Tutorial"_s, u"ue_ping"_s);
    EXPECT_EQ(t_shell_sheet::pings, (QStringList{u"Tutorial"_s, u"Tutorial"_s}));
}

// Starts each test with the sheets front, middle, back and Form Explorer, in that order from the
// front, which is the order in which leaving closes them.
class FrameExit : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        frame = openFrame();
        ASSERT_NE(frame, nullptr);
        back = openSheet(*frame, u"back"_s);
        middle = openSheet(*frame, u"middle"_s);
        front = openSheet(*frame, u"front"_s);
        ASSERT_TRUE(back && middle && front);
    }
    // QPointers turn null when their window is destroyed, so the tests can still ask about closed
    // ones.
    QPointer<w_mdi> frame;
    QPointer<t_shell_sheet> back, middle, front;
};

TEST_F(FrameExit, NoKeepsEverythingOpen)
{
    // Any answer but 1 makes closequery return before a sheet is asked, so Close gives 0 and all
    // four sheets remain.
    user.prompter().answer(2);
    EXPECT_EQ(frame->Close(), 0);
    rt::Yield();
    EXPECT_EQ(shownTexts(), QStringList{u"SYS0100001"_s});
    EXPECT_EQ(titles(*frame), (QStringList{u"front"_s, u"middle"_s, u"back"_s, u"Form Explorer"_s}));
    EXPECT_NE(gnv_misc, nullptr);
}

TEST_F(FrameExit, ASheetThatRefusesKeepsItselfTheSheetsBehindAndTheFrameOpen)
{
    // Leaving closes "front", then stops at "middle"; "back" and the Form Explorer are never
    // asked, and closequery returns 1.
    middle->refuseClose = 1;
    user.prompter().answer(1);
    EXPECT_EQ(frame->Close(), 0);
    rt::Yield();
    EXPECT_TRUE(rt::IsValid(frame));
    EXPECT_FALSE(rt::IsValid(front));
    EXPECT_EQ(titles(*frame), (QStringList{u"middle"_s, u"back"_s, u"Form Explorer"_s}));
    EXPECT_NE(gnv_misc, nullptr) << "the utility object lives as long as the frame";

    // Once the sheet lets go, leaving closes everything.
    middle->refuseClose = 0;
    // The second Close puts the question again.
    user.prompter().answer(1);
    EXPECT_EQ(frame->Close(), 1);
    rt::Yield();
    EXPECT_FALSE(rt::IsValid(frame));
    EXPECT_FALSE(rt::IsValid(back));
    EXPECT_EQ(gnv_misc, nullptr);
    EXPECT_EQ(user.problems(), QString());
}

} // namespace

#include "w_mdi_test.moc"
