// The service sale form as the time-tracking form uses it: the sale made out of one time
// entry, finished by the user with F2 or by itself while all entries are saved, and the result
// it closes with (1 only for a sale stored posted). Also its retrieval, header keys and the
// line text of an entry's times.
#include "transaction/service_sales/testing/service_sales_test_fixture.h"

#include "db/transaction.h"
#include "services/app_globals.h"
#include "ui/text_controls.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using service_sales::testing::ServiceSaleFixture;

// Adds nothing to the shared fixture. A suite name of its own keeps these tests apart from
// TimeEntrySoldOnce, which is built on the same fixture but takes parameters.
class ServiceSaleForm : public ServiceSaleFixture
{
};

// No callback is handed to sell here: ue_new_form triggers ue_update itself, the saved open sale
// posts ue_post_form, and a posted sale posts ue_close. If any link of that chain broke, the form
// would stay open or close with 0.
TEST_F(ServiceSaleForm, SaveAllModeSavesPostsAndClosesWithOneWithoutAWord)
{
    // Must be set before the form opens, because ue_new_form reads it as its last step.
    g_i_post_all = 1;
    const double result = sell(entry());

    EXPECT_EQ(result, 1.0);
    // ue_update leaves out the saved-number message in this mode, so even SYS0000013 must not
    // appear.
    EXPECT_TRUE(askedCodes().isEmpty()) << qPrintable(askedCodes().join(u','));
    EXPECT_TRUE(user.modal().leftOpen().isEmpty()) << "the form closed itself";
    // The amount text "250" of the entry becomes both cash and total, the date is the one handed
    // over, and the customer and location come from settings.
    EXPECT_EQ(rows(u"SELECT s_tran_no, dt_date, s_customer_code, s_location_code, d_cash_payment, d_total_amount,"
                   " s_prepared_by, c_status FROM sales_entry_hdr"_s),
              u"SAL0000001|2024-03-04 00:00:00|WALKIN|MAIN|250|250|Admin|CL"_s);
    EXPECT_EQ(rows(u"SELECT s_tran_no, c_sale_type, s_product_code, s_description, d_amount FROM sales_entry_dtl"_s),
              u"SAL0000001|2|SCAN|Scanning 09:05 - 14:30|250"_s);
    EXPECT_EQ(rows(u"SELECT s_ref_tran_no, s_customer_code, dt_date, c_in_out, c_type, d_amount, s_ref_sales_no"
                   " FROM accounts_receivables ORDER BY i_no"_s),
              u"SAL0000001|WALKIN|2024-03-04 00:00:00|I|AR1|250|SAL0000001, "
              u"SAL0000001|WALKIN|2024-03-04 00:00:00|O|CA1|250|SAL0000001"_s)
        << "the receivable pair and nothing else for a service line";
    EXPECT_EQ(scalar(u"SELECT count(*) FROM inventory"_s), u"0"_s);
    EXPECT_FALSE(sqlca.inTransaction());
    EXPECT_EQ(books(), QStringList());
}

// The callback runs while the form is open with its sale made out but not saved, so what it reads
// there is the form's state and not the stored sale. The prompt and the focused column are copied
// out to be checked after the form has closed.
TEST_F(ServiceSaleForm, TheUserFinishesTheSaleWithF2)
{
    QString prompt;
    QString focused;
    const double result = sell(entry(), [&](w_sales_services_entry &f) {
        prompt = f.st_1->Text();
        focused = f.dw_2->GetColumnName();
        EXPECT_EQ(header("s_tran_no"), u"SAL0000001"_s);
        EXPECT_EQ(header("s_customer_name"), u"Walk-in"_s) << "the walk-in customer's, from its master row";
        EXPECT_EQ(headerDecimal("d_cash_payment"), u"250.00"_s);
        // Cash and total were both filled with 250, so there is no change to give.
        EXPECT_EQ(headerDecimal("f_change"), u"0.00"_s);
        EXPECT_EQ(line(1, "s_services"), u"Scanning 09:05 - 14:30"_s);
        EXPECT_EQ(line(1, "c_sale_type"), u"2"_s);
        EXPECT_EQ(f.dw_1->RowCount(), 1);
        press(*f.dw_2, Qt::Key_F2);
    });

    EXPECT_EQ(prompt, w_sales_services_entry::PromptFinish);
    EXPECT_EQ(focused, u"d_cash_payment"_s);
    EXPECT_EQ(result, 1.0);
    EXPECT_TRUE(user.modal().leftOpen().isEmpty());
    // The save names the number, once: the posting's own save does not name it again.
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000013"_s}));
    EXPECT_EQ(user.prompter().asked().at(0).extras, (QStringList{u"Transaction No."_s, u"SAL0000001"_s}));
    EXPECT_EQ(rows(u"SELECT c_status, d_cash_payment, d_total_amount FROM sales_entry_hdr"_s), u"CL|250|250"_s);
    // A posting writes two rows, one AR1 and one CA1; a second posting of the same sale would make
    // this 4.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM accounts_receivables"_s), u"2"_s) << "posted once";
    EXPECT_EQ(books(), QStringList());
}

// A line added to the service's sells an item picked from its list as the counter sale does.
TEST_F(ServiceSaleForm, AnItemTheListOffersIsTakenOnANewLine)
{
    sell(entry(), [&](w_sales_services_entry &f) {
        rt::triggerEvent(&f, "ue_insert");
        // Lets events that the insert has posted run before the rows are counted.
        rt::Yield();
        // An ASSERT that fails in here leaves only the callback, not the test; the checks after
        // sell still run.
        ASSERT_EQ(f.dw_1->RowCount(), 2);
        // The type decides which column shows the line's text: "1" uses s_display_description and
        // "2" uses s_services. It is set first, so that the line is an item line when the item is
        // picked.
        f.dw_1->SetItem(2, u"c_sale_type"_s, u"1"_s);
        f.dw_1->SetFocus();
        f.dw_1->SetRow(2);
        ASSERT_EQ(f.dw_1->SetColumn(u"s_display_description"_s), 1);
        sellItem(u"anchor"_s);
        EXPECT_EQ(line(2, "s_product_code"), u"I3"_s);
        EXPECT_EQ(line(2, "s_description"), u"Anchor Bolt"_s);
    });
    EXPECT_TRUE(askedCodes().isEmpty()) << qPrintable(askedCodes().join(u','));
}

// The lines keep the sales form's key handling, which already passes F2 on, while the header has
// its own. This guards against one key press being handled by both.
TEST_F(ServiceSaleForm, F2InTheLinesSavesAndPostsOnce)
{
    const double result = sell(entry(), [&](w_sales_services_entry &f) {
        f.dw_1->SetFocus();
        press(*f.dw_1, Qt::Key_F2);
    });
    EXPECT_EQ(result, 1.0);
    EXPECT_EQ(askedCodes().count(u"SYS0000013"_s), 1);
    // Counted by type, so a sale posted twice would read AR1|2, CA1|2.
    EXPECT_EQ(rows(u"SELECT c_type, count(*) FROM accounts_receivables GROUP BY c_type ORDER BY 1"_s),
              u"AR1|1, CA1|1"_s);
    EXPECT_EQ(books(), QStringList());
}

// A service line's quantity cleared, or typed as 0, is no sale of the service: F2 names it and
// stores nothing, on the sale made out from the entry as on one saved before.
TEST_F(ServiceSaleForm, AServiceLineWhoseQtyIsClearedOrZeroIsRefusedNamingIt)
{
    // A second sale, stored open with a sound service line (quantity 1, amount 8), for the rounds
    // that retrieve a sale instead of using the one made out from the entry.
    exec({u"INSERT INTO sales_entry_hdr (s_tran_no, s_customer_code, d_cash_payment, d_total_amount, c_status)"
          " VALUES ('SAL0000040', 'C1', 8, 8, 'OP')"_s,
          u"INSERT INTO sales_entry_dtl (s_tran_no, c_sale_type, s_product_code, s_description, d_qty, d_amount)"
          " VALUES ('SAL0000040', '2', 'S1', 'Delivery 10:00 - 11:00', 1, 8)"_s});
    // Reads each sale's number, status, quantity and amount into one text, so a single comparison
    // shows both a changed line and a newly stored sale.
    const auto stored = [this] {
        return rows(u"SELECT h.s_tran_no, h.c_status, d.d_qty, d.d_amount FROM sales_entry_hdr h"
                    " JOIN sales_entry_dtl d ON d.s_tran_no = h.s_tran_no ORDER BY h.s_tran_no"_s);
    };
    const QString before = stored();
    // Four rounds on one database: cleared and 0, each on the new sale and on the stored one.
    // Nothing is reset between them, which works because a refused F2 stores nothing.
    for (const QString &typed : {QString(), u"0"_s}) {
        for (const QString &saved : {QString(), u"SAL0000040"_s}) {
            SCOPED_TRACE((saved.isEmpty() ? "made out from the entry, " : "saved before, ")
                         + std::string(typed.isEmpty() ? "cleared" : "0"));
            // The list of messages grows over all rounds; this marks where the current round's
            // begin.
            const qsizetype asked = askedCodes().size();
            QString caret;
            const double result = sell(entry(), [&](w_sales_services_entry &f) {
                // Replaces the sale made out from the entry with the stored one, in the same form.
                if (!saved.isEmpty())
                    f.ue_retrieve(saved);
                ASSERT_EQ(line(1, "c_sale_type"), u"2"_s);
                f.dw_1->SetFocus();
                f.dw_1->SetRow(1);
                ASSERT_EQ(f.dw_1->SetColumn(u"d_qty"_s), 1);
                typeIn(*f.dw_1, typed);
                // An empty text has no key to type, so the cleared case needs a Backspace to empty
                // the field.
                if (typed.isEmpty())
                    rt::testing::pressKey(*f.dw_1, Qt::Key_Backspace);
                // The answer is set before the key is pressed, because the refusal comes up while
                // the press is being handled.
                user.prompter().answer(1);
                press(*f.dw_1, Qt::Key_F2);
                // Read inside the callback, while the form still exists: a refused save must leave
                // the caret on the field at fault.
                caret = f.dw_1->GetColumnName();
            });
            EXPECT_EQ(result, 0.0);
            // Exactly one message per round, so the saved-number message cannot have followed the
            // refusal.
            ASSERT_EQ(askedCodes().mid(asked), QStringList{u"SYS0000011"_s});
            EXPECT_EQ(user.prompter().asked().last().extras, QStringList{u"Qty"_s});
            EXPECT_EQ(caret, u"d_qty"_s);
            EXPECT_EQ(stored(), before);
        }
    }
    EXPECT_EQ(scalar(u"SELECT count(*) FROM accounts_receivables"_s), u"0"_s);
    EXPECT_FALSE(sqlca.inTransaction());
}

// Text typed into the service line's description that names no service of the list is refused
// at every F2, never taken as the list's first service: the sale keeps the entry's service and
// amount, or is not posted at all.
TEST_F(ServiceSaleForm, ADescriptionThatNamesNoServiceIsRefusedAtEverySave)
{
    QStringList held;
    const double result = sell(entry(u"TTE0000002"_s, u"60"_s), [&](w_sales_services_entry &f) {
        f.dw_1->SetFocus();
        f.dw_1->SetRow(1);
        ASSERT_EQ(f.dw_1->SetColumn(u"s_services"_s), 1);
        // Moves the caret behind the text, so the typed character is appended: "Scanning 00:00 -
        // 01:15" becomes "Scanning 00:00 - 01:150", which is no service's text.
        rt::testing::pressKey(*f.dw_1, Qt::Key_End);
        typeIn(*f.dw_1, u"0"_s);
        // Saved twice because the first refusal must not settle the text: if it then counted as
        // accepted, the second F2 would go through.
        for (int save = 1; save <= 2; ++save) {
            user.prompter().answer(1);
            press(*f.dw_1, Qt::Key_F2);
            held << line(1, "s_product_code") + u' ' + f.dw_1->GetItemDecimal(1, u"d_amount"_s).toDecimal().toString(2);
        }
        // Answer 2 declines the question whether to save, so closing stores nothing either.
        user.prompter().answer(2);
        f.Close();
    });
    EXPECT_EQ(result, 0.0);
    // Only the first two messages are compared, since closing the changed sale can add its own
    // question after them.
    EXPECT_EQ(askedCodes().mid(0, 2), (QStringList{u"SYS0000007"_s, u"SYS0000007"_s})) << "refused at each F2";
    EXPECT_EQ(held, (QStringList{u"SCAN 60.00"_s, u"SCAN 60.00"_s}));
    EXPECT_EQ(scalar(u"SELECT count(*) FROM sales_entry_hdr"_s), u"0"_s);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM accounts_receivables"_s), u"0"_s);
}

TEST_F(ServiceSaleForm, ClosingTheUnsavedSaleReportsZero)
{
    struct Case
    {
        int answer;
        const char *stored;
    };
    // Answer 2 drops the sale and answer 1 saves it without posting. Both report 0, as uf_result
    // counts only a sale stored "CL". The order matters: the second case leaves SAL0000001 stored,
    // so run first it would spoil the check for an empty table.
    for (const Case c : {Case{2, ""}, Case{1, "SAL0000001|OP"}}) {
        SCOPED_TRACE(c.answer);
        const qsizetype before = askedCodes().size();
        user.prompter().answer(c.answer);
        const double result = sell(entry(), [](w_sales_services_entry &f) { f.Close(); });
        EXPECT_EQ(result, 0.0);
        EXPECT_EQ(askedCodes().mid(before), QStringList{u"SYS0000002"_s});
        EXPECT_EQ(rows(u"SELECT s_tran_no, c_status FROM sales_entry_hdr"_s), QString::fromLatin1(c.stored));
        EXPECT_EQ(scalar(u"SELECT count(*) FROM accounts_receivables"_s), u"0"_s);
        EXPECT_TRUE(user.modal().leftOpen().isEmpty());
    }
}

TEST_F(ServiceSaleForm, AnotherUsersNumberLockLeavesTheFormEmptyAndReportsZero)
{
    // Written as an insert or update, so the lock is bob's whether or not a row for SAL exists
    // already.
    exec({u"INSERT INTO transaction_parameter (s_form_name, s_last_tran_no, c_locked, s_user_name)"
          " VALUES ('SAL', NULL, 'Y', 'bob')"
          " ON CONFLICT (s_form_name) DO UPDATE SET s_last_tran_no = excluded.s_last_tran_no,"
          " c_locked = excluded.c_locked, s_user_name = excluded.s_user_name"_s});
    // Starts at -1 to tell a callback that never ran from a form without a header row, which gives
    // 0.
    int headerRows = -1;
    // Even in this mode nothing is saved: ue_new_form returns at the lock, before it inserts a row
    // or reaches its ue_update.
    g_i_post_all = 1;
    const double result = sell(entry(), [&](w_sales_services_entry &f) { headerRows = f.dw_2->RowCount(); });
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000014"_s});
    EXPECT_EQ(user.prompter().asked().at(0).extras, QStringList{u"bob"_s});
    EXPECT_EQ(headerRows, 0);
    EXPECT_EQ(result, 0.0) << "no sale, so nothing for the time entry to close";
    EXPECT_EQ(scalar(u"SELECT count(*) FROM sales_entry_hdr"_s), u"0"_s);
}

TEST_F(ServiceSaleForm, TheLineTextReadsTheEntrysTimes)
{
    struct Case
    {
        const char *entry;
        const char *service;
        const char *text;
    };
    exec({u"INSERT INTO service_time_tracking_entry (s_tran_no, s_service_code, dt_time_in, dt_time_out)"
          " VALUES ('TTE0000003', 'SCAN', '2024-03-04 08:00:00', NULL)"_s});
    // The text is the description, a space, the time in, " - " and the time out. Without a service
    // the description is empty and its space stays in front; without an entry both times keep
    // their 00:00 start value; with one time missing the whole text is null, read back as
    // "<null>".
    const Case cases[] = {
        {"TTE0000001", "SCAN", "Scanning 09:05 - 14:30"},
        {"TTE0000002", "SCAN", "Scanning 00:00 - 01:15"}, // midnight
        {"TTE0000099", "SCAN", "Scanning 00:00 - 00:00"}, // no such entry
        {"TTE0000001", "NONE", " 09:05 - 14:30"},         // no such service
        {"TTE0000003", "SCAN", "<null>"},                 // never timed out
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        // Declared inside the loop, so a callback that did not run leaves an empty text, which
        // matches no case.
        QString text;
        sell(entry(QString::fromLatin1(c.entry), u"60"_s, QString::fromLatin1(c.service)),
             [&](w_sales_services_entry &) { text = line(1, "s_services"); });
        EXPECT_EQ(text, QString::fromLatin1(c.text));
    }
}

TEST_F(ServiceSaleForm, RetrievalFillsTheDisplayColumnsAndIgnoresNothingFound)
{
    // One item line and one service line, because ue_retrieve copies the stored description to a
    // different display column for each.
    exec(
        {u"INSERT INTO sales_entry_hdr (s_tran_no, s_customer_code, d_cash_payment, d_total_amount, c_status)"
         " VALUES ('SAL0000040', 'C1', 10, 10, 'OP')"_s,
         u"INSERT INTO sales_entry_dtl (s_tran_no, c_sale_type, s_product_code, s_description, d_qty, d_amount)"
         " VALUES ('SAL0000040', '1', 'I3', 'Anchor Bolt', 2, 2), ('SAL0000040', '2', 'S1', 'Delivery 10:00 - 11:00', 1, 8)"_s});
    sell(entry(), [&](w_sales_services_entry &f) {
        EXPECT_EQ(f.dw_2->Describe(u"t_prepared_by.text"_s), u"Prepared By:"_s) << "the new sale's caption";
        // A null, an empty and an all-blank number are each turned away before any retrieval, so
        // the sale made out from the entry stays on the form.
        for (const QString &blank : {QString(), u""_s, u"   "_s}) {
            f.ue_retrieve(blank);
            EXPECT_EQ(header("s_tran_no"), u"SAL0000001"_s) << qPrintable(blank);
            EXPECT_EQ(line(1, "s_services"), u"Scanning 09:05 - 14:30"_s);
        }
        // The header is retrieved first and comes back empty; ue_retrieve then returns before it
        // touches the lines. uf_result has to cope with that missing header.
        f.ue_retrieve(u"SAL0000099"_s);
        EXPECT_EQ(f.dw_2->RowCount(), 0) << "no such sale";
        EXPECT_EQ(line(1, "s_services"), u"Scanning 09:05 - 14:30"_s) << "the lines are left as they were";
        EXPECT_EQ(f.uf_result(), 0);
        f.ue_retrieve(u"SAL0000040"_s);
        EXPECT_EQ(header("s_customer_name"), u"Ana Reyes"_s);
        ASSERT_EQ(f.dw_1->RowCount(), 2);
        // The order of the retrieved lines is not relied on: the item line is found by its type,
        // and 3 - product gives the other row, 2 for 1 and 1 for 2.
        const int product = f.dw_1->GetItemString(1, u"c_sale_type"_s).toString() == u"1" ? 1 : 2;
        EXPECT_EQ(line(product, "s_display_description"), u"Anchor Bolt"_s);
        EXPECT_EQ(line(3 - product, "s_services"), u"Delivery 10:00 - 11:00"_s);
        // ue_retrieve sets each filled display column back to unmodified. Otherwise closing a sale
        // that was only looked at would ask whether to save it.
        EXPECT_EQ(f.dw_1->store().modifiedCount(), 0) << "filling the display columns is no change";
        EXPECT_EQ(f.dw_2->Describe(u"d_cash_payment.protect"_s), u"0"_s) << "retrieval changes no editability";
        EXPECT_EQ(f.dw_2->Describe(u"t_prepared_by.text"_s), u"Prepared By:"_s) << "the preparer keeps its caption";
        f.Close();
    });
    EXPECT_TRUE(askedCodes().isEmpty());
}

TEST_F(ServiceSaleForm, TheHeaderLeavesPostCashAndNewFormAlone)
{
    sell(entry(), [&](w_sales_services_entry &f) {
        // The header's key handler has no case for these three keys, so each must leave the prompt
        // and the sale as they are.
        for (Qt::Key key : {Qt::Key_F5, Qt::Key_F8, Qt::Key_F3})
            press(*f.dw_2, key);
        EXPECT_EQ(f.st_1->Text(), w_sales_services_entry::PromptFinish);
        EXPECT_EQ(header("s_tran_no"), u"SAL0000001"_s);
        f.dw_1->SetFocus();
        // In the lines the sales form's own keys apply. A second ue_new_form stops at m_built,
        // before it would reset the rows and make out another sale of the entry.
        press(*f.dw_1, Qt::Key_F3);
        EXPECT_EQ(header("s_tran_no"), u"SAL0000001"_s) << "one sale per time entry";
        EXPECT_EQ(f.dw_1->RowCount(), 1);
        user.prompter().answer(2);
        f.Close();
    });
    // The closing question is the only one, so none of the keys pressed before it brought up a
    // message.
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000002"_s});
    EXPECT_EQ(scalar(u"SELECT count(*) FROM sales_entry_hdr"_s), u"0"_s);
}

} // namespace
