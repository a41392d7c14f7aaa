// Save, the removal of empty open rows, deleting and the close prompt. (Selling an entry with
// an amount is tested with the service sales form, in time_tracking_posting_test.cpp.)
#include "transaction/time_tracking/testing/time_tracking_test_fixture.h"

#include "posting/testing/busy_steps.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// These tests save, delete and close through the frame, the keys or the sheet itself, then compare
// the grid with what the table holds. Each test stores its own entries before open(), which reads
// them and adds one open row at the end. Since asked() and askedCodes() accumulate, later checks
// in a test count the earlier questions too. An answer has to be queued before the step that asks;
// 1 is yes and 2 is no to the close question.
class TimeTrackingSave : public time_tracking::testing::TimeTrackingFixture
{
protected:
    void SetUp() override
    {
        TimeTrackingFixture::SetUp();
        today = QDateTime(gnv_misc->get_date_time().date(), QTime(8, 0));
        // The open row that open() adds becomes TTE0000011, well clear of the low numbers the
        // tests store themselves.
        exec({u"UPDATE transaction_parameter SET s_last_tran_no = 'TTE0000010' WHERE s_form_name = 'TTE'"_s});
    }
    void at(int row, const char *column)
    {
        grid().ScrollToRow(row);
        grid().SetColumn(QString::fromLatin1(column));
    }
    // Reads the table and not the grid, so it shows what was really written. Columns are joined by
    // a bar and entries by a comma, as in "TTE0000001|CL, TTE0000011|SV".
    QString allStored()
    {
        return rows(u"SELECT s_tran_no, c_status FROM service_time_tracking_entry ORDER BY s_tran_no"_s);
    }

    QDateTime today;
};

TEST_F(TimeTrackingSave, SaveWithoutAServiceDoesNothingAtAll)
{
    entry(u"TTE0000001"_s, today, u"SV1"_s, u"0"_s, u"SV"_s);
    open();
    type(1, "dt_time_in", u"08:00"_s);
    // A null code and one of spaces only both count as no service, so each gets its own pass.
    for (const QString &blank : {QString(), u"   "_s}) {
        grid().SetItem(2, u"s_service_code"_s, blank.isNull() ? rt::Value() : rt::Value(blank));
        type(2, "dt_time_in", u"09:00"_s);
        at(2, "d_amount");
        frame->ue_update();
        EXPECT_EQ(status(2), u"OP"_s);
        EXPECT_EQ(allStored(), u"TTE0000001|SV"_s) << "the other row's edit is not written either";
        // The stored time in is still the seeded 09:00; the 08:00 typed into row 1 exists only in
        // the grid.
        EXPECT_EQ(stored(u"TTE0000001"_s, "dt_time_in"), u"1900-01-01 09:00:00"_s);
    }
    EXPECT_EQ(askedCodes(), QStringList());
}

TEST_F(TimeTrackingSave, SaveWithoutAnAmountMarksTheRowSavedAndWritesEveryChange)
{
    entry(u"TTE0000001"_s, today, u"SV1"_s, u"0"_s, u"SV"_s);
    entry(u"TTE0000002"_s, today, u"SV1"_s, u"0"_s, u"OP"_s);
    open();
    type(1, "dt_time_out", u"11:30"_s);
    at(2, "s_service_code");
    // Removing TTE0000002 moves the new entry TTE0000011 up to row 2, which is why the lines below
    // type into row 2.
    frame->ue_delete_row();
    ASSERT_EQ(statuses(), u"SV OP"_s);
    type(2, "s_service_code", u"SV2"_s);
    type(2, "dt_time_in", u"10:00"_s);
    type(2, "dt_time_out", u"10:45"_s);
    at(2, "d_amount");
    // One save has three kinds of change to write: the new time of TTE0000001, the deletion of
    // TTE0000002 and the insertion of TTE0000011.
    frame->ue_update();
    EXPECT_EQ(status(2), u"SV"_s);
    EXPECT_EQ(allStored(), u"TTE0000001|SV, TTE0000011|SV"_s);
    EXPECT_EQ(stored(u"TTE0000001"_s, "dt_time_out"), u"1900-01-01 11:30:00"_s);
    // Characters 12 to 16 of a stored time such as "1900-01-01 00:45:00" are the hours and
    // minutes, here 10:00 to 10:45.
    EXPECT_EQ(stored(u"TTE0000011"_s, "s_service_code || ' ' || substr(dt_total_time, 12, 5) || ' ' || d_amount"),
              u"SV2 00:45 0"_s);
    // Neither count can be negative, so a sum of 0 means that no change and no deletion is still
    // waiting.
    EXPECT_EQ(grid().store().modifiedCount() + grid().store().deletedCount(), 0);
    EXPECT_EQ(user.modal().opened(), QStringList()) << "no sale without an amount";
}

// An amount cleared is no charge: the save is refused naming it, with the caret on it, and
// stores nothing, for an entry saved before (F2) as for a new one (Save All, refused once
// rather than once for each row it visits).
TEST_F(TimeTrackingSave, AnEntryWhoseAmountIsClearedIsRefusedNamingItAndNothingIsStored)
{
    entry(u"TTE0000001"_s, today, u"SV1"_s, u"20"_s, u"SV"_s);
    open();
    const QString before = rows(u"SELECT s_tran_no, d_amount, c_status FROM service_time_tracking_entry"_s);

    type(1, "d_amount", QString());
    ASSERT_EQ(item(1, "d_amount"), u"<null>"_s);
    user.prompter().answer(1);
    // The caret is moved off the amount first, so that finding it there afterwards shows that the
    // refusal put it back.
    at(1, "dt_time_in");
    press(Qt::Key_F2);
    ASSERT_EQ(askedCodes(), QStringList{u"SYS0000011"_s});
    EXPECT_EQ(user.prompter().asked().last().extras, QStringList{u"Amount"_s});
    EXPECT_EQ(grid().GetRow(), 1);
    EXPECT_EQ(grid().GetColumnName(), u"d_amount"_s);
    EXPECT_EQ(status(1), u"SV"_s);
    EXPECT_EQ(rows(u"SELECT s_tran_no, d_amount, c_status FROM service_time_tracking_entry"_s), before);

    // Row 1 is valid again with 25, which leaves the new row 2 as the only reason for the next
    // refusal.
    type(1, "d_amount", u"25"_s);
    type(2, "s_service_code", u"SV2"_s);
    type(2, "d_amount", QString());
    QString shownUnderTheRefusal;
    // The answer is a function because the status has to be read while the question is still up;
    // checking after F4 would miss a status set too early and then taken back.
    user.prompter().answer([&](const rt::Question &) {
        shownUnderTheRefusal = status(2);
        return 1;
    });
    at(2, "s_service_code");
    press(Qt::Key_F4);
    // One code is from F2 and one from F4, so Save All asked once although it had two rows to
    // handle.
    ASSERT_EQ(askedCodes(), (QStringList{u"SYS0000011"_s, u"SYS0000011"_s}));
    EXPECT_EQ(shownUnderTheRefusal, u"OP"_s) << "the refused row is not shown saved while its refusal is up";
    EXPECT_EQ(grid().GetRow(), 2);
    EXPECT_EQ(grid().GetColumnName(), u"d_amount"_s);
    // The stored amount is still 20: the valid 25 in row 1 is held back together with the refused
    // entry.
    EXPECT_EQ(rows(u"SELECT s_tran_no, d_amount, c_status FROM service_time_tracking_entry"_s), before)
        << "neither the new entry nor the other row's amount";
    EXPECT_EQ(user.modal().opened(), QStringList()) << "nothing sold";
    // A refusal must not leave a transaction open on the connection.
    EXPECT_FALSE(sqlca.inTransaction());
}

TEST_F(TimeTrackingSave, AClosedRowIsNeitherSavedNorDeleted)
{
    entry(u"TTE0000001"_s, today, u"SV1"_s, u"20"_s, u"CL"_s);
    open();
    // Stored without its total: a click on its times does not figure one.
    at(1, "dt_time_in");
    // The grid's script is called directly with row 1, so the result does not depend on where the
    // cell is drawn.
    sheet->dw_1_clicked(0, 0, 1, u"dt_time_in"_s);
    rt::Yield();
    EXPECT_EQ(item(1, "dt_total_time"), u"<null>"_s);
    EXPECT_EQ(grid().store().modifiedCount(), 0);
    at(1, "dt_date");
    frame->ue_update();
    EXPECT_EQ(status(1), u"CL"_s);
    EXPECT_EQ(allStored(), u"TTE0000001|CL"_s);
    // Deleting a closed row raises a message, which needs an answer waiting.
    user.prompter().answer(1);
    frame->ue_delete_row();
    EXPECT_EQ(grid().RowCount(), 2);
    EXPECT_EQ(grid().store().deletedCount(), 0);
    EXPECT_EQ(user.prompter().asked().size(), 1) << "the user is told why";
    EXPECT_EQ(user.modal().opened(), QStringList());
}

TEST_F(TimeTrackingSave, EmptyOpenRowsGoBeforeSaveAllButNeverTheLastRow)
{
    entry(u"TTE0000001"_s, today, QString(), u"0"_s, u"OP"_s);
    entry(u"TTE0000002"_s, today, u"  "_s, u"0"_s, u"OP"_s);
    entry(u"TTE0000003"_s, today, u"SV1"_s, u"0"_s, u"SV"_s);
    entry(u"TTE0000004"_s, today, QString(), u"0"_s, u"SV"_s);
    open();
    // The first two are not shown (no service to join) only if stored without a code: the
    // outer join shows them all.
    ASSERT_EQ(statuses(), u"OP OP SV SV OP"_s);
    // Called on its own, so the removal can be seen before anything is written. Rows 1 and 2 are
    // open without a service and go; row 4 has no service either but is saved, and row 5 is the
    // last row, so both stay.
    sheet->uf_delete_null();
    EXPECT_EQ(statuses(), u"SV SV OP"_s);
    // Both removed rows came from the table, so they stay on the list of deletions until the next
    // write.
    EXPECT_EQ(grid().store().deletedCount(), 2);
}

TEST_F(TimeTrackingSave, SaveAllOnlyTheEmptyRowWritesNothingAndLeavesUnattendedSellingOff)
{
    open();
    frame->ue_action_1();
    EXPECT_EQ(grid().RowCount(), 1);
    EXPECT_EQ(allStored(), QString());
    // The flag must be cleared even when Save All finds nothing to store.
    EXPECT_EQ(g_i_post_all, 0) << "a later single Save asks the user again";
}

TEST_F(TimeTrackingSave, SaveAllStoresOpenAndSavedRowsWithoutAmountsAndPassesOverClosedOnes)
{
    entry(u"TTE0000001"_s, today, u"SV1"_s, u"20"_s, u"CL"_s, u"09:00"_s, u"10:00"_s);
    entry(u"TTE0000002"_s, today, QString(), u"0"_s, u"OP"_s);
    open();
    type(3, "s_service_code", u"SV2"_s);
    press(Qt::Key_Return); // past the time in
    // The menu adds row 4, so the entry in row 3 is no longer the last row and an empty open row
    // ends the grid.
    rt::triggerEvent(sheet->menu()->findItem(u"m_3"), "clicked");
    ASSERT_EQ(statuses(), u"CL OP OP OP"_s);
    at(4, "s_service_code");
    press(Qt::Key_F4);
    // Row 2 names no service and is removed, row 3 is saved, and the empty row 4 stays as the last
    // one.
    EXPECT_EQ(statuses(), u"CL SV OP"_s);
    // TTE0000002 is gone from the table too, so Save All also wrote the removal.
    EXPECT_EQ(allStored(), u"TTE0000001|CL, TTE0000011|SV"_s);
    EXPECT_EQ(stored(u"TTE0000001"_s, "dt_time_in"), u"1900-01-01 09:00:00"_s) << "the closed row is left alone";
    EXPECT_EQ(g_i_post_all, 0);
}

TEST_F(TimeTrackingSave, ClosingAsksWheneverAnyRowHasUnsavedChanges)
{
    entry(u"TTE0000001"_s, today, u"SV1"_s, u"0"_s, u"SV"_s);
    open();
    // A result of 0 lets the sheet close and 1 keeps it open.
    EXPECT_EQ(sheet->closequery(), 0) << "nothing changed: no question";

    type(1, "dt_time_in", u"07:15"_s);
    // The caret sits on the empty row, so the question must come from looking at the whole grid
    // and not just the current row.
    at(2, "s_service_code");
    user.prompter().answer(2);
    // The query only decides whether closing may go on; the sheet still exists here and the 07:15
    // edit stays pending for the next two calls.
    EXPECT_EQ(sheet->closequery(), 0) << "no: closes and drops the change";
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000002"_s}) << "asked though the current row names no service";

    {
        // The box lives only in this block, so the question after it is answered in the usual way
        // again.
        window::testing::BoxClosedWithoutAnswer box;
        EXPECT_EQ(sheet->closequery(), 1) << "no answer keeps the sheet open";
    }

    user.prompter().answer(1);
    EXPECT_EQ(sheet->closequery(), 0);
    // A single Save from the empty current row would write nothing, so the stored 07:15 shows that
    // yes reaches the other rows.
    EXPECT_EQ(stored(u"TTE0000001"_s, "dt_time_in"), u"1900-01-01 07:15:00"_s) << "yes is Save All";
    EXPECT_EQ(g_i_post_all, 0);
}

TEST_F(TimeTrackingSave, ClosingWithOnlyADeletionPendingAsks)
{
    entry(u"TTE0000001"_s, today, u"SV1"_s, u"0"_s, u"SV"_s);
    entry(u"TTE0000002"_s, today, u"SV1"_s, u"0"_s, u"SV"_s);
    open();
    at(2, "s_service_code");
    // The deleted row has left the grid and no remaining row was edited, so a check of modified
    // rows alone would not ask.
    frame->ue_delete_row();
    user.prompter().answer(1);
    EXPECT_EQ(sheet->closequery(), 0);
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000002"_s});
    EXPECT_EQ(allStored(), u"TTE0000001|SV"_s);
}

// Another program keeps the write lock past the wait while an entry is saved: the save says
// the database is busy, as every form does (the entry is fine), and saving again stores it.
// An entry's number, drawn when its row is added, never falls behind the stored entries.
TEST_F(TimeTrackingSave, ABusyDatabaseRefusesTheSaveAsBusyAndTheRetryStoresTheEntry)
{
    open();
    // Set by the start step and read by the save and done steps, which capture it by reference so
    // that they work on the row just added.
    int row = 0;
    const QStringList problems = posting::testing::busyAtEachStep(
        db, sqlca,
        {.code = u"TTE"_s,
         .table = u"service_time_tracking_entry"_s,
         .column = u"s_tran_no"_s,
         .start =
             [&] {
                 frame->ue_insert();
                 rt::Yield();
                 row = grid().RowCount();
                 type(row, "s_service_code", u"SV1"_s);
             },
         .save =
             [&] {
                 at(row, "d_amount");
                 frame->ue_update();
                 rt::Yield();
             },
         .done = [&] { return status(row) == u"SV"_s && grid().store().modifiedCount() == 0; },
         .told = [&] { return askedCodes(); },
         .numberedOnStart = true});
    // The problems are joined into one string, so a failure prints all of them at once.
    EXPECT_EQ(problems.join(u'\n'), QString());
    EXPECT_FALSE(askedCodes().contains(u"SYS0000010"_s)) << qPrintable(askedCodes().join(u','));
}

TEST_F(TimeTrackingSave, AFailedSaveKeepsTheRowsStatusAndTheChanges)
{
    entry(u"TTE0000001"_s, today, u"SV1"_s, u"0"_s, u"SV"_s);
    open();
    type(2, "s_service_code", u"SV1"_s);
    // Another program stores the same number meanwhile.
    exec({u"INSERT INTO service_time_tracking_entry (s_tran_no, c_status) VALUES ('TTE0000011', 'OP')"_s});
    user.prompter().answer(1);
    at(2, "s_service_code");
    frame->ue_update();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000004"_s});
    // A status of SV here would show an entry as saved that the table does not hold.
    EXPECT_EQ(status(2), u"OP"_s);
    EXPECT_EQ(grid().store().modifiedCount(), 1);
    user.prompter().answer(1);
    EXPECT_EQ(sheet->closequery(), 1) << "Save All from the prompt failed: the sheet stays open";
}

} // namespace
