// Incoming stock through the one routine every incoming posting uses: a layer holding all of its
// quantity, the item's stock and last cost changed as the document asks, relative to what is
// stored, the supplier's balance raised once, and a missing master row failing the posting.
#include "posting/incoming_stock.h"
#include "gridex/control/unit_of_work.h"
#include "posting/ledger_controls.h"
#include "posting/running_figures.h"
#include "posting/testing/books_check.h"
#include "posting/testing/posting_test_fixture.h"

namespace postingtest {
namespace {

struct IncomingCase
{
    const char *label;
    const char *type; // the layers' c_type
    posting::IncomingEffects effects;
    const char *item; // stock on hand|last cost after two lines of A (3 at 2.5, 4 at 1.25)
};

// googletest finds this through the argument's type, so it has to stay in the namespace of
// IncomingCase; a failing case then shows its label instead of raw bytes.
void PrintTo(const IncomingCase &c, std::ostream *os)
{
    *os << c.label;
}

// Starts each test from item A with 10 in stock at a last cost of 1 and supplier S1 with a balance
// of 50; the figures expected below are worked out from these.
class IncomingStockTest : public PostingTest
{
protected:
    void SetUp() override
    {
        PostingTest::SetUp();
        given(u"INSERT INTO item_master (s_item_code, s_item_name, d_stock_on_hand, d_current_unit_cost) "
              u"VALUES ('A', 'Apple', 10, 1);"
              u"INSERT INTO supplier (s_supplier_code, s_supplier_name, d_balance) VALUES ('S1', 'Sam', 50)"_s);
    }

    // Posts one line and returns its layer's row, or 0 with the reason in error. The parsed
    // numbers are used unchecked, so qty and cost must be valid decimals; the amount is their
    // product rounded to 4 places.
    int post(int line, const char *item, const char *qty, const char *cost, posting::IncomingEffects effects,
             const QString &type = u"RCV"_s)
    {
        const rt::Decimal q = *rt::Decimal::parse(QString::fromLatin1(qty));
        const rt::Decimal c = *rt::Decimal::parse(QString::fromLatin1(cost));
        return posting::postIncoming(sqlca, layers.store(),
                                     {.s_system_tran_no = systemNo(1),
                                      .i_no = line,
                                      .s_item_code = rt::Value(QString::fromLatin1(item)),
                                      .s_location_code = rt::Value(u"MAIN"_s),
                                      .dt_date = rt::Value(QDateTime(QDate(2026, 12, 1), QTime(9, 0))),
                                      .s_ref_tran_no = rt::Value(u"REM0000001"_s),
                                      .c_type = type,
                                      .d_qty = rt::Value(q),
                                      .d_unit_cost = rt::Value(c),
                                      .d_amount = rt::Value((q * c).round(4)),
                                      .s_ref_rcv_no = rt::Value(u"REM0000001"_s)},
                                     effects, &error);
    }
    bool raiseBalance(const QString &supplier, const rt::Value &amount)
    {
        return posting::moveFigure(sqlca, posting::Figure::SupplierBalance, {rt::Value(supplier)}, amount, &error);
    }

    // googletest builds a new fixture for each test, so no held row passes from one case to the
    // next.
    posting::uo_inventory layers;
    posting::uo_accounts_payable payables;
    QString error;
};

class IncomingStock : public IncomingStockTest, public ::testing::WithParamInterface<IncomingCase>
{
};

// Has no parameter, so the refused postings run once and not for each IncomingCase.
class IncomingStockRefused : public IncomingStockTest
{
};

TEST_P(IncomingStock, LaysTheLayersAndChangesWhatTheDocumentAsks)
{
    const IncomingCase &c = GetParam();
    const QString type = QString::fromLatin1(c.type);
    // Read before the first posting: the stock and the balance were seeded with no ledger rows
    // behind them, so booksCheck is given these starting figures.
    const posting::testing::Openings openings = posting::testing::openingFigures(*reader);
    // Begun before the first post, because postIncoming changes item_master at once while the
    // layers wait in their store for Update.
    gridex::UnitOfWork work(sqlca);
    ASSERT_TRUE(work.begin());
    EXPECT_EQ(post(1, "A", "3", "2.5", c.effects, type), 1);
    EXPECT_EQ(post(2, "A", "4", "1.25", c.effects, type), 2);
    // What a document bought on credit owes, as its payable and in its supplier's balance;
    // opening stock owes nothing.
    const bool owed = type != u"B"_s;
    if (owed) {
        // 12.5 is the sum of the two lines: 3 at 2.5 is 7.5 and 4 at 1.25 is 5.
        posting::appendPayable(payables.store(), {.s_system_tran_no = systemNo(1),
                                                  .i_no = 1,
                                                  .s_ref_tran_no = rt::Value(u"REM0000001"_s),
                                                  .s_supplier_code = rt::Value(u"S1"_s),
                                                  .dt_date = rt::Value(QDateTime(QDate(2026, 12, 1), QTime(9, 0))),
                                                  .c_type = type,
                                                  .d_amount = rt::Value(*rt::Decimal::parse(u"12.5"_s)),
                                                  .s_ref_rcv_no = rt::Value(u"REM0000001"_s)});
        ASSERT_TRUE(raiseBalance(u"S1"_s, rt::Value(*rt::Decimal::parse(u"12.5"_s)))) << qPrintable(error);
    }
    // Both stores are written before the commit, so the ledger rows and the changed figures are
    // kept together. For opening stock payables has been given no row, and its Update still has to
    // return 1.
    ASSERT_EQ(layers.Update(), 1);
    ASSERT_EQ(payables.Update(), 1);
    ASSERT_TRUE(work.commit());

    EXPECT_EQ(rows(u"SELECT i_no, c_in_out, c_type, d_qty, d_remaining_qty, d_unit_cost, d_amount FROM inventory "
                   u"ORDER BY i_no"_s),
              (QStringList{u"1|I|%1|3|3|2.5|7.5"_s.arg(type), u"2|I|%1|4|4|1.25|5"_s.arg(type)}));
    EXPECT_EQ(value(u"SELECT d_stock_on_hand, d_current_unit_cost FROM item_master"_s), QString::fromLatin1(c.item));
    EXPECT_EQ(value(u"SELECT d_balance FROM supplier"_s), owed ? u"62.5"_s : u"50"_s);
    EXPECT_EQ(posting::testing::booksCheck(*reader, {}, openings), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Effects, IncomingStock,
    ::testing::Values(IncomingCase{"received", "RCV", {.raisesStock = true, .setsLastCost = true}, "17|1.25"},
                      IncomingCase{"delivered", "SDR", {.raisesStock = true, .setsLastCost = false}, "17|1"},
                      IncomingCase{"opening stock", "B", {.raisesStock = false, .setsLastCost = false}, "10|1"}),
    [](const auto &param) { return std::to_string(param.index); });

TEST_F(IncomingStockRefused, AMissingItemOrSupplierFailsThePosting)
{
    gridex::UnitOfWork work(sqlca);
    ASSERT_TRUE(work.begin());
    // With setsLastCost the update of the last cost fails first, before moveFigure is called;
    // without it moveFigure is what fails. Both paths must name the missing item in the same
    // words.
    EXPECT_EQ(post(1, "ZZ", "3", "2", {.raisesStock = true, .setsLastCost = true}), 0);
    EXPECT_EQ(error, u"item_master has no row with s_item_code ZZ"_s);
    EXPECT_EQ(post(1, "ZZ", "3", "2", {.raisesStock = true, .setsLastCost = false}), 0);
    EXPECT_EQ(error, u"item_master has no row with s_item_code ZZ"_s);
    EXPECT_FALSE(raiseBalance(u"S9"_s, rt::Value(1)));
    EXPECT_EQ(error, u"supplier has no row with s_supplier_code S9"_s);
    // The refused posts have already appended their layers to the store, but this test doesn't
    // call Update, so after the rollback the database is as it was seeded.
    work.rollback();
    EXPECT_EQ(value(u"SELECT d_stock_on_hand FROM item_master"_s), u"10"_s);
    EXPECT_EQ(value(u"SELECT d_balance FROM supplier"_s), u"50"_s);
}

} // namespace
} // namespace postingtest
