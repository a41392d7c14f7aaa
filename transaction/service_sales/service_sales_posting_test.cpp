// Posting a service sale that holds item lines: each line takes its cost layers oldest first
// as the cash sale does (outgoing rows, layers and stock lowered) and each layer taken gets a
// "TTE" receivable row with its share of the line's amount. A short line refuses the whole
// posting; a failure of any statement of it leaves nothing, keeps the form open on the open
// sale and reports 0; a retry posts once.
#include "transaction/sales/testing/sales_stock_test_fixture.h"
#include "transaction/service_sales/testing/service_sales_test_fixture.h"

#include "db/transaction.h"
#include "posting/ledger_controls.h"
#include "posting/master_updaters.h"
#include "posting/uo_update_remaining_inv.h"
#include "services/app_globals.h"
#include "testing/fault_injection.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using sales::testing::StockedSaleFixture;
using service_sales::testing::ServiceSaleFixture;

class ServiceSalePosting : public StockedSaleFixture<ServiceSaleFixture>
{
protected:
    // An item line on the form's sale, and the cash raised to cover it.
    static void addItemLine(w_sales_services_entry &f, const QString &item, const QString &price, const QString &qty)
    {
        const int row = f.dw_1->InsertRow(0);
        f.dw_1->SetItem(row, u"s_tran_no"_s, f.dw_2->GetItemString(1, u"s_tran_no"_s));
        f.dw_1->SetItem(row, u"c_sale_type"_s, u"1"_s);
        f.dw_1->SetItem(row, u"s_product_code"_s, item);
        f.dw_1->SetItem(row, u"d_selling_price"_s, rt::Value(*rt::Decimal::parse(price)));
        f.dw_1->SetItem(row, u"d_qty"_s, rt::Value(*rt::Decimal::parse(qty)));
        f.dw_2->SetItem(1, u"d_cash_payment"_s, rt::Value(rt::Decimal(10000)));
    }
};

TEST_F(ServiceSalePosting, ItemLinesConsumeTheirLayersAndEachLayerGetsItsShareOfTheLine)
{
    const double result = sell(entry(), [&](w_sales_services_entry &f) {
        addItemLine(f, u"I2"_s, u"2.5"_s, u"12"_s); // 30, from two layers
        addItemLine(f, u"I3"_s, u"1"_s, u"2"_s);    // 2, from one
        press(*f.dw_2, Qt::Key_F2);
    });

    EXPECT_EQ(result, 1.0);
    EXPECT_EQ(rows(u"SELECT c_status, d_total_amount FROM sales_entry_hdr"_s), u"CL|282"_s);
    EXPECT_EQ(rows(u"SELECT s_item_code, c_type, d_qty, d_unit_cost, d_amount, s_ref_rcv_no, s_ref_tran_no"
                   " FROM inventory WHERE c_in_out = 'O' ORDER BY s_item_code, s_ref_rcv_no"_s),
              u"I2|SAL|4|2.5|10|SYS0000900|SAL0000001, I2|SAL|8|2.5|20|SYS0000901|SAL0000001, "
              u"I3|SAL|2|1|2|SYS0000900|SAL0000001"_s);
    EXPECT_EQ(remaining(), u"SYS0000900/I2=0, SYS0000901/I2=2, SYS0000902/I2=6, SYS0000900/I3=3"_s);
    EXPECT_EQ(stock(), u"I1=0, I2=8, I3=3, I4=0"_s);
    EXPECT_EQ(rows(u"SELECT c_type, c_in_out, d_amount, s_customer_code, s_ref_tran_no, s_ref_sales_no,"
                   " d_remaining_balance FROM accounts_receivables ORDER BY i_no"_s),
              u"AR1|I|282|WALKIN|SAL0000001|SAL0000001|0, CA1|O|282|WALKIN|SAL0000001|SAL0000001|0, "
              u"TTE|O|10|WALKIN|SAL0000001|SAL0000001|<null>, TTE|O|20|WALKIN|SAL0000001|SAL0000001|<null>, "
              u"TTE|O|2|WALKIN|SAL0000001|SAL0000001|<null>"_s);
    EXPECT_EQ(scalar(u"SELECT count(DISTINCT s_system_tran_no) FROM accounts_receivables"_s), u"5"_s);
    EXPECT_EQ(scalar(u"SELECT sum(d_amount) FROM accounts_receivables WHERE c_type = 'TTE'"_s),
              scalar(u"SELECT sum(d_amount) FROM sales_entry_dtl WHERE c_sale_type = '1'"_s))
        << "the layers' shares add up to the item lines";
    EXPECT_EQ(books(), QStringList());
}

TEST_F(ServiceSalePosting, AShortItemLineRefusesThePostingAndTheFormReportsZero)
{
    int held = -1;
    QString status;
    const double result = sell(entry(), [&](w_sales_services_entry &f) {
        addItemLine(f, u"I2"_s, u"2.5"_s, u"21"_s); // one more than its layers hold
        addItemLine(f, u"I3"_s, u"1"_s, u"2"_s);    // covered
        press(*f.dw_2, Qt::Key_F2);
        held = heldPostingRows(f);
        status = header("c_status");
        EXPECT_FALSE(sqlca.inTransaction());
    });

    EXPECT_EQ(result, 0.0);
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000013"_s, u"SYS0000017"_s}));
    EXPECT_EQ(user.prompter().asked().at(1).extras, QStringList{u"Bolt's 50% off"_s});
    EXPECT_EQ(status, u"OP"_s);
    EXPECT_EQ(held, 0) << "the refused run leaves nothing for a later save";
    EXPECT_EQ(rows(u"SELECT s_tran_no, c_status FROM sales_entry_hdr"_s), u"SAL0000001|OP"_s)
        << "the sale stays as its save stored it";
    EXPECT_EQ(posted(), u"0/0"_s) << "nothing of the posting is stored";
    EXPECT_EQ(remaining(), Untouched);
    EXPECT_EQ(stock(), u"I1=0, I2=20, I3=5, I4=0"_s);
    EXPECT_EQ(books(), QStringList());
}

TEST_F(ServiceSalePosting, AFailureOfAnyStatementLeavesNothingAndARetryPostsOnce)
{
    exec({u"INSERT INTO sales_entry_hdr (s_tran_no, dt_date, s_customer_code, s_location_code, d_cash_payment,"
          " d_total_amount, c_status) VALUES ('SAL0000005', '2024-02-01 09:00:00', 'C1', 'MAIN', 300, 282, 'OP')"_s,
          u"INSERT INTO sales_entry_dtl (s_tran_no, c_sale_type, s_product_code, s_description, d_qty,"
          " d_selling_price, d_amount) VALUES ('SAL0000005', '1', 'I2', 'Bolt', 12, 2.5, 30),"
          " ('SAL0000005', '1', 'I3', 'Anchor', 2, 1, 2), ('SAL0000005', '2', 'SCAN', 'Scanning', 1, 0, 250)"_s});
    const double result = sell(entry(), [&](w_sales_services_entry &f) {
        f.ue_retrieve(u"SAL0000005"_s);
        int statements = 0;
        {
            rt::testing::FaultInjection count(sqlca, 0);
            f.ue_post_form();
            statements = count.statementsSeen();
        }
        ASSERT_EQ(posted(), u"3/5"_s) << "counting run";
        exec({u"DELETE FROM inventory WHERE c_in_out = 'O'"_s, u"DELETE FROM accounts_receivables"_s,
              u"UPDATE inventory SET d_remaining_qty = d_qty"_s, u"UPDATE sales_entry_hdr SET c_status = 'OP'"_s,
              u"UPDATE item_master SET d_stock_on_hand = 20 WHERE s_item_code = 'I2'"_s,
              u"UPDATE item_master SET d_stock_on_hand = 5 WHERE s_item_code = 'I3'"_s,
              u"UPDATE service_time_tracking_entry SET c_status = 'SV'"_s});

        int k = 1;
        for (;; ++k) {
            ASSERT_LE(k, statements);
            f.ue_retrieve(u"SAL0000005"_s);
            QString failed;
            {
                rt::testing::FaultInjection fault(sqlca, k);
                f.ue_post_form();
                ASSERT_TRUE(fault.fired()) << k;
                failed = fault.failedStatement();
            }
            if (scalar(u"SELECT c_status FROM sales_entry_hdr WHERE s_tran_no = 'SAL0000005'"_s) == u"CL") {
                // Only the read after the posting's COMMIT is left to fail.
                EXPECT_TRUE(failed.trimmed().startsWith(u"SELECT"_s, Qt::CaseInsensitive)) << qPrintable(failed);
                break;
            }
            EXPECT_EQ(posted(), u"0/0"_s) << "statement " << k;
            EXPECT_EQ(remaining(), Untouched) << k;
            EXPECT_EQ(stock(), u"I1=0, I2=20, I3=5, I4=0"_s) << k;
            EXPECT_EQ(header("c_status"), u"OP"_s) << k;
            EXPECT_EQ(heldPostingRows(f), 0) << k;
            EXPECT_FALSE(sqlca.inTransaction()) << k;
            EXPECT_EQ(f.uf_result(), 0) << "closing now would report the sale open, statement " << k;
        }
        EXPECT_GT(k, 15) << "every statement of the posting's save was made to fail";
        EXPECT_EQ(posted(), u"3/5"_s) << "the run that got through posted once";
        f.ue_post_form();
        EXPECT_EQ(posted(), u"3/5"_s) << "a posted sale is not posted again";
    });
    EXPECT_EQ(result, 1.0);
    EXPECT_TRUE(user.modal().leftOpen().isEmpty()) << "the posting that went through closed the form";
    EXPECT_EQ(books(), QStringList());
}

// Two programs sell the same time entry: both saved their sale while the entry was still saved,
// and the one that posts second finds it sold under the posting's write lock, before any row
// of its own. Its sale is refused naming the entry and the form closes reporting no sale.
TEST_F(ServiceSalePosting, AnEntrySoldMeanwhileIsRefusedUnderThePostingsLockBeforeAnyRow)
{
    const double result = sell(entry(), [&](w_sales_services_entry &f) {
        f.ue_update();
        ASSERT_EQ(header("c_status"), u"OP"_s) << "saved, its posting waiting";
        // The other program's sale of the entry.
        rt::Transaction &other = db.transaction();
        ASSERT_EQ(
            other.execute(u"UPDATE service_time_tracking_entry SET c_status = 'CL' WHERE s_tran_no = 'TTE0000001'"_s),
            0);
        ASSERT_EQ(other.commit(), 0);
        rt::Yield();
    });
    EXPECT_EQ(result, 0.0);
    EXPECT_EQ(posted(), u"0/0"_s);
    EXPECT_EQ(scalar(u"SELECT c_status FROM sales_entry_hdr"_s), u"OP"_s) << "saved, never posted";
    ASSERT_FALSE(user.prompter().asked().isEmpty());
    EXPECT_TRUE(user.prompter().asked().last().text.contains(u"TTE0000001"_s))
        << qPrintable(user.prompter().asked().last().text);
    EXPECT_TRUE(user.modal().leftOpen().isEmpty()) << "nothing is left to sell: the form closed itself";
    EXPECT_FALSE(sqlca.inTransaction());
}

} // namespace
