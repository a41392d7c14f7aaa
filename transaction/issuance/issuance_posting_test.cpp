// Posting an issuance through the form: the lines taken from their items' layers oldest first
// with one stock row per layer, the layers, stock on hand and the customer's balance lowered or
// raised in the one save that closes the document; a decline, a short line, a missing customer
// or a refused save leave nothing and the form open, and a retry posts exactly once. The books
// check runs after every posting.
#include "transaction/issuance/testing/issuance_test_fixture.h"

#include "posting/testing/busy_steps.h"
#include "services/nv_misc.h"
#include "testing/fault_injection.h"
#include "testing/held_table_lock.h"

namespace issuancetest {
namespace {

// Seeds cost layers, posts issuances through the form and compares the database before and after.
// layer() adds an incoming row, fill() or storeDocument() supplies the document, and ue_update()
// or ue_post_form() starts the posting. AnswersByCode answers boxes by code, keeps their order and
// lists apart those raised under the write lock. Snapshots from stored() show that a stopped
// posting left no rows, and postingControls() that nothing waits in memory for the next attempt.
// Expected figures start from a balance of 100 and stock of 14 nails, 5 bolts and 3 glue, unless a
// test changes them.
const QString kOutRows = u"SELECT s_system_tran_no, i_no, s_item_code, s_location_code, s_ref_tran_no, c_type, "
                         u"c_in_out, d_qty, d_remaining_qty, d_unit_cost, d_amount, s_ref_rcv_no, dt_expired_date "
                         u"FROM inventory WHERE c_in_out = 'O' ORDER BY s_system_tran_no"_s;
// Incoming rows are the cost layers, and d_remaining_qty is what a later issuance can still take
// from them.
const QString kLayers = u"SELECT s_system_tran_no, s_item_code, d_remaining_qty FROM inventory "
                        u"WHERE c_in_out = 'I' ORDER BY 1"_s;
const QString kStock = u"SELECT s_item_code, d_stock_on_hand FROM item_master ORDER BY 1"_s;

class IssuancePosting : public IssuanceFixture
{
protected:
    // The typed document saved through the form, and the posting the save leads into.
    void saveAndPost()
    {
        // The save queues the posting instead of running it, so the yield is what carries it out.
        // Tests that need a snapshot of the saved but unposted document make the two calls
        // themselves and take stored() in between.
        sheet->ue_update();
        rt::Yield();
    }
    bool unchangedOnScreen() const
    {
        // Header and lines are both looked at, because a status set for a closing save that was
        // then rolled back could otherwise remain marked as an edit and be offered for saving on
        // close.
        return sheet->dw_2->store().modifiedCount() == 0 && sheet->dw_1->store().modifiedCount() == 0;
    }
};

TEST_F(IssuancePosting, EachLayerTakenGetsItsOwnRowAtTheIssuedCostAndTheFiguresFollow)
{
    layer(u"SYS0000900"_s, u"NAIL"_s, u"2026-01-01"_s, u"4"_s, u"4"_s);
    // Received at another location, taken all the same; the row carries the issuance's location.
    layer(u"SYS0000901"_s, u"NAIL"_s, u"2026-01-05"_s, u"10"_s, u"10"_s, u"EAST"_s);
    layer(u"SYS0000902"_s, u"BOLT"_s, u"2026-01-02"_s, u"5"_s, u"5"_s);
    ASSERT_NE(open(), nullptr);
    // Nails at an issued cost of 3 (the layers cost 1.5); bolts at their selling price of 3.
    fill(u"C001"_s, {{u"NAIL"_s, u"10"_s, u"3"_s}, {u"BOLT"_s, u"2"_s}});
    // A code without an entry gets an answer that lets the form go on: SYS0000016, the posting
    // question, is not listed here and the posting proceeds. SYS0000035 follows a posting that
    // went through, so its presence in the record marks success.
    AnswersByCode answers({{u"SYS0000035"_s, 2}});
    saveAndPost();

    EXPECT_EQ(answers.asked,
              (QStringList{u"SYS0000013 Transaction No. ISS0000001"_s, u"SYS0000016"_s, u"SYS0000035"_s}));
    // A box raised while the write lock is held would keep other users waiting until someone
    // answers it, which is why this list has to stay empty.
    EXPECT_EQ(answers.askedUnderLock, QStringList());
    // The stored lines come back by item code: bolts first.
    EXPECT_EQ(rows(kOutRows), (QStringList{u"SYS0000001|1|BOLT|MAIN|ISS0000001|ISS|O|2|0|3|6|SYS0000902|null"_s,
                                           u"SYS0000002|2|NAIL|MAIN|ISS0000001|ISS|O|4|0|3|12|SYS0000900|null"_s,
                                           u"SYS0000003|3|NAIL|MAIN|ISS0000001|ISS|O|6|0|3|18|SYS0000901|null"_s}));
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM inventory o JOIN issuance_hdr h ON h.s_tran_no = o.s_ref_tran_no "
                    "WHERE o.c_in_out = 'O' AND o.dt_date = h.dt_date"_s),
              u"3"_s)
        << "the rows carry the document's date";
    EXPECT_EQ(rows(kLayers), (QStringList{u"SYS0000900|NAIL|0"_s, u"SYS0000901|NAIL|4"_s, u"SYS0000902|BOLT|3"_s}));
    // Stock falls by the line quantities: nails 14 - 10 = 4 and bolts 5 - 2 = 3, while glue was
    // not issued and keeps its 3.
    EXPECT_EQ(rows(kStock), (QStringList{u"BOLT|3"_s, u"GLUE|3"_s, u"NAIL|4"_s}));
    // The opening 100 rises by 30 for the nails and 6 for the bolts, the same 36 that the closing
    // save stores as the document total.
    EXPECT_EQ(value(u"SELECT d_balance FROM customer WHERE s_customer_code = 'C001'"_s), u"136"_s);
    EXPECT_EQ(value(u"SELECT c_status, d_total_amount FROM issuance_hdr"_s), u"CL|36"_s);
    // The nails keep their unit cost of 1.5 next to the typed issued cost of 3; the amount follows
    // the issued cost, 10 x 3 = 30.
    EXPECT_EQ(rows(u"SELECT s_item_code, d_qty, d_unit_cost, d_issued_cost, d_amount FROM issuance_dtl ORDER BY 1"_s),
              (QStringList{u"BOLT|2|2|3|6"_s, u"NAIL|10|1.5|3|30"_s}));
    EXPECT_EQ(books(), QStringList());

    EXPECT_EQ(header(u"compute_1"_s), u"CLOSED"_s);
    EXPECT_FALSE(sheet->uf_is_enabled());
    EXPECT_FALSE(sqlca.inTransaction());
    // Posting a posted document does nothing.
    const QStringList after = stored();
    sheet->ue_post_form();
    rt::Yield();
    EXPECT_EQ(stored(), after);
    EXPECT_EQ(answers.asked.size(), 3);
}

TEST_F(IssuancePosting, ShortLinesAreEachNamedAfterTheRollbackAndARetryPostsOnce)
{
    layer(u"SYS0000900"_s, u"NAIL"_s, u"2026-01-01"_s, u"4"_s, u"4"_s);
    layer(u"SYS0000902"_s, u"BOLT"_s, u"2026-01-02"_s, u"5"_s, u"5"_s);
    ASSERT_NE(open(), nullptr);
    // Nails: 5 asked, 4 open. Bolts: covered. Glue: no layer at all.
    fill(u"C001"_s, {{u"NAIL"_s, u"5"_s}, {u"BOLT"_s, u"2"_s}, {u"GLUE"_s, u"1"_s}});
    {
        AnswersByCode answers;
        sheet->ue_update();
        // Taken after the save but before the queued posting runs, so the later comparison
        // isolates what the posting itself did.
        const QStringList saved = stored();
        rt::Yield();
        // In the order of the stored lines: bolts, glue, nails.
        EXPECT_EQ(answers.asked, (QStringList{u"SYS0000013 Transaction No. ISS0000001"_s, u"SYS0000016"_s,
                                              u"SYS0000017 Wood glue"_s, u"SYS0000017 Nails 2in"_s}));
        EXPECT_EQ(answers.askedUnderLock, QStringList()) << "rolled back before the messages";
        EXPECT_EQ(stored(), saved) << "nothing of the posting is stored";
    }
    EXPECT_EQ(value(u"SELECT c_status FROM issuance_hdr"_s), u"OP"_s);
    EXPECT_EQ(header(u"c_status"_s), u"OP"_s);
    EXPECT_TRUE(unchangedOnScreen()) << "the status change is not an unsaved change";
    // The five counts are the rows left in the posting controls. Any left over would be written
    // again by the retry and take the stock twice.
    EXPECT_EQ(postingControls(), u"0 0 0 0 0"_s);
    EXPECT_TRUE(sheet->uf_is_enabled());
    EXPECT_EQ(books(), QStringList());

    // Stock arrives; the same document posts once.
    layer(u"SYS0000903"_s, u"NAIL"_s, u"2026-02-01"_s, u"6"_s, u"6"_s);
    layer(u"SYS0000904"_s, u"GLUE"_s, u"2026-02-01"_s, u"3"_s, u"3"_s);
    AnswersByCode answers({{u"SYS0000035"_s, 2}});
    sheet->ue_post_form();
    rt::Yield();
    EXPECT_EQ(answers.asked, (QStringList{u"SYS0000016"_s, u"SYS0000035"_s}));
    // The 5 nails now take the 4 left in the older layer and 1 of the 6 that arrived, so the first
    // attempt consumed nothing.
    EXPECT_EQ(rows(u"SELECT s_item_code, d_qty, s_ref_rcv_no FROM inventory WHERE c_in_out = 'O' "
                   "ORDER BY s_system_tran_no"_s),
              (QStringList{u"BOLT|2|SYS0000902"_s, u"GLUE|1|SYS0000904"_s, u"NAIL|4|SYS0000900"_s,
                           u"NAIL|1|SYS0000903"_s}));
    // layer() adds a cost layer without touching the stock on hand, so the nails go from 14 to 9
    // in spite of the 6 that arrived.
    EXPECT_EQ(rows(kStock), (QStringList{u"BOLT|3"_s, u"GLUE|2"_s, u"NAIL|9"_s}));
    // The amounts are 5 x 2.5 for nails, 2 x 3 for bolts and 1 x 6 for glue, 24.5 together, added
    // once to the opening 100.
    EXPECT_EQ(value(u"SELECT d_balance FROM customer WHERE s_customer_code = 'C001'"_s), u"124.5"_s);
    EXPECT_EQ(books(), QStringList());
}

// Another program holds the stock table past the wait (on the server a client of its own
// locks `inventory`; SQLite has only the whole file to lock) while a stored issuance is posted:
// the box says the busy cause first, that the document is saved and still open (never that
// nothing was saved), what to do, and the database's own words last; the header reads open
// while the box is up. Once the lock is gone the same document posts once.
TEST_F(IssuancePosting, APostingRefusedByALockOnTheStockTableSaysTheDocumentIsSavedAndOpen)
{
    layer(u"SYS0000900"_s, u"NAIL"_s, u"2026-01-01"_s, u"4"_s, u"4"_s);
    ASSERT_NE(open(), nullptr);
    fill(u"C001"_s, {{u"NAIL"_s, u"3"_s}});
    {
        // Declining the posting question leaves a saved, open document, so that the lock below
        // meets the posting alone and not the first save.
        AnswersByCode declined({{u"SYS0000016"_s, 2}});
        sheet->ue_update();
        rt::Yield();
    }
    const QStringList saved = stored();
    AnswersByCode answers({{u"SYS0000035"_s, 2}});
    QStringList shownAs;
    // The header is read while the box is up. Reading it after ue_post_form() returns would miss a
    // form that still showed CLOSED at the moment the user was told.
    answers.onAsk = [&](const rt::Question &q) {
        if (q.code == u"SYS0000001"_s)
            shownAs << header(u"compute_1"_s);
    };
    {
        // The lock lasts until the end of this block, so the second ue_post_form() further down
        // finds the table free.
        rt::testing::HeldTableLock held(db.path(), sqlca, u"inventory"_s);
        ASSERT_EQ(held.error(), QString());
        sheet->ue_post_form();
        rt::Yield();
    }
    const auto told = std::find_if(answers.questions.cbegin(), answers.questions.cend(),
                                   [](const rt::Question &q) { return q.code == u"SYS0000001"_s; });
    // Asserted because the iterator is dereferenced next; if the box never came, the message lists
    // what was asked instead.
    ASSERT_NE(told, answers.questions.cend()) << qPrintable(answers.asked.join(u','));
    EXPECT_EQ(posting::testing::busyMessageProblems(*told, true), QStringList()) << qPrintable(told->text);
    EXPECT_EQ(shownAs, QStringList{u"OPEN"_s});
    EXPECT_EQ(stored(), saved);
    EXPECT_EQ(header(u"c_status"_s), u"OP"_s);
    EXPECT_EQ(postingControls(), u"0 0 0 0 0"_s);
    EXPECT_FALSE(sqlca.inTransaction());

    sheet->ue_post_form();
    rt::Yield();
    EXPECT_EQ(value(u"SELECT c_status FROM issuance_hdr"_s), u"CL"_s);
    EXPECT_EQ(rows(kStock), (QStringList{u"BOLT|5"_s, u"GLUE|3"_s, u"NAIL|11"_s}));
    EXPECT_EQ(books(), QStringList());
}

TEST_F(IssuancePosting, ADeclineLeavesTheSavedDocumentOpenAndUnchanged)
{
    layer(u"SYS0000900"_s, u"NAIL"_s, u"2026-01-01"_s, u"4"_s, u"4"_s);
    ASSERT_NE(open(), nullptr);
    fill(u"C001"_s, {{u"NAIL"_s, u"3"_s}});
    // The answer for SYS0000035 must stay unused: a declined posting does not get as far as that
    // question.
    AnswersByCode answers({{u"SYS0000016"_s, 2}, {u"SYS0000035"_s, 2}});
    sheet->ue_update();
    const QStringList saved = stored();
    rt::Yield();
    EXPECT_EQ(answers.asked, (QStringList{u"SYS0000013 Transaction No. ISS0000001"_s, u"SYS0000016"_s}));
    EXPECT_EQ(stored(), saved);
    EXPECT_EQ(header(u"c_status"_s), u"OP"_s);
    EXPECT_TRUE(unchangedOnScreen());
    EXPECT_EQ(postingControls(), u"0 0 0 0 0"_s);
    EXPECT_FALSE(sqlca.inTransaction());
    EXPECT_EQ(books(), QStringList());

    // Closing asks nothing: the decline left no change behind.
    sheet->ue_close();
    rt::Yield();
    // The count is still the two boxes from before the close, so no question about unsaved changes
    // was added.
    EXPECT_EQ(answers.asked.size(), 2);
}

// Another program keeps the write lock past the wait at each step of a new issuance's save and
// posting in turn: the step is refused with the busy message and nothing is numbered without
// its counter; saving again posts the document once.
TEST_F(IssuancePosting, ABusyDatabaseAtAnyStepRefusesItAndTheRetryNumbersAndPostsOnce)
{
    // Each completed retry uses up a nail, so stock and layer are both raised to 40 to keep a
    // shortage from being mistaken for a refusal by the lock.
    exec({u"UPDATE item_master SET d_stock_on_hand = 40 WHERE s_item_code = 'NAIL'"_s});
    layer(u"SYS0000900"_s, u"NAIL"_s, u"2026-01-01"_s, u"40"_s, u"40"_s);
    AnswersByCode answers({{u"SYS0000035"_s, 2}});
    ASSERT_NE(open(), nullptr);
    const QStringList problems =
        posting::testing::busyAtEachStep(db, sqlca,
                                         {.code = u"ISS"_s,
                                          .table = u"issuance_hdr"_s,
                                          .column = u"s_tran_no"_s,
                                          .start =
                                              [&] {
                                                  // Every step begins with a fresh document, and the
                                                  // yield lets the new form settle before its fields
                                                  // are filled.
                                                  sheet->ue_new_form();
                                                  rt::Yield();
                                                  fill(u"C001"_s, {{u"NAIL"_s, u"1"_s}});
                                              },
                                          .save =
                                              [&] {
                                                  saveAndPost();
                                                  rt::Yield();
                                              },
                                          .done = posting::testing::postedOnScreen(*sheet->dw_2),
                                          .told =
                                              [&] {
                                                  QStringList codes;
                                                  // The recorded entries hold the code followed by its
                                                  // text, as in "SYS0000013 Transaction No.
                                                  // ISS0000001"; the part before the first space is
                                                  // the bare code.
                                                  for (const QString &asked : std::as_const(answers.asked))
                                                      codes << asked.section(u' ', 0, 0);
                                                  return codes;
                                              },
                                          .questions = [&] { return answers.questions; }});
    // Joined into one text so that a failure prints the problems of all the steps together.
    EXPECT_EQ(problems.join(u'\n'), QString());
    EXPECT_EQ(books(), QStringList());
    EXPECT_TRUE(answers.askedUnderLock.isEmpty()) << qPrintable(answers.askedUnderLock.join(u','));
}

TEST_F(IssuancePosting, F5OnANewDocumentSavesItFirstUnderAFinalRecordedNumber)
{
    layer(u"SYS0000900"_s, u"NAIL"_s, u"2026-01-01"_s, u"4"_s, u"4"_s);
    ASSERT_NE(open(), nullptr);
    fill(u"C001"_s, {{u"NAIL"_s, u"3"_s}});
    // Another clerk recorded numbers meanwhile: the proposed ISS0000001 is not final.
    exec({u"UPDATE transaction_parameter SET s_last_tran_no = 'ISS0000005' WHERE s_form_name = 'ISS'"_s});
    AnswersByCode answers({{u"SYS0000035"_s, 2}});
    sheet->dw_1->SetFocus();
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_F5);
    // The key map posts ue_post_form, so the first yield runs it and the second picks up whatever
    // that has queued in turn.
    rt::Yield();
    rt::Yield();
    // The counter stood at ISS0000005 when the save took its number, so the document becomes
    // ISS0000006 and not the ISS0000001 shown on screen at first.
    EXPECT_EQ(answers.asked,
              (QStringList{u"SYS0000013 Transaction No. ISS0000006"_s, u"SYS0000016"_s, u"SYS0000035"_s}));
    EXPECT_EQ(value(u"SELECT s_last_tran_no FROM transaction_parameter WHERE s_form_name = 'ISS'"_s), u"ISS0000006"_s);
    EXPECT_EQ(value(u"SELECT s_tran_no, c_status FROM issuance_hdr"_s), u"ISS0000006|CL"_s);
    // DISTINCT would return more than one number if some stock row had been filled with the
    // proposed number before the save replaced it.
    EXPECT_EQ(value(u"SELECT DISTINCT s_ref_tran_no FROM inventory WHERE c_in_out = 'O'"_s), u"ISS0000006"_s);
    EXPECT_EQ(books(), QStringList());
}

TEST_F(IssuancePosting, AQuantityStillBeingTypedIsSavedBeforeItIsPosted)
{
    layer(u"SYS0000900"_s, u"NAIL"_s, u"2026-01-01"_s, u"20"_s, u"20"_s);
    storeDocument(u"ISS0000005"_s, u"OP"_s, u"C001"_s, {{u"NAIL"_s, u"10"_s, u"2.5"_s}});
    ASSERT_NE(open(), nullptr);
    sheet->ue_retrieve(u"ISS0000005"_s);
    sheet->dw_1->SetFocus();
    sheet->dw_1->SetRow(1);
    sheet->dw_1->SetColumn(u"d_qty"_s);
    // The typed 12 is still in the edit field when F5 is pressed; no move to another field has
    // accepted it yet, and the stored quantity is 10.
    rt::testing::typeText(*sheet->dw_1, u"12"_s);
    AnswersByCode answers({{u"SYS0000035"_s, 2}});
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_F5);
    rt::Yield();
    rt::Yield();
    EXPECT_EQ(answers.asked, (QStringList{u"SYS0000016"_s, u"SYS0000035"_s}));
    // Line, stock rows and header have to agree on 12 x 2.5 = 30. Posting the stored 10 would have
    // given 25.
    EXPECT_EQ(value(u"SELECT d_qty, d_amount FROM issuance_dtl"_s), u"12|30"_s);
    EXPECT_EQ(value(u"SELECT SUM(d_qty), SUM(d_amount) FROM inventory WHERE c_in_out = 'O'"_s), u"12|30"_s);
    EXPECT_EQ(value(u"SELECT c_status, d_total_amount FROM issuance_hdr"_s), u"CL|30"_s);
    EXPECT_EQ(books(), QStringList());
}

TEST_F(IssuancePosting, TheBalanceRisesByTheLinesAsTheyAreWhenPosted)
{
    layer(u"SYS0000900"_s, u"NAIL"_s, u"2026-01-01"_s, u"10"_s, u"10"_s);
    storeDocument(u"ISS0000005"_s, u"OP"_s, u"C001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
    // A stored total that disagrees with its lines, 999 against 4 x 2.5 = 10, tells apart a
    // balance raised by the header's figure from one raised by the lines.
    exec({u"UPDATE issuance_hdr SET d_total_amount = 999"_s});
    ASSERT_NE(open(), nullptr);
    sheet->ue_retrieve(u"ISS0000005"_s);
    // Shown as its lines figure it, whatever was stored: F5 saves that first, then posts.
    EXPECT_EQ(sheet->dw_2->GetItemDecimal(1, u"d_total_amount"_s).toDecimal().toString(), u"10"_s);
    AnswersByCode answers({{u"SYS0000035"_s, 2}});
    sheet->ue_post_form();
    rt::Yield();
    EXPECT_EQ(value(u"SELECT d_balance FROM customer WHERE s_customer_code = 'C001'"_s), u"110"_s);
    EXPECT_EQ(value(u"SELECT c_status, d_total_amount FROM issuance_hdr"_s), u"CL|10"_s);
    EXPECT_EQ(books(), QStringList());
}

// A posting that would take the customer's balance past the largest amount kept is refused as
// an amount is, saying so, with nothing of it stored.
TEST_F(IssuancePosting, ABalancePastTheLargestAmountKeptRefusesThePosting)
{
    layer(u"SYS0000900"_s, u"NAIL"_s, u"2026-01-01"_s, u"10"_s, u"10"_s);
    storeDocument(u"ISS0000005"_s, u"OP"_s, u"C001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
    exec({u"UPDATE customer SET d_balance = 99999999999.9999 WHERE s_customer_code = 'C001'"_s});
    openBooks();
    ASSERT_NE(open(), nullptr);
    sheet->ue_retrieve(u"ISS0000005"_s);
    const QStringList before = stored();
    AnswersByCode answers;
    sheet->ue_post_form();
    // Asserted because the second entry is read by index: the posting question comes first, then
    // the refusal.
    ASSERT_EQ(answers.questions.size(), 2);
    EXPECT_EQ(answers.questions[1].code, u"SYS0000001"_s);
    const QString shown = answers.questions[1].text;
    // The cause has to open the message, with the detail after it. The figure quoted is
    // 99,999,999,999.9999 plus the document's 10.
    EXPECT_TRUE(shown.startsWith(nv_misc::failure_cause(rt::Transaction::FigureTooLargeCode))) << qPrintable(shown);
    EXPECT_TRUE(shown.contains(u"The balance of customer C001 would be 100,000,000,009.9999, larger than the "
                               u"largest amount kept, 99,999,999,999.9999."_s))
        << qPrintable(shown);
    EXPECT_EQ(answers.askedUnderLock, QStringList());
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(header(u"c_status"_s), u"OP"_s);
    EXPECT_EQ(postingControls(), u"0 0 0 0 0"_s);
    EXPECT_EQ(books(), QStringList());
}

TEST_F(IssuancePosting, AMissingCustomerRowFailsThePostingWithAMessage)
{
    layer(u"SYS0000900"_s, u"NAIL"_s, u"2026-01-01"_s, u"10"_s, u"10"_s);
    // No customer row has the code GONE. The balance is updated before the lines are allocated, so
    // the posting stops at its first step.
    storeDocument(u"ISS0000005"_s, u"OP"_s, u"GONE"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
    ASSERT_NE(open(), nullptr);
    sheet->ue_retrieve(u"ISS0000005"_s);
    const QStringList before = stored();
    AnswersByCode answers;
    sheet->ue_post_form();
    ASSERT_EQ(answers.asked.size(), 2);
    EXPECT_TRUE(answers.asked[1].startsWith(u"SYS0000001 customer has no row"_s)) << qPrintable(answers.asked[1]);
    EXPECT_EQ(answers.askedUnderLock, QStringList());
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(header(u"c_status"_s), u"OP"_s);
    EXPECT_EQ(postingControls(), u"0 0 0 0 0"_s);
    EXPECT_EQ(books(), QStringList());
}

TEST_F(IssuancePosting, AFailureAtAnyStatementLeavesNothingAndTheFormOpenAndARetryPostsOnce)
{
    layer(u"SYS0000900"_s, u"NAIL"_s, u"2026-01-01"_s, u"4"_s, u"4"_s);
    layer(u"SYS0000901"_s, u"NAIL"_s, u"2026-01-05"_s, u"10"_s, u"10"_s);
    layer(u"SYS0000902"_s, u"BOLT"_s, u"2026-01-02"_s, u"5"_s, u"5"_s);
    storeDocument(u"ISS0000005"_s, u"OP"_s, u"C001"_s, {{u"NAIL"_s, u"10"_s, u"3"_s}, {u"BOLT"_s, u"2"_s, u"3"_s}});
    ASSERT_NE(open(), nullptr);
    sheet->ue_retrieve(u"ISS0000005"_s);
    const QStringList before = stored();

    int k = 1;
    // Each round makes the k-th statement of a posting fail, with k growing by one, until the
    // stored data changes; that round has got through. The loop has no other normal end, hence the
    // limit of 200.
    for (;; ++k) {
        SCOPED_TRACE(k);
        AnswersByCode answers({{u"SYS0000035"_s, 2}});
        bool fired = false;
        {
            // Kept in a block of its own so that the injected failure is gone before the checks
            // below run their statements; fired() has to be read while the object still exists.
            rt::testing::FaultInjection fault(sqlca, k);
            sheet->ue_post_form();
            fired = fault.fired();
        }
        rt::Yield();
        EXPECT_FALSE(sqlca.inTransaction()) << "nothing stays pending";
        EXPECT_EQ(answers.askedUnderLock, QStringList()) << "no message waits with the write lock held";
        if (stored() != before)
            break; // posted: the failure, if any, came after the commit
        // Unchanged data without an injected failure would mean that something else stopped the
        // posting, and raising k further would not help.
        ASSERT_TRUE(fired) << "with no failure injected the posting goes through";
        EXPECT_EQ(header(u"c_status"_s), u"OP"_s);
        EXPECT_EQ(postingControls(), u"0 0 0 0 0"_s);
        EXPECT_EQ(sheet->dw_2->store().modifiedCount(), 0);
        ASSERT_LT(k, 200) << "the posting never got through";
    }
    // Guards against a loop that ends too early, for example a first round that posts because no
    // failure reached it.
    EXPECT_GT(k, 10) << "every statement of the posting was failed once";
    // Three rows, 10 + 2 = 12 pieces and 30 + 6 = 36 in amount are one posting's worth, so the
    // failed rounds before it added nothing.
    EXPECT_EQ(value(u"SELECT COUNT(*), SUM(d_qty), SUM(d_amount) FROM inventory WHERE c_in_out = 'O'"_s), u"3|12|36"_s);
    EXPECT_EQ(rows(kLayers), (QStringList{u"SYS0000900|NAIL|0"_s, u"SYS0000901|NAIL|4"_s, u"SYS0000902|BOLT|3"_s}));
    EXPECT_EQ(rows(kStock), (QStringList{u"BOLT|3"_s, u"GLUE|3"_s, u"NAIL|4"_s}));
    EXPECT_EQ(value(u"SELECT d_balance FROM customer WHERE s_customer_code = 'C001'"_s), u"136"_s);
    EXPECT_EQ(books(), QStringList());
}

TEST_F(IssuancePosting, ADocumentIsPostedOnceFromTwoSheets)
{
    layer(u"SYS0000900"_s, u"NAIL"_s, u"2026-01-01"_s, u"10"_s, u"10"_s);
    storeDocument(u"ISS0000005"_s, u"OP"_s, u"C001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
    ASSERT_NE(open(), nullptr);
    QPointer<w_issuance_entry> first = sheet;
    QPointer<w_issuance_entry> second = openSheet<w_issuance_entry>(u"w_issuance_entry"_s);
    ASSERT_NE(second, nullptr);
    rt::Yield();
    first->ue_retrieve(u"ISS0000005"_s);
    // Both sheets load the document while it is open, so the second holds a copy that still reads
    // OP after the first has posted.
    second->ue_retrieve(u"ISS0000005"_s);

    AnswersByCode answers({{u"SYS0000035"_s, 2}});
    first->ue_post_form();
    const QStringList posted = stored();
    second->ue_post_form();
    EXPECT_EQ(stored(), posted) << "the second posting wrote nothing";
    EXPECT_EQ(text(*second->dw_2, 1, u"c_status"_s), u"CL"_s) << "the second sheet shows the document as stored";
    EXPECT_FALSE(second->uf_is_enabled());
    // The first sheet asks SYS0000016 and SYS0000035, the second SYS0000016 and then the refusal,
    // which is therefore entry 3 counting from 0.
    EXPECT_EQ(answers.asked.size(), 4) << qPrintable(answers.asked.join(u", "_s));
    EXPECT_EQ(answers.asked.value(3).left(10), u"SYS0000010"_s) << "the refused save says so";
    EXPECT_EQ(answers.askedUnderLock, QStringList());
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM inventory WHERE c_in_out = 'O'"_s), u"1"_s);
    // The balance rises by 4 x 2.5 = 10 once; a second posting would have made it 120.
    EXPECT_EQ(value(u"SELECT d_balance FROM customer WHERE s_customer_code = 'C001'"_s), u"110"_s);
    EXPECT_EQ(books(), QStringList());
}

TEST_F(IssuancePosting, ADocumentAnotherClerkChangedIsNotPostedFromTheStaleCopy)
{
    layer(u"SYS0000900"_s, u"NAIL"_s, u"2026-01-01"_s, u"10"_s, u"10"_s);
    storeDocument(u"ISS0000005"_s, u"OP"_s, u"C001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
    ASSERT_NE(open(), nullptr);
    sheet->ue_retrieve(u"ISS0000005"_s);
    // Another clerk saves the same document with a quantity of 6.
    exec({u"UPDATE issuance_dtl SET d_qty = 6, d_amount = 15"_s, u"UPDATE issuance_hdr SET d_total_amount = 15"_s});

    AnswersByCode answers({{u"SYS0000035"_s, 2}});
    // The sheet still holds a quantity of 4. The posting is refused and the stored document
    // reloaded, so the user sees the 6 before deciding again.
    sheet->ue_post_form();
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM inventory WHERE c_in_out = 'O'"_s), u"0"_s);
    EXPECT_EQ(line(1, u"d_qty"_s), u"6"_s) << "the stored document is shown again";
    EXPECT_EQ(header(u"c_status"_s), u"OP"_s);

    // The second call works on the reloaded copy and posts 6 x 2.5 = 15, which takes the balance
    // from 100 to 115.
    sheet->ue_post_form();
    EXPECT_EQ(value(u"SELECT SUM(d_qty), SUM(d_amount) FROM inventory WHERE c_in_out = 'O'"_s), u"6|15"_s);
    EXPECT_EQ(value(u"SELECT d_balance FROM customer WHERE s_customer_code = 'C001'"_s), u"115"_s);
    EXPECT_EQ(books(), QStringList());
}

} // namespace
} // namespace issuancetest
