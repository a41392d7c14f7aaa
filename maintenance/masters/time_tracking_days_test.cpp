/*
 * Tests the day chooser and the read-only sheet that lists one day's time entries. Entries are
 * written straight into the table by entry(), and a handler registered before the chooser opens
 * acts as the user in it. The chosen day travels back as text in rt::message(); choose() returns
 * that text for the chooser's own tests, while the sheet test checks what the sheet makes of it.
 */
#include "maintenance/masters/w_auto_time_tracking.h"
#include "maintenance/masters/w_browse_time_tracking.h"

#include "core/message.h"
#include "gridex/control/uo_dw.h"
#include "maintenance/masters/testing/master_sheet_test_fixture.h"
#include "services/str_pass.h"
#include "ui/button_controls.h"
#include "window/sheet/sheet_control.h"

using namespace Qt::StringLiterals;

namespace {

class TimeTrackingDays : public masters::testing::MasterSheetTest
{
protected:
    void SetUp() override
    {
        MasterSheetTest::SetUp();
        // The only service there is; an entry naming another code stands for one whose service has
        // been removed.
        exec({u"INSERT INTO services VALUES ('SV1', 'Scanning', 15)"_s});
    }
    // Writes an entry of one hour: the date and the time in are both `when`, and the time out is
    // 3600 seconds later, so 08:00 gives 08:00 to 09:00. The amount goes in unquoted and must
    // therefore be a valid SQL number.
    void entry(const QString &no, const QDateTime &when, const QString &service, const QString &amount,
               const QString &status)
    {
        exec({u"INSERT INTO service_time_tracking_entry (s_tran_no, dt_date, s_service_code, "
              "dt_time_in, dt_time_out, d_amount, c_status) VALUES ('%1', '%2', '%3', '%2', "
              "'%4', %5, '%6')"_s.arg(no, when.toString(u"yyyy-MM-dd HH:mm:ss"_s), service,
                                      when.addSecs(3600).toString(u"yyyy-MM-dd HH:mm:ss"_s), amount, status)});
    }
    // Opens the chooser as the time-tracking form does and lets `act` work in it; the answer.
    QString choose(const std::function<void(w_browse_time_tracking &)> &act)
    {
        // The handler must be in place before the window opens, because control comes back here
        // only once the chooser has closed.
        user.modal().on(u"w_browse_time_tracking"_s,
                        [&](rt::Window &w) { act(dynamic_cast<w_browse_time_tracking &>(w)); });
        const str_pass pass{u"dw_browse_time_tracking"_s, u"dt_date_hdr"_s, {}, {}};
        QPointer<rt::Window> chooser;
        rt::OpenWithParm(chooser, QVariant::fromValue(pass), u"w_browse_time_tracking"_s, frame);
        // Read at once, since the message object is shared and the next window opened or closed
        // may overwrite it.
        return rt::message().StringParm;
    }
    // Picks a day by its list value, which is a date with time 00:00, and confirms it. Rows count
    // from 1, so a result of 0 or less means that the day is not listed.
    static void selectDay(w_browse_time_tracking &w, const QDate &day)
    {
        const int row = w.dw_1->store().findValue(u"dt_date_hdr"_s, rt::Value(QDateTime(day, QTime(0, 0))), 1,
                                                  w.dw_1->RowCount());
        ASSERT_GT(row, 0) << qPrintable(day.toString());
        w.dw_1->SetRow(row);
        rt::triggerEvent(&w, "ue_select");
    }
};

TEST_F(TimeTrackingDays, TheChosenDayComesBackYearFirstAndZeroPadded)
{
    entry(u"TTE0000001"_s, QDateTime(QDate(2007, 1, 2), QTime(8, 0)), u"SV1"_s, u"4"_s, u"CL"_s);
    entry(u"TTE0000002"_s, QDateTime(QDate(2006, 3, 5), QTime(9, 0)), u"SV1"_s, u"10"_s, u"OP"_s);
    // Same day as the entry before it but at another time, so the three entries must collapse into
    // two rows.
    entry(u"TTE0000003"_s, QDateTime(QDate(2006, 3, 5), QTime(17, 30)), u"SV1"_s, u"2.5"_s, u"SV"_s);
    int rows = 0;
    EXPECT_EQ(choose([&](w_browse_time_tracking &w) {
                  // Counted before selecting, because the selection closes the window.
                  rows = w.dw_1->RowCount();
                  selectDay(w, QDate(2007, 1, 2));
              }),
              u"2007-01-02"_s)
        << "a day whose entries are all closed is listed";
    EXPECT_EQ(rows, 2) << "one row per day";
    EXPECT_EQ(choose([](w_browse_time_tracking &w) { selectDay(w, QDate(2006, 3, 5)); }), u"2006-03-05"_s);
}

TEST_F(TimeTrackingDays, ConfirmingAnEmptyListAnswersNullAndLeavingAnswersEmpty)
{
    // No entry exists, so there is no current row and the chooser hands back a null string. A null
    // QString also counts as empty, hence the test for isNull() rather than isEmpty().
    const QString confirmed = choose([](w_browse_time_tracking &w) { rt::triggerEvent(&w, "ue_select"); });
    EXPECT_TRUE(confirmed.isNull());
    const QString left = choose([](w_browse_time_tracking &w) { w.Close(); });
    EXPECT_FALSE(left.isNull());
    EXPECT_TRUE(left.isEmpty());
}

TEST_F(TimeTrackingDays, TheDaysEntriesSheetListsOneDayReadOnly)
{
    // Taken from the same clock the sheet uses for its first day.
    const QDateTime now = gnv_misc->get_date_time();
    entry(u"TTE0000001"_s, now, u"SV1"_s, u"4"_s, u"OP"_s);
    entry(u"TTE0000002"_s, now.addDays(-1), u"SV1"_s, u"9"_s, u"CL"_s);
    // Lies exactly on the midnight that starts the day's range, so it shows that the lower end is
    // included, while yesterday's entry is not.
    entry(u"TTE0000003"_s, QDateTime(now.date(), QTime(0, 0)), u"GONE"_s, u"1"_s, u"SV"_s);
    frame->uf_open_window(u"w_auto_time_tracking"_s);
    auto *sheet = qobject_cast<w_auto_time_tracking *>(frame->GetActiveSheet());
    ASSERT_NE(sheet, nullptr);
    rt::Yield();
    uo_dw &dw = *sheet->dw_1;
    EXPECT_EQ(sheet->Title(), u"Time Entries of "_s + now.date().toString(u"MM/dd/yyyy"_s));
    EXPECT_EQ(QString::fromLatin1(sheet->menu()->metaObject()->className()), u"a_m_maintenance_disabled"_s);
    ASSERT_EQ(dw.RowCount(), 2);
    EXPECT_EQ(dw.GetItemString(1, u"s_description"_s).toString(), u"Scanning"_s);
    EXPECT_EQ(dw.GetItemString(2, u"s_service_code"_s).toString(), u"GONE"_s)
        << "an entry whose service is gone is still listed";
    // A tab sequence of 0 keeps the cursor out of a column, so none of them can be edited. Columns
    // count from 1.
    for (int column = 1; column <= dw.uf_get_column_count(); ++column)
        EXPECT_EQ(dw.Describe(u"#%1.tabsequence"_s.arg(column)), u"0"_s);

    // The commands go through the frame, as from a menu, and must leave both the two rows shown
    // and the three stored.
    frame->ue_insert();
    frame->ue_delete_row();
    frame->ue_update();
    EXPECT_EQ(dw.RowCount(), 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM service_time_tracking_entry"_s), u"3"_s);

    user.modal().on(u"w_browse_time_tracking"_s, [&](rt::Window &w) {
        selectDay(dynamic_cast<w_browse_time_tracking &>(w), now.date().addDays(-1));
    });
    // The click runs the sheet's browse, which opens the chooser handled above and then retrieves
    // yesterday, with its single entry.
    rt::triggerEvent(sheet->cb_choose_day, "clicked");
    EXPECT_EQ(sheet->shownDay(), now.date().addDays(-1));
    ASSERT_EQ(dw.RowCount(), 1);
    EXPECT_EQ(dw.GetItemString(1, u"s_tran_no"_s).toString(), u"TTE0000002"_s);

    user.modal().on(u"w_browse_time_tracking"_s, [](rt::Window &w) { w.Close(); });
    // The other way into the chooser. Leaving it answers "", which is not a date, so the sheet
    // keeps its day and its rows.
    frame->ue_browse();
    EXPECT_EQ(sheet->shownDay(), now.date().addDays(-1)) << "no choice changes nothing";
}

} // namespace
