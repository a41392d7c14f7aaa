/*
 * Checks the receiving summary report from stored rows to printed page: delivery rows go into the
 * test database, the print preview opens on them, and the text of its PDF is compared with
 * expected lines and totals. Both tests start from the fixture's rows, so a changed date, class,
 * quantity or cost shifts expected values in both. The first test checks which rows each class
 * selection takes in, the second how equal rows and separate delivery times of one day print.
 */
#include "report/testing/report_test_fixture.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

class ReceivingSummary : public reporttest::ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // P4 gets no stock row, so class C is the empty selection; P3's class is the same '1' that
        // the tests pass as a selection.
        given({u"INSERT INTO item_master (s_item_code, s_item_name, s_unit, s_class_code) VALUES"
               " ('P1', 'Mouse', 'PC', 'A'), ('P2', 'Cable', 'PC', 'B'), ('P3', 'Odd Part', 'BOX', '1'),"
               " ('P4', 'Hub', 'PC', 'C')"_s,
               u"INSERT INTO supplier (s_supplier_code, s_supplier_name) VALUES ('SUP1', 'Acme Supply')"_s,
               u"INSERT INTO supplier_delivery_hdr (s_tran_no, s_supplier_code) VALUES"
               " ('D1', 'SUP1'), ('D2', 'SUP1'), ('D3', 'SUP1'), ('D4', 'SUP1')"_s,
               u"INSERT INTO receiving_hdr (s_tran_no, s_supplier_code) VALUES ('R1', 'SUP1')"_s});
        // Two equal lines of one delivery; two deliveries of one day at different times; one at
        // the last second of the range and one at the first of the next day; a receipt.
        delivery(u"SYS0000001"_s, 1, u"P1"_s, u"2024-05-02 10:15:00"_s, u"D1"_s, u"2"_s, u"0.25"_s);
        delivery(u"SYS0000001"_s, 2, u"P1"_s, u"2024-05-02 10:15:00"_s, u"D1"_s, u"2"_s, u"0.25"_s);
        delivery(u"SYS0000002"_s, 1, u"P2"_s, u"2024-05-02 15:40:00"_s, u"D2"_s, u"1"_s, u"0.75"_s);
        delivery(u"SYS0000003"_s, 1, u"P3"_s, u"2024-05-31 23:59:59"_s, u"D3"_s, u"3"_s, u"1"_s);
        delivery(u"SYS0000004"_s, 1, u"P1"_s, u"2024-06-01 00:00:00"_s, u"D4"_s, u"5"_s, u"1"_s);
        // R1 has a header in receiving_hdr only. Its stock row has the same 'SDR' type as the
        // others, so the type alone can't keep it out; counted by mistake, it would add 9.00 to
        // the totals.
        delivery(u"SYS0000005"_s, 1, u"P1"_s, u"2024-05-10 09:00:00"_s, u"R1"_s, u"9"_s, u"1"_s);
    }
    // The amount is stored as 0, so the amounts the tests expect can only come from quantity times
    // unit cost: 2 at 0.25 must print as .50.
    void delivery(const QString &system, int line, const QString &item, const QString &when, const QString &ref,
                  const QString &qty, const QString &cost)
    {
        given({u"INSERT INTO inventory (s_system_tran_no, i_no, s_item_code, dt_date, s_ref_tran_no, c_type,"
               " c_in_out, d_qty, d_unit_cost, d_amount) VALUES ('%1', %2, '%3', '%4', '%5', 'SDR', 'I', %6, %7, 0)"_s
                   .arg(system)
                   .arg(line)
                   .arg(item, when, ref, qty, cost)});
    }
    // The lookbehind leaves out the grand total, which ends in the same words: three groups and a
    // grand total count as 3.
    static int groupTotals(const QString &text)
    {
        static const QRegularExpression total(u"(?<!Grand )Total Amount :"_s);
        return int(text.count(total));
    }
};

TEST_F(ReceivingSummary, PrintsTheDeliveriesOfTheClassByDateAndTimeWithTotals)
{
    struct Case
    {
        QString selection;
        QString heading;
        int lines;
        int groups;
        QString grandTotal;
    };
    // Selection 1 takes all classes: .50 + .50 + .75 + 3.00 = 4.75, in groups at 10:15, 15:40 and
    // 23:59:59. Selection C has no rows but still prints its heading and a grand total of .00.
    const std::vector<Case> cases = {
        {u"1"_s, u"PERIPHERALS AND ACCESSORIES"_s, 4, 3, u"Grand Total Amount : 4.75"_s},
        {u"A"_s, u"COMPUTER PERIPHERALS"_s, 2, 1, u"Grand Total Amount : 1.00"_s},
        {u"B"_s, u"COMPUTER ACCESSORIES"_s, 1, 1, u"Grand Total Amount : .75"_s},
        {u"C"_s, u"PERIPHERALS AND ACCESSORIES"_s, 0, 0, u"Grand Total Amount : .00"_s},
    };
    for (const Case &c : cases) {
        // The to-date carries a time of day; the range still ends with its day.
        const QPointer<w_print_preview> w =
            preview({c.selection, day(5, 1, 16), day(5, 31, 14, 30), u"r_receiving_summary"_s});
        ASSERT_TRUE(rt::IsValid(w)) << qPrintable(user.problems());
        EXPECT_EQ(w->report().rowCount(), c.lines) << qPrintable(c.selection);
        const std::optional<QString> text = pdfText(*w);
        // The skip leaves the whole test, so without pdftotext only the first case's row count is
        // checked.
        if (!text)
            GTEST_SKIP() << "pdftotext is not installed";
        EXPECT_TRUE(text->contains(c.heading)) << qPrintable(*text);
        EXPECT_TRUE(text->contains(u"Covered Period: 05/01/2024 - 05/31/2024"_s)) << qPrintable(*text);
        EXPECT_TRUE(text->contains(u"Receiving Summary Report"_s));
        EXPECT_TRUE(text->contains(u"Page 1 of 1"_s));
        EXPECT_EQ(groupTotals(*text), c.groups) << qPrintable(*text);
        EXPECT_EQ(linesWith(*text, u"Grand Total"_s), QStringList{c.grandTotal}) << qPrintable(*text);
        EXPECT_TRUE(linesWith(*text, u"R1"_s).isEmpty()) << "a receipt is not a delivery";
        EXPECT_TRUE(linesWith(*text, u"D4"_s).isEmpty()) << "the next day is outside";
    }
}

TEST_F(ReceivingSummary, EqualLinesBothPrintAndEachDeliveryTimeIsItsOwnGroup)
{
    const QPointer<w_print_preview> w = preview({u"1"_s, day(5, 1), day(5, 31), u"r_receiving_summary"_s});
    ASSERT_TRUE(rt::IsValid(w));
    const std::optional<QString> text = pdfText(*w);
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_EQ(linesWith(*text, u"D1"_s), (QStringList{u"D1 SUP1 Acme Supply P1 Mouse PC 2.00 .25 .50"_s,
                                                      u"D1 SUP1 Acme Supply P1 Mouse PC 2.00 .25 .50"_s}))
        << qPrintable(*text);
    // The grand total line matches this search too; the first match is the 10:15 group, .50 + .50.
    EXPECT_EQ(linesWith(*text, u"Total Amount :"_s).first(), u"Total Amount : 1.00"_s) << qPrintable(*text);
    // The covered period names only 05/01 and 05/31, so both matches are group headings, for 10:15
    // and 15:40.
    EXPECT_EQ(linesWith(*text, u"05/02/2024"_s).size(), 2) << "one heading per delivery time";
    EXPECT_EQ(linesWith(*text, u"P3"_s).size(), 1) << "an item of class 1 prints once";
}

} // namespace
