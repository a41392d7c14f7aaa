/*
 * Checks the frame with real sheets: w_fwd_sheet logs each command that reaches it, w_fwd_plain
 * has none of the events, and w_fwd_frame opens a sheet from its own ue_open. FrameTest shows a
 * bare a_w_mdi and opens sheets on it by class name, which is why the sheet classes are
 * registered. Tests trigger an event on the frame and read the sheet's log, calling rt::Yield()
 * only where posted events should run; what is checked before a Yield is therefore known to be
 * synchronous.
 */
#include "window/frame/a_w_mdi.h"
#include "core/events.h"
#include "core/units.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "services/str_pass.h"
#include "testing/scripted_answers.h"
#include "testing/test_database.h"
#include "ui/class_registry.h"
#include "ui/text_controls.h"
#include "ui/window_open.h"
#include "window/access/menu_access_filter.h"
#include "window/base/a_w.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every command the frame passes on.
const QStringList kCommands = {
    u"ue_new_form"_s,  u"ue_delete_form"_s, u"ue_action_1"_s,      u"ue_unlock_form"_s,
    u"ue_post_form"_s, u"ue_print"_s,       u"ue_action_2"_s,      u"ue_hide_show_more_fields"_s,
    u"ue_insert"_s,    u"ue_update"_s,      u"ue_delete"_s,        u"ue_delete_row"_s,
    u"ue_close"_s,     u"ue_browse"_s,      u"ue_print_preview"_s, u"ue_retrieve"_s};

// A sheet that records each command it receives, with the title it was opened with.
class w_fwd_sheet : public a_w
{
    Q_OBJECT
public:
    // Reads the string parameter during construction, so each sheet opened by FrameTest::open
    // carries its own title, which the closing test uses to tell sheets apart.
    w_fwd_sheet() { setTitle(rt::message().StringParm); }

    long ue_new_form() override { return record(u"ue_new_form"_s); }
    // Events declared without override carry Q_INVOKABLE, which puts them in the meta-object under
    // their names. A command added to kCommands needs a handler here, or its forwarding test finds
    // an empty log.
    Q_INVOKABLE long ue_delete_form() { return record(u"ue_delete_form"_s); }
    Q_INVOKABLE long ue_action_1() { return record(u"ue_action_1"_s); }
    Q_INVOKABLE long ue_unlock_form() { return record(u"ue_unlock_form"_s); }
    long ue_post_form() override { return record(u"ue_post_form"_s); }
    long ue_print() override { return record(u"ue_print"_s); }
    Q_INVOKABLE long ue_action_2() { return record(u"ue_action_2"_s); }
    Q_INVOKABLE long ue_hide_show_more_fields() { return record(u"ue_hide_show_more_fields"_s); }
    long ue_insert() override { return record(u"ue_insert"_s); }
    long ue_update() override { return record(u"ue_update"_s); }
    Q_INVOKABLE long ue_delete() { return record(u"ue_delete"_s); }
    long ue_delete_row() override { return record(u"ue_delete_row"_s); }
    long ue_close() override
    {
        record(u"ue_close"_s);
        miscAtClose << (gnv_misc != nullptr);
        return 0;
    }
    long ue_browse() override { return record(u"ue_browse"_s); }
    long ue_print_preview() override { return record(u"ue_print_preview"_s); }
    long ue_retrieve(const QString &a_s_value) override
    {
        // A value that came through would be appended to the entry, so the plain name proves that
        // the argument arrived empty.
        return record(a_s_value.isEmpty() ? u"ue_retrieve"_s : u"ue_retrieve "_s + a_s_value);
    }
    // 0 lets the sheet close, 1 makes it refuse.
    long closequery() override { return refuseClose; }

    QStringList received;
    long refuseClose = 0;
    QList<bool> miscAtClose; // whether gnv_misc existed, at each ue_close

private:
    long record(const QString &what)
    {
        received << what;
        return 0;
    }
};
RT_REGISTER_WINDOW(w_fwd_sheet)

// A sheet of the runtime's plain window: none of the form commands.
class w_fwd_plain : public rt::Window
{
    Q_OBJECT
};
RT_REGISTER_WINDOW(w_fwd_plain)

// The application frame's pattern: its ue_open extends the ancestor's and opens a sheet.
class w_fwd_frame : public a_w_mdi
{
    Q_OBJECT
public:
    // Calls the ancestor first, so the company name and colour are published before the sheet is
    // created.
    long ue_open() override
    {
        a_w_mdi::ue_open();
        uf_open_window(u"w_fwd_sheet"_s);
        return 0;
    }
};

class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new a_w_mdi;
        frame->resize(1200, 900);
        frame->show();
    }
    // The frame goes first, with its sheets, while gnv_misc and the globals still exist. Deferred
    // deletions and posted events are then drained, and only after that is the shared state
    // cleared, so that no late handler runs into the next test. The open guard and guarded classes
    // are process-wide too.
    void TearDown() override
    {
        delete frame;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rt::Yield();
        gnv_misc.reset();
        gs_company_name.clear();
        gs_company_code.clear();
        gs_back_color.clear();
        gl_window_color = 0;
        rt::ClassRegistry::setOpenGuard({});
        window::clearGuardedClasses();
    }
    w_fwd_sheet *open(const QString &title)
    {
        QPointer<rt::Window> sheet;
        EXPECT_EQ(rt::OpenSheetWithParm(sheet, title, u"w_fwd_sheet"_s, frame), 1);
        // Lets the events posted by the opening run, among them the sheet's own ue_retrieve,
        // before the log is cleared. Tests then see only what they trigger themselves.
        rt::Yield();
        auto *s = qobject_cast<w_fwd_sheet *>(sheet.data());
        s->received.clear();
        return s;
    }
    a_w_mdi *frame = nullptr;
    rt::ScriptedAnswers user;
};

class FrameForward : public FrameTest, public ::testing::WithParamInterface<std::string>
{
};

// Converts to std::string because that is the parameter type of FrameForward and of the test name
// suffix.
std::vector<std::string> commandNames()
{
    std::vector<std::string> names;
    for (const QString &command : kCommands)
        names.push_back(command.toStdString());
    return names;
}

TEST_P(FrameForward, CommandReachesOnlyTheActiveSheetBeforeTheFrameReturns)
{
    w_fwd_sheet *back = open(u"back"_s);
    w_fwd_sheet *front = open(u"front"_s);
    ASSERT_EQ(frame->GetActiveSheet(), front);

    const QString command = QString::fromStdString(GetParam());
    // No Yield follows, so the log can hold the command only if the frame passed it on within this
    // call. The exact one-element list also rules out a second delivery.
    rt::triggerEvent(frame, command);
    EXPECT_EQ(front->received, QStringList{command});
    EXPECT_TRUE(back->received.isEmpty());
    EXPECT_EQ(user.problems(), QString());
    EXPECT_TRUE(user.prompter().asked().isEmpty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Commands, FrameForward, ::testing::ValuesIn(commandNames()),
                         [](const ::testing::TestParamInfo<std::string> &param) {
                             // The command itself becomes the test's suffix. googletest needs
                             // these to be unique, so kCommands must not list a command twice.
                             return param.param;
                         });
// clang-format on

TEST_F(FrameTest, WithoutASheetEveryCommandDoesNothing)
{
    for (const QString &command : kCommands) {
        rt::triggerEvent(frame, command);
        rt::Yield();
    }
    // ue_close is among the commands, so this also shows that it is meant for the sheet and does
    // not close the frame itself.
    EXPECT_TRUE(rt::IsValid(frame));
    EXPECT_EQ(frame->GetActiveSheet(), nullptr);
    EXPECT_TRUE(user.prompter().asked().isEmpty());
}

TEST_F(FrameTest, SheetWithoutTheEventIgnoresTheCommandSilently)
{
    QPointer<rt::Window> plain;
    ASSERT_EQ(rt::OpenSheet(plain, u"w_fwd_plain"_s, frame), 1);
    // Calls the forwarder directly because its -1 is the only sign that nothing happened. Both
    // lookups, without and with one argument, must fail for each name.
    for (const QString &command : kCommands)
        EXPECT_EQ(frame->forwardToActiveSheet(command.toLatin1().constData()), -1);
    EXPECT_TRUE(rt::IsValid(plain));
    EXPECT_TRUE(user.prompter().asked().isEmpty());
}

TEST_F(FrameTest, RetrieveReachesTheSheetWithoutItsValue)
{
    w_fwd_sheet *sheet = open(u"s"_s);
    // The frame's handler drops the value and the sheet's handler, which takes one, is given a
    // null argument. The entry is thus "ue_retrieve", not "ue_retrieve S0000042".
    rt::triggerEvent(frame, "ue_retrieve", u"S0000042"_s);
    EXPECT_EQ(sheet->received, QStringList{u"ue_retrieve"_s});
}

TEST_F(FrameTest, BrowseRaisesTheFramesFlagUntilThePostedEventRuns)
{
    w_fwd_sheet *sheet = open(u"s"_s);
    rt::triggerEvent(frame, "ue_browse");
    // Checked before the Yield: the posted ue_post_browse has not run yet, though the sheet has
    // already had its ue_browse.
    EXPECT_TRUE(frame->i_b_is_browsing);
    EXPECT_EQ(sheet->received, QStringList{u"ue_browse"_s});
    rt::Yield();
    EXPECT_FALSE(frame->i_b_is_browsing);
}

TEST_F(FrameTest, KeysOnTheFrameDoNothing)
{
    QTest::keyClick(frame, Qt::Key_Escape);
    QTest::keyClick(frame, Qt::Key_F1);
    rt::Yield();
    EXPECT_TRUE(rt::IsValid(frame));
    EXPECT_FALSE(frame->i_b_is_browsing);
}

TEST_F(FrameTest, OpenWindowOpensANewSheetEachTime)
{
    frame->uf_open_window(u"w_fwd_sheet"_s);
    // The upper-case spelling finds the same class, while i_s_curr_window_name keeps the text
    // exactly as passed.
    frame->uf_open_window(u"W_FWD_SHEET"_s);
    EXPECT_EQ(frame->sheets().size(), 2);
    EXPECT_EQ(frame->i_s_curr_window_name, u"W_FWD_SHEET"_s);

    // Queues the answer to the runtime's message about the missing class. The sheet count stays at
    // 2, but the name is recorded because it is stored before the opening is tried.
    user.prompter().answer(1);
    frame->uf_open_window(u"w_no_such_class"_s);
    EXPECT_EQ(frame->sheets().size(), 2);
    EXPECT_EQ(frame->i_s_curr_window_name, u"w_no_such_class"_s);
    ASSERT_EQ(user.prompter().asked().size(), 1) << "the runtime says the class is missing";
    EXPECT_TRUE(user.prompter().asked()[0].text.contains(u"w_no_such_class"_s));
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(FrameTest, OpenWindowInFrameLaysTheSheetOverTheArea)
{
    rt::StaticText area(u"st_area"_s, frame);
    area.place(10, 20, 300, 400);
    // Positions are kept in whole pixels, so a value in units may come back slightly changed. The
    // expected numbers take the same trip to pixels and back instead of being compared raw.
    const auto x = [](int u) { return rt::units::toUnitsX(rt::units::toPixelsX(u)); };
    const auto y = [](int u) { return rt::units::toUnitsY(rt::units::toPixelsY(u)); };

    // The area's 10, 20, 300, 400 should give a sheet at 10, 120 sized 300 by 300, before pixel
    // rounding. The variant with a parameter below uses offsets of 0 and covers the whole area.
    frame->uf_open_window_in_frame(u"w_fwd_sheet"_s, &area);
    rt::Window *plain = frame->GetActiveSheet();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(QList<int>({plain->X(), plain->Y(), plain->Width(), plain->Height()}),
              QList<int>({x(area.X()), y(area.Y() + 100), x(area.Width()), y(area.Height() - 100)}));
    EXPECT_TRUE(plain->container()->isVisible());

    frame->uf_open_window_in_frame_withparm(u"w_fwd_sheet"_s, &area, str_pass{u"S0000042"_s, {}, {}, {}});
    rt::Window *withParm = frame->GetActiveSheet();
    ASSERT_NE(withParm, plain);
    EXPECT_EQ(QList<int>({withParm->X(), withParm->Y(), withParm->Width(), withParm->Height()}),
              QList<int>({x(area.X()), y(area.Y()), x(area.Width()), y(area.Height())}));
    EXPECT_EQ(rt::message().objectParm.value<str_pass>().s_param1, u"S0000042"_s);
}

TEST_F(FrameTest, CloseQueryStopsAtTheFirstSheetThatRefuses)
{
    // The sheet opened last is in front, so the opening order is the reverse of the closing order:
    // "first" closes, "second" refuses and "third" is not asked.
    open(u"third"_s);
    w_fwd_sheet *second = open(u"second"_s);
    open(u"first"_s);
    second->refuseClose = 1;

    EXPECT_EQ(frame->Close(), 0) << "a sheet left open keeps the frame open";
    QStringList left;
    for (rt::Window *s : frame->sheets())
        left << s->Title();
    EXPECT_EQ(left, (QStringList{u"second"_s, u"third"_s}));

    // Once the sheet gives way, a second Close() starts again with the sheets that are left and
    // takes the frame with it.
    second->refuseClose = 0;
    EXPECT_EQ(frame->Close(), 1);
}

// Stands outside FrameTest because the frame must go through rt::Open to run its opening sequence,
// and needs a company row and a utility object beforehand. It therefore clears the globals itself
// at the end.
TEST(FrameOpen, PublishesCompanyNameAndBackgroundAndForwardsThePostedRetrieve)
{
    rt::testing::TestDatabase db;
    ASSERT_TRUE(db.ok()) << qPrintable(db.error());
    ASSERT_EQ(db.transaction().execute(u"INSERT INTO company (s_company_code, s_company_name)"
                                       " VALUES ('C1', 'Ludmox Trading')"_s),
              0);
    ASSERT_EQ(db.transaction().commit(), 0);
    gnv_misc = std::make_unique<nv_misc>(db.transaction());
    gs_company_code = u"C1"_s;
    // Must be above 0 for the opening to apply it; the same number is then expected back as text
    // in gs_back_color.
    gl_window_color = 14408667;

    QPointer<w_fwd_frame> frame;
    ASSERT_EQ(rt::Open(frame), 1);
    EXPECT_EQ(gs_company_name, u"Ludmox Trading"_s);
    EXPECT_EQ(frame->Title(), gs_company_name);
    EXPECT_EQ(gs_back_color, u"14408667"_s);
    EXPECT_EQ(a_w_mdi::applicationFrame(), frame.data());

    // The ue_retrieve that the frame's opening posted reaches the sheet its ue_open opened.
    auto *sheet = qobject_cast<w_fwd_sheet *>(frame->GetActiveSheet());
    ASSERT_NE(sheet, nullptr);
    // Runs both queued retrieves: the one the sheet's opening posted to itself and the one the
    // frame's opening posted, which the frame forwards. Hence the count of 2.
    rt::Yield();
    EXPECT_EQ(sheet->received.count(u"ue_retrieve"_s), 2) << "the sheet's own and the frame's";

    frame->closeWithoutQuery();
    gnv_misc.reset();
    gs_company_code.clear();
    gs_company_name.clear();
    gs_back_color.clear();
    gl_window_color = 0;
    rt::ClassRegistry::setOpenGuard({});
    window::clearGuardedClasses();
}

TEST_F(FrameTest, ClosingDestroysTheUtilityObjectAfterTheSheetsUeClose)
{
    // Needs no database, since only the existence of the utility object is tested.
    rt::Transaction unconnected;
    gnv_misc = std::make_unique<nv_misc>(unconnected);
    QPointer<w_fwd_sheet> sheet = open(u"s"_s);
    // Past the close query (which the application frame replaces), the sheet still open.
    frame->closeWithoutQuery();
    // First the frame's ue_close reaches the sheet, then the utility object goes, then the
    // runtime closes the sheet (whose own close event triggers its ue_close once more).
    EXPECT_EQ(sheet->miscAtClose, (QList<bool>{true, false}));
    EXPECT_EQ(gnv_misc, nullptr);
}

} // namespace

#include "a_w_mdi_test.moc"
