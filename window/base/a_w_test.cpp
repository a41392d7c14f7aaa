/*
 * Opens real sheets in a real frame and checks a_w's opening, closing, keys, browsing and message
 * box, then the arithmetic of centring. The test sheet's overrides write to one shared log, and
 * the tests compare that log to prove the order of events. Posted events wait until rt::Yield, so
 * what is logged before a Yield ran inside the call and what follows was posted. The fixture sets
 * the globals that the opening reads and resets them after each test.
 */
#include "window/base/a_w.h"
#include "core/colour.h"
#include "core/events.h"
#include "core/units.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "services/str_pass.h"
#include "testing/scripted_answers.h"
#include "ui/class_registry.h"
#include "ui/menu.h"
#include "ui/window_open.h"
#include "utility/w_msg.h"
#include "window/access/menu_access_filter.h"
#include "window/base/window_base.h"
#include "window/frame/a_w_mdi.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

// Shared by all the sheets of a test. SetUp empties it, and tests that care only about later
// events empty it again once the sheet has opened.
QStringList g_log;

// One menu entry at the third level, which the access filter decides on.
class m_aw_test : public rt::Menu
{
    Q_OBJECT
protected:
    void build() override
    {
        auto *bar = addItem(u"m_inventory"_s);
        auto *group = bar->addItem(u"m_maintenance"_s);
        group->addItem(u"m_items"_s)->setTag(u"w_aw_items"_s);
    }
};

// A sheet that closes itself from ue_close as the sheet ancestors do, and logs the order of
// its events and what the opening had set when ue_open ran.
class w_aw_sheet : public a_w
{
    Q_OBJECT
public:
    // The menu has to exist before the opening, because ue_open looks up an entry in it and the
    // access filter runs right after that.
    w_aw_sheet() { setMenu(rt::Menu::create<m_aw_test>(this)); }

    long ue_open() override
    {
        // The ancestor comes first, so its placing of the sheet is done before the state is
        // logged.
        a_w::ue_open();
        const rt::MenuItem *entry = menu()->findItem(u"m_items");
        g_log << u"ue_open colour=%1 title=%2 icon=%3 entryVisible=%4"_s.arg(BackColor())
                     .arg(Title(), Icon())
                     .arg(int(entry->isVisible()));
        // Posted from inside ue_open to show that it queues behind the ue_retrieve posted earlier
        // in the opening.
        rt::postEvent(this, "ue_posted_by_open");
        return 0;
    }
    long ue_retrieve(const QString &a_s_value) override
    {
        g_log << u"ue_retrieve null=%1"_s.arg(a_s_value.isNull());
        return 0;
    }
    Q_INVOKABLE long ue_posted_by_open()
    {
        g_log << u"posted by ue_open"_s;
        return 0;
    }
    long closequery() override
    {
        g_log << u"closequery"_s;
        return refuseClose;
    }
    long close_() override
    {
        g_log << u"close"_s;
        return a_w::close_();
    }
    long ue_close() override
    {
        g_log << u"ue_close"_s;
        // During a close this second request does nothing; without that rule, close_ and ue_close
        // would call each other without end.
        Close();
        return 0;
    }
    long ue_browse() override
    {
        a_w::ue_browse();
        g_log << u"ue_browse browsing=%1"_s.arg(i_b_is_browsing);
        return 0;
    }

    // The answer closequery gives: 0 lets the close go on, 1 refuses it.
    long refuseClose = 0;
};
RT_REGISTER_WINDOW(w_aw_sheet)

// A sheet whose class default title is set before the opening.
class w_aw_titled : public a_w
{
    Q_OBJECT
public:
    // The parameter of OpenSheetWithParm is already in the message when the constructor runs, so
    // each case can choose the title the opening will find.
    w_aw_titled() { setTitle(rt::message().StringParm); }
};
RT_REGISTER_WINDOW(w_aw_titled)

// Puts back every global and registry setting a test changes.
class AwTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_log.clear();
        gs_user_name = u"clerk"_s;
        gs_company_code = u"C1"_s;
        gs_company_name = u"Ludmox Trading"_s;
        // Above zero, so the opening applies it; the expected log text repeats this number.
        gl_window_color = 14408667;
        frame = new a_w_mdi;
        // The opening copies the frame's icon to the sheet, which is why the log shows this path.
        frame->setIcon(u"pics/frame.ico"_s);
        frame->show();
    }
    void TearDown() override
    {
        // The frame goes first, then the deferred deletions and posted events are flushed, so that
        // nothing left over from this test runs against the cleared globals.
        delete frame;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rt::Yield();
        gs_user_name.clear();
        gs_company_code.clear();
        gs_company_name.clear();
        gl_window_color = 0;
        gnv_misc.reset();
        // An empty guard lifts the ban on w_browse that one test installs, which would otherwise
        // carry over to later tests.
        rt::ClassRegistry::setOpenGuard({});
        window::clearGuardedClasses();
    }
    // Returns with open finished but its posted events still waiting; a test that needs a settled
    // sheet calls rt::Yield next.
    w_aw_sheet *openSheet()
    {
        QPointer<rt::Window> sheet;
        EXPECT_EQ(rt::OpenSheet(sheet, u"w_aw_sheet"_s, frame), 1);
        return qobject_cast<w_aw_sheet *>(sheet.data());
    }
    a_w_mdi *frame = nullptr;
};

TEST_F(AwTest, OpensInTheOrderOfTheSequence)
{
    w_aw_sheet *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // ue_open ran inside open, after colour, title and icon, before the menu filter (the
    // restricted user has no rights, so the entry is hidden once open has finished).
    EXPECT_EQ(g_log, QStringList{u"ue_open colour=14408667 title=Ludmox Trading "
                                 "icon=pics/frame.ico entryVisible=1"_s});
    EXPECT_FALSE(sheet->menu()->findItem(u"m_items")->isVisible());

    // ue_retrieve was posted before ue_open ran, so it comes ahead of the event that ue_open
    // posted.
    rt::Yield();
    EXPECT_EQ(g_log, (QStringList{u"ue_open colour=14408667 title=Ludmox Trading "
                                  "icon=pics/frame.ico entryVisible=1"_s,
                                  u"ue_retrieve null=1"_s, u"posted by ue_open"_s}));
}

TEST_F(AwTest, OpenPlacesTheSheetBelowTheFrame)
{
    // Moved off zero so that a position relative to the frame can be told from a fixed 300.
    frame->Move(0, 200);
    w_aw_sheet *sheet = openSheet();
    // Positions are kept in whole pixels, so a value read back may differ slightly from the one
    // set. The expected values take the same trip.
    const auto roundTripX = [](int u) { return rt::units::toUnitsX(rt::units::toPixelsX(u)); };
    const auto roundTripY = [](int u) { return rt::units::toUnitsY(rt::units::toPixelsY(u)); };
    EXPECT_EQ(sheet->X(), roundTripX(100));
    EXPECT_EQ(sheet->Y(), roundTripY(frame->Y() + 300));
    EXPECT_FALSE(sheet->i_b_is_rmb_enabled);
}

TEST_F(AwTest, WindowColourOnlyWhenAboveZero)
{
    // Zero is the boundary: neither it nor a negative colour replaces the default background.
    for (const long colour : {0L, -1L}) {
        gl_window_color = colour;
        w_aw_sheet *sheet = openSheet();
        EXPECT_EQ(sheet->BackColor(), rt::ColorWindowBackground) << colour;
    }
}

struct TitleCase
{
    const char16_t *title;
    const char16_t *shown;
};

// GoogleTest finds this by its name and argument type and shows the title when a case fails.
void PrintTo(const TitleCase &c, std::ostream *os)
{
    *os << '"' << QString::fromUtf16(c.title).toStdString() << '"';
}

class AwTitle : public AwTest, public ::testing::WithParamInterface<TitleCase>
{
};

// The match is exact: "untitled" differs in case and " Untitled" has a leading space, so both are
// kept.
TEST_P(AwTitle, CompanyNameReplacesOnlyAnEmptyOrUntitledTitle)
{
    QPointer<rt::Window> sheet;
    ASSERT_EQ(rt::OpenSheetWithParm(sheet, QString::fromUtf16(GetParam().title), u"w_aw_titled"_s, frame), 1);
    EXPECT_EQ(sheet->Title(), QString::fromUtf16(GetParam().shown));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Titles, AwTitle,
                         ::testing::Values(TitleCase{u"", u"Ludmox Trading"},
                                           TitleCase{u"Untitled", u"Ludmox Trading"},
                                           TitleCase{u"untitled", u"untitled"},
                                           TitleCase{u" Untitled", u" Untitled"},
                                           TitleCase{u"Sales Entry", u"Sales Entry"}));
// clang-format on

TEST_F(AwTest, DefaultTitleWithoutCompanyNameIsEmpty)
{
    // The default title is still replaced, here by an empty name.
    gs_company_name.clear();
    w_aw_sheet *sheet = openSheet();
    EXPECT_EQ(sheet->Title(), QString());
}

TEST_F(AwTest, EscClosesWhateverModifierIsHeld)
{
    for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        QPointer<w_aw_sheet> sheet = openSheet();
        rt::Yield();
        g_log.clear();
        QTest::keyClick(sheet.data(), Qt::Key_Escape, mods);
        EXPECT_TRUE(rt::IsValid(sheet)) << "the close is posted, not run inside the key";
        rt::Yield();
        EXPECT_FALSE(rt::IsValid(sheet));
        // The posted ue_system_close calls Close, and ue_close comes last because close_ triggers
        // it. Its own Close call adds no second closequery.
        EXPECT_EQ(g_log, (QStringList{u"closequery"_s, u"close"_s, u"ue_close"_s}));
    }
}

TEST_F(AwTest, F1BrowsesAndTheFlagFallsAfterThePostedEvent)
{
    w_aw_sheet *sheet = openSheet();
    rt::Yield();
    g_log.clear();
    // The key event ignores its flags argument, so holding Ctrl changes nothing.
    QTest::keyClick(sheet, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_TRUE(g_log.isEmpty());
    // One Yield runs both the posted ue_browse and the ue_post_browse that it posts in turn.
    rt::Yield();
    EXPECT_EQ(g_log, QStringList{u"ue_browse browsing=1"_s});
    EXPECT_FALSE(sheet->i_b_is_browsing);
}

TEST_F(AwTest, TwoBrowsesInARowAreBothLoweredByTheFirstPostedEvent)
{
    w_aw_sheet *sheet = openSheet();
    rt::Yield();
    sheet->ue_browse();
    sheet->ue_browse();
    EXPECT_TRUE(sheet->i_b_is_browsing);
    // Each call posts its own lowering, but the flag is a plain bool that counts nothing, so one
    // lowering undoes both calls.
    EXPECT_EQ(rt::pendingPostedCalls(), 2);
    rt::Yield();
    EXPECT_FALSE(sheet->i_b_is_browsing);
}

TEST_F(AwTest, CloseRequestDuringACloseDoesNothing)
{
    QPointer<w_aw_sheet> sheet = openSheet();
    rt::Yield();
    g_log.clear();
    // The Close command: ue_close closes the sheet, whose close event triggers ue_close again.
    rt::triggerEvent(sheet.data(), "ue_close");
    EXPECT_FALSE(rt::IsValid(sheet));
    EXPECT_EQ(g_log, (QStringList{u"ue_close"_s, u"closequery"_s, u"close"_s, u"ue_close"_s}));
}

TEST_F(AwTest, RefusedCloseLeavesTheSheetOpenAndAsksAgainNextTime)
{
    QPointer<w_aw_sheet> sheet = openSheet();
    rt::Yield();
    sheet->refuseClose = 1;
    g_log.clear();
    EXPECT_EQ(sheet->ue_system_close(), 0);
    EXPECT_TRUE(rt::IsValid(sheet));
    sheet->refuseClose = 0;
    EXPECT_EQ(sheet->ue_system_close(), 1);
    EXPECT_FALSE(rt::IsValid(sheet));
    // The refused attempt leaves a single closequery and never reaches close, where the number
    // lock would be freed.
    EXPECT_EQ(g_log, (QStringList{u"closequery"_s, u"closequery"_s, u"close"_s, u"ue_close"_s}));
}

TEST_F(AwTest, MsgboxShowsTheUtilityObjectsParameterAndReturnsTheAnswer)
{
    rt::ScriptedAnswers user;
    QString shownText;
    QWidget *shownParent = nullptr;
    // Registered before the event is triggered, since the call does not return until the box has
    // been answered.
    user.modal().on(u"w_msg"_s, [&](rt::Window &w) {
        auto &box = static_cast<w_msg &>(w);
        shownText = box.text();
        shownParent = box.parentWidget();
        box.uf_answer(2);
    });
    // Without this object openMessageWindow would pass an empty str_pass and the text would be
    // lost.
    gnv_misc = std::make_unique<nv_misc>(sqlca);
    gnv_misc->i_str_pass = str_pass{u"Ludmox"_s, u"Post this form?"_s, u"Yes|No"_s, {}};
    w_aw_sheet *sheet = openSheet();

    EXPECT_EQ(rt::triggerEvent(sheet, "ue_msgbox"), 2);
    EXPECT_EQ(shownText, u"Post this form?"_s);
    EXPECT_EQ(shownParent, sheet);
    // The answer travels back as text, and openMessageWindow turns "2" into the number 2.
    EXPECT_EQ(rt::message().StringParm, u"2"_s);
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(AwTest, OpenBrowseAnswersOneEvenWhenNothingOpens)
{
    w_aw_sheet *sheet = openSheet();
    // The guard refuses the lookup window by name, so nothing opens, yet uf_open_browse returns
    // its fixed 1.
    rt::ClassRegistry::setOpenGuard([](const QString &name) { return name != u"w_browse"; });
    EXPECT_EQ(sheet->uf_open_browse(u"dw_browse_item"_s), 1);
}

// Half of 1024 - 801 is 111.5 and becomes 111; half of 1024 - 1029 is -2.5 and becomes -2, where
// rounding down would give -3.
TEST(AwCentre, PositionTruncatesTowardZero)
{
    struct Case
    {
        int screenWidth;
        int windowPixels;
        int xPixels;
    };
    // 2937 units are 801 pixels across, 3773 units 1029.
    const std::vector<std::pair<int, Case>> cases = {
        {2937, {1024, 801, 111}},
        {3773, {1024, 1029, -2}},
    };
    for (const auto &[units, c] : cases) {
        ASSERT_EQ(rt::units::toPixelsX(units), c.windowPixels);
        const QPoint at = window::centredPosition(QSize(c.screenWidth, 768), units, 1032);
        EXPECT_EQ(at.x(), rt::units::toUnitsX(c.xPixels)) << units;
        // Integer division also drops the fraction toward zero, so it agrees with the cast in
        // centredPosition.
        EXPECT_EQ(at.y(), rt::units::toUnitsY((768 - rt::units::toPixelsY(1032)) / 2));
    }
}

} // namespace

#include "a_w_test.moc"
