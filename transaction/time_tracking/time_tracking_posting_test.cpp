// Selling a saved time entry through the service sales form: what is handed over, the entry
// closed on a posted sale (and only then), a fresh open row, Save All selling every saved entry
// unattended, and a closed entry never sold twice.
#include "transaction/time_tracking/testing/time_tracking_test_fixture.h"

#include "posting/testing/books_check.h"
#include "testing/database_refusal.h"
#include "transaction/service_sales/w_sales_services_entry.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Drives the sheet with keys as a user would and scripts the sales form that opens on top of it.
// The tests then compare three places: the rows shown in the grid, the stored entries, and the
// sales with their ledger rows.
class TimeTrackingPosting : public time_tracking::testing::TimeTrackingFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the update below needs its database.
        TimeTrackingFixture::SetUp();
        day = gnv_misc->get_date_time().date();
        // Fixes the numbering, so that the first new entry is TTE0000011 and the tests can name
        // it.
        exec({u"UPDATE transaction_parameter SET s_last_tran_no = 'TTE0000010' WHERE s_form_name = 'TTE'"_s});
    }
    // The user at the service sales form: `finish` saves the sale with F2, otherwise the form
    // is closed without a sale. The structure it was opened with is kept.
    void atTheSalesForm(bool finish)
    {
        // Has to be called before the key that opens the form, because the form is opened and
        // finished within that key press.
        user.modal().on(u"w_sales_services_entry"_s, [this, finish](rt::Window &w) {
            auto &form = dynamic_cast<w_sales_services_entry &>(w);
            // Copied before the form is saved or closed, so a hand-over is recorded for both
            // outcomes.
            handedOver << form.i_str_pass;
            if (finish) {
                rt::testing::pressKey(*form.dw_2, Qt::Key_F2);
                rt::Yield();
            } else {
                // The answer is queued ahead of Close, so that it is ready if closing the form
                // asks about the open sale.
                user.prompter().answer(2);
                form.Close();
            }
        });
    }
    // One new entry typed into the sheet's open row.
    void typeEntry(int row, const QString &service, const QString &in, const QString &out, const QString &amount)
    {
        type(row, "s_service_code", service);
        type(row, "dt_time_in", in);
        type(row, "dt_time_out", out);
        type(row, "d_amount", amount);
        // type() leaves the amount with Tab. The cursor is put back on it, so the F2 that follows
        // starts from a known cell of the grid.
        grid().SetColumn(u"d_amount"_s);
    }
    QStringList books()
    {
        return posting::testing::booksCheck(
            sqlca,
            {{u"sales_entry_hdr"_s, u"accounts_receivables"_s, u"AR1"_s, u"d_total_amount"_s, u"d_amount"_s, u"I"_s},
             {u"sales_entry_hdr"_s, u"accounts_receivables"_s, u"CA1"_s, u"d_total_amount"_s, u"d_amount"_s, u"O"_s}});
    }
    // One "amount|status" for each sale in number order, such as "10|CL, 20|CL". Sales that are
    // saved but not posted show up as well, with OP.
    QString sales() { return rows(u"SELECT d_total_amount, c_status FROM sales_entry_hdr ORDER BY s_tran_no"_s); }
    // Takes the time with its seconds, because the result is compared with the date-time text as
    // stored.
    QString onDay(const char *time) { return day.toString(u"yyyy-MM-dd "_s) + QString::fromLatin1(time); }

    QDate day;
    QList<str_pass> handedOver;
};

// A single F2 on the sheet runs the whole path: the entry is saved, handed to the form, sold by
// the F2 pressed there, closed, and followed by a new open row.
TEST_F(TimeTrackingPosting, SaveHandsTheEntryOverAndAPostedSaleClosesIt)
{
    open();
    typeEntry(1, u"SV1"_s, u"09:15"_s, u"10:45"_s, u"25.5"_s);
    atTheSalesForm(true);
    press(Qt::Key_F2);

    ASSERT_EQ(handedOver.size(), 1);
    EXPECT_EQ(handedOver[0].s_param1, u"TTE0000011"_s);
    EXPECT_EQ(handedOver[0].s_param2, u"25.5"_s);
    EXPECT_EQ(handedOver[0].s_param3, u"SV1"_s);
    // The form receives the full date and time of the entry, not just its day.
    EXPECT_EQ(handedOver[0].dt_param1, grid().GetItemDateTime(1, u"dt_date"_s).toDateTime());
    EXPECT_EQ(sales(), u"25.5|CL"_s);

    EXPECT_EQ(statuses(), u"CL OP"_s) << "a fresh open row follows the closed one";
    EXPECT_EQ(item(2, "s_tran_no"), u"TTE0000012"_s);
    EXPECT_EQ(grid().GetRow(), 2);
    // 09:15 to 10:45 is 90 minutes, so the stored total reads 01:30, on the entry's day like the
    // two times.
    EXPECT_EQ(stored(u"TTE0000011"_s, "c_status || ' ' || dt_time_in || ' ' || dt_time_out || ' ' || dt_total_time"),
              u"CL "_s + onDay("09:15:00") + u' ' + onDay("10:45:00") + u' ' + onDay("01:30:00"))
        << "the times are put on the entry's day";
    EXPECT_EQ(timeOf(1, "dt_time_in") + u'-' + timeOf(1, "dt_time_out"), u"09:15-10:45"_s);
    EXPECT_EQ(grid().store().modifiedCount(), 0) << "nothing of the closed entry is left to save";
    EXPECT_FALSE(sqlca.inTransaction()) << "stored at once: nothing a later rollback could reopen";
    EXPECT_EQ(stored(u"TTE0000011"_s, "c_status"), u"CL"_s);
    EXPECT_EQ(books(), QStringList());
}

TEST_F(TimeTrackingPosting, AFormClosedWithoutASaleLeavesTheEntrySaved)
{
    open();
    // 11:00 to 01:00 crosses 12 o'clock, so the stored total checked below is 02:00.
    typeEntry(1, u"SV2"_s, u"11:00"_s, u"01:00"_s, u"40"_s);
    atTheSalesForm(false);
    press(Qt::Key_F2);
    ASSERT_EQ(handedOver.size(), 1);
    EXPECT_EQ(statuses(), u"SV"_s) << "no new row for an entry not sold";
    EXPECT_EQ(stored(u"TTE0000011"_s, "c_status || ' ' || substr(dt_total_time, 12, 5)"), u"SV 02:00"_s);
    EXPECT_EQ(rows(u"SELECT count(*) FROM sales_entry_hdr WHERE c_status = 'CL'"_s), u"0"_s);

    // Saved again, it is handed over again and sold.
    atTheSalesForm(true);
    // The row is still SV, and that alone makes it eligible for another hand-over, although
    // nothing was typed since the last save.
    press(Qt::Key_F2);
    EXPECT_EQ(handedOver.size(), 2);
    EXPECT_EQ(statuses(), u"CL OP"_s);
    // Two hand-overs but one posted sale: the form that was closed first left none behind.
    EXPECT_EQ(rows(u"SELECT count(*) FROM sales_entry_hdr WHERE c_status = 'CL'"_s), u"1"_s);
    EXPECT_EQ(books(), QStringList());
}

TEST_F(TimeTrackingPosting, NoAmountOrNoServiceHandsNothingOver)
{
    open();
    // An amount of 0 does not stop the save: the entry becomes SV, but no form opens for it.
    typeEntry(1, u"SV1"_s, u"09:00"_s, u"09:30"_s, u"0"_s);
    press(Qt::Key_F2);
    EXPECT_EQ(statuses(), u"SV"_s);
    // The event is triggered directly, past the menu, to show that the amount also holds back a
    // sale asked for without a save.
    rt::triggerEvent(sheet, "ue_post_form");
    // The list covers the F2 and the event together, so one check serves both.
    EXPECT_EQ(user.modal().opened(), QStringList()) << "an amount of 0 is not sold";
}

TEST_F(TimeTrackingPosting, SaveAllSellsEverySavedEntryWithoutTheUser)
{
    // The closed entry sits between saved ones, so the run has to skip it and still reach the
    // fourth.
    const QDateTime morning(day, QTime(8, 0));
    entry(u"TTE0000001"_s, morning, u"SV1"_s, u"10"_s, u"SV"_s, u"08:00"_s, u"09:00"_s);
    entry(u"TTE0000002"_s, morning, u"SV2"_s, u"20"_s, u"SV"_s, u"09:00"_s, u"09:30"_s);
    entry(u"TTE0000003"_s, morning, u"SV1"_s, u"99"_s, u"CL"_s, u"07:00"_s, u"08:00"_s);
    entry(u"TTE0000004"_s, morning, u"SV1"_s, u"30"_s, u"SV"_s, u"10:00"_s, u"12:00"_s);
    open();
    ASSERT_EQ(statuses(), u"SV SV CL SV OP"_s);
    // The form sells and closes by itself; an action stands by should it stay open.
    user.modal().on(u"w_sales_services_entry"_s, [](rt::Window &) {});
    // Starts on the first row, while the open row is the last.
    grid().ScrollToRow(1);
    press(Qt::Key_F4);

    // Three forms for the three SV rows; the closed row and the open row get none.
    EXPECT_EQ(user.modal().opened().size(), 3);
    // The sale line's text is the service's description followed by the entry's time in and time
    // out.
    EXPECT_EQ(rows(u"SELECT d_amount, s_description FROM sales_entry_dtl ORDER BY s_tran_no"_s),
              u"10|Computer rental 08:00 - 09:00, 20|Scanning 09:00 - 09:30, 30|Computer rental 10:00 - 12:00"_s)
        << "each saved entry sold once, the closed one never";
    EXPECT_EQ(sales(), u"10|CL, 20|CL, 30|CL"_s);
    EXPECT_EQ(rows(u"SELECT s_tran_no, c_status FROM service_time_tracking_entry ORDER BY s_tran_no"_s),
              u"TTE0000001|CL, TTE0000002|CL, TTE0000003|CL, TTE0000004|CL"_s);
    // Closing would have moved this time to the entry's day, so the 1900 date shows that no
    // closing touched the row.
    EXPECT_EQ(stored(u"TTE0000003"_s, "dt_time_in"), u"1900-01-01 07:00:00"_s) << "the closed entry is left alone";
    EXPECT_EQ(statuses(), u"CL CL CL CL OP"_s);
    EXPECT_EQ(askedCodes(), QStringList()) << "no question, no saved-number message";
    // The flag is global and outlives the run, so a value left behind would affect later saves on
    // any sheet.
    EXPECT_EQ(g_i_post_all, 0) << "a later single Save asks the user again";
    EXPECT_EQ(books(), QStringList());
}

TEST_F(TimeTrackingPosting, AnEntrySoldOnAnotherSheetIsNotSoldAgain)
{
    entry(u"TTE0000001"_s, QDateTime(day, QTime(8, 0)), u"SV1"_s, u"10"_s, u"SV"_s);
    open();
    // Kept because the next open() points `sheet`, and with it grid() and the row helpers, at the
    // second window.
    QPointer<w_time_tracking> first = sheet;
    open();
    atTheSalesForm(true);
    grid().ScrollToRow(1);
    grid().SetColumn(u"d_amount"_s);
    press(Qt::Key_F2);
    ASSERT_EQ(status(1), u"CL"_s);

    // Switches the helpers back to the first window, whose rows were read before the sale.
    sheet = first;
    first->bringToTop();
    grid().ScrollToRow(1);
    grid().SetColumn(u"d_amount"_s);
    ASSERT_EQ(status(1), u"SV"_s) << "this sheet has not read it again";
    press(Qt::Key_F2);
    // Still the one hand-over from the second sheet: this F2 led to no other.
    EXPECT_EQ(handedOver.size(), 1);
    // Counted without a status condition, so a sale that was saved but not posted would be noticed
    // too.
    EXPECT_EQ(rows(u"SELECT count(*) FROM sales_entry_hdr"_s), u"1"_s);
    EXPECT_EQ(stored(u"TTE0000001"_s, "c_status"), u"CL"_s);
    EXPECT_EQ(status(1), u"CL"_s) << "shown sold, and so saved by no later save";
    EXPECT_EQ(grid().store().modifiedCount(), 0);
}

// The sale closes the entry in its own transaction: when the entry cannot be closed, nothing of
// the sale is posted, the entry stays saved and is sold once it can be.
TEST_F(TimeTrackingPosting, AnEntryThatCannotBeClosedIsNotSold)
{
    // The database refuses to close entries.
    const rt::testing::DatabaseRefusal refuseClose{
        u"refuse_close"_s,        u"service_time_tracking_entry"_s,         u"c_status"_s,
        u"NEW.c_status = 'CL'"_s, rt::testing::DatabaseRefusal::Kind::Fail, u"entries are read only"_s};
    QString error;
    // The refusal sits in the database itself, so it strikes the update that closes the entry
    // while the sale is being posted.
    ASSERT_TRUE(rt::testing::addRefusal(db.path(), refuseClose, &error)) << qPrintable(error);
    open();
    typeEntry(1, u"SV1"_s, u"09:00"_s, u"10:00"_s, u"15"_s);
    user.modal().on(u"w_sales_services_entry"_s, [this](rt::Window &w) {
        auto &form = dynamic_cast<w_sales_services_entry &>(w);
        rt::testing::pressKey(*form.dw_2, Qt::Key_F2);
        rt::Yield();
        // The posting was refused: the user leaves the open sale.
        user.prompter().answer(2);
        form.Close();
    });
    press(Qt::Key_F2);
    // The sale had been stored as open before its posting was refused, and that part remains.
    EXPECT_EQ(sales(), u"15|OP"_s) << "saved, not posted";
    EXPECT_TRUE(askedCodes().contains(u"SYS0000001"_s)) << "the user hears of it";
    EXPECT_EQ(status(1), u"SV"_s);
    EXPECT_EQ(stored(u"TTE0000011"_s, "c_status"), u"SV"_s);
    EXPECT_EQ(grid().store().modifiedCount(), 0);
    EXPECT_FALSE(sqlca.inTransaction());

    // Needs the same description that was used to add the refusal.
    ASSERT_TRUE(rt::testing::dropRefusal(db.path(), refuseClose, &error)) << qPrintable(error);
    atTheSalesForm(true);
    grid().ScrollToRow(1);
    grid().SetColumn(u"d_amount"_s);
    press(Qt::Key_F2);
    EXPECT_EQ(stored(u"TTE0000011"_s, "c_status"), u"CL"_s);
    // Limited to CL because the refused attempt has already left a sale in the table.
    EXPECT_EQ(rows(u"SELECT count(*) FROM sales_entry_hdr WHERE c_status = 'CL'"_s), u"1"_s);
    EXPECT_EQ(books(), QStringList());
}

// Another program sells the entry while this one is selling it: this sale is refused naming the
// entry, the row shows it sold, and every other entry is saved as usual.
TEST_F(TimeTrackingPosting, AnEntrySoldByAnotherProgramMeanwhileIsRefusedAloneAndTheRestIsSaved)
{
    entry(u"TTE0000001"_s, QDateTime(day, QTime(8, 0)), u"SV1"_s, u"10"_s, u"SV"_s);
    open();
    user.modal().on(u"w_sales_services_entry"_s, [this](rt::Window &w) {
        auto &form = dynamic_cast<w_sales_services_entry &>(w);
        // Runs when the form is already open: the entry was still saved at the hand-over, so the
        // refusal has to come from the form's own save.
        exec({u"UPDATE service_time_tracking_entry SET c_status = 'CL' WHERE s_tran_no = 'TTE0000001'"_s});
        rt::testing::pressKey(*form.dw_2, Qt::Key_F2);
        rt::Yield();
    });
    grid().ScrollToRow(1);
    grid().SetColumn(u"d_amount"_s);
    press(Qt::Key_F2);
    // Unlike a closing that the database refuses, this leaves no open sale behind, hence the count
    // over every status.
    EXPECT_EQ(rows(u"SELECT count(*) FROM sales_entry_hdr"_s), u"0"_s) << "not even saved";
    ASSERT_FALSE(user.prompter().asked().isEmpty());
    EXPECT_TRUE(user.prompter().asked().last().text.contains(u"TTE0000001"_s));
    EXPECT_EQ(status(1), u"CL"_s);
    EXPECT_EQ(grid().store().modifiedCount(), 0);

    // Row 2 is the open row after the sold one. With an amount of 0 its save opens no form, so
    // only the saving is tested.
    typeEntry(2, u"SV2"_s, u"11:00"_s, u"11:30"_s, u"0"_s);
    press(Qt::Key_F2);
    EXPECT_EQ(stored(u"TTE0000011"_s, "s_service_code || ' ' || c_status"), u"SV2 SV"_s);
    EXPECT_FALSE(askedCodes().contains(u"SYS0000010"_s)) << qPrintable(askedCodes().join(u','));
    // An answer stands ready in case closequery asks; the result 0 lets the sheet close.
    user.prompter().answer(1);
    EXPECT_EQ(sheet->closequery(), 0) << "nothing left unsaved";
}

} // namespace
