// Posting a purchase order: one payable per line carrying that line's amount, the order closed,
// all in the save's one transaction; a declined or failed posting leaves nothing, and an order
// is posted at most once. Every test ends with the books check.
#include "transaction/purchase_orders/testing/supplier_po_test_fixture.h"

#include "posting/testing/busy_steps.h"
#include "testing/fault_injection.h"
#include "utility/w_print_preview.h"

namespace purchaseorderstest {
namespace {

class PurchaseOrderPosting : public PurchaseOrderFixture
{
protected:
    // What a posting may change, as stored: payables, the masters' figures, stock, the orders
    // and the counters.
    QStringList stored()
    {
        QStringList all;
        all << rows(u"SELECT * FROM accounts_payable ORDER BY s_system_tran_no, i_no"_s)
            << rows(u"SELECT COUNT(*) FROM inventory"_s)
            << rows(u"SELECT s_item_code, d_current_unit_cost, d_stock_on_hand FROM item_master ORDER BY 1"_s)
            << rows(u"SELECT s_supplier_code, d_balance FROM supplier ORDER BY 1"_s)
            << rows(u"SELECT s_tran_no, c_status, d_total_amount FROM supplier_po_entry_hdr ORDER BY 1"_s)
            << rows(u"SELECT * FROM supplier_po_entry_dtl ORDER BY 1, 2"_s)
            << rows(u"SELECT s_form_name, s_last_tran_no FROM transaction_parameter ORDER BY 1"_s);
        return all;
    }
    // Every question from here on: yes, but no to printing. Notes each question asked while a
    // write transaction was open.
    void answerYesButDoNotPrint()
    {
        for (int i = 0; i < 400; ++i)
            user.prompter().answer([this](const rt::Question &q) {
                if (sqlca.inTransaction())
                    askedUnderLock << q.code;
                return q.code == u"SYS0000035" ? 2 : 1;
            });
    }
    // The form holds an open order again, with nothing left of the posting.
    void expectBackAtOpen(w_supplier_po &form)
    {
        EXPECT_EQ(text(*form.dw_2, 1, u"c_status"_s), u"OP"_s);
        EXPECT_EQ(form.dw_2->store().modifiedCount(), 0) << "only the status item was put back";
        EXPECT_EQ(form.dw_accounts_payable->RowCount(), 0);
        EXPECT_EQ(form.dw_supplier_update->RowCount(), 0);
        EXPECT_FALSE(sqlca.inTransaction());
    }
    QStringList askedUnderLock;

    QString payablesOf(const QString &number)
    {
        return value(
            u"SELECT COUNT(*) || '|' || SUM(d_amount) FROM accounts_payable WHERE s_ref_tran_no = '%1'"_s.arg(number));
    }
};

// Another program keeps the write lock past the wait at each step of a new order's save and
// posting in turn: the step is refused with the busy message and nothing is numbered without
// its counter; F2 again saves and posts the order once.
TEST_F(PurchaseOrderPosting, ABusyDatabaseAtAnyStepRefusesItAndTheRetryNumbersAndPostsOnce)
{
    open();
    answerYesButDoNotPrint();
    const QStringList problems =
        posting::testing::busyAtEachStep(db, sqlca,
                                         {.code = u"PO"_s,
                                          .table = u"supplier_po_entry_hdr"_s,
                                          .column = u"s_tran_no"_s,
                                          .start =
                                              [&] {
                                                  sheet->ue_new_form();
                                                  rt::Yield();
                                                  fill(u"S001"_s, {{u"NAIL"_s, u"5"_s, u"10"_s}});
                                              },
                                          .save = posting::testing::pressF2On(*sheet->dw_2),
                                          .done = posting::testing::postedOnScreen(*sheet->dw_2),
                                          .told = [&] { return askedCodes(); },
                                          .questions = [&] { return user.prompter().asked(); }});
    EXPECT_EQ(problems.join(u'\n'), QString());
    EXPECT_EQ(books(), QStringList());
    EXPECT_EQ(askedUnderLock, QStringList());
}

TEST_F(PurchaseOrderPosting, AThreeLineOrderOwesEachLinesAmountAndIsClosed)
{
    open();
    fill(u"S001"_s, {{u"NAIL"_s, u"5"_s, u"10"_s}, {u"GLUE"_s, u"2.5"_s, u"4"_s}, {u"BOLT"_s, u"90"_s, u"1"_s}});
    ASSERT_EQ(header(u"d_total_amount"_s), u"150"_s);
    sheet->dw_2->SetItem(1, u"dt_date"_s, QDateTime(QDate(2024, 5, 1), QTime(10, 30)));
    type(*sheet->dw_2, 1, u"s_terms"_s, u"30 days"_s);
    const QStringList mastersBefore = rows(u"SELECT s_item_code, d_current_unit_cost, d_stock_on_hand FROM item_master "
                                           "UNION ALL SELECT s_supplier_code, d_balance, NULL FROM supplier"_s);

    answerYesButDoNotPrint();
    rt::testing::pressKey(*sheet->dw_2, Qt::Key_F2);
    rt::Yield();
    // The number is told once, by the save that gave it: not again after the posting question.
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000013"_s, u"SYS0000016"_s, u"SYS0000035"_s}));
    EXPECT_EQ(askedUnderLock, QStringList()) << "no question waits with the write lock held";
    EXPECT_EQ(user.prompter().asked().value(0).extras, (QStringList{u"Transaction No."_s, u"PO0000001"_s}));

    EXPECT_EQ(rows(u"SELECT s_tran_no, dt_date, s_supplier_code, s_terms, d_total_amount, s_prepared_by, c_status "
                   "FROM supplier_po_entry_hdr"_s),
              QStringList{u"PO0000001|2024-05-01 10:30:00|S001|30 days|150|Admin|CL"_s});
    // One payable per line, in the order's line order, each under a system number of its own
    // and for its own line's amount: together the order's total.
    QStringList expected;
    for (int row = 1; row <= sheet->dw_1->RowCount(); ++row)
        expected << u"%1|%2|%3"_s.arg(row).arg(line(row, u"d_amount"_s), line(row, u"d_amount"_s));
    ASSERT_EQ(expected.size(), 3);
    EXPECT_EQ(rows(u"SELECT i_no, d_amount, d_remaining_balance FROM accounts_payable ORDER BY i_no"_s), expected);
    EXPECT_EQ(value(u"SELECT COUNT(DISTINCT s_system_tran_no) || '|' || SUM(d_amount) FROM accounts_payable"_s),
              u"3|150"_s);
    EXPECT_EQ(rows(u"SELECT DISTINCT s_ref_tran_no, s_supplier_code, dt_date, c_in_out, c_type, s_check_no, "
                   "s_account_code, s_ref_rcv_no FROM accounts_payable"_s),
              QStringList{u"PO0000001|S001|2024-05-01 10:30:00|I|PO|null|null|PO0000001"_s});
    // Nothing moves stock or balances.
    EXPECT_EQ(rows(u"SELECT s_item_code, d_current_unit_cost, d_stock_on_hand FROM item_master "
                   "UNION ALL SELECT s_supplier_code, d_balance, NULL FROM supplier"_s),
              mastersBefore);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM inventory"_s), u"0"_s);
    EXPECT_EQ(books(), QStringList());

    // The form shows the closed order, read-only.
    EXPECT_EQ(header(u"compute_1"_s), u"CLOSED"_s);
    EXPECT_EQ(commandStates(*sheet), kClosedCommands);
    EXPECT_EQ(sheet->dw_2->Describe(u"s_supplier_code.edit.displayonly"_s), u"yes"_s);
    EXPECT_EQ(sheet->dw_accounts_payable->store().modifiedCount(), 0);
    EXPECT_FALSE(sqlca.inTransaction());
}

TEST_F(PurchaseOrderPosting, ADeclinedPostingWritesNothingAndIsOfferedAgain)
{
    open();
    fill(u"S002"_s, {{u"NAIL"_s, u"2.5"_s, u"4"_s}});
    user.prompter().answer(1);
    user.prompter().answer(2);
    sheet->ue_update();
    rt::Yield();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000013"_s, u"SYS0000016"_s}));
    EXPECT_EQ(value(u"SELECT c_status FROM supplier_po_entry_hdr"_s), u"OP"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM accounts_payable"_s), u"0"_s);
    expectBackAtOpen(*sheet);
    EXPECT_EQ(commandStates(*sheet), kOpenCommands);

    // The Post Form command asks again.
    user.prompter().answer(2);
    frame->ue_post_form();
    EXPECT_EQ(askedCodes().last(), u"SYS0000016"_s);
    expectBackAtOpen(*sheet);
    EXPECT_EQ(books(), QStringList());

    // Closing right after asks nothing: nothing is pending.
    sheet->Close();
    EXPECT_TRUE(sheet.isNull() || sheet->isClosed());
    EXPECT_EQ(askedCodes().size(), 3);
    EXPECT_EQ(user.problems(), QString());
}

// An order stored with a negative line (as one was before the save refused it) is not posted:
// the posting's save checks its lines again, and nothing of the posting is written.
TEST_F(PurchaseOrderPosting, AnOrderWithANegativeLineIsNotPosted)
{
    storeOrder(u"PO0000007"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"2"_s, u"3"_s}, {u"GLUE"_s, u"4"_s, u"-1"_s}});
    open();
    sheet->ue_retrieve(u"PO0000007"_s);
    const QStringList before = stored();
    answerYesButDoNotPrint();
    sheet->ue_post_form();
    rt::Yield();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000016"_s, u"SYS0000011"_s}));
    EXPECT_EQ(user.prompter().asked().last().extras, QStringList{u"Qty"_s});
    EXPECT_EQ(stored(), before);
    expectBackAtOpen(*sheet);
    EXPECT_EQ(books(), QStringList());
}

TEST_F(PurchaseOrderPosting, F5SavesAChangedOrderFirstAndLeavesAClosedOneAlone)
{
    storeOrder(u"PO0000007"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"2"_s, u"3"_s}, {u"GLUE"_s, u"4"_s, u"1"_s}});
    open();
    sheet->ue_retrieve(u"PO0000007"_s);
    type(*sheet->dw_2, 1, u"s_remarks"_s, u"deliver by noon"_s);
    // F5 in the lines posts nothing.
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_F5);
    rt::Yield();
    EXPECT_TRUE(askedCodes().isEmpty());

    answerYesButDoNotPrint();
    sheet->dw_2->SetFocus();
    rt::testing::pressKey(*sheet->dw_2, Qt::Key_F5);
    rt::Yield();
    // A stored order's number was told when it was given: neither this save nor the posting's
    // tells it again.
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000016"_s, u"SYS0000035"_s}));
    EXPECT_EQ(rows(u"SELECT s_remarks, c_status, d_total_amount FROM supplier_po_entry_hdr"_s),
              QStringList{u"deliver by noon|CL|10"_s});
    EXPECT_EQ(payablesOf(u"PO0000007"_s), u"2|10"_s);

    // A closed order: F5, and the command, do nothing.
    sheet->dw_2->SetFocus();
    rt::testing::pressKey(*sheet->dw_2, Qt::Key_F5);
    rt::Yield();
    sheet->ue_post_form();
    EXPECT_EQ(askedCodes().size(), 2);
    EXPECT_EQ(payablesOf(u"PO0000007"_s), u"2|10"_s);
    EXPECT_EQ(books(), QStringList());
}

TEST_F(PurchaseOrderPosting, APostedOrderIsOfferedForPrint)
{
    storeOrder(u"PO0000007"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"2"_s, u"3"_s}});
    open();
    sheet->ue_retrieve(u"PO0000007"_s);
    user.prompter().answer(1); // post it
    user.prompter().answer(1); // print it
    frame->ue_post_form();
    rt::Yield();
    // A stored order keeps its number untold.
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000016"_s, u"SYS0000035"_s}));
    w_print_preview *preview = w_print_preview::current();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->report().dataObject(), u"r_supplier_po"_s);
    EXPECT_EQ(preview->report().getItemString(1, u"supplier_po_entry_hdr_c_status"_s).toString(), u"CL"_s);
    preview->Close();
    EXPECT_EQ(books(), QStringList());
}

TEST_F(PurchaseOrderPosting, AFailureAtAnyStatementLeavesNothingAndARetryPostsOnce)
{
    open();
    answerYesButDoNotPrint();
    int failedBeforeCommit = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        const QString number = u"PO%1"_s.arg(100 + k, 7, 10, QLatin1Char('0'));
        storeOrder(number, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"1.25"_s, u"2"_s}, {u"GLUE"_s, u"3"_s, u"1"_s}});
        sheet->ue_retrieve(number);
        const QStringList before = stored();
        {
            rt::testing::FaultInjection fault(sqlca, k);
            sheet->ue_post_form();
            ASSERT_TRUE(fault.fired()) << "the posting ran fewer statements than " << k;
        }
        if (value(u"SELECT c_status FROM supplier_po_entry_hdr WHERE s_tran_no = '%1'"_s.arg(number)) == u"CL") {
            // The fault met a statement after the COMMIT (reading the order back): the
            // posting stands, once.
            EXPECT_EQ(payablesOf(number), u"2|5.5"_s);
            break;
        }
        ++failedBeforeCommit;
        EXPECT_EQ(stored(), before) << "nothing of the posting is written";
        expectBackAtOpen(*sheet);

        sheet->ue_post_form();
        EXPECT_EQ(payablesOf(number), u"2|5.5"_s) << "the retry writes exactly one set";
        EXPECT_EQ(header(u"c_status"_s), u"CL"_s);
        EXPECT_EQ(books(), QStringList());
        ASSERT_LT(k, 100) << "the posting never got through";
    }
    // Two system numbers (the first read and stored, the second only stored: the posting's
    // transaction knows the number it stored), the header and two payables: each of them was
    // made to fail.
    EXPECT_GE(failedBeforeCommit, 6);
    // No question waits with the write lock held, not even the database error of a refused
    // write.
    EXPECT_EQ(askedUnderLock, QStringList());
    EXPECT_EQ(books(), QStringList());
}

// Two buyers post the same order from what each read: the second finds it closed and is
// refused; the books hold one set.
TEST_F(PurchaseOrderPosting, AnOrderIsPostedOnlyOnceAcrossTwoSheets)
{
    storeOrder(u"PO0000007"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"2"_s, u"3"_s}, {u"GLUE"_s, u"4"_s, u"1"_s}});
    open();
    QPointer<w_supplier_po> first = sheet;
    first->ue_retrieve(u"PO0000007"_s);
    QPointer<w_supplier_po> second = openSheet<w_supplier_po>(u"w_supplier_po"_s);
    rt::Yield();
    second->ue_retrieve(u"PO0000007"_s);

    answerYesButDoNotPrint();
    second->ue_post_form();
    rt::Yield();
    ASSERT_EQ(payablesOf(u"PO0000007"_s), u"2|10"_s);
    const QStringList after = stored();

    const qsizetype asked = askedCodes().size();
    first->ue_post_form();
    rt::Yield();
    EXPECT_EQ(askedCodes().mid(asked), (QStringList{u"SYS0000016"_s, u"SYS0000010"_s}))
        << "the save says it was refused";
    EXPECT_EQ(stored(), after);
    // The refused sheet shows the order as it is stored: closed.
    EXPECT_EQ(text(*first->dw_2, 1, u"c_status"_s), u"CL"_s);
    EXPECT_EQ(first->dw_2->store().modifiedCount(), 0);
    EXPECT_EQ(first->dw_accounts_payable->RowCount(), 0);
    EXPECT_FALSE(sqlca.inTransaction());
    EXPECT_EQ(books(), QStringList());
    second->closeWithoutQuery();
}

} // namespace
} // namespace purchaseorderstest
