// A time entry is sold once, whichever form posts its sale: the service sale form the time log
// opens, or the counter sales form posting a service sale stored open (left so by a posting
// that did not go through). The entry is claimed by the posting itself, under its write lock:
// found still saved, it is closed with the sale; found sold (before the form was opened, or by
// another program meanwhile), the sale is refused naming it, nothing of it is posted, and the
// sale left stored open is refused again at every later posting. The entry's times, typed as
// times of day, are put on its day when it is sold, by whichever form, and only then.
#include "transaction/service_sales/testing/service_sales_test_fixture.h"

#include "db/transaction.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using service_sales::testing::ServiceSaleFixture;

enum class Form { ServiceSale, SalesEntry };
enum class Entry { Open, AlreadySold, SoldMeanwhile };

struct SoldOnceCase
{
    const char *label;
    Form form;
    Entry entry;
    // What is stored of the sale afterwards: "" nothing, "CL" posted, "OP" open.
    const char *stored;
};

class TimeEntrySoldOnce : public ServiceSaleFixture, public ::testing::WithParamInterface<SoldOnceCase>
{
protected:
    void sellEntryElsewhere()
    {
        const std::unique_ptr<rt::Transaction> other = db.connectAnother();
        ASSERT_EQ(
            other->execute(u"UPDATE service_time_tracking_entry SET c_status = 'CL' WHERE s_tran_no = 'TTE0000001'"_s),
            0);
        ASSERT_EQ(other->commit(), 0);
    }

    // The entry's service sale as the service sale form stores it, its posting not gone through.
    void storeOpenSale()
    {
        exec({u"INSERT INTO sales_entry_hdr (s_tran_no, dt_date, s_customer_code, s_location_code, d_cash_payment,"
              " d_total_amount, s_prepared_by, c_status) VALUES"
              " ('SAL0000001', '2024-03-04 00:00:00', 'WALKIN', 'MAIN', 250, 250, 'Admin', 'OP')"_s,
              u"INSERT INTO sales_entry_dtl (s_tran_no, c_sale_type, s_product_code, s_description, d_qty,"
              " d_selling_price, d_amount, s_time_entry_no) VALUES"
              " ('SAL0000001', '2', 'SCAN', 'Scanning 09:05 - 14:30', 1, 0, 250, 'TTE0000001')"_s});
    }

    // The counter sales form: File > Browse, the sale, F2.
    void postInSalesEntry(const QString &number, bool sellMeanwhile = false)
    {
        if (!sheet || qobject_cast<w_sales_services_entry *>(sheet.data()))
            open();
        sheet->ue_retrieve(number);
        if (sellMeanwhile)
            sellEntryElsewhere();
        press(*sheet->dw_2, Qt::Key_F2);
    }

    QString lastMessage()
    {
        return user.prompter().asked().isEmpty() ? QString() : user.prompter().asked().last().text;
    }
};

TEST_P(TimeEntrySoldOnce, IsClaimedByThePostingOfItsSale)
{
    const SoldOnceCase &c = GetParam();
    exec(
        {u"UPDATE service_time_tracking_entry SET dt_time_in = '1900-01-01 09:05:00',"
         " dt_time_out = '1900-01-01 14:30:00', dt_total_time = '1900-01-01 05:25:00' WHERE s_tran_no = 'TTE0000001'"_s});
    if (c.entry == Entry::AlreadySold)
        sellEntryElsewhere();

    if (c.form == Form::ServiceSale) {
        sell(entry(), [&](w_sales_services_entry &f) {
            if (c.entry == Entry::SoldMeanwhile) {
                f.ue_update();
                sellEntryElsewhere();
                rt::Yield();
            } else {
                press(*f.dw_2, Qt::Key_F2);
            }
        });
    } else {
        storeOpenSale();
        postInSalesEntry(u"SAL0000001"_s, c.entry == Entry::SoldMeanwhile);
    }

    const QString stored = QString::fromLatin1(c.stored);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM service_time_tracking_entry WHERE c_status = 'CL'"_s), u"1"_s)
        << "the entry is sold";
    if (!stored.isEmpty()) {
        EXPECT_EQ(rows(u"SELECT s_tran_no, c_status, s_time_entry_no FROM sales_entry_hdr"
                       " JOIN sales_entry_dtl USING (s_tran_no)"_s),
                  u"SAL0000001|"_s + stored + u"|TTE0000001"_s)
            << "the sale's line names the entry it sells";
    } else {
        EXPECT_EQ(scalar(u"SELECT count(*) FROM sales_entry_hdr"_s), u"0"_s);
    }
    EXPECT_EQ(scalar(u"SELECT dt_time_in || ' ' || dt_time_out || ' ' || dt_total_time"
                     " FROM service_time_tracking_entry WHERE s_tran_no = 'TTE0000001'"_s),
              stored == u"CL" ? u"2024-03-04 09:05:00 2024-03-04 14:30:00 2024-03-04 05:25:00"_s
                              : u"1900-01-01 09:05:00 1900-01-01 14:30:00 1900-01-01 05:25:00"_s)
        << "the times are put on the entry's day by the sale that sells it";
    if (stored != u"CL") {
        EXPECT_TRUE(lastMessage().contains(u"TTE0000001"_s)) << qPrintable(lastMessage());
        // A sale left open is refused again at each posting, from the counter sales form too.
        if (stored == u"OP") {
            postInSalesEntry(u"SAL0000001"_s);
            EXPECT_EQ(scalar(u"SELECT c_status FROM sales_entry_hdr"_s), u"OP"_s);
            EXPECT_TRUE(lastMessage().contains(u"TTE0000001"_s)) << qPrintable(lastMessage());
        }
    }
    EXPECT_EQ(scalar(u"SELECT count(*) FROM accounts_receivables"_s), stored == u"CL" ? u"2"_s : u"0"_s)
        << "one receivable pair for a posted sale, none for a refused one";
    EXPECT_FALSE(sqlca.inTransaction());
    EXPECT_EQ(books(), QStringList());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    FormsAndEntries, TimeEntrySoldOnce,
    ::testing::Values(SoldOnceCase{"service_sale_of_an_open_entry", Form::ServiceSale, Entry::Open, "CL"},
                      SoldOnceCase{"service_sale_of_an_entry_sold_already", Form::ServiceSale, Entry::AlreadySold, ""},
                      SoldOnceCase{"service_sale_of_an_entry_sold_meanwhile", Form::ServiceSale, Entry::SoldMeanwhile,
                                   "OP"},
                      SoldOnceCase{"sales_entry_of_an_open_entry", Form::SalesEntry, Entry::Open, "CL"},
                      SoldOnceCase{"sales_entry_of_an_entry_sold_already", Form::SalesEntry, Entry::AlreadySold, "OP"},
                      SoldOnceCase{"sales_entry_of_an_entry_sold_meanwhile", Form::SalesEntry, Entry::SoldMeanwhile,
                                   "OP"}),
    [](const auto &p) { return std::string(p.param.label); });
// clang-format on

} // namespace
