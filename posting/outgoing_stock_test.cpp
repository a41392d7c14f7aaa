// Outgoing stock through the one routine every outgoing posting uses: the layers taken oldest
// first, one outgoing row per layer at the line's unit cost (adding up to the line's amount),
// the layers and the stock lowered, and nothing held when stock is short.
#include "posting/outgoing_stock.h"
#include "gridex/control/unit_of_work.h"
#include "posting/ledger_controls.h"
#include "posting/master_updaters.h"
#include "posting/testing/books_check.h"
#include "posting/testing/posting_test_fixture.h"
#include "posting/uo_check_inv_qty.h"
#include "posting/uo_update_remaining_inv.h"

namespace postingtest {
namespace {

struct OutgoingCase
{
    const char *label;
    std::vector<int> layers; // open quantities of A's layers, oldest first
    int qty;
    int expectedCode;
    std::vector<int> taken; // from each layer, in order, when posted
};

void PrintTo(const OutgoingCase &c, std::ostream *os)
{
    *os << c.label;
}

class OutgoingStock : public PostingTest, public ::testing::WithParamInterface<OutgoingCase>
{
protected:
    // What this posting's own connection sees now, before its save commits: A's stock on hand
    // and the open units of its layers, as "stock|open".
    QString seenByThePosting()
    {
        QVariantList found;
        EXPECT_EQ(sqlca.selectInto(u"SELECT d_stock_on_hand, (SELECT SUM(d_remaining_qty) FROM inventory "
                                   u"WHERE c_in_out = 'I') FROM item_master WHERE s_item_code = 'A'"_s,
                                   {}, found),
                  0)
            << qPrintable(sqlca.SQLErrText());
        const auto figure = [&](int i) {
            return rt::Decimal::parse(found.value(i).toString()).value_or(-1).toString();
        };
        return figure(0) + u'|' + figure(1);
    }

    QStringList heldRows()
    {
        QStringList out;
        for (int row = 1; row <= rows.RowCount(); ++row)
            out << u"%1 %2 %3 %4 %5"_s.arg(rows.GetItemString(row, "s_ref_rcv_no").toString(),
                                           rows.GetItemString(row, "c_in_out").toString(),
                                           rows.GetItemDecimal(row, "d_qty").toString(),
                                           rows.GetItemDecimal(row, "d_amount").toString(),
                                           rows.GetItemString(row, "s_ref_tran_no").toString());
        return out;
    }

    posting::uo_check_inv_qty check;
    posting::uo_update_remaining_inv lowered;
    posting::uo_item_master_update stock;
    posting::uo_inventory rows;
};

TEST_P(OutgoingStock, TakesTheLayersOldestFirstOrHoldsNothing)
{
    const OutgoingCase &c = GetParam();
    int onHand = 0;
    QString inserts;
    for (std::size_t i = 0; i < c.layers.size(); ++i) {
        onHand += c.layers[i];
        inserts += u"%1('%2', 1, 'A', '2026-01-01 00:00:00', 'I', 'RCV', 'R1', %3, %3, 1.00003, %3, 'R1')"_s
                       .arg(i ? u", "_s : QString(), systemNo(int(i) + 100))
                       .arg(c.layers[i]);
    }
    given(u"INSERT INTO item_master (s_item_code, s_item_name, d_stock_on_hand) VALUES ('A', 'Apple', %1);"
          u"INSERT INTO inventory (s_system_tran_no, i_no, s_item_code, dt_date, c_in_out, c_type, s_ref_tran_no, "
          u"d_qty, d_remaining_qty, d_unit_cost, d_amount, s_ref_rcv_no) VALUES %2"_s.arg(onHand)
              .arg(inserts));
    gridex::UnitOfWork work(sqlca);
    ASSERT_TRUE(work.begin());

    posting::AllocationRows taken;
    const posting::AllocationResult result =
        posting::postOutgoing({check, lowered, stock, rows.store(), gnv_misc.get()},
                              {.item = u"A"_s,
                               .qty = rt::Value(c.qty),
                               .unitCost = rt::Value(*rt::Decimal::parse(u"1.00003"_s)),
                               .reference = rt::Value(u"ISS0000001"_s),
                               .type = u"ISS"_s},
                              taken);
    ASSERT_EQ(result.code, c.expectedCode) << qPrintable(result.message + u' ' + result.arg);
    if (c.expectedCode != 0) {
        EXPECT_EQ(result.message, u"SYS0000017"_s);
        EXPECT_EQ(result.arg, u"A"_s);
        EXPECT_EQ(rows.RowCount(), 0) << "nothing of a short line is held";
        EXPECT_EQ(seenByThePosting(), u"%1|%1"_s.arg(onHand)) << "nor moved";
        return;
    }
    QStringList expected;
    // 1.00003 a unit, rounded to the 4 places of storage for each row; the last row takes what
    // the line's amount leaves, so the rows add up to the line (120 units: 120.0036, not 120).
    const rt::Decimal cost = *rt::Decimal::parse(u"1.00003"_s);
    rt::Decimal rest = (rt::Decimal(c.qty) * cost).round(4);
    for (std::size_t i = 0; i < c.taken.size(); ++i) {
        const rt::Decimal amount = i + 1 < c.taken.size() ? (rt::Decimal(c.taken[i]) * cost).round(4) : rest;
        rest -= amount;
        expected << u"%1 O %2 %3 ISS0000001"_s.arg(systemNo(int(i) + 100)).arg(c.taken[i]).arg(amount.toString());
    }
    EXPECT_EQ(heldRows(), expected);
    EXPECT_EQ(int(taken.size()), int(c.taken.size()));
    EXPECT_EQ(seenByThePosting(), u"%1|%1"_s.arg(onHand - c.qty)) << "stock and layers lowered alike";

    // Saved and committed, the rows, the layers and the stock agree.
    ASSERT_EQ(rows.Update(), 1);
    ASSERT_TRUE(work.commit());
    EXPECT_EQ(posting::testing::booksCheck(*reader), QStringList());
    int emptied = 0;
    for (std::size_t i = 0; i < c.taken.size(); ++i)
        emptied += c.taken[i] == c.layers[i] ? 1 : 0;
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM inventory WHERE c_in_out = 'I' AND d_remaining_qty = 0"_s),
              QString::number(emptied));
}

std::vector<OutgoingCase> outgoingCases()
{
    std::vector<int> many(120, 1);
    return {
        {"one layer, part of it", {10}, 4, 0, {4}},
        {"two layers, the older emptied", {3, 10}, 5, 0, {3, 2}},
        {"120 layers, every one", many, 120, 0, many},
        {"exact cover of two layers", {3, 2}, 5, 0, {3, 2}},
        {"shortage", {3, 2}, 6, 1, {}},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, OutgoingStock, ::testing::ValuesIn(outgoingCases()),
                         [](const auto &c) { return std::to_string(c.index); });

TEST(OutgoingAmount, IsTheQuantityAtTheUnitCostToFourPlaces)
{
    const struct
    {
        const char *cost; // null: no cost
        const char *qty;
        const char *amount;
    } cases[] = {{"1.00003", "4", "4.0001"}, {"2.5", "0.5", "1.25"}, {"0.33333", "3", "1"}, {nullptr, "3", "0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount);
        const rt::Value cost = c.cost ? rt::Value(*rt::Decimal::parse(QString::fromLatin1(c.cost)))
                                      : rt::Value::null(rt::ValueType::Decimal);
        EXPECT_EQ(posting::outgoingAmount(cost, *rt::Decimal::parse(QString::fromLatin1(c.qty))).toString(),
                  QString::fromLatin1(c.amount));
    }
}

} // namespace
} // namespace postingtest
