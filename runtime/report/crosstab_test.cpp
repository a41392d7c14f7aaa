/*
 * Checks the cross tab in two stages: first the computed table, then the pages laid out from it.
 * Fixture rows and a JSON definition go through makeStore into a data store. The table tests pass
 * that store's context to CrossTabResult::build and compare exact decimals, while the layout tests
 * hand the whole store to ReportLayout::layout and read the printed texts back by page and band.
 * The layout tests use a small grid that fits one page, and a forty-day grid that must be split or
 * scaled.
 */
#include "report/crosstab.h"
#include "report/report_layout.h"

#include "report/testing/report_fixtures.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace rt;
using namespace rt::testing;

namespace {

// Keeps a null value apart from a zero: a cell without sales reads "(empty)", whereas a real zero
// would read "0.00". Tests can then compare both kinds as plain strings.
std::string shown(const Value &v)
{
    return v.isNull() ? std::string("(empty)") : v.toDecimal().toString(2).toStdString();
}

// The same cells whether the value aggregates over the cell or is summed over its rows.
class CrossTabTable : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        // The test parameter becomes the value expression of the definition, so the store is built
        // anew for each parameter and test.
        store = makeStore(crossTabJson(GetParam()), "r_test_crosstab.json", crossTabRows());
        QString error;
        std::optional<CrossTabResult> built = CrossTabResult::build(*store->definition().crossTab, store->context(),
                                                                    &error);
        // A fatal failure in SetUp keeps the test body from running, so neither the dereference
        // below nor a test ever works on a table that was not built.
        ASSERT_TRUE(built.has_value()) << str(error);
        table = std::move(*built);
    }
    std::unique_ptr<DataStore> store;
    CrossTabResult table;
};

TEST_P(CrossTabTable, HasOneColumnPerDayPresentInAscendingOrder)
{
    ASSERT_EQ(table.columns.size(), 3u);
    EXPECT_EQ(table.columns[0].toDate(), QDate(2024, 5, 1));
    EXPECT_EQ(table.columns[1].toDate(), QDate(2024, 5, 2));
    EXPECT_EQ(table.columns[2].toDate(), QDate(2024, 5, 4)) << "May 3rd had no sales and has no column";
}

// The expected figures must agree in both directions. Row P1 gives 3.75 + 100.00 = 103.75, the
// Product group gives 103.75 + 10.50 = 114.25, and adding the 3.75 of Services gives 118.00, which
// is also the sum of the column totals 13.75 + 103.00 + 1.25.
TEST_P(CrossTabTable, SumsCellsAndTotalsExactly)
{
    // The size is asserted fatally because the loop below indexes rows 0 to 2 directly.
    ASSERT_EQ(table.rows.size(), 3u);
    struct Line
    {
        const char *type;
        const char *code;
        const char *cells[3];
        const char *total;
    };
    const Line expected[] = {{"Product", "P1", {"3.75", "100.00", "(empty)"}, "103.75"},
                             {"Product", "P2", {"10.00", "(empty)", "0.50"}, "10.50"},
                             {"Services", "SV1", {"(empty)", "3.00", "0.75"}, "3.75"}};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(str(table.rows[size_t(r)].keys[0].toString()), expected[r].type);
        EXPECT_EQ(str(table.rows[size_t(r)].keys[1].toString()), expected[r].code);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(shown(table.cell(r, c)), expected[r].cells[c]) << "column " << c;
        EXPECT_EQ(shown(table.rows[size_t(r)].totals[0]), expected[r].total);
    }

    ASSERT_EQ(table.groups.size(), 2u);
    const CrossTabGroup &products = table.groups[0];
    // Both row bounds are inclusive: 0 and 1 cover the two Product rows, and the next group starts
    // at row 2.
    EXPECT_EQ(products.firstRow, 0);
    EXPECT_EQ(products.lastRow, 1);
    EXPECT_EQ(shown(products.line.cells[0]), "13.75");
    EXPECT_EQ(shown(products.line.cells[1]), "100.00");
    EXPECT_EQ(shown(products.line.cells[2]), "0.50");
    EXPECT_EQ(shown(products.line.totals[0]), "114.25");
    const CrossTabGroup &services = table.groups[1];
    EXPECT_EQ(services.firstRow, 2);
    // A group total over nothing but empty cells stays null and does not become zero; SV1 has no
    // sale on the first day.
    EXPECT_EQ(shown(services.line.cells[0]), "(empty)");
    EXPECT_EQ(shown(services.line.totals[0]), "3.75");

    EXPECT_EQ(shown(table.total.cells[0]), "13.75");
    EXPECT_EQ(shown(table.total.cells[1]), "103.00");
    EXPECT_EQ(shown(table.total.cells[2]), "1.25");
    EXPECT_EQ(shown(table.total.totals[0]), "118.00");
}

INSTANTIATE_TEST_SUITE_P(ValueExpressions, CrossTabTable, ::testing::Values("sum(d_amount for crosstab)", "d_amount"));

// The column expression lacks its closing parenthesis. The broken definition is passed to build
// directly, while the store is made from a valid one and only supplies the context, so the failure
// can come only from `def`. The error must quote the expression, so that a reader can find it in
// the definition.
TEST(CrossTab, ExpressionThatDoesNotParseIsNamed)
{
    CrossTabDef def;
    def.columns = u"date(dt_date"_s;
    def.rows = QStringList{u"s_code"_s};
    def.values = QStringList{u"d_amount"_s};
    const auto store = makeStore(crossTabJson("d_amount"), "r_test_crosstab.json", crossTabRows());
    QString error;
    EXPECT_FALSE(CrossTabResult::build(def, store->context(), &error).has_value());
    EXPECT_TRUE(error.contains(u"date(dt_date"_s)) << str(error);
}

// ---- the printed grid ----

TEST(CrossTabLayout, PrintsHeadingsRowsGroupTotalsAndOverallTotal)
{
    const auto store = makeStore(crossTabJson("sum(d_amount for crosstab)"), "r_test_crosstab.json", crossTabRows());
    const PageModel model = ReportLayout::layout(*store);
    ASSERT_EQ(model.pages.size(), 1u);
    EXPECT_TRUE(model.problems.isEmpty()) << str(model.problems.join(u'\n'));
    EXPECT_EQ(model.texts(0, BandKind::Header),
              (QStringList{u"Products and Services Summary Report"_s, u"Sales Type"_s, u"Code"_s, u"05/01"_s,
                           u"05/02"_s, u"05/04"_s, u"Grand Total"_s}));
    // The type label prints once per type; empty cells print nothing.
    EXPECT_EQ(model.texts(0, BandKind::Detail),
              (QStringList{u"Product"_s, u"P1"_s, u"3.75"_s, u"100.00"_s, u"103.75"_s, u"P2"_s, u"10.00"_s, u"0.50"_s,
                           u"10.50"_s, u"Services"_s, u"SV1"_s, u"3.00"_s, u"0.75"_s, u"3.75"_s}));
    // Both groups' total lines come back in one list, in print order. The second has one text
    // fewer because its first day is null and prints nothing, so a text's position in the list
    // does not tell its column.
    EXPECT_EQ(model.texts(0, BandKind::GroupTrailer),
              (QStringList{u"Daily Total"_s, u"13.75"_s, u"100.00"_s, u"0.50"_s, u"114.25"_s, u"Daily Total"_s,
                           u"3.00"_s, u"0.75"_s, u"3.75"_s}));
    EXPECT_EQ(model.texts(0, BandKind::Summary),
              (QStringList{u"All Total"_s, u"13.75"_s, u"103.00"_s, u"1.25"_s, u"118.00"_s}));
}

// Forty days of sales: too wide even for landscape paper.
std::unique_ptr<DataStore> wideStore()
{
    // Each day gets one sale of each type, so no cell is empty and the overall total is 40 ×
    // (1,234.50 + 10.00) = 49,780.00, the figure both wide tests look for. Counting from May 1st,
    // day 31 is May 31st and day 40 is June 9th.
    std::vector<std::vector<Value>> rows;
    for (int day = 1; day <= 40; ++day) {
        const QDate date = QDate(2024, 5, 1).addDays(day - 1);
        rows.push_back({"1", Value(QDateTime(date, QTime(9, 0))), "P1", dec("1234.50")});
        rows.push_back({"2", Value(QDateTime(date, QTime(9, 0))), "SV1", dec("10")});
    }
    return makeStore(crossTabJson("sum(d_amount for crosstab)"), "r_test_crosstab.json", rows);
}

TEST(CrossTabLayout, TooWideSplitsAcrossPagesRepeatingTheRowHeadings)
{
    const auto store = wideStore();
    ReportOptions options;
    options.wideCrossTab = WideCrossTab::SplitPages;
    const PageModel model = ReportLayout::layout(*store, options);
    EXPECT_EQ(model.orientation, QPageLayout::Landscape);
    ASSERT_GT(model.pages.size(), 1u);
    QStringList days;
    for (int p = 0; p < int(model.pages.size()); ++p) {
        SCOPED_TRACE(p);
        const Page &page = model.pages[size_t(p)];
        // Splitting must leave the drawing size alone; only the fit-to-width option may shrink a
        // page.
        EXPECT_EQ(page.scale, 1.0);
        const QStringList header = model.texts(p, BandKind::Header);
        EXPECT_TRUE(header.contains(u"Sales Type"_s) && header.contains(u"Code"_s));
        // Comparing two booleans checks both directions: the heading has to be on the last page
        // and must be missing from the pages before it.
        EXPECT_EQ(header.contains(u"Grand Total"_s), p + 1 == int(model.pages.size())) << "row totals on the last page";
        for (const QString &text : header) {
            // Among the header texts only the day headings contain a slash, so this gathers the
            // days in page order and leaves out the title and the repeated row headings.
            if (text.contains(u'/'))
                days << text;
        }
        EXPECT_TRUE(model.texts(p, BandKind::Detail).contains(u"P1"_s));
        for (const PageItem &item : page.items)
            EXPECT_LE(item.box.right(), model.size.width()) << str(page.text(item).toString());
    }
    EXPECT_EQ(days.size(), 40) << "every day once across the pages";
    EXPECT_EQ(days.front(), u"05/01"_s);
    EXPECT_EQ(days.back(), u"06/09"_s);
    EXPECT_TRUE(model.texts(int(model.pages.size()) - 1, BandKind::Summary).contains(u"49,780.00"_s));
}

TEST(CrossTabLayout, TooWideFitsToWidthOnOnePageDrawnSmaller)
{
    const auto store = wideStore();
    ReportOptions options;
    options.wideCrossTab = WideCrossTab::FitToWidth;
    const PageModel model = ReportLayout::layout(*store, options);
    ASSERT_EQ(model.pages.size(), 1u);
    const Page &page = model.pages.front();
    EXPECT_LT(page.scale, 1.0);
    // Item boxes keep the coordinates of the larger virtual page, so the rightmost edge may lie
    // beyond the paper until it is multiplied by the scale. An edge at 4000 with scale 0.5, for
    // instance, takes up 2000 units on paper.
    int right = 0;
    for (const PageItem &item : page.items)
        right = std::max(right, item.box.right());
    EXPECT_LE(right * page.scale, model.size.width()) << "the scaled grid fits the paper";
    EXPECT_TRUE(model.texts(0, BandKind::Summary).contains(u"49,780.00"_s));
}

} // namespace
