// Saving an issuance: the checks in their order with their labels, the final number drawn and
// recorded with the document in one transaction (and given back when the save fails), Delete
// Form in one transaction, and the "ISS" lock released however the sheet closes.
#include "transaction/issuance/testing/issuance_test_fixture.h"

#include "testing/database_refusal.h"
#include "testing/fault_injection.h"

#include <functional>

namespace issuancetest {
namespace {

// value() joins the columns with bars, so "null|Y|Admin" reads as no number recorded yet, the lock
// flag set, and Admin as its holder. The tests compare this one string to see number, flag and
// name together.
const QString kCounter = u"SELECT s_last_tran_no, c_locked, s_user_name FROM transaction_parameter "
                         u"WHERE s_form_name = 'ISS'"_s;

class IssuanceSave : public IssuanceFixture
{
};

// One way to spoil a document. The message is compared with the complete list of messages the save
// raised, so a second message fails the case as well as a wrong one. An empty focus marks the case
// where no lines are left and a fresh one is expected instead.
struct CheckCase
{
    const char *name;
    std::function<void(w_issuance_entry &)> enter;
    QString message; // "CODE extra"
    QString focus;   // "dw_1 row 2 d_qty"
};

// Several cases break a rule while the rest of the document is valid, so the message can come from
// that rule alone; the case with two faults proves the order between quantity and cost. A refused
// save has to leave the tables, the counter and the transaction state as they were before it.
TEST_F(IssuanceSave, ChecksRunInOrderAndTheFirstFailureIsNamedWithTheFocusOnIt)
{
    // SetItem puts the value straight into the row, without the edit control, so a bad value
    // reaches the save's own check.
    const auto setQty = [](w_issuance_entry &f, int row, const rt::Value &v) { f.dw_1->SetItem(row, u"d_qty"_s, v); };
    // A null of decimal type stands for an emptied cell, which the checks must refuse separately
    // from zero.
    const rt::Value none = rt::Value::null(rt::ValueType::Decimal);
    const CheckCase cases[] = {
        {"only untouched lines", [this](w_issuance_entry &) { type(*sheet->dw_2, 1, u"s_customer_code"_s, u"C001"_s); },
         u"SYS0000009"_s, QString()},
        {"a customer code of blanks",
         [this](w_issuance_entry &) {
             // The document is made valid first and then its customer is overwritten with blanks,
             // which trimmedText reduces to an empty string.
             fill(u"C001"_s, {{u"NAIL"_s, u"2"_s}});
             sheet->dw_2->SetItem(1, u"s_customer_code"_s, u"   "_s);
         },
         u"SYS0000003 Customer Code"_s, u"dw_2 row 1 s_customer_code"_s},
        {"a cleared date, after every check of its own",
         [this](w_issuance_entry &f) {
             // checkDocument does not look at dt_date, so a document that passes it is still
             // refused for its date elsewhere in the save. The date is emptied by key presses, as
             // a clerk would do it, and the Tab leaves the column.
             fill(u"C001"_s, {{u"NAIL"_s, u"2"_s}});
             f.dw_2->SetFocus();
             f.dw_2->SetColumn(u"dt_date"_s);
             rt::testing::pressKey(*f.dw_2, Qt::Key_A, Qt::ControlModifier);
             rt::testing::pressKey(*f.dw_2, Qt::Key_Backspace);
             rt::testing::pressKey(*f.dw_2, Qt::Key_Tab);
             rt::Yield();
         },
         u"SYS0000003 Date"_s, u"dw_2 row 1 dt_date"_s},
        {"a line without an item",
         [this](w_issuance_entry &f) {
             fill(u"C001"_s, {{u"NAIL"_s, u"2"_s}});
             f.ue_insert();
             f.dw_1->SetItem(2, u"d_qty"_s, rt::Value(rt::Decimal(1)));
         },
         u"SYS0000003 Item Code"_s, u"dw_1 row 2 s_item_code"_s},
        {"a quantity of zero",
         [&, this](w_issuance_entry &f) {
             fill(u"C001"_s, {{u"NAIL"_s, u"2"_s}});
             // Zero is the boundary: the check refuses values less than or equal to zero, not just
             // negative ones.
             setQty(f, 1, rt::Value(rt::Decimal(0)));
         },
         u"SYS0000011 Quantity."_s, u"dw_1 row 1 d_qty"_s},
        {"all quantities before any issued cost",
         [&, this](w_issuance_entry &f) {
             fill(u"C001"_s, {{u"NAIL"_s, u"2"_s}, {u"BOLT"_s, u"1"_s}});
             setQty(f, 2, rt::Value(rt::Decimal(-1)));
             f.dw_1->SetItem(1, u"d_issued_cost"_s, none);
         },
         u"SYS0000011 Quantity."_s, u"dw_1 row 2 d_qty"_s},
        {"an empty quantity",
         [&, this](w_issuance_entry &f) {
             fill(u"C001"_s, {{u"NAIL"_s, u"2"_s}, {u"BOLT"_s, u"1"_s}});
             setQty(f, 2, none);
         },
         u"SYS0000011 Quantity."_s, u"dw_1 row 2 d_qty"_s},
        {"a negative issued cost",
         [this](w_issuance_entry &f) {
             fill(u"C001"_s, {{u"NAIL"_s, u"2"_s}, {u"BOLT"_s, u"1"_s}});
             // A cost of -3 is refused, while zero would pass, since this check asks for a null or
             // negative value.
             f.dw_1->SetItem(2, u"d_issued_cost"_s, rt::Value(rt::Decimal(-3)));
         },
         u"SYS0000011 Issue Cost"_s, u"dw_1 row 2 d_issued_cost"_s},
    };
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(open(), nullptr);
        c.enter(*sheet);
        // Created after the entry steps, so the list holds what the save itself asks.
        AnswersByCode answers;
        EXPECT_EQ(sheet->ue_update(), 0) << "the save is refused";
        // checkDocument posts ue_insert rather than calling it, so the fresh line appears once the
        // event queue has run.
        rt::Yield();
        EXPECT_EQ(answers.asked, QStringList{c.message});
        // The two counts are joined as text, not added: "0" and "0" give "00".
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM issuance_hdr"_s) + value(u"SELECT COUNT(*) FROM issuance_dtl"_s),
                  u"00"_s);
        EXPECT_EQ(value(kCounter), u"null|Y|Admin"_s) << "no number was recorded";
        EXPECT_FALSE(sqlca.inTransaction());
        if (!c.focus.isEmpty()) {
            // The casts give both arms of the conditional the common type uo_dw *, and the prefix
            // of the expected focus picks the control.
            uo_dw *control = c.focus.startsWith(u"dw_1"_s) ? static_cast<uo_dw *>(sheet->dw_1)
                                                           : static_cast<uo_dw *>(sheet->dw_2);
            EXPECT_EQ(u"%1 row %2 %3"_s.arg(control->objectName()).arg(control->GetRow()).arg(control->GetColumnName()),
                      c.focus);
        } else {
            EXPECT_EQ(sheet->dw_1->RowCount(), 1) << "a fresh line is added once the save has returned";
            EXPECT_EQ(sheet->dw_1->store().getItemStatus(1, 0), rt::RowStatus::New);
        }
        sheet->closeWithoutQuery();
        rt::Yield();
        // The next pass starts from a free counter row without a holder, whatever the closing left
        // in it.
        exec({u"UPDATE transaction_parameter SET c_locked = 'N', s_user_name = ''"_s});
    }
}

// The issue cost is called what the grid's heading calls it, by the refusal of a value typed
// into it and by the save's check alike.
TEST_F(IssuanceSave, TheIssueCostIsCalledWhatTheGridHeadsIt)
{
    ASSERT_NE(open(), nullptr);
    const rt::Definition &grid = sheet->dw_1->store().definition();
    // The heading comes from the grid's definition, so the messages below are measured against
    // what the clerk sees.
    const QString heading = grid.columns[size_t(grid.columnIndex(u"d_issued_cost"_s))].heading.trimmed();
    EXPECT_EQ(heading, u"Issue Cost"_s);
    EXPECT_EQ(grid.columnLabel(u"d_issued_cost"_s), heading);
    fill(u"C001"_s, {{u"NAIL"_s, u"2"_s}});
    AnswersByCode answers;
    // "12,34" is refused as it is entered, before any save, which gives the first of the two
    // messages compared with the heading.
    type(*sheet->dw_1, 1, u"d_issued_cost"_s, u"12,34"_s);
    ASSERT_FALSE(answers.questions.isEmpty()) << "the typed value is refused";
    EXPECT_TRUE(answers.questions.first().text.contains(heading)) << qPrintable(answers.questions.first().text);
    // Set directly, the negative cost gets past the edit and is met by checkDocument, the second
    // place that names the column.
    sheet->dw_1->SetItem(1, u"d_issued_cost"_s, rt::Value(rt::Decimal(-3)));
    EXPECT_EQ(sheet->ue_update(), 0);
    rt::Yield();
    // The list already holds the refusal of the typed value, so the save's message is the last
    // one.
    EXPECT_EQ(answers.asked.last(), u"SYS0000011 "_s + heading);
    for (const rt::Question &q : std::as_const(answers.questions))
        EXPECT_FALSE((q.text + q.extras.join(u' ')).contains(u"Issued"_s, Qt::CaseInsensitive)) << qPrintable(q.text);
}

// With the counter moved to 3 after the form opened, the save has to give 4, not the proposed 1.
// The second save finds a header row that is no longer new, so dw_1_ue_validate skips
// giveFinalNumber and the counter stays at 4.
TEST_F(IssuanceSave, TheFirstSaveRecordsTheFinalNumberOnHeaderAndLinesAndLaterSavesDrawNone)
{
    ASSERT_NE(open(), nullptr);
    fill(u"C001"_s, {{u"NAIL"_s, u"2"_s}, {u"BOLT"_s, u"1"_s}});
    // Another clerk recorded numbers since this form proposed ISS0000001.
    exec({u"UPDATE transaction_parameter SET s_last_tran_no = 'ISS0000003' WHERE s_form_name = 'ISS'"_s});
    {
        // Answer 2 to the posting question declines it, so the document stays OP.
        AnswersByCode answers({{u"SYS0000016"_s, 2}});
        EXPECT_EQ(sheet->ue_update(), 1);
        rt::Yield();
        EXPECT_EQ(answers.asked, (QStringList{u"SYS0000013 Transaction No. ISS0000004"_s, u"SYS0000016"_s}));
    }
    // The total is the sum of the line amounts: 2 x 2.5 = 5 for NAIL plus 1 x 3 = 3 for BOLT gives
    // 8.
    EXPECT_EQ(rows(u"SELECT s_tran_no, s_customer_code, s_location_code, c_status, d_total_amount, s_prepared_by "
                   "FROM issuance_hdr"_s),
              QStringList{u"ISS0000004|C001|MAIN|OP|8|Admin"_s});
    // The amounts use the issued cost, not the unit cost: NAIL is 2 x 2.5 = 5, where the unit cost
    // would give 3. Sorting by the second column puts BOLT first.
    EXPECT_EQ(rows(u"SELECT s_tran_no, s_item_code, d_qty, d_unit_cost, d_issued_cost, d_amount FROM issuance_dtl "
                   "ORDER BY 2"_s),
              (QStringList{u"ISS0000004|BOLT|1|2|3|3"_s, u"ISS0000004|NAIL|2|1.5|2.5|5"_s}));
    EXPECT_EQ(value(kCounter), u"ISS0000004|N|Admin"_s) << "recorded; the lock is free, its holder's name kept";
    EXPECT_EQ(header(u"s_tran_no"_s), u"ISS0000004"_s);
    EXPECT_EQ(commandStates(*sheet, switchedCommands),
              u"New Form:on, Insert Row:on, Delete Row:on, Delete Form:on, Save:on, "
              u"Post Form:on, Browse:on, Print:on"_s);

    type(*sheet->dw_2, 1, u"s_remarks"_s, u"second save"_s);
    AnswersByCode answers({{u"SYS0000016"_s, 2}});
    EXPECT_EQ(sheet->ue_update(), 1);
    rt::Yield();
    EXPECT_EQ(answers.asked, QStringList{u"SYS0000016"_s}) << "no number, posting offered again";
    EXPECT_EQ(value(u"SELECT s_tran_no, s_remarks FROM issuance_hdr"_s), u"ISS0000004|second save"_s);
    EXPECT_EQ(value(kCounter), u"ISS0000004|N|Admin"_s);
}

// A document stored ahead of the counter (a save that once lost its counter update) is never
// written over: the save passes its number, and the counter follows the number given.
TEST_F(IssuanceSave, ANumberStoredAheadOfTheCounterIsPassedNotReused)
{
    // The counter is still null, so counting on from it would give ISS0000001, which this stored
    // document already has.
    storeDocument(u"ISS0000001"_s, u"OP"_s, u"C002"_s, {{u"GLUE"_s, u"1"_s, u"6"_s}});
    ASSERT_NE(open(), nullptr);
    fill(u"C001"_s, {{u"NAIL"_s, u"2"_s}});
    AnswersByCode answers({{u"SYS0000016"_s, 2}});
    EXPECT_EQ(sheet->ue_update(), 1);
    rt::Yield();
    EXPECT_EQ(answers.asked.value(0), u"SYS0000013 Transaction No. ISS0000002"_s);
    // The join pairs each header with its own line, so a line stored under the wrong number would
    // show up here, as would a change to the older document.
    EXPECT_EQ(rows(u"SELECT h.s_tran_no, h.s_customer_code, d.s_item_code FROM issuance_hdr h "
                   "JOIN issuance_dtl d ON d.s_tran_no = h.s_tran_no ORDER BY 1"_s),
              (QStringList{u"ISS0000001|C002|GLUE"_s, u"ISS0000002|C001|NAIL"_s}));
    EXPECT_EQ(value(kCounter), u"ISS0000002|N|Admin"_s);
    EXPECT_EQ(header(u"s_tran_no"_s), u"ISS0000002"_s);
    EXPECT_FALSE(sqlca.inTransaction());
}

// Fails the save at one statement after another until the failure hits the counter's update, then
// repeats the check with an update that changes no row. In both cases uf_give_final_number must
// come back empty, so that giveFinalNumber shows SYS0000001 and the save ends.
TEST_F(IssuanceSave, ACounterThatCannotBeWrittenStopsTheSave)
{
    ASSERT_NE(open(), nullptr);
    fill(u"C001"_s, {{u"NAIL"_s, u"2"_s}});
    const QStringList before = stored();
    bool reached = false;
    // The same sheet is saved again on each pass, so a failed save must also leave the form fit
    // for another try. The limit of 40 keeps the loop finite.
    for (int k = 1; k < 40 && !reached; ++k) {
        SCOPED_TRACE(k);
        AnswersByCode answers({{u"SYS0000016"_s, 2}});
        rt::testing::FaultInjection fault(sqlca, k);
        const long saved = sheet->ue_update();
        ASSERT_TRUE(fault.fired()) << "the counter's update comes before any write of the document";
        // Failures before the counter's update may end the save with other results than 0, so here
        // it is just required not to be 1.
        EXPECT_NE(saved, 1);
        EXPECT_EQ(stored(), before);
        EXPECT_FALSE(sqlca.inTransaction());
        if (!fault.failedStatement().contains(u"s_last_tran_no = ?, c_locked"_s))
            continue;
        reached = true;
        EXPECT_EQ(saved, 0) << "refused by the form's own check";
        EXPECT_EQ(answers.asked, QStringList{u"SYS0000001"_s}) << "no number message, no posting";
    }
    EXPECT_TRUE(reached);

    // A counter row the update does not reach stops the save just the same.
    QString error;
    // The refusal skips the write of s_last_tran_no for the ISS row, so this covers the outcome
    // where the number is not recorded although the statement itself was not made to fail.
    ASSERT_TRUE(rt::testing::addRefusal(db.path(),
                                        {u"counter_kept"_s, u"transaction_parameter"_s, u"s_last_tran_no"_s,
                                         u"NEW.s_form_name = 'ISS'"_s, rt::testing::DatabaseRefusal::Kind::Skip},
                                        &error))
        << qPrintable(error);
    AnswersByCode answers({{u"SYS0000016"_s, 2}});
    EXPECT_EQ(sheet->ue_update(), 0);
    rt::Yield();
    EXPECT_EQ(answers.asked, QStringList{u"SYS0000001"_s});
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(sqlca.inTransaction());
}

// Goes from the cases where nothing is asked or the clerk declines, through a failure at each
// statement in turn, to a document posted by someone else. The second stored document shows that a
// deletion touches its own number alone.
TEST_F(IssuanceSave, DeleteFormRemovesHeaderAndLinesTogetherOrNothing)
{
    storeDocument(u"ISS0000005"_s, u"OP"_s, u"C001"_s, {{u"NAIL"_s, u"2"_s, u"2.5"_s}, {u"BOLT"_s, u"1"_s, u"3"_s}});
    storeDocument(u"ISS0000006"_s, u"OP"_s, u"C002"_s, {{u"GLUE"_s, u"1"_s, u"6"_s}});
    ASSERT_NE(open(), nullptr);
    {
        AnswersByCode answers;
        // The header row still has the status New, so ue_delete_form returns before its question.
        sheet->ue_delete_form();
        EXPECT_EQ(answers.asked, QStringList()) << "an untouched new document is not asked about";
    }
    sheet->ue_retrieve(u"ISS0000005"_s);
    {
        // Any answer but 1 leaves the document alone; 2 is the declining one.
        AnswersByCode answers({{u"SYS0000008"_s, 2}});
        sheet->ue_delete_form();
        EXPECT_EQ(answers.asked, QStringList{u"SYS0000008 this recod."_s});
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM issuance_dtl WHERE s_tran_no = 'ISS0000005'"_s), u"2"_s);
    }
    {
        // A failure at any statement of the deletion leaves the document whole; then it goes.
        AnswersByCode answers;
        const QStringList before = stored();
        QStringList failed;
        bool failedAfterwards = false;
        // Pass k fails the k-th statement. After a failed pass ue_delete_form has reset both
        // buffers and retrieved the document, so the next pass starts from the same state. The
        // loop ends at the first pass in which the stored data changed.
        for (int k = 1;; ++k) {
            SCOPED_TRACE(k);
            ASSERT_LT(k, 20);
            rt::testing::FaultInjection fault(sqlca, k);
            sheet->ue_delete_form();
            EXPECT_FALSE(sqlca.inTransaction());
            // Gone: the failure, if any, came once the deletion was committed.
            if (stored() != before) {
                // Once the deletion is committed, ue_new_form runs further statements, and the
                // fault may strike one of those instead.
                failedAfterwards = fault.fired();
                break;
            }
            ASSERT_TRUE(fault.fired());
            // The first three words, such as "DELETE FROM issuance_hdr", are enough to tell which
            // table the failed statement was for.
            failed << fault.failedStatement().section(u' ', 0, 2);
            EXPECT_EQ(stored(), before);
            EXPECT_EQ(sheet->dw_1->RowCount(), 2) << "the stored document is shown again";
            // A deletion left in either buffer would be written by the next save, although the
            // clerk was shown the document as still there.
            EXPECT_EQ(sheet->dw_1->store().deletedCount() + sheet->dw_2->store().deletedCount(), 0)
                << "no deletion stays pending";
        }
        // Without these two checks the loop could pass while failing nothing but other statements,
        // and prove nothing about the deletes themselves.
        EXPECT_TRUE(failed.contains(u"DELETE FROM issuance_hdr"_s)) << qPrintable(failed.join(u", "_s));
        EXPECT_TRUE(failed.contains(u"DELETE FROM issuance_dtl"_s)) << qPrintable(failed.join(u", "_s));
        EXPECT_EQ(rows(u"SELECT s_tran_no FROM issuance_hdr ORDER BY s_tran_no"_s), QStringList{u"ISS0000006"_s});
        EXPECT_EQ(rows(u"SELECT DISTINCT s_tran_no FROM issuance_dtl ORDER BY s_tran_no"_s),
                  QStringList{u"ISS0000006"_s});
        // The late failure may have hit the setup of the new document, so it is started again
        // before its state is checked.
        if (failedAfterwards)
            sheet->ue_new_form();
        // No save has recorded a number in this test, so the proposal starts at 1 despite the
        // stored documents 5 and 6.
        EXPECT_EQ(header(u"s_tran_no"_s), u"ISS0000001"_s) << "a new document follows";
        EXPECT_EQ(commandStates(*sheet, switchedCommands),
                  u"New Form:on, Insert Row:on, Delete Row:on, Delete Form:off, Save:on, "
                  u"Post Form:off, Browse:on, Print:off"_s);
    }
    // A document another clerk posted meanwhile is not deleted.
    sheet->ue_retrieve(u"ISS0000006"_s);
    // The sheet read the document before this posting, so its header delete no longer finds the
    // row as it was read. The line deletes share that transaction and are rolled back with it.
    postStored(u"ISS0000006"_s);
    AnswersByCode answers;
    sheet->ue_delete_form();
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM issuance_hdr"_s), u"1"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM issuance_dtl"_s), u"1"_s);
    // The form has retrieved the document again after the failed deletion and so shows the posted
    // state.
    EXPECT_EQ(header(u"compute_1"_s), u"CLOSED"_s);
}

// Follows the counter row through both answers to the close question: 3 keeps the sheet and its
// lock, 1 saves and closes.
TEST_F(IssuanceSave, TheLockStaysWithTheOpenSheetAndGoesWithItsClose)
{
    ASSERT_NE(open(), nullptr);
    fill(u"C001"_s, {{u"NAIL"_s, u"2"_s}});
    {
        // The holder closes and then keeps the sheet: the document under way keeps its lock.
        AnswersByCode answers({{u"SYS0000002"_s, 3}});
        sheet->ue_close();
        rt::Yield();
        EXPECT_EQ(answers.asked, QStringList{u"SYS0000002 Issuance"_s});
        ASSERT_FALSE(sheet.isNull() || sheet->isClosed());
        EXPECT_EQ(value(kCounter), u"null|Y|Admin"_s);
    }
    // Saving through the close question stores the document with its final number; it neither
    // announces the number nor offers to post.
    AnswersByCode answers({{u"SYS0000002"_s, 1}});
    sheet->ue_close();
    rt::Yield();
    EXPECT_EQ(answers.asked, QStringList{u"SYS0000002 Issuance"_s});
    // Closing may already have destroyed the sheet, so the pointer is tested before isClosed is
    // called on it.
    EXPECT_TRUE(sheet.isNull() || sheet->isClosed());
    EXPECT_EQ(value(u"SELECT s_tran_no, c_status FROM issuance_hdr"_s), u"ISS0000001|OP"_s);
    // The save drew its number under the lock it took again and gave the flag back, keeping
    // the name; the closing that followed freed the row.
    EXPECT_EQ(value(kCounter), u"ISS0000001|N|"_s);
    EXPECT_FALSE(sqlca.inTransaction());
}

// Work of someone else pending on the connection is neither committed by the closing's release
// nor released over: the lock stays until the next sign-in.
TEST_F(IssuanceSave, TheClosingFreesNoLockOverWorkPendingOnTheConnection)
{
    ASSERT_NE(open(), nullptr);
    // This update opens a transaction on the form's own connection that the form knows nothing
    // about.
    ASSERT_EQ(sqlca.execute(u"UPDATE customer SET d_balance = 1 WHERE s_customer_code = 'C002'"_s), 0);
    AnswersByCode answers;
    sheet->ue_close();
    rt::Yield();
    EXPECT_TRUE(sheet.isNull() || sheet->isClosed());
    EXPECT_EQ(answers.asked, QStringList());
    // Still being in a transaction shows that the closing neither committed nor rolled back the
    // pending update.
    EXPECT_TRUE(sqlca.inTransaction());
    EXPECT_EQ(value(kCounter), u"null|Y|Admin"_s);
    // The pending value is 1, but value() reads null, so the change has not been committed.
    EXPECT_EQ(value(u"SELECT d_balance FROM customer WHERE s_customer_code = 'C002'"_s), u"null"_s);
    // The test ends the foreign work itself, since the closing rightly left it open.
    sqlca.rollback();
}

} // namespace
} // namespace issuancetest
