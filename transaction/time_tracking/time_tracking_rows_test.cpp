// Entry rows, the grid's keys and clicks, and the service by search or typed code.
#include "transaction/time_tracking/testing/time_tracking_test_fixture.h"
#include "ui/data_store_model.h"

#include <QAbstractItemView>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// These tests drive the grid by keys, clicks and menu events on one shared day of three rows, and
// check the grid, the questions asked and the database. Row 1 is closed with amount 20, row 2 is
// saved with amount 0, and row 3 is the open row that open() adds. Rows count from 1, and the
// tests rely on this order when they pass a row number. A test that needs a user's answer has to
// queue it before the key or click that raises the question.
class TimeTrackingRows : public time_tracking::testing::TimeTrackingFixture
{
protected:
    void SetUp() override
    {
        TimeTrackingFixture::SetUp();
        const QDateTime today(gnv_misc->get_date_time().date(), QTime(8, 0));
        entry(u"TTE0000001"_s, today, u"SV1"_s, u"20"_s, u"CL"_s);
        entry(u"TTE0000002"_s, today, u"SV2"_s, u"0"_s, u"SV"_s);
        // The counter has to match the entries stored above, so that the open row draws TTE0000003
        // and the next one TTE0000004.
        exec({u"UPDATE transaction_parameter SET s_last_tran_no = 'TTE0000002' WHERE s_form_name = 'TTE'"_s});
        open();
        // A fatal failure here keeps the test body from running against rows in another order.
        ASSERT_EQ(statuses(), u"CL SV OP"_s);
    }
    // Moves the caret without typing, so that the key pressed next acts on this row and column.
    void at(int row, const char *column)
    {
        grid().ScrollToRow(row);
        grid().SetColumn(QString::fromLatin1(column));
    }
};

TEST_F(TimeTrackingRows, EnterInTheAmountAddsANumberedRowAndMovesToIt)
{
    type(3, "s_service_code", u"SV1"_s);
    // The caret is put on row 2, not on the last row, to show that the new row is still appended
    // as row 4.
    at(2, "d_amount");
    press(Qt::Key_Return);
    ASSERT_EQ(grid().RowCount(), 4) << "whichever row is current";
    EXPECT_EQ(item(4, "s_tran_no"), u"TTE0000004"_s);
    EXPECT_EQ(status(4), u"OP"_s);
    EXPECT_EQ(grid().GetRow(), 4);
    EXPECT_EQ(grid().GetColumnName(), u"s_service_code"_s);
    // Row 4 has not been saved, yet the stored counter has moved on: the number is drawn when the
    // row is added.
    EXPECT_EQ(rows(u"SELECT s_last_tran_no FROM transaction_parameter WHERE s_form_name = 'TTE'"_s), u"TTE0000004"_s)
        << "a number is never drawn twice";

    // While Save All's unattended selling is on, new rows are added without moving to them.
    g_i_post_all = 1;
    // Starting in another column shows that the insertion still sets the service column while the
    // current row stays 2.
    at(2, "dt_time_in");
    rt::triggerEvent(sheet->menu()->findItem(u"m_3"), "clicked");
    EXPECT_EQ(grid().RowCount(), 5);
    EXPECT_EQ(grid().GetRow(), 2);
    EXPECT_EQ(grid().GetColumnName(), u"s_service_code"_s);
}

TEST_F(TimeTrackingRows, F3StartsANewFormTabNeverAddsARowAndF5DoesNothing)
{
    // F3 has to clear this flag before it adds its row. Were it still 1 during the insertion, the
    // caret would stay on row 3 instead of reaching row 4.
    g_i_post_all = 1;
    at(3, "s_service_code");
    press(Qt::Key_F3);
    EXPECT_EQ(statuses(), u"CL SV OP OP"_s);
    EXPECT_EQ(g_i_post_all, 0);
    EXPECT_EQ(grid().GetRow(), 4);
    auto *rows = qobject_cast<QAbstractItemView *>(grid().presentation());
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(rows->selectionModel()->isSelected(rows->currentIndex())) << "the caret's cell is painted as current";
    // Return in the amount adds a row, but Tab in the same column of the last row must leave the
    // count at 4.
    at(4, "d_amount");
    press(Qt::Key_Tab);
    EXPECT_EQ(grid().RowCount(), 4);
    at(2, "d_amount");
    press(Qt::Key_F5);
    EXPECT_EQ(user.modal().opened(), QStringList());
}

TEST_F(TimeTrackingRows, F2AndF4ActOnlyOnOpenOrSavedRows)
{
    // Row 3 now names a service and could be saved, so its staying open after the two keys is due
    // to the closed current row.
    type(3, "s_service_code", u"SV2"_s);
    at(1, "dt_date");
    press(Qt::Key_F2);
    press(Qt::Key_F4);
    EXPECT_EQ(status(3), u"OP"_s) << "nothing saved from a closed row";
    // The entry has no stored record yet, which the helper gives as an empty string.
    EXPECT_EQ(stored(u"TTE0000003"_s, "c_status"), QString());
    at(3, "d_amount");
    press(Qt::Key_F2);
    EXPECT_EQ(status(3), u"SV"_s);
    EXPECT_EQ(stored(u"TTE0000003"_s, "s_service_code || '/' || c_status"), u"SV2/SV"_s);
}

TEST_F(TimeTrackingRows, AClickOnATimeRecomputesUnlessTheRowIsUntouched)
{
    at(3, "dt_time_in");
    ASSERT_TRUE(rt::testing::clickObject(grid(), u"dt_time_in"_s, 3));
    rt::Yield();
    // A modified count of 0 shows that the click wrote nothing into the new row, not even a
    // computed time.
    EXPECT_EQ(grid().store().modifiedCount(), 0) << "an untouched row stays untouched";
    // Setting the amount to null is itself a change, so the next click finds a touched row and
    // fills in the total time.
    grid().SetItem(3, u"d_amount"_s, rt::Value());
    ASSERT_TRUE(rt::testing::clickObject(grid(), u"d_amount"_s, 3));
    rt::Yield();
    EXPECT_EQ(timeOf(3, "dt_total_time"), u"00:00"_s) << "a null amount is not 0: it recomputes";
}

TEST_F(TimeTrackingRows, TypingAnAmountReachesTheRowAndTheTotalAtEveryKey)
{
    type(3, "s_service_code", u"SV1"_s);
    at(3, "d_amount");
    // No Tab or Return follows, so the values below come from the keystrokes alone.
    rt::testing::typeText(grid(), u"12"_s);
    rt::Yield();
    EXPECT_EQ(grid().GetItemDecimal(3, u"d_amount"_s).toDecimal().toString(), u"12"_s);
    // The total is read from row 1 although row 3 is being typed in, as it covers the whole day:
    // 20 + 0 + 12 = 32.
    EXPECT_EQ(grid().GetItemDecimal(1, u"d_total_amount"_s).toDecimal().toString(), u"32"_s);
}

// An amount with a place too many for the field: nothing is said and no digit is lost while it
// is typed; leaving the field says so once, naming the field by its heading. The text stays in
// the field with the cursor, the Tab spent, and the row keeps nothing of it.
TEST_F(TimeTrackingRows, AnAmountWithAPlaceTooManyIsToldOnceWhenTheFieldIsLeft)
{
    type(3, "s_service_code", u"SV1"_s);
    at(3, "d_amount");
    rt::testing::typeText(grid(), u"1.0003"_s);
    rt::Yield();
    EXPECT_TRUE(user.prompter().asked().isEmpty());
    EXPECT_EQ(grid().GetText(), u"1.0003"_s);

    // The question comes up while Tab is being handled, so its answer has to be waiting before the
    // key is pressed.
    user.prompter().answer(1);
    press(Qt::Key_Tab);
    ASSERT_EQ(user.prompter().asked().size(), 1);
    EXPECT_EQ(user.prompter().asked().first().text,
              u"\"1.0003\" has more decimal places than Amount takes (2). Correct Amount or clear it: nothing is "
              u"saved with this value."_s);
    EXPECT_EQ(grid().GetColumnName(), u"d_amount"_s);
    EXPECT_EQ(grid().GetText(), u"1.0003"_s);
    // The row already holds 1 from the keys that still fitted two places ("1" to "1.00"), and the
    // refusal does not put anything else there.
    EXPECT_EQ(grid().GetItemDecimal(3, u"d_amount"_s).toDecimal().toString(), u"1"_s);
    // The day's total follows no amount that stands refused: blank until it is corrected,
    // after Return and F2 too.
    EXPECT_TRUE(grid().GetItemDecimal(1, u"d_total_amount"_s).isNull());
    EXPECT_EQ(rt::testing::shownText(grid(), u"d_total_amount"_s), QString());
    // Return and F2 each get an answer of their own, because each is another attempt to leave the
    // field with the refused text in it.
    user.prompter().answer(1);
    press(Qt::Key_Return);
    EXPECT_EQ(rt::testing::shownText(grid(), u"d_total_amount"_s), QString());
    user.prompter().answer(1);
    press(Qt::Key_F2);
    EXPECT_EQ(grid().GetText(), u"1.0003"_s);
    EXPECT_EQ(rt::testing::shownText(grid(), u"d_total_amount"_s), QString());
}

TEST_F(TimeTrackingRows, TheSearchPutsTheChosenServiceIntoTheClickedRow)
{
    answerLookup(u"w_browse"_s, u"SV1"_s);
    // The caret is on row 3 and the click on row 2, so the checks tell the clicked row from the
    // current one.
    at(3, "d_amount");
    ASSERT_TRUE(rt::testing::clickObject(grid(), u"p_search_s_service_code"_s, 2));
    rt::Yield();
    EXPECT_EQ(grid().i_l_clicked_row, 2);
    EXPECT_EQ(item(2, "s_service_code") + u'/' + item(2, "s_description"), u"SV1/Computer rental"_s);
    EXPECT_EQ(item(3, "s_service_code"), u"<null>"_s);
    // Choosing a service replaces code and description only; amount and status stay as they were.
    EXPECT_EQ(item(2, "d_amount") + u'/' + status(2), u"0/SV"_s);

    // F1 in the service column searches for the current row; a later key records that row.
    answerLookup(u"w_browse"_s, u"SV2"_s);
    at(3, "s_service_code");
    press(Qt::Key_F1);
    EXPECT_EQ(grid().i_l_clicked_row, 3);
    EXPECT_EQ(item(3, "s_service_code") + u'/' + item(3, "s_description"), u"SV2/Scanning"_s);

    // Closing the list without a choice changes nothing.
    answerLookup(u"w_browse"_s, QString());
    // F1 is pressed again in row 3, which holds SV2, so an empty answer that was written back
    // would show as a lost code.
    press(Qt::Key_F1);
    EXPECT_EQ(item(3, "s_service_code"), u"SV2"_s);
    // The three openings are the click on row 2 and the two F1 presses.
    EXPECT_EQ(user.modal().opened().size(), 3);

    // A closed row opens nothing.
    ASSERT_TRUE(rt::testing::clickObject(grid(), u"p_search_s_service_code"_s, 1));
    rt::Yield();
    EXPECT_EQ(user.modal().opened().size(), 3);
    // A button name the sheet does not know gives 0 and opens no list.
    EXPECT_EQ(rt::triggerEvent(sheet, "ue_button_clicked", u"p_search_other"_s), 0);
    EXPECT_EQ(user.modal().opened().size(), 3);
}

TEST_F(TimeTrackingRows, ATypedCodeMustNameAServiceAndIsKeptAsTyped)
{
    // The lower-case code finds the service SV2, and the row keeps "sv2" instead of the stored
    // spelling.
    type(3, "s_service_code", u"sv2"_s);
    EXPECT_EQ(item(3, "s_service_code") + u'/' + item(3, "s_description"), u"sv2/Scanning"_s);

    user.prompter().answer(1);
    type(3, "s_service_code", u"NOPE"_s);
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000007"_s});
    EXPECT_EQ(user.prompter().asked().value(0).extras, (QStringList{u"Service Code"_s, u"'NOPE'"_s}));
    // The refused code does not reach the row, which keeps the last accepted one, and the caret
    // stays in the field for a correction.
    EXPECT_EQ(item(3, "s_service_code"), u"sv2"_s);
    EXPECT_EQ(grid().GetColumnName(), u"s_service_code"_s);

    // Emptied: accepted without a question; the description stays.
    at(3, "s_service_code");
    rt::testing::typeText(grid(), QString());
    // Delete empties the field, and the Tab after it is what makes the grid take the empty code.
    rt::testing::pressKey(grid(), Qt::Key_Delete);
    press(Qt::Key_Tab);
    EXPECT_TRUE(item(3, "s_service_code") == u"<null>" || item(3, "s_service_code").isEmpty());
    EXPECT_EQ(item(3, "s_description"), u"Scanning"_s);
    // The one question counted is the earlier one about NOPE.
    EXPECT_EQ(askedCodes().size(), 1);
}

} // namespace
