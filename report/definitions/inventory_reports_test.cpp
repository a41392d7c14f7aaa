#include "report/testing/report_test_fixture.h"
#include "testing/qt_printers.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

class InventoryReports : public reporttest::ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        given({u"INSERT INTO item_master (s_item_code, s_item_name, s_unit) VALUES"
               " ('ITM1', 'Widget', 'PC'), ('ITM2', 'Gadget', 'PC'), ('ITM3', 'Idle Part', 'PC')"_s,
               u"INSERT INTO supplier (s_supplier_code, s_supplier_name) VALUES ('SUP1', 'Acme Supply')"_s,
               u"INSERT INTO customer (s_customer_code, s_customer_name) VALUES ('CUS1', 'Juan Store')"_s,
               u"INSERT INTO receiving_hdr (s_tran_no, s_supplier_code) VALUES ('R0', 'SUP1'), ('R1', 'SUP1')"_s,
               u"INSERT INTO supplier_delivery_hdr (s_tran_no, s_supplier_code) VALUES ('D1', 'SUP1')"_s,
               u"INSERT INTO issuance_hdr (s_tran_no, s_customer_code) VALUES ('I0', 'CUS1'), ('I1', 'CUS1')"_s,
               u"INSERT INTO sales_entry_hdr (s_tran_no, s_customer_code) VALUES ('S1', 'CUS1'), ('S2', 'CUS1')"_s});
    }

    QPointer<w_print_preview> ledger(const QString &item, const QDateTime &from, const QDateTime &to)
    {
        return preview({item, from, to, u"r_inv_ledger"_s});
    }
    QPointer<w_print_preview> summary(const QDateTime &from, const QDateTime &to)
    {
        return preview({{}, from, to, u"r_inv_ledger_summary"_s});
    }

    // The running balances as printed: the last figure of the opening line and of every
    // movement line (the lines that carry a date), top to bottom.
    static QStringList balances(const QString &text)
    {
        static const QRegularExpression date(u"\\b\\d\\d/\\d\\d/\\d{4}\\b"_s);
        static const QRegularExpression figure(u"-?[\\d,]*\\.\\d\\d\\b"_s);
        QStringList out;
        for (const QString &line : text.split(u'\n')) {
            if (!line.contains(u"BEGINNING BALANCE"_s) && !line.contains(date))
                continue;
            QString last;
            for (auto it = figure.globalMatch(line); it.hasNext();)
                last = it.next().captured();
            if (!last.isEmpty())
                out << last;
        }
        return out;
    }
    // The ledger's closing figures: the summary line under IN, OUT and Balance Qty.
    static QString closing(const QString &text)
    {
        const QStringList lines = text.split(u'\n');
        static const QRegularExpression onlyFigures(u"^\\s*(-?[\\d,]*\\.\\d\\d\\s*){2,3}$"_s);
        for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
            if (onlyFigures.match(*it).hasMatch())
                return it->simplified();
        }
        return {};
    }
};

TEST_F(InventoryReports, LedgerPrintsOpeningMovementsRunningBalanceAndTotals)
{
    movement(u"SYS0000001"_s, 1, u"ITM1"_s, u"2024-02-10 09:00:00"_s, u"R0"_s, u"RCV"_s, u"I"_s, u"50"_s);
    movement(u"SYS0000002"_s, 1, u"ITM1"_s, u"2024-02-20 10:00:00"_s, u"I0"_s, u"ISS"_s, u"O"_s, u"10"_s);
    movement(u"SYS0000003"_s, 1, u"ITM1"_s, u"2024-03-03 11:00:00"_s, u"R1"_s, u"RCV"_s, u"I"_s, u"20"_s);
    movement(u"SYS0000004"_s, 1, u"ITM1"_s, u"2024-03-05 14:00:00"_s, u"S1"_s, u"SAL"_s, u"O"_s, u"15"_s);
    movement(u"SYS0000005"_s, 1, u"ITM1"_s, u"2024-03-07 16:00:00"_s, u"I1"_s, u"ISS"_s, u"O"_s, u"5"_s);
    movement(u"SYS0000006"_s, 1, u"ITM2"_s, u"2024-03-04 16:00:00"_s, u"R1"_s, u"RCV"_s, u"I"_s, u"99"_s);

    const QPointer<w_print_preview> w = ledger(u"ITM1"_s, day(3, 1), day(3, 31));
    ASSERT_TRUE(rt::IsValid(w)) << qPrintable(user.problems());
    ASSERT_EQ(w->report().rowCount(), 4);
    const std::optional<QString> text = pdfText(*w);
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_EQ(balances(*text), (QStringList{u"40.00"_s, u"60.00"_s, u"45.00"_s, u"40.00"_s})) << qPrintable(*text);
    EXPECT_EQ(closing(*text), u"60.00 20.00 40.00"_s) << qPrintable(*text);
    for (const QString &expected :
         {u"INVENTORY LEDGER"_s, u"ITM1 - Widget"_s, u"Covered Period: 03/01/2024-03/31/2024"_s, u"Page 1 of 1"_s,
          u"BEGINNING BALANCE"_s, u"Balance Qty"_s, u"Printed By"_s, u"Printed On"_s})
        EXPECT_TRUE(text->contains(expected)) << qPrintable(expected) << "\n" << qPrintable(*text);
    const QStringList receipt = linesWith(*text, u"R1"_s);
    ASSERT_EQ(receipt.size(), 1) << qPrintable(*text);
    EXPECT_TRUE(receipt[0].contains(u"03/03/2024"_s) && receipt[0].contains(u"PURCHASES"_s)
                && receipt[0].contains(u"Acme Supply"_s))
        << qPrintable(receipt[0]);
    EXPECT_TRUE(linesWith(*text, u"S1"_s).value(0).contains(u"SALES"_s));
    EXPECT_TRUE(linesWith(*text, u"I1"_s).value(0).contains(u"ISSUANCE"_s));
    EXPECT_TRUE(linesWith(*text, u"I1"_s).value(0).contains(u"Juan Store"_s));
    EXPECT_FALSE(text->contains(u"99.00"_s)) << "another item's movement";
}

// Every movement of the range is a line, by day and within a day in the order posted; equal
// lines all print; the closing balance is the next range's opening and the summary's ending
// balance.
TEST_F(InventoryReports, LedgerListsEveryMovementInTimeOrderAndAgreesWithTheSummary)
{
    movement(u"SYS0000001"_s, 1, u"ITM1"_s, u"2024-02-10 09:00:00"_s, u"R0"_s, u"RCV"_s, u"I"_s, u"30"_s);
    movement(u"SYS0000002"_s, 1, u"ITM1"_s, u"2024-03-01 08:00:00"_s, u"BEG1"_s, u"B"_s, u"I"_s, u"4"_s);
    movement(u"SYS0000003"_s, 1, u"ITM1"_s, u"2024-03-03 10:00:00"_s, u"S1"_s, u"SAL"_s, u"O"_s, u"15"_s);
    movement(u"SYS0000004"_s, 1, u"ITM1"_s, u"2024-03-05 10:00:00"_s, u"S2"_s, u"SAL"_s, u"O"_s, u"3"_s);
    movement(u"SYS0000004"_s, 2, u"ITM1"_s, u"2024-03-05 10:00:00"_s, u"S2"_s, u"SAL"_s, u"O"_s, u"3"_s);
    movement(u"SYS0000005"_s, 1, u"ITM1"_s, u"2024-03-05 10:00:00"_s, u"D1"_s, u"SDR"_s, u"I"_s, u"7"_s);
    movement(u"SYS0000006"_s, 1, u"ITM1"_s, u"2024-03-31 23:59:59"_s, u"R1"_s, u"RCV"_s, u"I"_s, u"2"_s);
    movement(u"SYS0000007"_s, 1, u"ITM1"_s, u"2024-04-01 00:00:00"_s, u"I1"_s, u"ISS"_s, u"O"_s, u"1"_s);

    // A from-date carrying a time of day and a to-date carrying one still mean whole days.
    const QPointer<w_print_preview> march = ledger(u"ITM1"_s, day(3, 1, 15), day(3, 31, 10));
    ASSERT_TRUE(rt::IsValid(march)) << qPrintable(user.problems());
    std::optional<QString> text = pdfText(*march);
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed";
    // 30; +4 beginning inventory; -15 sale; the two layers of a sale (-3, -3), then a delivery
    // of the same moment posted after it (+7); +2 at 23:59:59 of the last day.
    EXPECT_EQ(balances(*text),
              (QStringList{u"30.00"_s, u"34.00"_s, u"19.00"_s, u"16.00"_s, u"13.00"_s, u"20.00"_s, u"22.00"_s}))
        << qPrintable(*text);
    EXPECT_EQ(closing(*text), u"43.00 21.00 22.00"_s) << qPrintable(*text);
    EXPECT_EQ(linesWith(*text, u"S2"_s).size(), 2) << "both layers of the sale print";
    EXPECT_TRUE(linesWith(*text, u"BEG1"_s).value(0).contains(u"BEGINNING INVENTORY"_s)) << qPrintable(*text);
    EXPECT_TRUE(linesWith(*text, u"D1"_s).value(0).contains(u"SUPPLIER DELIVERY"_s)) << qPrintable(*text);
    EXPECT_TRUE(linesWith(*text, u"D1"_s).value(0).contains(u"Acme Supply"_s)) << qPrintable(*text);
    EXPECT_TRUE(linesWith(*text, u"I1"_s).isEmpty()) << "midnight of the next day is outside";

    const QPointer<w_print_preview> april = ledger(u"ITM1"_s, day(4, 1), day(4, 30));
    ASSERT_TRUE(rt::IsValid(april));
    text = pdfText(*april);
    EXPECT_EQ(balances(*text), (QStringList{u"22.00"_s, u"21.00"_s})) << qPrintable(*text);

    const QPointer<w_print_preview> sum = summary(day(3, 1), day(3, 31));
    ASSERT_TRUE(rt::IsValid(sum));
    text = pdfText(*sum);
    EXPECT_EQ(linesWith(*text, u"ITM1"_s), QStringList{u"ITM1 Widget 30.00 13.00 21.00 22.00"_s}) << qPrintable(*text);
}

// Within a day the running balance follows the order the movements were posted, so it is what
// the shelf held: issues whose dates were typed (stored at midnight) come after the receipt
// posted before them that morning. A day still comes before the next, whenever it was posted.
TEST_F(InventoryReports, LedgerFollowsThePostingOrderWithinADay)
{
    movement(u"SYS0000001"_s, 1, u"ITM1"_s, u"2024-03-03 10:00:00"_s, u"R1"_s, u"RCV"_s, u"I"_s, u"4"_s);
    movement(u"SYS0000002"_s, 1, u"ITM1"_s, u"2024-03-03 00:00:00"_s, u"I0"_s, u"ISS"_s, u"O"_s, u"2"_s);
    movement(u"SYS0000003"_s, 1, u"ITM1"_s, u"2024-03-03 00:00:00"_s, u"I1"_s, u"ISS"_s, u"O"_s, u"2"_s);
    movement(u"SYS0000004"_s, 1, u"ITM1"_s, u"2024-03-02 00:00:00"_s, u"R0"_s, u"RCV"_s, u"I"_s, u"1"_s);

    const QPointer<w_print_preview> w = ledger(u"ITM1"_s, day(3, 1), day(3, 31));
    ASSERT_TRUE(rt::IsValid(w)) << qPrintable(user.problems());
    QStringList refs;
    for (int row = 1; row <= w->report().rowCount(); ++row)
        refs << w->report().getItemString(row, u"s_ref_tran_no"_s).toString();
    EXPECT_EQ(refs, (QStringList{u"R0"_s, u"R1"_s, u"I0"_s, u"I1"_s}));
    const std::optional<QString> text = pdfText(*w);
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_EQ(balances(*text), (QStringList{u"1.00"_s, u"5.00"_s, u"3.00"_s, u"1.00"_s})) << qPrintable(*text);
    EXPECT_EQ(closing(*text), u"5.00 4.00 1.00"_s) << qPrintable(*text);
}

TEST_F(InventoryReports, LedgerWithoutEarlierMovementsHasNoOpeningAndOneWithoutMovementsOnlyTheOpening)
{
    movement(u"SYS0000001"_s, 1, u"ITM1"_s, u"2024-03-03 10:00:00"_s, u"R1"_s, u"RCV"_s, u"I"_s, u"20"_s);
    movement(u"SYS0000002"_s, 1, u"ITM2"_s, u"2024-02-03 10:00:00"_s, u"I0"_s, u"ISS"_s, u"O"_s, u"6"_s);

    const QPointer<w_print_preview> first = ledger(u"ITM1"_s, day(3, 1), day(3, 31));
    ASSERT_TRUE(rt::IsValid(first));
    std::optional<QString> text = pdfText(*first);
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_FALSE(text->contains(u"BEGINNING BALANCE"_s));
    EXPECT_EQ(balances(*text), QStringList{u"20.00"_s});

    const QPointer<w_print_preview> second = ledger(u"ITM2"_s, day(3, 1), day(3, 31));
    ASSERT_TRUE(rt::IsValid(second));
    text = pdfText(*second);
    EXPECT_EQ(balances(*text), QStringList{u"-6.00"_s}) << qPrintable(*text);
    EXPECT_EQ(closing(*text), u"-6.00 0.00"_s) << "no closing balance under an opening row alone\n"
                                               << qPrintable(*text);
}

// An item without movement in the range prints the same figures on either database: its
// opening balance (nothing under IN when that is 0), no lines, and totals without a closing
// balance.
TEST_F(InventoryReports, LedgerOfAnItemWithoutMovementInTheRangePrintsOnlyItsOpening)
{
    movement(u"SYS0000001"_s, 1, u"ITM1"_s, u"2024-04-03 10:00:00"_s, u"R1"_s, u"RCV"_s, u"I"_s, u"20"_s);
    movement(u"SYS0000002"_s, 1, u"ITM2"_s, u"2024-02-03 10:00:00"_s, u"R0"_s, u"RCV"_s, u"I"_s, u"5"_s);
    movement(u"SYS0000003"_s, 1, u"ITM2"_s, u"2024-02-04 10:00:00"_s, u"I0"_s, u"ISS"_s, u"O"_s, u"5"_s);
    struct Case
    {
        QString item, why;
        bool opening;
        QString closing;
    };
    const std::vector<Case> cases = {
        {u"ITM1"_s, u"moved after the range only"_s, false, u"0.00 0.00"_s},
        {u"ITM2"_s, u"an opening balance of 0"_s, true, u"0.00 0.00"_s},
        {u"ITM3"_s, u"never moved"_s, false, u"0.00 0.00"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.why));
        const QPointer<w_print_preview> w = ledger(c.item, day(3, 1), day(3, 31));
        ASSERT_TRUE(rt::IsValid(w)) << qPrintable(user.problems());
        const std::optional<QString> text = pdfText(*w);
        if (!text)
            GTEST_SKIP() << "pdftotext is not installed";
        EXPECT_EQ(linesWith(*text, u"BEGINNING BALANCE"_s),
                  c.opening ? QStringList{u"BEGINNING BALANCE"_s} : QStringList())
            << qPrintable(*text);
        EXPECT_EQ(balances(*text), QStringList()) << qPrintable(*text);
        EXPECT_EQ(closing(*text), c.closing) << qPrintable(*text);
    }
}

TEST_F(InventoryReports, SummaryPrintsOneLinePerItemWithMovements)
{
    movement(u"SYS0000001"_s, 1, u"ITM1"_s, u"2024-02-10 09:00:00"_s, u"R0"_s, u"RCV"_s, u"I"_s, u"40"_s);
    movement(u"SYS0000002"_s, 1, u"ITM1"_s, u"2024-02-20 10:00:00"_s, u"I0"_s, u"ISS"_s, u"O"_s, u"15"_s);
    movement(u"SYS0000003"_s, 1, u"ITM1"_s, u"2024-03-03 11:00:00"_s, u"R1"_s, u"RCV"_s, u"I"_s, u"10"_s);
    movement(u"SYS0000004"_s, 1, u"ITM1"_s, u"2024-03-05 14:00:00"_s, u"S1"_s, u"SAL"_s, u"O"_s, u"5"_s);
    movement(u"SYS0000005"_s, 1, u"ITM2"_s, u"2024-02-05 14:00:00"_s, u"S1"_s, u"SAL"_s, u"O"_s, u"4"_s);
    movement(u"SYS0000006"_s, 1, u"NOITEM"_s, u"2024-03-05 14:00:00"_s, u"R1"_s, u"RCV"_s, u"I"_s, u"8"_s);

    const QPointer<w_print_preview> w = summary(day(3, 1), day(3, 31));
    ASSERT_TRUE(rt::IsValid(w)) << qPrintable(user.problems());
    const std::optional<QString> text = pdfText(*w);
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_EQ(linesWith(*text, u"ITM1"_s), QStringList{u"ITM1 Widget 25.00 10.00 5.00 30.00"_s}) << qPrintable(*text);
    EXPECT_EQ(linesWith(*text, u"ITM2"_s), QStringList{u"ITM2 Gadget -4.00 .00 .00 -4.00"_s}) << qPrintable(*text);
    EXPECT_TRUE(linesWith(*text, u"ITM3"_s).isEmpty()) << "no movements, no line";
    EXPECT_TRUE(linesWith(*text, u"NOITEM"_s).isEmpty()) << "not in the item master";
    for (const QString &expected : {u"INVENTORY LEDGER SUMMARY"_s, u"Covered Period: 03/01/2024-03/31/2024"_s,
                                    u"Page 1 of 1"_s, u"BEG. BAL."_s, u"END BAL."_s, u"Printed By"_s})
        EXPECT_TRUE(text->contains(expected)) << qPrintable(expected) << "\n" << qPrintable(*text);
}

} // namespace

// The plain movement list: one item only, whole days on both ends, by day and within a day in
// the order posted (a sale whose date was typed, at midnight, after the receipt posted before it).
TEST_F(InventoryReports, MovementListReadsOneItemOverWholeDays)
{
    movement(u"SYS0000001"_s, 1, u"ITM1"_s, u"2024-02-29 23:59:59"_s, u"R0"_s, u"RCV"_s, u"I"_s, u"50"_s);
    movement(u"SYS0000003"_s, 1, u"ITM1"_s, u"2024-03-01 00:00:00"_s, u"S1"_s, u"SAL"_s, u"O"_s, u"4"_s);
    movement(u"SYS0000002"_s, 1, u"ITM1"_s, u"2024-03-01 09:00:00"_s, u"R1"_s, u"RCV"_s, u"I"_s, u"20"_s);
    movement(u"SYS0000004"_s, 1, u"ITM2"_s, u"2024-03-02 10:00:00"_s, u"R1"_s, u"RCV"_s, u"I"_s, u"99"_s);
    movement(u"SYS0000005"_s, 1, u"ITM1"_s, u"2024-03-31 23:30:00"_s, u"I1"_s, u"ISS"_s, u"O"_s, u"5"_s);
    movement(u"SYS0000006"_s, 1, u"ITM1"_s, u"2024-04-01 00:00:00"_s, u"S2"_s, u"SAL"_s, u"O"_s, u"1"_s);

    rt::DataStore list;
    list.setDataObject(u"dw_report"_s);
    list.setTransaction(&sqlca);
    ASSERT_EQ(list.retrieve({rt::Value(u"ITM1"_s), rt::Value(day(3, 1, 15)), rt::Value(day(3, 31, 8))}), 3);
    QStringList refs;
    for (int row = 1; row <= list.rowCount(); ++row)
        refs << list.getItemString(row, u"s_ref_tran_no"_s).toString();
    EXPECT_EQ(refs, (QStringList{u"R1"_s, u"S1"_s, u"I1"_s}));
    EXPECT_EQ(list.getItemString(3, u"c_in_out"_s).toString(), u"O"_s);
}

// The ledger and the movement list read an item's movements in their order (day, then the order
// posted) from the index on the item and the day, instead of sorting every movement once read:
// only the opening balance, one row, may be sorted. The server keeps the same index.
TEST_F(InventoryReports, MovementsAreReadInTheLedgersOrderFromAnIndex)
{
    if (sqlca.isServer()) {
        QVariantList found;
        ASSERT_EQ(sqlca.selectInto(u"SELECT count(*) FROM pg_indexes WHERE schemaname = current_schema()"
                                   u" AND indexname = 'inventory_item_day'"_s,
                                   {}, found),
                  0)
            << qPrintable(sqlca.SQLErrText());
        EXPECT_EQ(found.value(0).toInt(), 1);
        return;
    }
    for (const QString &report : {u"r_inv_ledger"_s, u"dw_report"_s}) {
        rt::DataStore store;
        store.setDataObject(report);
        const QVariantMap arguments{
            {u"a_s_item_code"_s, u"NAIL"_s}, {u"a_dt_from"_s, u"2024-01-01"_s}, {u"a_dt_to"_s, u"2024-12-31"_s}};
        auto plan = sqlca.query(u"EXPLAIN QUERY PLAN "_s + store.definition().sql, arguments);
        ASSERT_TRUE(plan) << qPrintable(sqlca.SQLErrText());
        // Each step of the plan: its id, its parent's and what it does.
        struct Step
        {
            int id, parent;
            QString detail;
        };
        std::vector<Step> steps;
        QStringList read;
        while (plan->next()) {
            steps.push_back({plan->value(0).toInt(), plan->value(1).toInt(), plan->value(3).toString()});
            read << steps.back().detail;
        }
        EXPECT_TRUE(read.join(u"; "_s).contains(u"inventory_item_day"_s))
            << qPrintable(report + u": "_s + read.join(u"; "_s));
        // The movements are the second part of the ledger's union (the first is the opening
        // balance) and the whole statement of the list: no sort may stand under them.
        const auto right = std::find_if(steps.begin(), steps.end(),
                                        [](const Step &s) { return s.detail == u"RIGHT"_s; });
        const int movements = right == steps.end() ? 0 : right->id;
        const auto under = [&](const Step &step) {
            for (int parent = step.parent; parent != 0;) {
                if (parent == movements)
                    return true;
                const auto up = std::find_if(steps.begin(), steps.end(), [&](const Step &s) { return s.id == parent; });
                parent = up == steps.end() ? 0 : up->parent;
            }
            return movements == 0;
        };
        for (const Step &step : steps) {
            EXPECT_FALSE(step.detail.contains(u"TEMP B-TREE"_s) && under(step))
                << qPrintable(report + u" sorts the movements: "_s + read.join(u"; "_s));
        }
    }
}
