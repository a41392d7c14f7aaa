// A sale as the cashier rings it up, saved and posted with one F2: cost layers consumed oldest
// first, one outgoing row per layer, stock lowered, the receivable pair, the sale closed and
// its invoice previewed. Shortages, refusals, failures of any statement and a second cashier
// selling the same units leave the books whole.
#include "transaction/sales/testing/sales_stock_test_fixture.h"
#include "transaction/sales/testing/sales_test_fixture.h"

#include "db/transaction.h"
#include "dw/data_store.h"
#include "gridex/control/unit_of_work.h"
#include "posting/cost_layers.h"
#include "posting/ledger_controls.h"
#include "posting/master_updaters.h"
#include "posting/receivables.h"
#include "posting/running_figures.h"
#include "posting/testing/books_check.h"
#include "posting/testing/busy_steps.h"
#include "posting/uo_check_inv_qty.h"
#include "posting/uo_update_remaining_inv.h"
#include "services/nv_misc.h"
#include "testing/connection_loss.h"
#include "testing/fault_injection.h"
#include "testing/test_server.h"
#include "ui/text_controls.h"
#include "utility/w_print_preview.h"

#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace Qt::StringLiterals;
using sales::testing::SalesFixture;
using sales::testing::StockedSaleFixture;

constexpr const char16_t *ClosedSaleCommands =
    u"New Form:on, Insert Row:off, Delete Row:off, Delete Form:off, Save:off, Post Form:off, "
    u"Browse:on, Print:on, Close:on, Unlock Form:on, Hide/Show More Fields:on";

class SalesPosting : public StockedSaleFixture<SalesFixture>
{
protected:
    void SetUp() override
    {
        StockedSaleFixture::SetUp();
        // Every question must find the write lock released.
        user.prompter().answer([this](const rt::Question &q) {
            if (sqlca.inTransaction())
                askedUnderLock << q.code;
            return 1;
        });
    }
    void TearDown() override
    {
        if (w_print_preview *preview = w_print_preview::current())
            preview->Close();
        StockedSaleFixture::TearDown();
    }

    // The cashier's lines: an item by part of its name and a quantity, or a service (the line's
    // type switched with the keyboard first).
    void sellService(const QString &typed)
    {
        press(*sheet->dw_1, Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(sheet->dw_1->GetColumnName(), u"c_sale_type"_s);
        press(*sheet->dw_1, Qt::Key_Down);
        press(*sheet->dw_1, Qt::Key_Tab);
        ASSERT_EQ(sheet->dw_1->GetColumnName(), u"s_services"_s);
        sellItem(typed);
    }
    void payAndSave(const QString &cash)
    {
        typeCash(cash);
        press(*sheet->dw_2, Qt::Key_F2);
    }
    int heldPostingRows() { return StockedSaleFixture::heldPostingRows(*sheet); }

    int rowOf(const QString &code)
    {
        return sheet->dw_1->store().findValue(u"s_product_code"_s, rt::Value(code), 1, sheet->dw_1->RowCount());
    }

    QStringList askedUnderLock;
};

TEST_F(SalesPosting, OneF2SavesPostsClosesAndPreviewsTheSale)
{
    open();
    sellItem(u"t's 50%"_s, u"12"_s);
    sellService(u"deliv"_s);
    ASSERT_EQ(headerDecimal("d_total_amount"), u"180.00"_s);
    payAndSave(u"200"_s);

    EXPECT_TRUE(askedCodes().isEmpty()) << "no question, no confirmation";
    EXPECT_EQ(
        rows(u"SELECT s_tran_no, c_status, s_customer_code, d_cash_payment, d_total_amount FROM sales_entry_hdr"_s),
        u"SAL0000001|CL|WALKIN|200|180"_s);
    EXPECT_EQ(rows(u"SELECT s_tran_no, c_sale_type, s_product_code, d_qty, d_selling_price, d_amount"
                   " FROM sales_entry_dtl ORDER BY c_sale_type"_s),
              u"SAL0000001|1|I2|12|2.5|30, SAL0000001|2|S1|1|0|150"_s)
        << "the untouched last line is not stored";
    // Oldest first: all 4 of January 1, then 8 of January 5; January 9 untouched.
    EXPECT_EQ(rows(u"SELECT i_no, s_item_code, s_location_code, s_ref_tran_no, c_type, c_in_out, d_qty,"
                   " d_remaining_qty, d_unit_cost, d_amount, s_ref_rcv_no, dt_expired_date FROM inventory"
                   " WHERE c_in_out = 'O' ORDER BY i_no"_s),
              u"1|I2|MAIN|SAL0000001|SAL|O|4|0|2.5|10|SYS0000900|<null>, "
              u"2|I2|MAIN|SAL0000001|SAL|O|8|0|2.5|20|SYS0000901|<null>"_s);
    EXPECT_EQ(scalar(u"SELECT count(DISTINCT s_system_tran_no) FROM inventory WHERE c_in_out = 'O'"_s), u"2"_s)
        << "each row has a system number of its own";
    EXPECT_EQ(scalar(u"SELECT count(*) FROM inventory WHERE c_in_out = 'O' AND dt_date = "
                     "(SELECT dt_date FROM sales_entry_hdr)"_s),
              u"2"_s);
    EXPECT_EQ(remaining(), u"SYS0000900/I2=0, SYS0000901/I2=2, SYS0000902/I2=6, SYS0000900/I3=5"_s);
    EXPECT_EQ(stock(), u"I1=0, I2=8, I3=5, I4=0"_s);
    EXPECT_EQ(rows(u"SELECT i_no, s_ref_tran_no, s_customer_code, c_in_out, c_type, d_amount, d_remaining_balance,"
                   " s_ref_sales_no, s_check_no, s_account_code FROM accounts_receivables ORDER BY i_no"_s),
              u"1|SAL0000001|WALKIN|I|AR1|180|0|SAL0000001|<null>|<null>, "
              u"2|SAL0000001|WALKIN|O|CA1|180|0|SAL0000001|<null>|<null>"_s);
    EXPECT_EQ(scalar(u"SELECT d_balance FROM customer WHERE s_customer_code = 'C1'"_s), u"0"_s);

    EXPECT_EQ(header("c_status"), u"CL"_s);
    EXPECT_EQ(commandStates(*sheet), QString::fromUtf16(ClosedSaleCommands)) << "read back read-only";
    EXPECT_EQ(sheet->st_1->Text(), w_sales_entry::PromptNext);
    EXPECT_EQ(heldPostingRows(), 0) << "the posting controls are emptied after the save";
    EXPECT_FALSE(sqlca.inTransaction());
    ASSERT_NE(w_print_preview::current(), nullptr) << "the invoice is previewed";
    EXPECT_EQ(w_print_preview::current()->report().dataObject(), u"r_sales_invoice"_s);
    EXPECT_EQ(w_print_preview::current()->report().rowCount(), 2);
    EXPECT_EQ(books(), QStringList());

    press(*sheet->dw_1, Qt::Key_F3);
    EXPECT_EQ(header("s_tran_no"), u"SAL0000002"_s);
    EXPECT_EQ(header("c_status"), u"OP"_s);
    EXPECT_EQ(sheet->st_1->Text(), w_sales_entry::PromptCash);
    EXPECT_TRUE(askedUnderLock.isEmpty());
}

// The rows of a list told changed in place, by column name.
class ChangedInPlace : public rt::DataStoreObserver
{
public:
    explicit ChangedInPlace(rt::DataStore &list) : m_list(list) { m_list.addObserver(this); }
    ~ChangedInPlace() override { m_list.removeObserver(this); }
    ChangedInPlace(const ChangedInPlace &) = delete;
    ChangedInPlace &operator=(const ChangedInPlace &) = delete;
    void itemChanged(int, int column) override { columns << m_list.definition().columns.at(size_t(column - 1)).name; }
    QStringList columns;

private:
    rt::DataStore &m_list;
};

// The item list of the sale after a posting shows the stock the posting left and every other
// item as it was, in the list's order; a name another cashier changes then shows too. On this
// connection's own database file only the item sold is read again, in its place, not the list
// whole (a shop's list is long).
TEST_F(SalesPosting, TheNextSaleListsTheStockThePostingLeft)
{
    const auto listed = [](rt::DataStore &list) {
        QStringList out;
        for (int r = 1; r <= list.rowCount(); ++r)
            out << list.getItemString(r, u"s_item_code"_s).toString() + u'|'
                       + list.getItemString(r, u"s_item_name"_s).toString() + u'|'
                       + list.getItemDecimal(r, u"d_stock_on_hand"_s).toDecimal().toString(2);
        return out;
    };
    // Every item of the list, narrowed as typed or not, as the next line offers it.
    const auto all = [&](rt::DataStore &list) {
        list.setFilter(QString());
        list.filter();
        return listed(list);
    };
    const auto wholeRead = [&] {
        rt::DataStore whole;
        EXPECT_TRUE(whole.setDataObject(u"dddw_item_master"_s));
        whole.setTransaction(&sqlca);
        EXPECT_EQ(whole.retrieve(), 4) << whole.lastError().toStdString();
        return listed(whole);
    };
    open();
    sellItem(u"t's 50%"_s, u"12"_s);
    const ChangedInPlace told(*sheet->i_dddw_item_master);
    payAndSave(u"30"_s);
    ASSERT_NE(w_print_preview::current(), nullptr);
    w_print_preview::current()->Close();
    press(*sheet->dw_1, Qt::Key_F3);
    typeIn(*sheet->dw_1, u"b"_s);
    EXPECT_EQ(listed(*sheet->i_dddw_item_master), (QStringList{u"I3|Anchor Bolt|5.00"_s, u"I2|Bolt's 50% off|8.00"_s}));
    if (!sqlca.isServer()) {
        EXPECT_EQ(told.columns.join(u", "_s).toStdString(), "d_stock_on_hand");
    }
    EXPECT_EQ(all(*sheet->i_dddw_item_master), (QStringList{u"I3|Anchor Bolt|5.00"_s, u"I2|Bolt's 50% off|8.00"_s,
                                                            u"I1|Nails 2in|0.00"_s, u"I4|Washer|0.00"_s}));
    EXPECT_EQ(all(*sheet->i_dddw_item_master), wholeRead());

    std::unique_ptr<rt::Transaction> other = db.connectAnother();
    ASSERT_EQ(other->execute(u"UPDATE item_master SET s_item_name = 'Zinc nails' WHERE s_item_code = 'I1'"_s), 0);
    ASSERT_EQ(other->commit(), 0);
    press(*sheet->dw_1, Qt::Key_Escape);
    typeIn(*sheet->dw_1, u"n"_s);
    EXPECT_EQ(listed(*sheet->i_dddw_item_master), (QStringList{u"I3|Anchor Bolt|5.00"_s, u"I1|Zinc nails|0.00"_s}));
    EXPECT_EQ(all(*sheet->i_dddw_item_master), wholeRead());
}

// The next sale's item list follows the posting while the cashier starts the sale, before the
// first key of its first line: that key only narrows the list.
TEST_F(SalesPosting, TheNextSaleFollowsThePostingBeforeItsFirstKey)
{
    const auto stockOf = [this](const QString &code) {
        rt::DataStore &list = *sheet->i_dddw_item_master;
        const int row = list.findValue(u"s_item_code"_s, rt::Value(code), 1, list.rowCount());
        return row > 0 ? list.getItemDecimal(row, u"d_stock_on_hand"_s).toDecimal().toString(2) : QString();
    };
    open();
    sellItem(u"t's 50%"_s, u"12"_s);
    payAndSave(u"30"_s);
    ASSERT_NE(w_print_preview::current(), nullptr);
    w_print_preview::current()->Close();
    press(*sheet->dw_1, Qt::Key_F3);
    ASSERT_EQ(sheet->dw_1->GetColumnName(), u"s_display_description"_s);
    EXPECT_EQ(stockOf(u"I2"_s), u"8.00"_s);
    EXPECT_EQ(stockOf(u"I3"_s), u"5.00"_s);
}

TEST_F(SalesPosting, ShortLinesAreNamedInLineOrderAndNothingIsPosted)
{
    open();
    sellItem(u"nails"_s, u"1"_s);    // no layer at all
    sellItem(u"anchor"_s, u"2"_s);   // covered
    sellItem(u"t's 50%"_s, u"21"_s); // one more than its layers hold
    payAndSave(u"100"_s);

    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000017"_s, u"SYS0000017"_s}));
    EXPECT_EQ(user.prompter().asked().at(0).extras, QStringList{u"Nails 2in"_s});
    EXPECT_EQ(user.prompter().asked().at(1).extras, QStringList{u"Bolt's 50% off"_s});
    EXPECT_TRUE(askedUnderLock.isEmpty()) << "rolled back before the messages";
    EXPECT_EQ(rows(u"SELECT s_tran_no, c_status FROM sales_entry_hdr"_s), u"SAL0000001|OP"_s)
        << "the sale stays stored as it was saved";
    EXPECT_EQ(scalar(u"SELECT count(*) FROM sales_entry_dtl"_s), u"3"_s);
    EXPECT_EQ(posted(), u"0/0"_s);
    EXPECT_EQ(remaining(), Untouched);
    EXPECT_EQ(stock(), u"I1=0, I2=20, I3=5, I4=0"_s);
    EXPECT_EQ(header("c_status"), u"OP"_s);
    EXPECT_EQ(sheet->dw_2->store().modifiedCount(), 0);
    EXPECT_EQ(heldPostingRows(), 0);
    EXPECT_EQ(w_print_preview::current(), nullptr);
    EXPECT_EQ(sheet->dw_1->Describe(u"d_qty.protect"_s), u"0"_s) << "still editable";

    // The cashier drops the nails and sells what is there: posted once.
    // Read back in the database's order: I1, I2, I3.
    ASSERT_EQ(sheet->dw_1->SetRow(rowOf(u"I1"_s)), 1);
    frame->ue_delete_row();
    ASSERT_EQ(sheet->dw_1->SetRow(rowOf(u"I2"_s)), 1);
    ASSERT_EQ(sheet->dw_1->SetColumn(u"d_qty"_s), 1);
    typeIn(*sheet->dw_1, u"20"_s);
    press(*sheet->dw_1, Qt::Key_Tab);
    press(*sheet->dw_1, Qt::Key_F2);
    EXPECT_EQ(askedCodes().size(), 2) << "no further message";
    EXPECT_EQ(rows(u"SELECT c_status, d_total_amount FROM sales_entry_hdr"_s), u"CL|52"_s);
    EXPECT_EQ(posted(), u"4/2"_s) << "three layers of I2, one of I3, one receivable pair";
    EXPECT_EQ(remaining(), u"SYS0000900/I2=0, SYS0000901/I2=0, SYS0000902/I2=0, SYS0000900/I3=3"_s);
    EXPECT_EQ(stock(), u"I1=0, I2=0, I3=3, I4=0"_s);
    EXPECT_EQ(books(), QStringList());
}

TEST_F(SalesPosting, ShortStockOfAnItemNoLongerOnFileSaysSo)
{
    open();
    sellItem(u"washer"_s, u"1"_s);
    exec({u"DELETE FROM item_master WHERE s_item_code = 'I4'"_s});
    payAndSave(u"1"_s);
    // Refused at the save, before anything is stored, as its code names no item now.
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000007"_s});
    EXPECT_EQ(user.prompter().asked().at(0).extras, (QStringList{u"Product Code"_s, u"'I4' on line 1"_s}));
    EXPECT_EQ(scalar(u"SELECT count(*) FROM sales_entry_hdr"_s), u"0"_s);
    EXPECT_EQ(posted(), u"0/0"_s);
}

TEST_F(SalesPosting, CashOneCentBelowTheTotalSavesNothingUntilItCovers)
{
    open();
    sellItem(u"anchor"_s, u"3"_s);
    user.prompter().answer(1);
    payAndSave(u"2.99"_s);
    // Told, as every refusal is: the keys typed on after F2 are not taken for the next sale's.
    ASSERT_EQ(askedCodes(), QStringList{u"SYS0000011"_s});
    const rt::Question &told = user.prompter().asked().constFirst();
    EXPECT_EQ(told.text, u"This value is missing or too small:\nCash\n\n"
                         u"Enter cash of at least the total, 3.00, then save again."_s);
    EXPECT_TRUE(rt::refuses(told));
    EXPECT_EQ(scalar(u"SELECT count(*) FROM sales_entry_hdr"_s), u"0"_s);
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"d_cash_payment"_s);
    EXPECT_EQ(sheet->st_1->Text(), w_sales_entry::PromptSave);

    typeIn(*sheet->dw_2, u"3.00"_s);
    press(*sheet->dw_2, Qt::Key_F2);
    EXPECT_EQ(rows(u"SELECT c_status, d_cash_payment, d_total_amount FROM sales_entry_hdr"_s), u"CL|3|3"_s);
    EXPECT_EQ(headerDecimal("f_change"), u"0.00"_s);
    EXPECT_EQ(books(), QStringList());
}

// The walk-in customer and the location are settings read without the blanks around them: a
// sale starts on them as their codes are, and posts under them.
TEST_F(SalesPosting, TheWalkInCustomerAndLocationWrittenWithBlanksAroundThemAreTheirCodes)
{
    writeFile(u"app.ini"_s, "[system]\r\nwalkincust= WALKIN \r\ndefaultloc=\tMAIN \r\n");
    open();
    EXPECT_EQ(header("s_customer_code"), u"WALKIN"_s);
    EXPECT_EQ(header("s_location_code"), u"MAIN"_s);
    sellItem(u"anchor"_s, u"1"_s);
    payAndSave(u"1"_s);
    EXPECT_EQ(rows(u"SELECT s_customer_code, s_location_code, c_status FROM sales_entry_hdr"_s), u"WALKIN|MAIN|CL"_s);
    EXPECT_EQ(rows(u"SELECT DISTINCT s_customer_code FROM accounts_receivables"_s), u"WALKIN"_s);
    EXPECT_EQ(rows(u"SELECT DISTINCT s_location_code FROM inventory WHERE c_in_out = 'O'"_s), u"MAIN"_s);
    EXPECT_TRUE(askedUnderLock.isEmpty());
    EXPECT_EQ(books(), QStringList());
}

// A walk-in code that names no customer is refused at the save, naming the field and the
// setting; nothing is stored or numbered. The customer clicked into and typed over is taken whole, also where the
// setting is missing and the field holds the one blank that stands for none.
struct WalkInCase
{
    const char *name;
    const char *ini;
    const char *refusal;
    QStringList extras;
    const char *shown; // what the Customer Code field shows when clicked into
};

void PrintTo(const WalkInCase &c, std::ostream *os)
{
    *os << c.name;
}

class SalesWalkIn : public SalesPosting, public ::testing::WithParamInterface<WalkInCase>
{
};

TEST_P(SalesWalkIn, IsRefusedUntilACustomerIsTypedOverIt)
{
    writeFile(u"app.ini"_s, GetParam().ini);
    open();
    sellItem(u"anchor"_s, u"1"_s);
    const QString counter = u"SELECT s_last_tran_no FROM transaction_parameter WHERE s_form_name = 'SAL'"_s;
    const QString lastNumber = scalar(counter);
    payAndSave(u"1"_s);
    ASSERT_EQ(askedCodes(), QStringList{QString::fromLatin1(GetParam().refusal)});
    EXPECT_EQ(user.prompter().asked().last().extras, GetParam().extras);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM sales_entry_hdr"_s), u"0"_s);
    EXPECT_EQ(scalar(counter), lastNumber) << "no number is used up";
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"s_customer_code"_s);

    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_2, u"s_customer_code"_s, 1));
    ASSERT_EQ(sheet->dw_2->GetText(), QString::fromLatin1(GetParam().shown));
    if (sheet->dw_2->GetText().isEmpty())
        QTest::keyClicks(rt::testing::keyTarget(*sheet->dw_2), u"C1"_s);
    else
        typeIn(*sheet->dw_2, u"C1"_s);
    press(*sheet->dw_2, Qt::Key_F2);
    EXPECT_EQ(rows(u"SELECT s_customer_code, c_status FROM sales_entry_hdr"_s), u"C1|CL"_s);
    EXPECT_EQ(rows(u"SELECT DISTINCT s_customer_code FROM accounts_receivables"_s), u"C1"_s);
    EXPECT_TRUE(askedUnderLock.isEmpty());
    EXPECT_EQ(books(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SalesWalkIn,
    // Told as the setting's (a message of its own, without a code: see SalesCodeFromSetting).
    ::testing::Values(
        WalkInCase{"CodeOfNoCustomer", "[system]\nwalkincust=CUS0000001\ndefaultloc=MAIN\n", "", {}, "CUS0000001"},
        WalkInCase{"NoWalkInSetting", "[system]\ndefaultloc=MAIN\n", "SYS0000003", {u"Customer Code"_s}, ""}),
    [](const auto &param) { return std::string(param.param.name); });

// A sale stored open under a customer that is gone since (or under a code stored before codes
// were checked) is not posted: its posting is refused naming the customer, and it stays open
// with nothing of the posting written.
TEST_F(SalesPosting, AnOpenSaleOfACustomerGoneSinceIsNotPosted)
{
    exec({u"INSERT INTO sales_entry_hdr (s_tran_no, dt_date, s_customer_code, s_location_code, d_cash_payment,"
          " d_total_amount, s_prepared_by, c_status) VALUES"
          " ('SAL0000007', '2024-03-02 10:30:00', ' C1', 'MAIN', 150, 150, 'Admin', 'OP')"_s,
          u"INSERT INTO sales_entry_dtl (s_tran_no, c_sale_type, s_product_code, s_description, d_qty,"
          " d_selling_price, d_amount) VALUES ('SAL0000007', '2', 'S1', 'Delivery', 1, 0, 150)"_s});
    open();
    sheet->ue_retrieve(u"SAL0000007"_s);
    ASSERT_EQ(header("s_customer_code"), u" C1"_s);

    sheet->ue_post_form();
    rt::Yield();

    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000007"_s});
    EXPECT_EQ(user.prompter().asked().last().extras, (QStringList{u"Customer Code"_s, u"' C1'"_s}));
    EXPECT_EQ(rows(u"SELECT c_status FROM sales_entry_hdr"_s), u"OP"_s);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM accounts_receivables"_s), u"0"_s);
    EXPECT_EQ(header("c_status"), u"OP"_s);
    EXPECT_EQ(heldPostingRows(), 0);
    EXPECT_TRUE(askedUnderLock.isEmpty());

    sheet->dw_2->SetItem(1, u"s_customer_code"_s, u"C1"_s);
    press(*sheet->dw_2, Qt::Key_F2);
    EXPECT_EQ(rows(u"SELECT s_customer_code, c_status FROM sales_entry_hdr"_s), u"C1|CL"_s);
    EXPECT_EQ(books(), QStringList());
}

TEST_F(SalesPosting, ACustomerAddedWhileTheSaleIsOpenIsChargedAndTheWalkInSalePrints)
{
    open();
    sellItem(u"anchor"_s, u"1"_s);
    payAndSave(u"1"_s);
    ASSERT_EQ(rows(u"SELECT s_customer_code, c_status FROM sales_entry_hdr"_s), u"WALKIN|CL"_s);
    EXPECT_EQ(w_print_preview::current()->report().rowCount(), 1) << "the walk-in sale prints its line";

    press(*sheet->dw_1, Qt::Key_F3);
    std::unique_ptr<rt::Transaction> other = db.connectAnother();
    ASSERT_EQ(other->execute(u"INSERT INTO customer (s_customer_code, s_customer_name, d_balance)"
                             " VALUES ('C9', 'Nico Cruz', 0)"_s),
              0);
    ASSERT_EQ(other->commit(), 0);
    answerLookup(u"C9"_s);
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_2, u"p_search_s_customer_code"_s, 1));
    ASSERT_EQ(header("s_customer_name"), u"Nico Cruz"_s);
    sheet->dw_1->SetFocus();
    sellItem(u"anchor"_s, u"2"_s);
    payAndSave(u"2"_s);
    EXPECT_EQ(rows(u"SELECT s_tran_no, s_customer_code, c_status FROM sales_entry_hdr ORDER BY 1"_s),
              u"SAL0000001|WALKIN|CL, SAL0000002|C9|CL"_s);
    EXPECT_EQ(rows(u"SELECT s_customer_code, c_type, d_amount FROM accounts_receivables"
                   " WHERE s_ref_tran_no = 'SAL0000002' ORDER BY i_no"_s),
              u"C9|AR1|2, C9|CA1|2"_s);
    EXPECT_EQ(scalar(u"SELECT d_balance FROM customer WHERE s_customer_code = 'C9'"_s), u"0"_s)
        << "a cash sale leaves the balance";
    EXPECT_EQ(books(), QStringList());
}

// Another program keeps the write lock past the wait at each step of a new sale's save and
// posting in turn: that step is refused with the busy message, the sale stays on screen, and no
// number is stored without its counter; F2 again saves and posts it once.
TEST_F(SalesPosting, ABusyDatabaseAtAnyStepRefusesItAndTheRetryNumbersTheSaleOnce)
{
    exec({u"UPDATE inventory SET d_qty = 50, d_remaining_qty = 50 WHERE s_item_code = 'I3'"_s,
          u"UPDATE item_master SET d_stock_on_hand = 50 WHERE s_item_code = 'I3'"_s});
    open();
    int sales = 0;
    const QStringList problems =
        posting::testing::busyAtEachStep(db, sqlca,
                                         {.code = u"SAL"_s,
                                          .table = u"sales_entry_hdr"_s,
                                          .column = u"s_tran_no"_s,
                                          .start =
                                              [&] {
                                                  if (w_print_preview *preview = w_print_preview::current())
                                                      preview->Close();
                                                  press(*sheet->dw_1, Qt::Key_F3);
                                                  sellItem(u"anchor"_s, u"1"_s);
                                                  typeCash(u"1"_s);
                                                  ++sales;
                                              },
                                          .save = posting::testing::pressF2On(*sheet->dw_2),
                                          .done = posting::testing::postedOnScreen(*sheet->dw_2),
                                          .told = [&] { return user.prompter().askedCodes(); },
                                          .questions = [&] { return user.prompter().asked(); }});
    EXPECT_EQ(problems.join(u'\n'), QString());
    ASSERT_GE(sales, 3) << "the save and the posting each take the lock";
    EXPECT_EQ(rows(u"SELECT count(*) || '/' || max(s_tran_no) FROM sales_entry_hdr WHERE c_status = 'CL'"_s),
              u"%1/SAL%2"_s.arg(sales).arg(sales, 7, 10, QChar(u'0')));
    EXPECT_EQ(stock(), u"I1=0, I2=20, I3=%1, I4=0"_s.arg(50 - sales));
    EXPECT_EQ(books(), QStringList());
    EXPECT_TRUE(askedUnderLock.isEmpty()) << qPrintable(askedUnderLock.join(u','));
}

TEST_F(SalesPosting, F5OnANeverSavedSaleSavesItFirstUnderItsFinalNumber)
{
    open();
    ASSERT_EQ(header("s_tran_no"), u"SAL0000001"_s);
    // Another cashier stores the proposed number first.
    exec({u"UPDATE transaction_parameter SET s_last_tran_no = 'SAL0000001' WHERE s_form_name = 'SAL'"_s});
    sellItem(u"anchor"_s, u"1"_s);
    typeCash(u"1"_s);
    press(*sheet->dw_2, Qt::Key_F5);
    EXPECT_EQ(rows(u"SELECT s_tran_no, c_status FROM sales_entry_hdr"_s), u"SAL0000002|CL"_s);
    EXPECT_EQ(rows(u"SELECT DISTINCT s_ref_tran_no FROM inventory WHERE c_in_out = 'O'"_s), u"SAL0000002"_s);
    EXPECT_EQ(rows(u"SELECT DISTINCT s_ref_tran_no FROM accounts_receivables"_s), u"SAL0000002"_s)
        << "no ledger row carries the proposed number";
    EXPECT_EQ(books(), QStringList());
}

TEST_F(SalesPosting, APostedSaleIsNeverPostedAgain)
{
    open();
    sellItem(u"anchor"_s, u"1"_s);
    typeCash(u"1"_s);
    // F2 held down: three saves asked for before the first has run.
    press(*sheet->dw_2, Qt::Key_F2);
    rt::testing::pressKey(*sheet->dw_2, Qt::Key_F2);
    rt::testing::pressKey(*sheet->dw_2, Qt::Key_F5);
    rt::testing::pressKey(*sheet->dw_2, Qt::Key_F2);
    rt::Yield();
    EXPECT_EQ(posted(), u"1/2"_s);

    press(*sheet->dw_1, Qt::Key_F5);
    w_print_preview::current()->Close();
    rt::Yield();
    press(*sheet->dw_1, Qt::Key_F2);
    EXPECT_EQ(posted(), u"1/2"_s) << "F5 and F2 on the posted sale post nothing";
    EXPECT_NE(w_print_preview::current(), nullptr) << "F2 on a posted sale previews it again";
    EXPECT_EQ(remaining(), u"SYS0000900/I2=4, SYS0000901/I2=10, SYS0000902/I2=6, SYS0000900/I3=4"_s);

    // The sale posted meanwhile from another sheet: this one's posting finds it closed.
    exec({u"INSERT INTO sales_entry_hdr (s_tran_no, s_customer_code, d_cash_payment, d_total_amount, c_status)"
          " VALUES ('SAL0000050', 'C1', 0, 0, 'OP')"_s,
          u"INSERT INTO sales_entry_dtl (s_tran_no, c_sale_type, s_product_code, d_qty, d_selling_price, d_amount)"
          " VALUES ('SAL0000050', '2', 'S2', 1, 0, 0)"_s});
    sheet->ue_retrieve(u"SAL0000050"_s);
    postStored(u"SAL0000050"_s);
    const qsizetype asked = user.prompter().asked().size();
    press(*sheet->dw_1, Qt::Key_F5);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM accounts_receivables WHERE s_ref_tran_no = 'SAL0000050'"_s), u"2"_s)
        << "only the other sheet's pair";
    EXPECT_EQ(header("c_status"), u"CL"_s) << "shown as stored";
    ASSERT_EQ(user.prompter().asked().size(), asked + 1) << "and the cashier is told why";
    EXPECT_EQ(user.prompter().asked().last().code, u"SYS0000019"_s);
    EXPECT_EQ(user.prompter().asked().last().extras, QStringList{u"SAL0000050"_s});
    EXPECT_TRUE(askedUnderLock.isEmpty());
}

// The server restarted (or the file's share dropped out) in the middle of the posting: the
// cashier is told that the connection was lost and nothing was saved, in full words although
// the messages' table cannot be read, and the sale still on screen posts at the next F5.
TEST_F(SalesPosting, ALostConnectionMidPostingSavesNothingAndTheNextPostingConnectsAgain)
{
    exec({u"INSERT INTO sales_entry_hdr (s_tran_no, dt_date, s_customer_code, s_location_code, d_cash_payment,"
          " d_total_amount, c_status) VALUES ('SAL0000005', '2024-02-01 09:00:00', 'C1', 'MAIN', 200, 185, 'OP')"_s,
          u"INSERT INTO sales_entry_dtl (s_tran_no, c_sale_type, s_product_code, d_qty, d_selling_price, d_amount)"
          " VALUES ('SAL0000005', '1', 'I2', 12, 2.5, 30), ('SAL0000005', '1', 'I3', 5, 1, 5),"
          " ('SAL0000005', '2', 'S1', 1, 0, 150)"_s});
    ASSERT_TRUE(gnv_misc->keep_message_texts()) << "as the sign-in does";
    open();
    sheet->ue_retrieve(u"SAL0000005"_s);
    const qsizetype asked = user.prompter().asked().size();
    {
        rt::testing::ConnectionLoss loss(sqlca, 6);
        sheet->ue_post_form();
        rt::Yield();
        ASSERT_TRUE(loss.fired());
        ASSERT_EQ(loss.error(), QString());
        ASSERT_GT(user.prompter().asked().size(), asked) << "the loss is told";
        const rt::Question &told = user.prompter().asked().at(asked);
        EXPECT_NE(told.text.section(u'\n', 0, 0), told.code) << "the message reads in full: " << qPrintable(told.text);
        EXPECT_TRUE(told.text.contains(u"was lost"_s)) << qPrintable(told.text);
        EXPECT_TRUE(told.text.contains(u"nothing"_s, Qt::CaseInsensitive)) << qPrintable(told.text);
        EXPECT_FALSE(told.text.contains(u"Correct the data"_s)) << qPrintable(told.text);
        // The database's words last, as a sentence of their own.
        const QString last = told.text.section(u"\n\n"_s, -1);
        EXPECT_TRUE(!last.isEmpty() && last.front().isUpper() && last.endsWith(u'.')) << qPrintable(told.text);
        loss.bringBack();
    }
    EXPECT_EQ(posted(), u"0/0"_s);
    EXPECT_EQ(remaining(), Untouched);
    EXPECT_EQ(scalar(u"SELECT c_status FROM sales_entry_hdr"_s), u"OP"_s);
    EXPECT_FALSE(sqlca.inTransaction());

    sheet->ue_post_form();
    rt::Yield();
    EXPECT_EQ(posted(), u"3/2"_s) << "connected again, the sale on screen posts once";
    EXPECT_EQ(scalar(u"SELECT c_status FROM sales_entry_hdr"_s), u"CL"_s);
    EXPECT_EQ(books(), QStringList());
    EXPECT_TRUE(askedUnderLock.isEmpty()) << qPrintable(askedUnderLock.join(u','));
}

TEST_F(SalesPosting, AFailureOfAnyStatementOfThePostingLeavesNothingAndARetryPostsOnce)
{
    exec({u"INSERT INTO sales_entry_hdr (s_tran_no, dt_date, s_customer_code, s_location_code, d_cash_payment,"
          " d_total_amount, c_status) VALUES ('SAL0000005', '2024-02-01 09:00:00', 'C1', 'MAIN', 200, 185, 'OP')"_s,
          u"INSERT INTO sales_entry_dtl (s_tran_no, c_sale_type, s_product_code, d_qty, d_selling_price, d_amount)"
          " VALUES ('SAL0000005', '1', 'I2', 12, 2.5, 30), ('SAL0000005', '1', 'I3', 5, 1, 5),"
          " ('SAL0000005', '2', 'S1', 1, 0, 150)"_s});
    open();
    sheet->ue_retrieve(u"SAL0000005"_s);
    int statements = 0;
    {
        rt::testing::FaultInjection count(sqlca, 0);
        sheet->ue_post_form();
        statements = count.statementsSeen();
    }
    ASSERT_EQ(posted(), u"3/2"_s) << "counting run";
    ASSERT_GT(statements, 10);
    // Start again from the open sale.
    exec({u"DELETE FROM inventory WHERE c_in_out = 'O'"_s, u"DELETE FROM accounts_receivables"_s,
          u"UPDATE inventory SET d_remaining_qty = d_qty"_s, u"UPDATE sales_entry_hdr SET c_status = 'OP'"_s,
          u"UPDATE item_master SET d_stock_on_hand = 20 WHERE s_item_code = 'I2'"_s,
          u"UPDATE item_master SET d_stock_on_hand = 5 WHERE s_item_code = 'I3'"_s});

    // Each statement in turn fails, until the one that fails comes after the posting's COMMIT
    // (reading the closed sale back).
    int k = 1;
    for (;; ++k) {
        ASSERT_LE(k, statements);
        if (w_print_preview *preview = w_print_preview::current())
            preview->Close();
        sheet->ue_retrieve(u"SAL0000005"_s);
        const qsizetype asked = user.prompter().asked().size();
        QString failed;
        {
            rt::testing::FaultInjection fault(sqlca, k);
            sheet->ue_post_form();
            rt::Yield();
            ASSERT_TRUE(fault.fired()) << k;
            failed = fault.failedStatement();
        }
        if (scalar(u"SELECT c_status FROM sales_entry_hdr"_s) == u"CL") {
            EXPECT_TRUE(failed.trimmed().startsWith(u"SELECT"_s, Qt::CaseInsensitive)) << qPrintable(failed);
            break;
        }
        EXPECT_EQ(posted(), u"0/0"_s) << "statement " << k;
        EXPECT_EQ(remaining(), Untouched) << k;
        EXPECT_EQ(stock(), u"I1=0, I2=20, I3=5, I4=0"_s) << k;
        EXPECT_EQ(scalar(u"SELECT c_status FROM sales_entry_hdr"_s), u"OP"_s) << k;
        EXPECT_EQ(header("c_status"), u"OP"_s) << k;
        EXPECT_EQ(heldPostingRows(), 0) << k;
        EXPECT_FALSE(sqlca.inTransaction()) << k;
        EXPECT_GT(user.prompter().asked().size(), asked) << "the failure is told, statement " << k;
        // As what it left: the sale saved and open, not posted (never "Nothing was saved").
        EXPECT_TRUE(user.prompter().asked().last().extras.contains(gridex::UnitOfWork::postingNotSaved()))
            << k << ": " << qPrintable(user.prompter().asked().last().extras.join(u'|'));
    }
    EXPECT_GT(k, 15) << "every statement of the posting's save was made to fail";
    EXPECT_TRUE(askedUnderLock.isEmpty()) << qPrintable(askedUnderLock.join(u','));
    EXPECT_EQ(posted(), u"3/2"_s) << "the one run that got through posted once";

    sheet->ue_retrieve(u"SAL0000005"_s);
    sheet->ue_post_form();
    rt::Yield();
    EXPECT_EQ(posted(), u"3/2"_s) << "and a closed sale is not posted again";
    EXPECT_EQ(scalar(u"SELECT c_status FROM sales_entry_hdr"_s), u"CL"_s);
    EXPECT_EQ(books(), QStringList());
}

// Another program at another till: sells `qty` of I2 in one posting on a connection of its
// own, holding the write lock a moment before it commits.
int sellAtTheOtherTill(const QString &databasePath, const QString &qty, std::atomic<bool> &holdsLock)
{
    rt::Transaction tx;
    rt::testing::pointAt(tx, databasePath);
    tx.busyTimeoutMs = 20000;
    if (tx.connect() != 0)
        return -1;
    nv_misc numbering(tx, nv_misc::PasswordCost::Minimum);
    rt::DataStore check, inventory;
    for (const auto &[store, name] :
         {std::pair<rt::DataStore *, const char *>{&check, "dw_check_inv"}, {&inventory, "dw_inventory"}}) {
        store->setDataObject(*rt::DefinitionRegistry::find(QString::fromLatin1(name)));
        store->setTransaction(&tx);
    }
    if (tx.begin() != 0)
        return -1;
    holdsLock = true;
    QString failure;
    posting::AllocationRows taken;
    const posting::AllocationResult allocated = posting::allocateLayers(check, u"I2"_s, rt::Value(2),
                                                                        rt::Value(*rt::Decimal::parse(qty)), taken);
    if (allocated.code != 0) {
        tx.rollback();
        return 0;
    }
    QThread::msleep(300);
    for (const posting::AllocationRow &r : taken) {
        const int row = inventory.insertRow(0);
        inventory.setItem(row, u"s_system_tran_no"_s, rt::Value(numbering.get_next_tran_no(u"SYS"_s)));
        inventory.setItem(row, u"i_no"_s, rt::Value(row));
        inventory.setItem(row, u"s_item_code"_s, rt::Value(u"I2"_s));
        inventory.setItem(row, u"c_type"_s, rt::Value(u"SAL"_s));
        inventory.setItem(row, u"c_in_out"_s, rt::Value(u"O"_s));
        inventory.setItem(row, u"s_ref_tran_no"_s, rt::Value(u"SAL0000077"_s));
        inventory.setItem(row, u"d_qty"_s, rt::Value(r.d_qty));
        inventory.setItem(row, u"d_remaining_qty"_s, rt::Value(0));
        inventory.setItem(row, u"s_ref_rcv_no"_s, rt::Value(r.s_ref_rcv_no));
        if (!posting::moveFigure(tx, posting::Figure::LayerRemaining,
                                 {rt::Value(r.s_system_tran_no), rt::Value(r.i_no), rt::Value(u"I2"_s)},
                                 rt::Value(-r.d_qty), &failure)) {
            tx.rollback();
            return -1;
        }
    }
    if (!posting::moveFigure(tx, posting::Figure::StockOnHand, {rt::Value(u"I2"_s)},
                             rt::Value(-*rt::Decimal::parse(qty)), &failure)
        || inventory.update() != 1) {
        tx.rollback();
        return -1;
    }
    return tx.commit() == 0 ? 1 : -1;
}

TEST_F(SalesPosting, TwoCashiersSellingTheLastUnitsAtOnceNeverOversell)
{
    open();
    sellItem(u"t's 50%"_s, u"15"_s);
    typeCash(u"100"_s);

    // The other till holds the write lock when this cashier presses F2: this save waits for
    // it, then this posting reads what is left and finds it short.
    std::atomic<bool> holdsLock{false};
    int other = -2;
    std::thread till([&] { other = sellAtTheOtherTill(db.path(), u"10"_s, holdsLock); });
    while (!holdsLock)
        std::this_thread::yield();
    press(*sheet->dw_2, Qt::Key_F2);
    till.join();

    ASSERT_EQ(other, 1) << "the other till sold its 10";
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000017"_s}) << "this one is told it is short";
    EXPECT_EQ(rows(u"SELECT c_status FROM sales_entry_hdr WHERE s_tran_no = 'SAL0000001'"_s), u"OP"_s);
    EXPECT_EQ(scalar(u"SELECT sum(d_qty) FROM inventory WHERE c_in_out = 'O' AND s_item_code = 'I2'"_s), u"10"_s);
    EXPECT_EQ(scalar(u"SELECT sum(d_remaining_qty) FROM inventory WHERE c_in_out = 'I' AND s_item_code = 'I2'"_s),
              u"10"_s);
    EXPECT_EQ(stock(), u"I1=0, I2=10, I3=5, I4=0"_s);
    EXPECT_TRUE(askedUnderLock.isEmpty());

    // What is left is sold here; then the other till finds nothing.
    sheet->dw_1->SetRow(1);
    ASSERT_EQ(sheet->dw_1->SetColumn(u"d_qty"_s), 1);
    typeIn(*sheet->dw_1, u"10"_s);
    press(*sheet->dw_1, Qt::Key_F2);
    EXPECT_EQ(rows(u"SELECT c_status FROM sales_entry_hdr WHERE s_tran_no = 'SAL0000001'"_s), u"CL"_s);
    std::atomic<bool> again{false};
    std::thread late([&] { other = sellAtTheOtherTill(db.path(), u"1"_s, again); });
    late.join();
    EXPECT_EQ(other, 0) << "nothing left to sell";
    EXPECT_EQ(scalar(u"SELECT sum(d_remaining_qty) FROM inventory WHERE c_in_out = 'I' AND s_item_code = 'I2'"_s),
              u"0"_s);
    EXPECT_EQ(stock(), u"I1=0, I2=0, I3=5, I4=0"_s);
    // The other till's sale has no sales document here; only stock is checked for it.
    const QStringList broken = posting::testing::booksCheck(sqlca);
    EXPECT_EQ(broken, QStringList());
    EXPECT_EQ(books().filter(u"AR1"_s).size() + books().filter(u"CA1"_s).size(), 0);
}

// A sale whose lines each round in the 4th place: the total, both receivable rows and the stock
// rows are the sum of the lines as stored, on the form and in the database; a line taken from
// two layers has rows adding up to it.
struct SaleFigures
{
    const char *label;
    const char *prices;    // of I1, I2 and I3, sold 0.5, 2.5 and 1.5
    const char *i1Layers;  // the open layers of I1, oldest first
    const char *lines;     // the stored line amounts, in ten-thousandths
    const char *stockRows; // the outgoing rows' amounts, likewise
    const char *total;
};

std::string caseName(const ::testing::TestParamInfo<SaleFigures> &c)
{
    return QString::fromLatin1(c.param.label).replace(u' ', u'_').toStdString();
}

class SalesFigures : public SalesPosting, public ::testing::WithParamInterface<SaleFigures>
{
};

TEST_P(SalesFigures, TheTotalAndItsRowsAreTheSumOfTheStoredLines)
{
    const SaleFigures &c = GetParam();
    const QStringList prices = QString::fromLatin1(c.prices).split(u' ');
    const QStringList layers = QString::fromLatin1(c.i1Layers).split(u' ');
    exec({u"UPDATE item_master SET d_current_unit_cost = %1, d_current_selling_price = %1 "
          "WHERE s_item_code = 'I1'"_s.arg(prices[0]),
          u"UPDATE item_master SET d_current_unit_cost = %1, d_current_selling_price = %1 "
          "WHERE s_item_code = 'I2'"_s.arg(prices[1]),
          u"UPDATE item_master SET d_current_unit_cost = %1, d_current_selling_price = %1 "
          "WHERE s_item_code = 'I3'"_s.arg(prices[2]),
          u"UPDATE item_master SET d_stock_on_hand = 1 WHERE s_item_code = 'I1'"_s});
    for (int i = 0; i < layers.size(); ++i)
        layer(u"SYS000091%1"_s.arg(i), 1, u"I1"_s, u"2024-01-0%1"_s.arg(i + 1), layers[i]);
    if (layers.size() > 1)
        exec({u"UPDATE item_master SET d_stock_on_hand = 0.5 WHERE s_item_code = 'I1'"_s});
    openBooks();
    open();
    sellItem(u"nails"_s, u"0.5"_s);
    sellItem(u"t's 50%"_s, u"2.5"_s);
    sellItem(u"anchor"_s, u"1.5"_s);
    const QString total = QString::fromLatin1(c.total);
    EXPECT_EQ(sheet->dw_2->GetItemDecimal(1, u"d_total_amount"_s).toDecimal().toString(4), total) << "on the form";
    payAndSave(u"5"_s);

    EXPECT_EQ(scalar(u"SELECT c_status FROM sales_entry_hdr"_s), u"CL"_s);
    EXPECT_EQ(rows(u"SELECT ROUND(d_amount * 10000) FROM sales_entry_dtl ORDER BY s_product_code"_s),
              QString::fromLatin1(c.lines));
    const QString stored = rt::Decimal::parse(total)->toString();
    EXPECT_EQ(rows(u"SELECT d_total_amount FROM sales_entry_hdr"_s), stored);
    EXPECT_EQ(rows(u"SELECT c_type, d_amount FROM accounts_receivables ORDER BY i_no"_s),
              u"AR1|%1, CA1|%1"_s.arg(stored));
    EXPECT_EQ(
        rows(
            u"SELECT ROUND(d_amount * 10000) FROM inventory WHERE c_in_out = 'O' ORDER BY s_item_code, s_ref_rcv_no"_s),
        QString::fromLatin1(c.stockRows));
    EXPECT_EQ(posting::testing::booksCheck(sqlca,
                                           {{u"sales_entry_hdr"_s, u"accounts_receivables"_s, u"AR1"_s,
                                             u"d_total_amount"_s, u"d_amount"_s, u"I"_s},
                                            {u"sales_entry_hdr"_s, u"inventory"_s, u"SAL"_s, u"d_total_amount"_s,
                                             u"d_amount"_s, u"O"_s, false, u"l.c_sale_type = '1'"_s}},
                                           openings),
              QStringList());
}

INSTANTIATE_TEST_SUITE_P(RoundingInTheFourthPlace, SalesFigures,
                         ::testing::Values(SaleFigures{"unrounded products adding to less", "0.3333 0.0001 1.0003", "1",
                                                       "1667, 3, 15005", "1667, 3, 15005", "1.6675"},
                                           SaleFigures{"a whole cent beside two roundings", "0.10 0.0001 1.0003", "1",
                                                       "500, 3, 15005", "500, 3, 15005", "1.5508"},
                                           SaleFigures{"a line taken from two layers", "0.3333 0.0001 1.0003",
                                                       "0.25 0.25", "1667, 3, 15005", "833, 834, 3, 15005", "1.6675"}),
                         caseName);

} // namespace
