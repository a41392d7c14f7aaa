#include "transaction/receiving/testing/receiving_test_fixture.h"

#include "gridex/control/unit_of_work.h"
#include "posting/ledger_controls.h"
#include "posting/testing/busy_steps.h"
#include "services/nv_misc.h"
#include "testing/fault_injection.h"
#include "testing/held_table_lock.h"

#include <QSemaphore>
#include <QThread>

namespace receivingtest {
namespace {

const QString kClosedCommands =
    u"New Form:on, Insert Row:off, Delete Row:off, Delete Form:off, Save:off, Post Form:off, Browse:on, "
    u"Print:on, Close:on, Unlock Form:on, Hide/Show More Fields:on"_s;

class ReceivingPosting : public ReceivingFixture
{
protected:
    // What a posting changes, as stored: ledger rows, the masters' figures and the documents.
    QStringList stored()
    {
        QStringList all;
        all << rows(u"SELECT * FROM inventory ORDER BY s_system_tran_no, i_no"_s)
            << rows(u"SELECT * FROM accounts_payable ORDER BY s_system_tran_no, i_no"_s)
            << rows(u"SELECT s_item_code, d_current_unit_cost, d_stock_on_hand FROM item_master ORDER BY 1"_s)
            << rows(u"SELECT s_supplier_code, d_balance FROM supplier ORDER BY 1"_s)
            << rows(u"SELECT s_tran_no, c_status, d_total_amount FROM receiving_hdr ORDER BY 1"_s)
            << rows(u"SELECT s_form_name, s_last_tran_no FROM transaction_parameter ORDER BY 1"_s);
        return all;
    }
    // Every question from here on: yes, but no to printing.
    void answerYesButDoNotPrint()
    {
        for (int i = 0; i < 400; ++i)
            user.prompter().answer([](const rt::Question &q) { return q.code == u"SYS0000035" ? 2 : 1; });
    }
    // The form holds an open document again, with nothing left of the posting.
    void expectBackAtOpen()
    {
        EXPECT_EQ(header(u"c_status"_s), u"OP"_s);
        EXPECT_EQ(sheet->dw_2->store().modifiedCount(), 0) << "only the status item was put back";
        EXPECT_EQ(sheet->dw_inv->RowCount(), 0);
        EXPECT_EQ(sheet->dw_accounts_payable->RowCount(), 0);
        EXPECT_FALSE(sqlca.inTransaction());
    }
    int layersOf(const QString &number)
    {
        return value(u"SELECT COUNT(*) FROM inventory WHERE s_ref_tran_no = '%1'"_s.arg(number)).toInt();
    }
};

// Another program keeps the write lock past the wait at each step of a new receipt's save and
// posting in turn: the step is refused with the busy message and nothing is numbered without
// its counter; F2 again saves and posts the receipt once.
TEST_F(ReceivingPosting, ABusyDatabaseAtAnyStepRefusesItAndTheRetryNumbersAndPostsOnce)
{
    open();
    answerYesButDoNotPrint();
    const QStringList problems =
        posting::testing::busyAtEachStep(db, sqlca,
                                         {.code = u"REM"_s,
                                          .table = u"receiving_hdr"_s,
                                          .column = u"s_tran_no"_s,
                                          .start =
                                              [&] {
                                                  sheet->ue_new_form();
                                                  rt::Yield();
                                                  fill(u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
                                              },
                                          .save = posting::testing::pressF2On(*sheet->dw_2),
                                          .done = posting::testing::postedOnScreen(*sheet->dw_2),
                                          .told = [&] { return askedCodes(); },
                                          .questions = [&] { return user.prompter().asked(); }});
    EXPECT_EQ(problems.join(u'\n'), QString());
    EXPECT_EQ(books(), QStringList());
}

// Another program holds the stock table past the wait (on the server a client of its own
// locks `inventory`; SQLite has only the whole file to lock) while a stored receipt is posted:
// the box says the busy cause first, that the receipt is saved and still open (never that
// nothing was saved), what to do, and the database's own words last; the header reads open
// while the box is up. Once the lock is gone F2 posts the same receipt once.
TEST_F(ReceivingPosting, APostingRefusedByALockOnTheStockTableSaysTheReceiptIsSavedAndOpen)
{
    open();
    fill(u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
    int postAnswer = 2;
    QStringList shownAs;
    for (int i = 0; i < 20; ++i)
        user.prompter().answer([&](const rt::Question &q) {
            if (q.code == u"SYS0000001"_s)
                shownAs << header(u"compute_1"_s);
            return q.code == u"SYS0000016"_s ? postAnswer : q.code == u"SYS0000035"_s ? 2 : 1;
        });
    rt::testing::pressKey(*sheet->dw_2, Qt::Key_F2);
    rt::Yield();
    ASSERT_EQ(value(u"SELECT c_status FROM receiving_hdr"_s), u"OP"_s);
    const QStringList saved = stored();
    const qsizetype before = user.prompter().asked().size();
    postAnswer = 1;
    {
        rt::testing::HeldTableLock held(db.path(), sqlca, u"inventory"_s);
        ASSERT_EQ(held.error(), QString());
        sheet->ue_post_form();
        rt::Yield();
    }
    const QList<rt::Question> asked = user.prompter().asked().mid(before);
    const auto told = std::find_if(asked.cbegin(), asked.cend(),
                                   [](const rt::Question &q) { return q.code == u"SYS0000001"_s; });
    ASSERT_NE(told, asked.cend()) << qPrintable(askedCodes().join(u','));
    EXPECT_EQ(posting::testing::busyMessageProblems(*told, true), QStringList()) << qPrintable(told->text);
    EXPECT_EQ(shownAs, QStringList{u"OPEN"_s});
    EXPECT_EQ(stored(), saved);
    expectBackAtOpen();

    rt::testing::pressKey(*sheet->dw_2, Qt::Key_F2);
    rt::Yield();
    EXPECT_EQ(value(u"SELECT c_status FROM receiving_hdr"_s), u"CL"_s);
    EXPECT_EQ(layersOf(header(u"s_tran_no"_s)), 1);
    EXPECT_EQ(books(), QStringList());
}

TEST_F(ReceivingPosting, AClerksReceiptIsSavedPostedAndOfferedForPrint)
{
    open();
    fill(u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}, {u"BOLT"_s, u"10"_s, u"0.75"_s}, {u"GLUE"_s, u"2"_s, u"6"_s}});
    EXPECT_EQ(header(u"d_total_amount"_s), u"29.5"_s) << "the total follows the lines";
    sheet->dw_2->SetItem(1, u"dt_date"_s, QDateTime(QDate(2024, 5, 1), QTime(10, 30)));
    type(*sheet->dw_2, 1, u"s_terms"_s, u"30 days"_s);

    user.prompter().answer(1); // the number
    user.prompter().answer(1); // post it
    user.prompter().answer(2); // do not print yet
    rt::testing::pressKey(*sheet->dw_2, Qt::Key_F2);
    rt::Yield();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000013"_s, u"SYS0000016"_s, u"SYS0000035"_s}));
    EXPECT_EQ(user.prompter().asked().value(0).extras, (QStringList{u"TRAN No."_s, u"REM0000001"_s}));
    EXPECT_EQ(user.problems(), QString());

    EXPECT_EQ(rows(u"SELECT s_tran_no, dt_date, s_supplier_code, s_location_code, c_status, s_terms, "
                   "d_total_amount, s_prepared_by FROM receiving_hdr"_s),
              QStringList{u"REM0000001|2024-05-01 10:30:00|S001|MAIN|CL|30 days|29.5|Admin"_s});
    EXPECT_EQ(rows(u"SELECT s_tran_no, s_item_code, d_qty, d_unit_cost, d_amount FROM receiving_dtl ORDER BY 2"_s),
              (QStringList{u"REM0000001|BOLT|10|0.75|7.5"_s, u"REM0000001|GLUE|2|6|12"_s,
                           u"REM0000001|NAIL|4|2.5|10"_s}));
    // One system number; a cost layer per line with all of it remaining, at the header's date
    // and location, and a payable per line for its amount.
    EXPECT_EQ(
        rows(u"SELECT * FROM inventory ORDER BY i_no"_s),
        (QStringList{u"SYS0000001|1|BOLT|MAIN|2024-05-01 10:30:00|null|REM0000001|RCV|I|10|10|0.75|7.5|REM0000001"_s,
                     u"SYS0000001|2|GLUE|MAIN|2024-05-01 10:30:00|null|REM0000001|RCV|I|2|2|6|12|REM0000001"_s,
                     u"SYS0000001|3|NAIL|MAIN|2024-05-01 10:30:00|null|REM0000001|RCV|I|4|4|2.5|10|REM0000001"_s}));
    EXPECT_EQ(rows(u"SELECT * FROM accounts_payable ORDER BY i_no"_s),
              (QStringList{u"SYS0000001|1|REM0000001|S001|2024-05-01 10:30:00|I|RCV|null|7.5|7.5|null|REM0000001"_s,
                           u"SYS0000001|2|REM0000001|S001|2024-05-01 10:30:00|I|RCV|null|12|12|null|REM0000001"_s,
                           u"SYS0000001|3|REM0000001|S001|2024-05-01 10:30:00|I|RCV|null|10|10|null|REM0000001"_s}));
    // Last costs and stock of the three items; the supplier's balance rises once, by the total.
    EXPECT_EQ(rows(u"SELECT s_item_code, d_current_unit_cost, d_stock_on_hand FROM item_master ORDER BY 1"_s),
              (QStringList{u"BOLT|0.75|10"_s, u"GLUE|6|5"_s, u"NAIL|2.5|14"_s}));
    EXPECT_EQ(rows(u"SELECT s_supplier_code, d_balance FROM supplier ORDER BY 1"_s),
              (QStringList{u"S001|129.5"_s, u"S002|null"_s}));
    EXPECT_EQ(rows(u"SELECT s_form_name, s_last_tran_no, c_locked FROM transaction_parameter "
                   "WHERE s_form_name IN ('REM', 'SYS') ORDER BY 1"_s),
              (QStringList{u"REM|REM0000001|N"_s, u"SYS|SYS0000001|N"_s}));
    EXPECT_EQ(books(), QStringList());

    // The form shows the posted document, read-only, ready to print.
    EXPECT_EQ(header(u"c_status"_s), u"CL"_s);
    EXPECT_EQ(header(u"compute_1"_s), u"CLOSED"_s);
    EXPECT_EQ(commandStates(*sheet), kClosedCommands);
    EXPECT_EQ(sheet->dw_2->Describe(u"s_supplier_code.edit.displayonly"_s), u"yes"_s);
    EXPECT_EQ(sheet->dw_inv->store().modifiedCount(), 0);
    EXPECT_FALSE(sqlca.inTransaction());
}

TEST_F(ReceivingPosting, F2FromTheLinesSavesTheDocumentWithoutItsBlankLine)
{
    open();
    fill(u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}, {u"GLUE"_s, u"2"_s, u"6"_s}});
    ASSERT_EQ(sheet->dw_1->RowCount(), 3) << "the cursor waits on a fresh line";
    user.prompter().answer(1);
    user.prompter().answer(2);
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_F2);
    rt::Yield();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000013"_s, u"SYS0000016"_s}));
    EXPECT_EQ(rows(u"SELECT s_item_code, d_amount FROM receiving_dtl ORDER BY 1"_s),
              (QStringList{u"GLUE|12"_s, u"NAIL|10"_s}));
    EXPECT_EQ(sheet->dw_1->RowCount(), 2);
    EXPECT_EQ(books(), QStringList());
}

TEST_F(ReceivingPosting, ADeclinedPostingWritesNothingAndIsOfferedAgain)
{
    open();
    fill(u"S002"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
    user.prompter().answer(1);
    user.prompter().answer(2);
    sheet->ue_update();
    rt::Yield();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000013"_s, u"SYS0000016"_s}));
    const QStringList masters = rows(u"SELECT s_item_code, d_current_unit_cost, d_stock_on_hand FROM item_master "
                                     "UNION ALL SELECT s_supplier_code, d_balance, NULL FROM supplier"_s);
    EXPECT_EQ(value(u"SELECT c_status FROM receiving_hdr"_s), u"OP"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM inventory"_s), u"0"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM accounts_payable"_s), u"0"_s);
    EXPECT_EQ(header(u"c_status"_s), u"OP"_s);
    EXPECT_EQ(sheet->dw_inv->RowCount(), 0);

    // The Post Form command asks again; so does the next save.
    user.prompter().answer(2);
    frame->ue_post_form();
    EXPECT_EQ(askedCodes().last(), u"SYS0000016"_s);
    type(*sheet->dw_1, 1, u"d_qty"_s, u"5"_s);
    user.prompter().answer(2);
    sheet->ue_update();
    rt::Yield();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000013"_s, u"SYS0000016"_s, u"SYS0000016"_s, u"SYS0000016"_s}))
        << "no number message for a document already numbered";
    EXPECT_EQ(value(u"SELECT d_total_amount FROM receiving_hdr"_s), u"12.5"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM inventory"_s), u"0"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM accounts_payable"_s), u"0"_s);
    EXPECT_EQ(rows(u"SELECT s_item_code, d_current_unit_cost, d_stock_on_hand FROM item_master "
                   "UNION ALL SELECT s_supplier_code, d_balance, NULL FROM supplier"_s),
              masters);
    EXPECT_EQ(user.problems(), QString());
    EXPECT_EQ(books(), QStringList());
}

TEST_F(ReceivingPosting, AFailureAtAnyStatementLeavesNothingAndARetryPostsOnce)
{
    exec({u"UPDATE supplier SET d_balance = 0 WHERE s_supplier_code = 'S001'"_s});
    openBooks();
    open();
    answerYesButDoNotPrint();
    int failedBeforeCommit = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        const QString number = u"REM%1"_s.arg(100 + k, 7, 10, QLatin1Char('0'));
        storeDocument(number, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"2"_s, u"1.25"_s}, {u"GLUE"_s, u"1"_s, u"3"_s}});
        sheet->ue_retrieve(number);
        const QStringList before = stored();
        {
            rt::testing::FaultInjection fault(sqlca, k);
            sheet->ue_post_form();
            ASSERT_TRUE(fault.fired()) << "the posting ran fewer statements than " << k;
        }
        if (value(u"SELECT c_status FROM receiving_hdr WHERE s_tran_no = '%1'"_s.arg(number)) == u"CL") {
            // The fault met a statement after the COMMIT (reading the document back): the
            // posting stands, once.
            EXPECT_EQ(layersOf(number), 2);
            break;
        }
        ++failedBeforeCommit;
        EXPECT_EQ(stored(), before) << "nothing of the posting is written";
        expectBackAtOpen();

        sheet->ue_post_form();
        EXPECT_EQ(layersOf(number), 2) << "the retry writes exactly one set";
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM accounts_payable WHERE s_ref_tran_no = '%1'"_s.arg(number)), u"2"_s);
        EXPECT_EQ(header(u"c_status"_s), u"CL"_s);
        EXPECT_EQ(books(), QStringList());
    }
    // Number drawn and stored, two last costs, the balance, two stocks, the header, two
    // payables and two layers: every one of them was made to fail.
    EXPECT_GE(failedBeforeCommit, 12);
    const int postings = failedBeforeCommit + 1;
    EXPECT_EQ(value(u"SELECT d_stock_on_hand FROM item_master WHERE s_item_code = 'NAIL'"_s),
              QString::number(10 + 2 * postings));
    EXPECT_EQ(value(u"SELECT d_balance FROM supplier WHERE s_supplier_code = 'S001'"_s),
              QString::number(5.5 * postings));
    EXPECT_EQ(books(), QStringList());
}

// A supplier or an item deleted after the receipt was saved (outside the program: the master sheets
// keep a record a document names) stops its posting with the code's own message, as its save would.
TEST_F(ReceivingPosting, AMissingMasterRowFailsThePostingWithItsMessage)
{
    struct Case
    {
        const char *name;
        QString remove;
        QString restore;
        QStringList told; // the code's own message, as the save gives it
    };
    const Case cases[] = {
        {"item",
         u"DELETE FROM item_master WHERE s_item_code = 'GLUE'"_s,
         u"INSERT INTO item_master (s_item_code, s_item_name, d_stock_on_hand) VALUES ('GLUE', 'Wood glue', 3)"_s,
         {u"Item code"_s, u"'GLUE' on line 1"_s}},
        {"supplier",
         u"DELETE FROM supplier WHERE s_supplier_code = 'S002'"_s,
         u"INSERT INTO supplier (s_supplier_code, s_supplier_name, d_balance) VALUES ('S002', 'Bolt Brothers', 5.5)"_s,
         {u"Supplier Code"_s, u"'S002'"_s}},
    };
    open();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString number = u"REM%1"_s.arg(++n, 7, 10, QLatin1Char('0'));
        storeDocument(number, u"OP"_s, u"S002"_s, {{u"NAIL"_s, u"2"_s, u"1.25"_s}, {u"GLUE"_s, u"1"_s, u"3"_s}});
        sheet->ue_retrieve(number);
        exec({c.remove});
        const QStringList before = stored();
        user.prompter().answer(1);
        user.prompter().answer(1);
        sheet->ue_post_form();
        EXPECT_EQ(askedCodes().mid(askedCodes().size() - 2), (QStringList{u"SYS0000016"_s, u"SYS0000007"_s}));
        EXPECT_EQ(user.prompter().asked().last().extras, c.told);
        EXPECT_EQ(stored(), before);
        expectBackAtOpen();
        EXPECT_EQ(sheet->dw_1->RowCount(), 2) << "the document still shows every line";

        exec({c.restore});
        user.prompter().answer(1);
        user.prompter().answer(2);
        sheet->ue_post_form();
        EXPECT_EQ(layersOf(number), 2);
        EXPECT_EQ(books(), QStringList());
    }
    EXPECT_EQ(value(u"SELECT d_balance FROM supplier WHERE s_supplier_code = 'S002'"_s), u"11"_s);
    EXPECT_EQ(user.problems(), QString());
}

// A receipt stored open without a date (by an earlier version, say) is not posted: an undated
// layer would have no place among the layers taken oldest first. Its date is asked for, and
// the receipt posts once it has one.
TEST_F(ReceivingPosting, AnUndatedReceiptIsNotPostedUntilItHasADate)
{
    storeDocument(u"REM0000001"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"2"_s, u"1.25"_s}});
    exec({u"UPDATE receiving_hdr SET dt_date = NULL"_s});
    open();
    sheet->ue_retrieve(u"REM0000001"_s);
    const QStringList before = stored();
    user.prompter().answer(1);
    user.prompter().answer(1);
    sheet->ue_post_form();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000016"_s, u"SYS0000003"_s}));
    EXPECT_EQ(user.prompter().asked().last().extras, QStringList{u"Date"_s});
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"dt_date"_s);
    EXPECT_EQ(stored(), before);
    expectBackAtOpen();

    type(*sheet->dw_2, 1, u"dt_date"_s, u"05/02/2024"_s);
    user.prompter().answer(1);
    user.prompter().answer(2);
    rt::testing::pressKey(*sheet->dw_2, Qt::Key_F2);
    rt::Yield();
    EXPECT_EQ(value(u"SELECT c_status || ' ' || dt_date FROM receiving_hdr"_s), u"CL 2024-05-02 00:00:00"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM inventory WHERE dt_date IS NULL"_s), u"0"_s);
    EXPECT_EQ(layersOf(u"REM0000001"_s), 1);
    EXPECT_EQ(user.problems(), QString());
}

// A receipt that would take its supplier's balance or an item's stock past the largest amount
// kept is refused as an amount is: the message says which figure and what it would be, and
// nothing of the posting is stored; the receipt stays saved and open.
TEST_F(ReceivingPosting, AFigurePastTheLargestAmountKeptRefusesThePostingAndStoresNothing)
{
    struct Case
    {
        const char *name;
        QString figures;
        const char *told;
    };
    const Case cases[] = {
        {"the supplier's balance", u"UPDATE supplier SET d_balance = 99999999999.9999 WHERE s_supplier_code = 'S001'"_s,
         "The balance of supplier S001 would be 100,000,000,000.0001, larger than the largest amount kept, "
         "99,999,999,999.9999."},
        {"the stock on hand", u"UPDATE item_master SET d_stock_on_hand = 99999999999.9999 WHERE s_item_code = 'NAIL'"_s,
         "The stock on hand of item NAIL would be 100,000,000,000.9999, larger than the largest amount kept, "
         "99,999,999,999.9999."},
    };
    open();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString number = u"REM%1"_s.arg(++n, 7, 10, QLatin1Char('0'));
        exec({u"UPDATE supplier SET d_balance = 100 WHERE s_supplier_code = 'S001'"_s,
              u"UPDATE item_master SET d_stock_on_hand = 10 WHERE s_item_code = 'NAIL'"_s, c.figures});
        storeDocument(number, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"1"_s, u"0.0002"_s}});
        openBooks();
        sheet->ue_retrieve(number);
        const QStringList before = stored();
        user.prompter().answer(1);
        user.prompter().answer(1);
        sheet->ue_post_form();
        ASSERT_EQ(askedCodes().mid(askedCodes().size() - 2), (QStringList{u"SYS0000016"_s, u"SYS0000001"_s}));
        const QString shown = user.prompter().asked().last().text;
        EXPECT_TRUE(shown.startsWith(nv_misc::failure_cause(rt::Transaction::FigureTooLargeCode))) << qPrintable(shown);
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.told))) << qPrintable(shown);
        EXPECT_TRUE(shown.contains(gridex::UnitOfWork::postingNotSaved())) << qPrintable(shown);
        EXPECT_EQ(stored(), before);
        expectBackAtOpen();
        EXPECT_EQ(books(), QStringList());
    }
    EXPECT_EQ(user.problems(), QString());
}

// A supplier deleted after it was typed (by another user, say) stops the save, naming the
// field: no receipt is stored under a code that names no supplier.
TEST_F(ReceivingPosting, ASupplierGoneBeforeTheSaveIsRefusedNamingTheField)
{
    open();
    fill(u"S002"_s, {{u"NAIL"_s, u"2"_s, u"1.5"_s}});
    ASSERT_EQ(header(u"s_supplier_code"_s), u"S002"_s);
    exec({u"DELETE FROM supplier WHERE s_supplier_code = 'S002'"_s});
    user.prompter().answer(1);
    rt::testing::pressKey(*sheet->dw_2, Qt::Key_F2);
    rt::Yield();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000007"_s});
    EXPECT_EQ(user.prompter().asked().last().extras, (QStringList{u"Supplier Code"_s, u"'S002'"_s}));
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM receiving_hdr"_s), u"0"_s);
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"s_supplier_code"_s);
    EXPECT_FALSE(sqlca.inTransaction());
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(ReceivingPosting, StockAndBalanceRiseFromWhatIsStoredWhenThePostingWrites)
{
    storeDocument(u"REM0000007"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
    open();
    sheet->ue_retrieve(u"REM0000007"_s);
    EXPECT_EQ(text(*sheet->dw_1, 1, u"d_stock_on_hand"_s), u"10"_s);
    // Another program changes the figures after the document was read.
    exec({u"UPDATE item_master SET d_stock_on_hand = 25 WHERE s_item_code = 'NAIL'"_s,
          u"UPDATE supplier SET d_balance = 300 WHERE s_supplier_code = 'S001'"_s});
    openBooks();
    user.prompter().answer(1);
    user.prompter().answer(2);
    sheet->ue_post_form();
    EXPECT_EQ(value(u"SELECT d_stock_on_hand FROM item_master WHERE s_item_code = 'NAIL'"_s), u"29"_s);
    EXPECT_EQ(value(u"SELECT d_balance FROM supplier WHERE s_supplier_code = 'S001'"_s), u"310"_s);
    EXPECT_EQ(books(), QStringList());
}

// Another clerk's receipt of the same item from the same supplier, posted on a connection of
// its own: it takes the write lock, raises stock and balance, records its document and
// ledger rows, holds the lock a moment and commits.
class OtherClerk : public QThread
{
public:
    explicit OtherClerk(rt::testing::TestDatabase &db) : m_db(db) {}
    QSemaphore locked;
    QString error;

protected:
    void run() override
    {
        std::unique_ptr<rt::Transaction> t = m_db.connectAnother();
        const QStringList sql = {
            u"UPDATE item_master SET d_stock_on_hand = d_stock_on_hand + 6 WHERE s_item_code = 'NAIL'"_s,
            u"UPDATE supplier SET d_balance = d_balance + 60 WHERE s_supplier_code = 'S001'"_s,
            u"INSERT INTO receiving_hdr (s_tran_no, dt_date, s_supplier_code, s_location_code, c_status, d_total_amount) "
            "VALUES ('REM0000900', '2024-05-01 09:00:00', 'S001', 'MAIN', 'CL', 60)"_s,
            u"INSERT INTO receiving_dtl (s_tran_no, s_item_code, d_qty, d_unit_cost, d_amount) "
            "VALUES ('REM0000900', 'NAIL', 6, 10, 60)"_s,
            u"INSERT INTO inventory (s_system_tran_no, i_no, s_item_code, s_location_code, dt_date, s_ref_tran_no, "
            "c_type, c_in_out, d_qty, d_remaining_qty, d_unit_cost, d_amount, s_ref_rcv_no) VALUES "
            "('SYS0000900', 1, 'NAIL', 'MAIN', '2024-05-01 09:00:00', 'REM0000900', 'RCV', 'I', 6, 6, 10, 60, 'REM0000900')"_s,
            u"INSERT INTO accounts_payable (s_system_tran_no, i_no, s_ref_tran_no, s_supplier_code, dt_date, c_in_out, "
            "c_type, d_amount, d_remaining_balance, s_ref_rcv_no) VALUES "
            "('SYS0000900', 1, 'REM0000900', 'S001', '2024-05-01 09:00:00', 'I', 'RCV', 60, 60, 'REM0000900')"_s,
        };
        if (!t || t->begin() != 0) {
            error = u"no write lock"_s;
            locked.release();
            return;
        }
        for (const QString &s : sql) {
            if (t->execute(s) != 0)
                error += t->SQLErrText();
        }
        locked.release();
        QThread::msleep(300);
        if (t->commit() != 0)
            error += t->SQLErrText();
    }

private:
    rt::testing::TestDatabase &m_db;
};

TEST_F(ReceivingPosting, TwoClerksPostingAtOnceBothCount)
{
    storeDocument(u"REM0000007"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
    open();
    sheet->ue_retrieve(u"REM0000007"_s);
    OtherClerk other(db);
    // While this clerk answers the posting question, the other one starts writing; this
    // posting then waits for the other's lock and adds to what it committed.
    user.prompter().answer([&other](const rt::Question &) {
        other.start();
        other.locked.acquire();
        return 1;
    });
    user.prompter().answer(2);
    sheet->ue_post_form();
    other.wait();
    EXPECT_EQ(other.error, QString());
    EXPECT_EQ(value(u"SELECT d_stock_on_hand FROM item_master WHERE s_item_code = 'NAIL'"_s), u"20"_s);
    EXPECT_EQ(value(u"SELECT d_balance FROM supplier WHERE s_supplier_code = 'S001'"_s), u"170"_s);
    EXPECT_EQ(value(u"SELECT c_status FROM receiving_hdr WHERE s_tran_no = 'REM0000007'"_s), u"CL"_s);
    EXPECT_EQ(books(), QStringList());
}

TEST_F(ReceivingPosting, TwoFormsPostingInTurnKeepBothReceipts)
{
    storeDocument(u"REM0000007"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
    storeDocument(u"REM0000008"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"3"_s, u"3"_s}, {u"GLUE"_s, u"1"_s, u"4"_s}});
    QPointer<w_receiving_entry> first = open();
    first->ue_retrieve(u"REM0000007"_s);
    QPointer<w_receiving_entry> second = open();
    second->ue_retrieve(u"REM0000008"_s);
    // Both have read stock 10 and balance 100. The first clerk is asked to post; before the
    // answer the second clerk posts.
    user.prompter().answer([&](const rt::Question &) {
        second->ue_post_form();
        return 1;
    });
    user.prompter().answer(1); // the second clerk posts
    user.prompter().answer(2); // and does not print
    user.prompter().answer(2); // nor does the first
    first->ue_post_form();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000016"_s, u"SYS0000016"_s, u"SYS0000035"_s, u"SYS0000035"_s}));
    EXPECT_EQ(value(u"SELECT d_stock_on_hand FROM item_master WHERE s_item_code = 'NAIL'"_s), u"17"_s);
    EXPECT_EQ(value(u"SELECT d_stock_on_hand FROM item_master WHERE s_item_code = 'GLUE'"_s), u"4"_s);
    EXPECT_EQ(value(u"SELECT d_balance FROM supplier WHERE s_supplier_code = 'S001'"_s), u"123"_s);
    EXPECT_EQ(rows(u"SELECT DISTINCT s_system_tran_no, s_ref_tran_no FROM inventory ORDER BY 1"_s),
              (QStringList{u"SYS0000001|REM0000008"_s, u"SYS0000002|REM0000007"_s}));
    EXPECT_EQ(books(), QStringList());
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(ReceivingPosting, ADocumentPostedElsewhereIsNotPostedAgain)
{
    storeDocument(u"REM0000007"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
    open();
    sheet->ue_retrieve(u"REM0000007"_s);
    postStored(u"REM0000007"_s);
    const QStringList before = stored();
    user.prompter().answer(1);
    user.prompter().answer(1);
    sheet->ue_post_form();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000016"_s, u"SYS0000010"_s}));
    EXPECT_EQ(stored(), before);
    // The form shows the document as the other clerk left it.
    EXPECT_EQ(header(u"c_status"_s), u"CL"_s);
    EXPECT_EQ(commandStates(*sheet), kClosedCommands);
    EXPECT_EQ(sheet->dw_inv->RowCount(), 0);
    EXPECT_EQ(sheet->dw_accounts_payable->RowCount(), 0);
    EXPECT_FALSE(sqlca.inTransaction());
    // Only the other clerk's rows.
    EXPECT_EQ(layersOf(u"REM0000007"_s), 1);
    EXPECT_EQ(books(), QStringList());
}

TEST_F(ReceivingPosting, PostingFollowsTheDocumentsState)
{
    storeDocument(u"REM0000007"_s, u"CL"_s, u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
    storeDocument(u"REM0000008"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
    open();

    // F5 on a new document saves it first; that save numbers it (past the numbers stored) and
    // offers the posting.
    fill(u"S002"_s, {{u"GLUE"_s, u"1"_s, u"4"_s}});
    user.prompter().answer(1);
    user.prompter().answer(2);
    rt::testing::pressKey(*sheet->dw_2, Qt::Key_F5);
    rt::Yield();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000013"_s, u"SYS0000016"_s}));
    EXPECT_EQ(value(u"SELECT c_status FROM receiving_hdr WHERE s_tran_no = 'REM0000009'"_s), u"OP"_s);

    // F5 on a document with unsaved changes saves them first.
    type(*sheet->dw_1, 1, u"d_qty"_s, u"2"_s);
    user.prompter().answer(2);
    rt::testing::pressKey(*sheet->dw_2, Qt::Key_F5);
    rt::Yield();
    EXPECT_EQ(askedCodes().mid(2), (QStringList{u"SYS0000016"_s}));
    EXPECT_EQ(value(u"SELECT d_total_amount FROM receiving_hdr WHERE s_tran_no = 'REM0000009'"_s), u"8"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM inventory WHERE s_ref_tran_no <> 'REM0000007'"_s), u"0"_s);

    // F5 on a posted document does nothing; neither does the Post Form command.
    sheet->ue_retrieve(u"REM0000007"_s);
    rt::testing::pressKey(*sheet->dw_2, Qt::Key_F5);
    rt::Yield();
    sheet->ue_post_form();
    EXPECT_EQ(askedCodes().size(), 3);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM inventory WHERE s_ref_tran_no <> 'REM0000007'"_s), u"0"_s)
        << "only the posted document's own layer";

    // F5 in the lines does nothing.
    sheet->ue_retrieve(u"REM0000008"_s);
    sheet->dw_1->SetFocus();
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_F5);
    rt::Yield();
    EXPECT_EQ(askedCodes().size(), 3);
    EXPECT_EQ(user.problems(), QString());
    EXPECT_EQ(rows(u"SELECT c_status FROM receiving_hdr WHERE s_tran_no <> 'REM0000007'"_s),
              (QStringList{u"OP"_s, u"OP"_s}));
    EXPECT_EQ(books(), QStringList());
}

TEST_F(ReceivingPosting, AFailedPostingLeavesNothingForALaterSaveOrTheCloseQuestion)
{
    storeDocument(u"REM0000007"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
    open();
    sheet->ue_retrieve(u"REM0000007"_s);
    exec({u"DELETE FROM item_master WHERE s_item_code = 'NAIL'"_s});
    user.prompter().answer(1);
    user.prompter().answer(1);
    sheet->ue_post_form();
    const QStringList before = stored();
    // Saving again writes nothing of it, and offers the posting again.
    user.prompter().answer(2);
    sheet->ue_update();
    rt::Yield();
    EXPECT_EQ(stored(), before);
    frame->ue_close();
    rt::Yield();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000016"_s, u"SYS0000007"_s, u"SYS0000016"_s}))
        << "closing finds nothing left to save";
    EXPECT_TRUE(sheet.isNull() || sheet->isClosed());
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(books(), QStringList());
}

// A receipt whose lines each round in the 4th place: the total, the payables, the layers and
// the supplier's balance are the sum of the lines as stored, on the form and in the database.
struct ReceiptFigures
{
    const char *label;
    const char *costs; // of NAIL, BOLT and GLUE, received 0.5, 2.5 and 1.5
    QStringList lines; // the stored line amounts, by item, in ten-thousandths
    const char *total;
    const char *balance; // the supplier's, from 100
};

std::string caseName(const ::testing::TestParamInfo<ReceiptFigures> &c)
{
    return QString::fromLatin1(c.param.label).replace(u' ', u'_').toStdString();
}

class ReceivingFigures : public ReceivingPosting, public ::testing::WithParamInterface<ReceiptFigures>
{
};

TEST_P(ReceivingFigures, TheTotalAndItsRowsAreTheSumOfTheStoredLines)
{
    const ReceiptFigures &c = GetParam();
    const QStringList costs = QString::fromLatin1(c.costs).split(u' ');
    open();
    fill(u"S001"_s,
         {{u"NAIL"_s, u"0.5"_s, costs[0]}, {u"BOLT"_s, u"2.5"_s, costs[1]}, {u"GLUE"_s, u"1.5"_s, costs[2]}});
    EXPECT_EQ(header(u"d_total_amount"_s), QString::fromLatin1(c.total)) << "on the form";
    answerYesButDoNotPrint();
    rt::testing::pressKey(*sheet->dw_2, Qt::Key_F2);
    rt::Yield();

    EXPECT_EQ(rows(u"SELECT c_status, d_total_amount FROM receiving_hdr"_s),
              QStringList{u"CL|"_s + QString::fromLatin1(c.total)});
    // In ten-thousandths: what both databases keep, read without their own ways of printing it.
    EXPECT_EQ(rows(u"SELECT ROUND(d_amount * 10000) FROM receiving_dtl ORDER BY s_item_code"_s), c.lines);
    EXPECT_EQ(rows(u"SELECT ROUND(d_amount * 10000) FROM accounts_payable ORDER BY i_no"_s), c.lines);
    EXPECT_EQ(rows(u"SELECT ROUND(d_amount * 10000) FROM inventory ORDER BY s_item_code"_s), c.lines);
    EXPECT_EQ(rows(u"SELECT d_balance FROM supplier WHERE s_supplier_code = 'S001'"_s),
              QStringList{QString::fromLatin1(c.balance)});
    EXPECT_EQ(books(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(RoundingInTheFourthPlace, ReceivingFigures,
                         ::testing::Values(ReceiptFigures{"unrounded products adding to less",
                                                          "0.3333 0.0001 1.0003",
                                                          {u"3"_s, u"15005"_s, u"1667"_s},
                                                          "1.6675",
                                                          "101.6675"},
                                           ReceiptFigures{"a whole cent beside two roundings",
                                                          "0.10 0.0001 1.0003",
                                                          {u"3"_s, u"15005"_s, u"500"_s},
                                                          "1.5508",
                                                          "101.5508"}),
                         caseName);

} // namespace
} // namespace receivingtest
