// Posting a payable into accounts payable, once and all or nothing; deleting an unposted one
// whole; releasing the form's lock. The books check runs after every posting.
#include "transaction/payables/testing/payables_test_fixture.h"

#include "posting/testing/busy_steps.h"
#include "testing/fault_injection.h"

namespace payablestest {
namespace {

const QString kPostedCommands =
    u"New Form:on, Insert Row:off, Delete Row:off, Insert Explanation:off, Delete Explanation:off, "
    u"Delete Form:off, Save:off, Post Form:off, Browse:on, Print:on, Exit:on, Unlock Form:on"_s;

class PayablesPosting : public PayablesFixture
{
protected:
    // The form holds an open document again, with nothing left of the posting.
    void expectBackAtOpen()
    {
        EXPECT_EQ(header(u"c_status"_s), u"OP"_s);
        EXPECT_EQ(sheet->dw_2->store().modifiedCount(), 0) << "only the status item was put back";
        EXPECT_EQ(sheet->dw_accounts_payable->RowCount(), 0);
        EXPECT_FALSE(sqlca.inTransaction());
    }
    int payablesOf(const QString &number)
    {
        return value(u"SELECT COUNT(*) FROM accounts_payable WHERE s_ref_tran_no = '%1'"_s.arg(number)).toInt();
    }
};

// Another program keeps the write lock past the wait at each step of a new payable's save and
// posting in turn: the step is refused with the busy message and nothing is numbered without
// its counter; F2 again saves and posts the payable once.
TEST_F(PayablesPosting, ABusyDatabaseAtAnyStepRefusesItAndTheRetryNumbersAndPostsOnce)
{
    open();
    answerByCode({{u"SYS0000035"_s, 2}});
    const QStringList problems =
        posting::testing::busyAtEachStep(db, sqlca,
                                         {.code = u"MPE"_s,
                                          .table = u"misc_payables_hdr"_s,
                                          .column = u"s_tran_no"_s,
                                          .start =
                                              [&] {
                                                  sheet->ue_new_form();
                                                  rt::Yield();
                                                  fillHeader();
                                                  fillLines({{u"5010"_s, u"100"_s}});
                                                  type(*sheet->dw_3, 1, u"s_bank_code"_s, u"B01"_s);
                                                  type(*sheet->dw_3, 1, u"s_check_no"_s, u"C-100"_s);
                                                  sheet->dw_3->SetItem(1, u"d_amount"_s, rt::Value(100));
                                              },
                                          .save = posting::testing::pressF2On(*sheet->dw_2),
                                          .done = posting::testing::postedOnScreen(*sheet->dw_2),
                                          .told = [&] { return askedCodes(); },
                                          .questions = [&] { return user.prompter().asked(); }});
    EXPECT_EQ(problems.join(u'\n'), QString());
    EXPECT_EQ(books(), QStringList());
}

TEST_F(PayablesPosting, ABookkeepersPayableIsSavedPostedAndClosed)
{
    open();
    fillHeader(u"P001"_s, u"OR-1187"_s, u"30 days"_s);
    sheet->dw_2->SetItem(1, u"dt_date"_s, QDateTime(QDate(2024, 6, 3), QTime(9, 15)));
    fillLines({{u"5010"_s, u"100"_s}, {u"5020"_s, u"50"_s}, {u"5030"_s, u"25"_s}});
    EXPECT_EQ(header(u"d_total_amount"_s), u"175"_s);
    type(*sheet->dw_3, 1, u"s_bank_code"_s, u"B01"_s);
    type(*sheet->dw_3, 1, u"s_check_no"_s, u"C-100"_s);
    sheet->dw_3->SetItem(1, u"d_amount"_s, rt::Value(175));

    // No question waits on the user while a write transaction is open.
    QStringList askedUnderLock;
    for (const int button : {1, 1, 2}) { // the number, post it, do not print
        user.prompter().answer([&askedUnderLock, button](const rt::Question &q) {
            if (sqlca.inTransaction())
                askedUnderLock << q.code;
            return button;
        });
    }
    rt::testing::pressKey(*sheet->dw_2, Qt::Key_F2);
    rt::Yield();
    // The number is announced once, when the document gets it.
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000013"_s, u"SYS0000016"_s, u"SYS0000035"_s}));
    EXPECT_EQ(user.prompter().asked().value(0).extras, (QStringList{u"TRAN No."_s, u"MPE0000001"_s}));
    EXPECT_EQ(askedUnderLock, QStringList());
    EXPECT_EQ(user.problems(), QString());

    EXPECT_EQ(rows(u"SELECT s_tran_no, s_misc_ap_code, dt_date, s_ref_form_no, s_terms, d_total_amount, "
                   "s_prepared_by, c_status FROM misc_payables_hdr"_s),
              QStringList{u"MPE0000001|P001|2024-06-03 09:15:00|OR-1187|30 days|175|Admin|CL"_s});
    EXPECT_EQ(rows(u"SELECT s_tran_no, c_pay_type, s_bank_code, s_check_no, d_amount FROM misc_payables_pay_dtl"_s),
              QStringList{u"MPE0000001|2|B01|C-100|175"_s});
    // Three payables under one system number, one per account line, adding up to the total.
    EXPECT_EQ(rows(u"SELECT * FROM accounts_payable ORDER BY i_no"_s),
              (QStringList{u"SYS0000001|1|MPE0000001|P001|2024-06-03 09:15:00|I|MPE|null|100|100|5010|OR-1187"_s,
                           u"SYS0000001|2|MPE0000001|P001|2024-06-03 09:15:00|I|MPE|null|50|50|5020|OR-1187"_s,
                           u"SYS0000001|3|MPE0000001|P001|2024-06-03 09:15:00|I|MPE|null|25|25|5030|OR-1187"_s}));
    EXPECT_EQ(value(u"SELECT SUM(d_amount) FROM accounts_payable"_s), u"175"_s);
    EXPECT_EQ(books(), QStringList());

    // The sheet shows the posted document, read-only.
    EXPECT_EQ(header(u"compute_1"_s), u"CLOSED"_s);
    EXPECT_EQ(commandStates(*sheet), kPostedCommands);
    EXPECT_EQ(sheet->dw_accounts_payable->store().modifiedCount(), 0);
    EXPECT_FALSE(sqlca.inTransaction());

    // F2 and F5 on a posted document do nothing.
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_F5);
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_F2);
    rt::Yield();
    EXPECT_EQ(askedCodes().size(), 3);
}

TEST_F(PayablesPosting, ADeclinedPostingWritesNothingAndTakesNoNumber)
{
    open();
    fillHeader();
    fillLines({{u"5010"_s, u"100"_s}, {u"5020"_s, u"50"_s}});
    user.prompter().answer(1);
    user.prompter().answer(2);
    sheet->ue_update();
    rt::Yield();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000013"_s, u"SYS0000016"_s}));
    EXPECT_EQ(value(u"SELECT c_status FROM misc_payables_hdr"_s), u"OP"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM accounts_payable"_s), u"0"_s);
    EXPECT_EQ(value(u"SELECT COALESCE(s_last_tran_no, '-') FROM transaction_parameter WHERE s_form_name = 'SYS'"_s),
              u"-"_s)
        << "no system number was drawn";
    expectBackAtOpen();

    // Post Form asks again, and so does the next save.
    const QStringList before = stored();
    user.prompter().answer(2);
    frame->ue_post_form();
    EXPECT_EQ(askedCodes().last(), u"SYS0000016"_s);
    EXPECT_EQ(stored(), before);
    user.prompter().answer(2);
    rt::testing::pressKey(*sheet->dw_2, Qt::Key_F2);
    rt::Yield();
    EXPECT_EQ(askedCodes().mid(3), QStringList{u"SYS0000016"_s}) << "no number to announce again";
    EXPECT_EQ(stored(), before);
    expectBackAtOpen();
    EXPECT_EQ(user.problems(), QString());
    EXPECT_EQ(books(), QStringList());
}

TEST_F(PayablesPosting, F5OnADocumentNeverSavedSavesItFirstThenPosts)
{
    open();
    fillHeader(u"P002"_s);
    fillLines({{u"5030"_s, u"42.5"_s}});
    answerByCode({{u"SYS0000035"_s, 2}});
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_F5);
    rt::Yield();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000013"_s, u"SYS0000016"_s, u"SYS0000035"_s}));
    EXPECT_EQ(value(u"SELECT c_status FROM misc_payables_hdr WHERE s_tran_no = 'MPE0000001'"_s), u"CL"_s);
    EXPECT_EQ(rows(u"SELECT s_system_tran_no, i_no, s_ref_tran_no, d_amount FROM accounts_payable"_s),
              QStringList{u"SYS0000001|1|MPE0000001|42.5"_s})
        << "the payable carries the final number";
    EXPECT_EQ(books(), QStringList());

    // Two postings take two system numbers.
    storeDocument(u"MPE0000020"_s, u"OP"_s, {{u"5010"_s, u"10"_s}});
    sheet->ue_retrieve(u"MPE0000020"_s);
    frame->ue_post_form();
    EXPECT_EQ(rows(u"SELECT DISTINCT s_system_tran_no FROM accounts_payable ORDER BY 1"_s),
              (QStringList{u"SYS0000001"_s, u"SYS0000002"_s}));
    EXPECT_EQ(books(), QStringList());
}

TEST_F(PayablesPosting, AnAmountStillBeingTypedIsSavedBeforeItIsPosted)
{
    storeDocument(u"MPE0000005"_s, u"OP"_s, {{u"5010"_s, u"100"_s}, {u"5020"_s, u"50"_s}});
    open();
    sheet->ue_retrieve(u"MPE0000005"_s);
    sheet->dw_1->SetFocus();
    sheet->dw_1->SetRow(2);
    sheet->dw_1->SetColumn(u"d_amount"_s);
    rt::testing::typeText(*sheet->dw_1, u"70"_s);
    // Declined, the posting still finds the change saved: it was saved before the question.
    user.prompter().answer(2);
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_F5);
    rt::Yield();
    rt::Yield();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000016"_s});
    EXPECT_EQ(rows(u"SELECT s_account_code, d_amount FROM misc_payables_dtl ORDER BY 1"_s),
              (QStringList{u"5010|100"_s, u"5020|70"_s}));
    EXPECT_EQ(value(u"SELECT c_status || '|' || d_total_amount FROM misc_payables_hdr"_s), u"OP|170"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM accounts_payable"_s), u"0"_s);

    answerByCode({{u"SYS0000035"_s, 2}});
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_F5);
    rt::Yield();
    EXPECT_EQ(rows(u"SELECT i_no, d_amount FROM accounts_payable ORDER BY 1"_s), (QStringList{u"1|100"_s, u"2|70"_s}));
    EXPECT_EQ(value(u"SELECT c_status || '|' || d_total_amount FROM misc_payables_hdr"_s), u"CL|170"_s);
    EXPECT_EQ(books(), QStringList());
}

TEST_F(PayablesPosting, ADocumentAnotherUserPostedMeanwhileIsNotPostedAgain)
{
    storeDocument(u"MPE0000005"_s, u"OP"_s, {{u"5010"_s, u"100"_s}, {u"5020"_s, u"50"_s}});
    open();
    sheet->ue_retrieve(u"MPE0000005"_s);
    // The other user's posting lands between this form's reading and its posting.
    exec({u"UPDATE misc_payables_hdr SET c_status = 'CL' WHERE s_tran_no = 'MPE0000005'"_s,
          u"INSERT INTO accounts_payable (s_system_tran_no, i_no, s_ref_tran_no, c_in_out, c_type, d_amount, "
          "d_remaining_balance, s_account_code) VALUES ('SYS0000090', 1, 'MPE0000005', 'I', 'MPE', 100, 100, '5010'),"
          " ('SYS0000090', 2, 'MPE0000005', 'I', 'MPE', 50, 50, '5020')"_s});
    const QStringList before = stored();

    answerByCode();
    frame->ue_post_form();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000016"_s, u"SYS0000010"_s}));
    EXPECT_EQ(stored(), before) << "no second set of payables";
    // The form shows the document as it is stored now: posted.
    EXPECT_EQ(header(u"c_status"_s), u"CL"_s);
    EXPECT_EQ(commandStates(*sheet), kPostedCommands);
    EXPECT_EQ(sheet->dw_accounts_payable->RowCount(), 0);
    EXPECT_FALSE(sqlca.inTransaction());
    EXPECT_EQ(books(), QStringList());
}

TEST_F(PayablesPosting, AFailureAtAnyStatementLeavesNothingAndARetryPostsOnce)
{
    open();
    answerByCode({{u"SYS0000035"_s, 2}});
    int failedBeforeCommit = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        const QString number = u"MPE%1"_s.arg(100 + k, 7, 10, QLatin1Char('0'));
        storeDocument(number, u"OP"_s, {{u"5010"_s, u"100"_s}, {u"5020"_s, u"50"_s}, {u"5030"_s, u"25"_s}});
        sheet->ue_retrieve(number);
        const QStringList before = stored();
        {
            rt::testing::FaultInjection fault(sqlca, k);
            sheet->ue_post_form();
            ASSERT_TRUE(fault.fired()) << "the posting ran fewer statements than " << k;
        }
        if (value(u"SELECT c_status FROM misc_payables_hdr WHERE s_tran_no = '%1'"_s.arg(number)) == u"CL") {
            // The fault met a statement after the COMMIT (reading the document back): the
            // posting stands, once.
            EXPECT_EQ(payablesOf(number), 3);
            break;
        }
        ++failedBeforeCommit;
        EXPECT_EQ(stored(), before) << "nothing of the posting is written";
        expectBackAtOpen();

        sheet->ue_post_form();
        EXPECT_EQ(payablesOf(number), 3) << "the retry writes exactly one set";
        EXPECT_EQ(header(u"c_status"_s), u"CL"_s);
        EXPECT_EQ(books(), QStringList());
    }
    // The system number read and stored, the header and the three payables, the commit.
    EXPECT_GE(failedBeforeCommit, 6);
    EXPECT_EQ(books(), QStringList());
}

TEST_F(PayablesPosting, DeleteFormRemovesTheWholeUnpostedDocumentInOneGo)
{
    storeDocument(u"MPE0000011"_s, u"OP"_s, {{u"5010"_s, u"100"_s}, {u"5020"_s, u"50"_s}});
    storeDocument(u"MPE0000012"_s, u"OP"_s, {{u"5030"_s, u"25"_s}});
    exec({u"INSERT INTO misc_payables_pay_dtl (s_tran_no, c_pay_type, d_amount) VALUES"
          " ('MPE0000011', '1', 20), ('MPE0000011', '2', 130), ('MPE0000012', '1', 25)"_s,
          u"UPDATE transaction_parameter SET s_last_tran_no = 'MPE0000012' WHERE s_form_name = 'MPE'"_s});
    open();
    sheet->ue_retrieve(u"MPE0000011"_s);

    // No keeps it.
    user.prompter().answer(2);
    frame->ue_delete_form();
    EXPECT_EQ(user.prompter().asked().value(0).code, u"SYS0000008"_s);
    EXPECT_EQ(user.prompter().asked().value(0).extras, QStringList{u"this recod."_s});
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM misc_payables_dtl WHERE s_tran_no = 'MPE0000011'"_s), u"2"_s);

    // A failure at any of its statements deletes nothing and shows the document as stored;
    // once no statement fails, header, account lines and pay lines go, and a new document
    // follows.
    answerByCode();
    const QStringList before = stored();
    int failed = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        bool fired = false;
        {
            rt::testing::FaultInjection fault(sqlca, k);
            frame->ue_delete_form();
            fired = fault.fired();
        }
        EXPECT_FALSE(sqlca.inTransaction());
        // Once the document is gone the fault met a statement after the COMMIT, or none.
        if (!fired || value(u"SELECT COUNT(*) FROM misc_payables_hdr WHERE s_tran_no = 'MPE0000011'"_s) == u"0")
            break;
        ++failed;
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(header(u"s_tran_no"_s), u"MPE0000011"_s);
        EXPECT_EQ(sheet->dw_1->RowCount(), 2);
        EXPECT_EQ(sheet->dw_3->RowCount(), 2);
        ASSERT_LT(k, 50);
    }
    // The status read under the lock, the header, two pay lines and two account lines.
    EXPECT_GE(failed, 6);
    rt::Yield();
    EXPECT_EQ(rows(u"SELECT s_tran_no FROM misc_payables_hdr"_s), QStringList{u"MPE0000012"_s});
    EXPECT_EQ(rows(u"SELECT DISTINCT s_tran_no FROM misc_payables_dtl"_s), QStringList{u"MPE0000012"_s});
    EXPECT_EQ(rows(u"SELECT DISTINCT s_tran_no FROM misc_payables_pay_dtl"_s), QStringList{u"MPE0000012"_s});
    EXPECT_EQ(header(u"s_tran_no"_s), u"MPE0000013"_s);
    EXPECT_EQ(header(u"c_status"_s), u"OP"_s);
    EXPECT_EQ(sheet->dw_2->store().getItemStatus(1, 0), rt::RowStatus::New);

    // An untouched new document asks nothing and deletes nothing.
    const int asked = int(user.prompter().asked().size());
    frame->ue_delete_form();
    EXPECT_EQ(int(user.prompter().asked().size()), asked);
}

TEST_F(PayablesPosting, APostedDocumentIsNeverDeleted)
{
    storeDocument(u"MPE0000031"_s, u"CL"_s, {{u"5010"_s, u"100"_s}});
    storeDocument(u"MPE0000032"_s, u"OP"_s, {{u"5020"_s, u"50"_s}});
    open();
    sheet->ue_retrieve(u"MPE0000031"_s);
    sheet->ue_delete_form();
    EXPECT_EQ(askedCodes(), QStringList()) << "nothing is asked about a posted document";

    // Posted by another user after this form read it: nothing goes.
    sheet->ue_retrieve(u"MPE0000032"_s);
    exec({u"UPDATE misc_payables_hdr SET c_status = 'CL' WHERE s_tran_no = 'MPE0000032'"_s,
          u"INSERT INTO accounts_payable (s_system_tran_no, i_no, s_ref_tran_no, c_in_out, c_type, d_amount) "
          "VALUES ('SYS0000002', 1, 'MPE0000032', 'I', 'MPE', 50)"_s});
    const QStringList before = stored();
    user.prompter().answer(1);
    sheet->ue_delete_form();
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(header(u"compute_1"_s), u"CLOSED"_s) << "the form shows it as it is stored";
    EXPECT_FALSE(sqlca.inTransaction());
    EXPECT_EQ(books(), QStringList());
}

TEST_F(PayablesPosting, UnlockFormFreesTheLockWhoeverHoldsIt)
{
    exec({u"UPDATE transaction_parameter SET c_locked = 'Y', s_user_name = 'maria' WHERE s_form_name = 'MPE'"_s});
    user.prompter().answer(1);
    open();
    ASSERT_EQ(askedCodes(), QStringList{u"SYS0000014"_s});

    user.prompter().answer(1);
    frame->ue_unlock_form();
    EXPECT_EQ(askedCodes().last(), u"SYS0000015"_s);
    EXPECT_EQ(value(u"SELECT c_locked || '|' || s_user_name || '|' FROM transaction_parameter "
                    "WHERE s_form_name = 'MPE'"_s),
              u"N||"_s);
    // The form stays read-only until New Form looks again.
    EXPECT_EQ(sheet->dw_2->RowCount(), 0);
    frame->ue_new_form();
    rt::Yield();
    EXPECT_EQ(header(u"s_tran_no"_s), u"MPE0000001"_s);

    // With no row for the form code it is reported released all the same.
    exec({u"DELETE FROM transaction_parameter WHERE s_form_name = 'MPE'"_s});
    user.prompter().answer(1);
    sheet->ue_unlock_form();
    EXPECT_EQ(askedCodes().last(), u"SYS0000015"_s);

    // Never over other pending work: nothing is committed for it.
    ASSERT_EQ(sqlca.execute(u"INSERT INTO bank (s_bank_code, s_bank_name) VALUES ('B09', 'Pending')"_s), 0);
    user.prompter().answer(1);
    sheet->ue_unlock_form();
    EXPECT_EQ(askedCodes().last(), u"SYS0000001"_s);
    sqlca.rollback();
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM bank WHERE s_bank_code = 'B09'"_s), u"0"_s);
    EXPECT_EQ(user.problems(), QString());
}

} // namespace
} // namespace payablestest
