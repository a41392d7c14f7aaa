/*
 * Checks report layouts by what lands on their pages: texts, boxes, the row an item was printed
 * for, page numbers and counts. The earlier cases build a small store from a definition and a few
 * rows, lay it out in one call and read the PageModel that comes back. The later ones drive a
 * LayoutRun step by step, look at pages between steps or stop it, and compare with the same store
 * laid out whole. They give advance() a budget of zero, which makes it do one step a call, so the
 * moments at which pages are looked at do not depend on the machine's speed.
 */
#include "report/report_layout.h"

#include "report/testing/report_fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace rt;
using namespace rt::testing;

namespace {

// The sales report prints today(), so a layout read against fixed texts, or compared with a second
// layout, needs the same clock each time.
ReportOptions fixedClock()
{
    ReportOptions options;
    options.now = QDateTime(QDate(2024, 6, 15), QTime(10, 30));
    return options;
}

// The rows the items of one object were printed for, page after page.
std::vector<int> rowsShowing(const PageModel &model, const QString &name)
{
    // An object left out of a row has no item at all, so a suppressed value or a group header that
    // did not print shows here as a missing row number.
    std::vector<int> rows;
    for (const Page &page : model.pages) {
        for (const PageItem &item : page.items) {
            if (model.nameOf(item) == name)
                rows.push_back(item.row);
        }
    }
    return rows;
}

// The row -2 stands for any row. It cannot be -1, since a report without rows prints its bands for
// row -1. The first match in printing order is returned, and the pointer is good only while the
// page is.
const PageItem *findItem(const PageModel &model, const Page &page, const QString &name, int row = -2)
{
    for (const PageItem &item : page.items) {
        if (model.nameOf(item) == name && (row == -2 || item.row == row))
            return &item;
    }
    return nullptr;
}

// ---- the grouped sales report ----

class SalesReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The layout is made anew for each test, so one test cannot disturb what another reads.
        store = salesStore();
        model = ReportLayout::layout(*store, fixedClock());
    }
    std::unique_ptr<DataStore> store;
    PageModel model;
};

// The count in the first page's header can only be right if all pages were planned before any was
// printed. No page restarts the numbers, so the three pages form one run numbered 1 of 3, 2 of 3
// and 3 of 3.
TEST_F(SalesReport, PrintsThreePagesNumberedPageOfPageCount)
{
    // Fatal on a mismatch, because the loop below indexes pages 0 to 2.
    ASSERT_EQ(model.pages.size(), 3u);
    EXPECT_TRUE(model.problems.isEmpty()) << str(model.problems.join(u'\n'));
    for (int p = 0; p < 3; ++p) {
        const QStringList header = model.texts(p, BandKind::Header);
        EXPECT_TRUE(header.contains(QStringLiteral("Page %1 of 3").arg(p + 1))) << str(header.join(u'|'));
        EXPECT_TRUE(header.contains(u"06/15/2024"_s)) << "today() reads the report's clock";
        EXPECT_TRUE(header.contains(u"Covered Period: 05/01/2024-05/31/2024"_s)) << "retrieval arguments";
        EXPECT_EQ(model.texts(p, BandKind::Footer), QStringList{u"Printed By"_s});
        EXPECT_EQ(model.pages[size_t(p)].number, p + 1);
        EXPECT_EQ(model.pages[size_t(p)].count, 3);
    }
}

// Everything between header and footer, over all pages, reads as the bands in order: each day's
// header, its lines, its trailer with the subtotal, then the grand total.
TEST_F(SalesReport, BodyBandsComeInOrderWithSubtotalsAndGrandTotal)
{
    // The expected texts are derived from the fixture's rows, with the day as the group key, so a
    // change to those rows carries over to the order and the subtotals. The grand total alone is
    // written out and has to be changed by hand.
    QStringList expected;
    const std::vector<SalesRow> rows = salesRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const QDate day = rows[i].date.toDate();
        // The test for the first row comes first, so that rows[i - 1] is not read for row 0.
        if (i == 0 || day != rows[i - 1].date.toDate())
            expected << day.toString(u"MM/dd/yyyy"_s);
        expected << rows[i].tranNo << rows[i].shown;
        // The last row closes its day too. The trailer repeats the number of the day's last
        // transaction, then prints the label and the day's total.
        if (i + 1 == rows.size() || day != rows[i + 1].date.toDate())
            expected << rows[i].tranNo << u"Amount :"_s << rows[i].dayTotal;
    }
    expected << u"Total Amount :"_s << u"38,069.50"_s;

    QStringList body;
    for (const Page &page : model.pages) {
        // Both flags start over on each page, since a header is right to follow the footer of the
        // page before.
        bool footerSeen = false;
        bool bodySeen = false;
        for (const PageItem &item : page.items) {
            // Lines carry no text, so they take no part in the order checked here.
            if (item.kind != PageItemKind::Text)
                continue;
            if (item.band == BandKind::Header) {
                EXPECT_FALSE(bodySeen || footerSeen) << "header after the body: " << str(page.text(item).toString());
            } else if (item.band == BandKind::Footer) {
                footerSeen = true;
            } else {
                EXPECT_FALSE(footerSeen) << "body after the footer: " << str(page.text(item).toString());
                bodySeen = true;
                // Body texts of all pages run into one list, so where the pages break does not
                // matter to the comparison.
                body << page.text(item).toString();
            }
        }
    }
    EXPECT_EQ(body, expected);
}

TEST_F(SalesReport, HeaderShowsThePagesFirstRowAndTrailerTheGroupsLastRow)
{
    for (const Page &page : model.pages) {
        // Items lie in printing order, so the first detail item found belongs to the page's first
        // row, the row its header has to be printed for.
        const PageItem *first = nullptr;
        for (const PageItem &item : page.items) {
            if (item.band == BandKind::Detail && model.nameOf(item) == u"s_tran_no"_s) {
                first = &item;
                break;
            }
        }
        ASSERT_NE(first, nullptr);
        const PageItem *header = findItem(model, page, u"f_first_tran"_s);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(page.text(*header), page.text(*first));
        EXPECT_EQ(header->row, first->row);
    }
    QStringList trailers;
    for (const Page &page : model.pages) {
        for (const PageItem &item : page.items) {
            if (model.nameOf(item) == u"f_last_tran"_s)
                trailers << page.text(item).toString();
        }
    }
    // One trailer for each of the three days, showing the last transaction of that day rather than
    // the first.
    EXPECT_EQ(trailers, (QStringList{u"S040"_s, u"S078"_s, u"S080"_s}));
}

// Bands stack: nothing of the body reaches into the header above it or the footer below it,
// and everything lies on the paper.
TEST_F(SalesReport, BandsStayOnThePaperWithoutOverlapping)
{
    for (const Page &page : model.pages) {
        // The starting values are the far ends of each range, so the first item of a band replaces
        // them, and a part of the page with no texts passes the comparisons below.
        int headerBottom = 0;
        int bodyTop = INT_MAX;
        int bodyBottom = 0;
        int footerTop = INT_MAX;
        for (const PageItem &item : page.items) {
            if (item.kind != PageItemKind::Text)
                continue;
            EXPECT_TRUE(QRect(QPoint(0, 0), model.size).contains(item.box)) << str(page.text(item).toString());
            if (item.band == BandKind::Header) {
                headerBottom = std::max(headerBottom, item.box.bottom());
            } else if (item.band == BandKind::Footer) {
                footerTop = std::min(footerTop, item.box.top());
            } else {
                bodyTop = std::min(bodyTop, item.box.top());
                bodyBottom = std::max(bodyBottom, item.box.bottom());
            }
        }
        // QRect::bottom() is the last row inside the box, top + height - 1. A box from 0 with
        // height 100 ends at 99, so one that starts right below it at 100 still passes this strict
        // comparison.
        EXPECT_LT(headerBottom, bodyTop);
        EXPECT_LT(bodyBottom, footerTop);
    }
}

// ---- running balance, hidden zeros ----

TEST(ReportLayout, RunningBalanceAddsRowByRowAndHidesZeroQuantities)
{
    const auto store = ledgerStore();
    const PageModel model = ReportLayout::layout(*store);
    ASSERT_EQ(model.pages.size(), 1u);
    const Page &page = model.pages.front();
    struct Expect
    {
        // A null text means that the column must have no item in that row, which is how a hidden
        // zero quantity shows. An item with an empty text would not do.
        int row;
        const char *in;
        const char *out;
        const char *balance;
    };
    // The balance runs 40, then 40 + 20 = 60, 60 - 15 = 45 and 45 - 5 = 40.
    const Expect expected[] = {{0, "40.00", nullptr, "40.00"},
                               {1, "20.00", nullptr, "60.00"},
                               {2, nullptr, "15.00", "45.00"},
                               {3, nullptr, "5.00", "40.00"}};
    for (const Expect &e : expected) {
        SCOPED_TRACE(e.row);
        const PageItem *in = findItem(model, page, u"d_in"_s, e.row);
        const PageItem *out = findItem(model, page, u"d_out"_s, e.row);
        const PageItem *balance = findItem(model, page, u"compute_5"_s, e.row);
        // Stops the test unless the item and the expected text are both there or both absent, so
        // the checks below need to test only the item before they use both.
        ASSERT_EQ(in != nullptr, e.in != nullptr);
        ASSERT_EQ(out != nullptr, e.out != nullptr);
        if (in) {
            EXPECT_EQ(str(page.text(*in).toString()), e.in);
        }
        if (out) {
            EXPECT_EQ(str(page.text(*out).toString()), e.out);
        }
        ASSERT_NE(balance, nullptr);
        EXPECT_EQ(str(page.text(*balance).toString()), e.balance);
    }
    // The totals of the two quantity columns and their difference: 40 + 20 = 60, 15 + 5 = 20, 60 -
    // 20 = 40.
    EXPECT_EQ(model.texts(0, BandKind::Summary), (QStringList{u"60.00"_s, u"20.00"_s, u"40.00"_s}));
}

// ---- repeated values ----

struct SuppressionCase
{
    const char *label;
    int detailHeight;          // a tall band puts two rows on a page
    std::vector<int> typeRows; // rows whose s_type prints
    std::vector<int> codeRows; // rows whose s_code prints
};

// GoogleTest finds this overload by the argument's type and names the case by its label in
// messages, instead of dumping the bytes of the struct.
void PrintTo(const SuppressionCase &c, std::ostream *os)
{
    *os << c.label;
}

class Suppression : public ::testing::TestWithParam<SuppressionCase>
{
};

// An inner value prints again under a new outer one, and every page starts afresh.
TEST_P(Suppression, LeavesOutValuesRepeatedFromTheRowAboveOnTheSamePage)
{
    const SuppressionCase &c = GetParam();
    // The replacement is case sensitive, so it puts the number in place of HEIGHT and leaves the
    // "height" keys alone.
    const QByteArray json = QByteArray(R"j({
  "presentation": "report", "external": true,
  "columns": [
    { "name": "s_type", "type": "char(1)", "x": 10, "y": 0, "width": 100, "height": 60 },
    { "name": "s_code", "type": "char(5)", "x": 200, "y": 0, "width": 200, "height": 60 },
    { "name": "d_amount", "type": "decimal", "x": 500, "y": 0, "width": 200, "height": 60 }
  ],
  "suppressRepeating": [ "s_type", "s_code" ],
  "bands": { "detail": HEIGHT }
})j")
                                .replace("HEIGHT", QByteArray::number(c.detailHeight));
    // On one page s_type prints at rows 0 and 3, and s_code at 0, 2 and 3: row 3 repeats X2, but
    // under the new type B. With two rows a page the pages hold rows 0-1, 2-3 and 4, so rows 2 and
    // 4 print both values again as the first of their page.
    const auto store = makeStore(json.constData(), "r_test_suppress.json",
                                 {{"A", "X1", dec("1")},
                                  {"A", "X1", dec("2")},
                                  {"A", "X2", dec("3")},
                                  {"B", "X2", dec("4")},
                                  {"B", "X2", dec("5")}});
    const PageModel model = ReportLayout::layout(*store);
    EXPECT_EQ(rowsShowing(model, u"s_type"_s), c.typeRows);
    EXPECT_EQ(rowsShowing(model, u"s_code"_s), c.codeRows);
    EXPECT_EQ(rowsShowing(model, u"d_amount"_s).size(), 5u) << "columns not listed always print";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(ReportLayout, Suppression,
                         ::testing::Values(SuppressionCase{"one page", 70, {0, 3}, {0, 2, 3}},
                                           SuppressionCase{"two rows a page", 1500, {0, 2, 3, 4}, {0, 2, 3, 4}}));
// clang-format on

// ---- what a group breaks on ----

struct GroupKeyCase
{
    const char *by;
    std::vector<int> starts; // rows whose group header prints
};

void PrintTo(const GroupKeyCase &c, std::ostream *os)
{
    *os << "by " << c.by;
}

class GroupKey : public ::testing::TestWithParam<GroupKeyCase>
{
};

// A plain column is compared where the rows keep it, anything else is evaluated: both break
// exactly where the key's value changes (texts with case, as the runtime's '=' does).
TEST_P(GroupKey, BreaksWhereTheKeysValueChanges)
{
    const GroupKeyCase &c = GetParam();
    // The header holds a constant text, so it prints for a null key as well and each group that
    // starts leaves one f_head item. BY is matched with case, which keeps the "by" key as it is.
    const QByteArray json = QByteArray(R"j({
  "presentation": "report", "external": true,
  "columns": [
    { "name": "s_code", "type": "char(5)", "x": 10, "y": 0, "width": 200, "height": 60 },
    { "name": "d_amount", "type": "decimal", "x": 300, "y": 0, "width": 200, "height": 60 }
  ],
  "computes": [
    { "name": "s_first", "expression": "left(s_code, 1)", "x": 600, "y": 0, "width": 200, "height": 60 },
    { "name": "f_head", "expression": "'group'", "band": "groupHeader", "group": 1,
      "x": 10, "y": 0, "width": 200, "height": 60 }
  ],
  "groups": [ { "by": "BY", "headerHeight": 70 } ],
  "bands": { "detail": 70 }
})j")
                                .replace("BY", c.by);
    // The rows a1, a1, A1, a2, b2, null, null tell the keys apart. By s_code, row 2 starts a group
    // because its case differs; by upper(s_code), rows 0 to 2 are one group. By s_first, row 3
    // starts one because A goes back to a. The two nulls count as equal, so row 6 starts none.
    const auto store = makeStore(json.constData(), "r_test_group_key.json",
                                 {{"a1", dec("1")},
                                  {"a1", dec("2")},
                                  {"A1", dec("3")},
                                  {"a2", dec("4")},
                                  {"b2", dec("5")},
                                  {Value::null(ValueType::String), dec("6")},
                                  {Value::null(ValueType::String), dec("7")}});
    EXPECT_EQ(rowsShowing(ReportLayout::layout(*store), u"f_head"_s), c.starts);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(ReportLayout, GroupKey,
                         ::testing::Values(GroupKeyCase{"s_code", {0, 2, 3, 4, 5}},
                                           GroupKeyCase{" S_Code ", {0, 2, 3, 4, 5}},
                                           GroupKeyCase{"upper(s_code)", {0, 3, 4, 5}},
                                           GroupKeyCase{"s_first", {0, 2, 3, 4, 5}},
                                           GroupKeyCase{"#1", {0, 2, 3, 4, 5}}));
// clang-format on

// ---- groups that start pages ----

TEST(ReportLayout, GroupsOnNewPagesRestartThePageNumbers)
{
    // The group asks for a new page at its first row too, but the planner breaks pages only from
    // the second row on, so no empty page comes before item A.
    const char *json = R"j({
  "presentation": "report", "external": true,
  "columns": [ { "name": "s_item", "type": "char(5)", "band": "groupHeader", "group": 1,
                 "x": 10, "y": 0, "width": 200, "height": 60 },
               { "name": "d_qty", "type": "decimal", "x": 10, "y": 0, "width": 200, "height": 60 } ],
  "computes": [ { "name": "page_1", "expression": "'Page ' + page() + ' of ' + pageCount()", "band": "footer",
                  "x": 10, "y": 0, "width": 400, "height": 60 } ],
  "groups": [ { "by": "s_item", "headerHeight": 70, "newPage": true, "resetPage": true } ],
  "bands": { "detail": 1000, "footer": 70 }
})j";
    // Item A needs two pages (four tall rows), item B one.
    const auto store = makeStore(json, "r_test_pages.json",
                                 {{"A", dec("1")}, {"A", dec("2")}, {"A", dec("3")}, {"A", dec("4")}, {"B", dec("5")}});
    const PageModel model = ReportLayout::layout(*store);
    QStringList footers;
    for (int p = 0; p < int(model.pages.size()); ++p)
        footers << model.texts(p, BandKind::Footer);
    // Item A's two pages are one run of numbers and item B's page another, giving 1 of 2, 2 of 2
    // and 1 of 1. The texts are compared before the page count is asserted, so a failure shows
    // which footers were printed.
    EXPECT_EQ(footers, (QStringList{u"Page 1 of 2"_s, u"Page 2 of 2"_s, u"Page 1 of 1"_s}));
    ASSERT_EQ(model.pages.size(), 3u);
    EXPECT_EQ(model.texts(2, BandKind::GroupHeader), QStringList{u"B"_s});
}

// ---- texts longer than their boxes ----

// A name too long for its column wraps inside it: the row grows by the lines it adds, what
// stands below it in the band moves down with it, and the next row starts below.
TEST(ReportLayout, TextWiderThanItsColumnWrapsAndTheRowGrows)
{
    const char *json = R"j({
  "presentation": "report", "external": true,
  "columns": [ { "name": "s_name", "type": "char(80)", "x": 10, "y": 4, "width": 400, "height": 60 },
               { "name": "s_unit", "type": "char(5)", "x": 420, "y": 4, "width": 150, "height": 60 } ],
  "texts": [ { "name": "t_below", "text": "below", "band": "detail", "x": 10, "y": 70, "width": 200, "height": 60 } ],
  "lines": [ { "name": "l_under", "band": "detail", "x1": 10, "y1": 135, "x2": 570, "y2": 135 } ],
  "bands": { "detail": 140 }
})j";
    const QString name = u"Latex Paint White 4L Premium Interior"_s;
    const auto store = makeStore(json, "r_test_wrap.json", {{Value(name), "CAN"}, {"Nails", "BOX"}});
    const PageModel model = ReportLayout::layout(*store);
    ASSERT_EQ(model.pages.size(), 1u);
    const Page &page = model.pages[0];
    const PageItem *wrapped = findItem(model, page, u"s_name"_s, 0);
    ASSERT_NE(wrapped, nullptr);
    const QString text = page.text(*wrapped).toString();
    // The laid out text carries its line breaks, so a newline in it is the sign that the name was
    // wrapped.
    ASSERT_TRUE(text.contains(u'\n')) << str(text);
    // A break takes the place of the space between two words, so putting the spaces back must give
    // the name as it was stored.
    EXPECT_EQ(QString(text).replace(u'\n', u' '), name) << "broken between words, nothing lost";
    EXPECT_EQ(wrapped->box.width(), 400) << "the column keeps its width";
    // What the box gained over its defined height of 60. The offsets below are all measured
    // against this one value, since the exact height of a line depends on the font.
    const int growth = wrapped->box.height() - 60;
    EXPECT_GE(growth, int(text.count(u'\n')) * 40) << "each added line adds its height";

    const PageItem *unit = findItem(model, page, u"s_unit"_s, 0);
    const PageItem *below = findItem(model, page, u"t_below"_s, 0);
    const PageItem *under = findItem(model, page, u"l_under"_s, 0);
    ASSERT_TRUE(unit && below && under);
    EXPECT_EQ(unit->box.top(), wrapped->box.top()) << "its neighbour stays on the line";
    // The definition puts this text at y 70 and the name at y 4, so they are 66 apart before the
    // growth is added. The line below starts 131 under the name in the same way.
    EXPECT_EQ(below->box.top() - wrapped->box.top(), 70 - 4 + growth);
    EXPECT_EQ(under->line().y1() - wrapped->box.top(), 135 - 4 + growth);
    const PageItem *next = findItem(model, page, u"s_name"_s, 1);
    ASSERT_NE(next, nullptr);
    // Both names stand 4 below the top of their own band, so the distance between them is the
    // whole height of the first row: the defined 140 and its growth.
    EXPECT_EQ(next->box.top() - wrapped->box.top(), 140 + growth);
    EXPECT_EQ(page.text(*next), u"Nails"_s);
    EXPECT_EQ(next->box.height(), 60) << "a text that fits keeps its box";
}

// A title in a face of its own prints in it, on its one line; every other text keeps the
// report's face.
TEST(ReportLayout, ATextWithAFaceOfItsOwnPrintsInIt)
{
    const char *json = R"j({
  "presentation": "report", "external": true,
  "columns": [ { "name": "s_name", "type": "char(80)", "x": 10, "y": 4, "width": 400, "height": 60 } ],
  "texts": [ { "name": "t_title", "text": "Supplier P.O. Receipt", "x": 10, "y": 10, "width": 1200, "height": 110,
               "pointSize": 16, "bold": true },
             { "name": "t_company", "text": "Acme", "x": 10, "y": 130, "width": 300, "height": 60, "bold": true },
             { "name": "t_plain", "text": "Item", "x": 10, "y": 200, "width": 300, "height": 60 } ],
  "bands": { "header": 260, "detail": 70 }
})j";
    const auto store = makeStore(json, "r_test_faces.json", {{"Nails"}});
    ReportOptions options;
    const PageModel model = ReportLayout::layout(*store, options);
    ASSERT_EQ(model.pages.size(), 1u);
    const Page &page = model.pages[0];
    // A lambda that returns a value cannot use ASSERT_NE, which returns nothing, so a missing item
    // is recorded and an empty FontSpec is handed back in place of reading through null.
    const auto faceOf = [&](const char *name) {
        const PageItem *item = findItem(model, page, QString::fromLatin1(name));
        EXPECT_NE(item, nullptr) << name;
        return item ? model.fonts[size_t(item->font)] : FontSpec();
    };
    // Whatever a text does not set comes from the report's font: the title sets its size and
    // weight and takes the family, the company name sets only its weight.
    EXPECT_EQ(faceOf("t_title"), (FontSpec{options.font.family, 16, true}));
    EXPECT_EQ(faceOf("t_company"), (FontSpec{options.font.family, options.font.pointSize, true}));
    EXPECT_EQ(faceOf("t_plain"), options.font);
    EXPECT_EQ(faceOf("s_name"), options.font);
    const PageItem *title = findItem(model, page, u"t_title"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(page.text(*title), u"Supplier P.O. Receipt"_s) << "on its one line";
    // A wrapped title would have made its box taller than the 110 it is defined with.
    EXPECT_EQ(title->box.height(), 110);
}

// A group's header never stands alone at the foot of a page: it goes over with its first line.
TEST(ReportLayout, GroupHeaderKeepsWithItsFirstLine)
{
    const char *json = R"j({
  "presentation": "report", "external": true,
  "columns": [ { "name": "s_day", "type": "char(5)", "band": "groupHeader", "group": 1,
                 "x": 10, "y": 0, "width": 200, "height": 60 },
               { "name": "d_qty", "type": "decimal", "x": 10, "y": 0, "width": 200, "height": 60 } ],
  "groups": [ { "by": "s_day", "headerHeight": 100 } ],
  "bands": { "detail": 300 }
})j";
    // The page holds the first day's header and lines, then room for a header but no line.
    const PageFrame frame = PageFrame::make(ReportOptions{}, QPageLayout::Portrait);
    // Takes off the first header (100) and keeps 150 free, so the rounded down division leaves at
    // least 150 below the last line. A content height of 3000 would give 2750 / 300 = 9 lines and
    // leave 200. The case needs more than the 100 of a header left, and less than the 400 of a
    // header with its line.
    const int lines = (frame.content.height() - 100 - 150) / 300;
    std::vector<std::vector<Value>> rows;
    for (int i = 0; i < lines; ++i)
        rows.push_back({"D1", dec("1")});
    rows.push_back({"D2", dec("2")});
    ASSERT_GT(frame.content.height() - 100 - lines * 300, 100) << "the second header would fit alone";
    const auto store = makeStore(json, "r_test_keep.json", rows);
    const PageModel model = ReportLayout::layout(*store);
    ASSERT_EQ(model.pages.size(), 2u);
    EXPECT_EQ(model.texts(0, BandKind::GroupHeader), QStringList{u"D1"_s});
    EXPECT_EQ(model.texts(1, BandKind::GroupHeader), QStringList{u"D2"_s});
    // Only the second day's line is here, so the break came right before its header and took none
    // of the first day's lines along.
    EXPECT_EQ(model.texts(1, BandKind::Detail), QStringList{u"2"_s});
}

// Two rows of this height fit a page, so the footers add 1 + 2, 3 + 4 and 5. The pages start at
// rows 0, 2 and 4, and the layout adds row 5 as the end of the last page; without that end the
// last total would have nothing to stop at.
TEST(ReportLayout, PageTotalsInTheFooterAddTheRowsOfTheirPage)
{
    const char *json = R"j({
  "presentation": "report", "external": true,
  "columns": [ { "name": "d_qty", "type": "decimal", "x": 10, "y": 0, "width": 200, "height": 60 } ],
  "computes": [ { "name": "f_page_qty", "expression": "sum(d_qty for page)", "band": "footer",
                  "x": 10, "y": 0, "width": 400, "height": 60 } ],
  "bands": { "detail": 1500, "footer": 70 }
})j";
    const auto store = makeStore(json, "r_test_page_total.json",
                                 {{dec("1")}, {dec("2")}, {dec("3")}, {dec("4")}, {dec("5")}});
    const PageModel model = ReportLayout::layout(*store);
    QStringList footers;
    for (int p = 0; p < int(model.pages.size()); ++p)
        footers << model.texts(p, BandKind::Footer);
    EXPECT_EQ(footers, (QStringList{u"3"_s, u"7"_s, u"5"_s}));
}

TEST(ReportLayout, NoRowsStillPrintsHeaderFooterAndZeroTotals)
{
    // The last argument gives the retrieval arguments, the period the header prints, which a
    // report without rows still has.
    const auto store = makeStore(salesReportJson(), "r_test_sales.json", {}, {at(5, 1, 0), at(5, 31, 0)});
    const PageModel model = ReportLayout::layout(*store, fixedClock());
    // With no rows the planner goes straight to the summary and places it on the first page, so
    // there is one page, numbered 1 of 1, and its total prints as .00 rather than being left out.
    ASSERT_EQ(model.pages.size(), 1u);
    EXPECT_TRUE(model.texts(0, BandKind::Header).contains(u"Page 1 of 1"_s));
    EXPECT_TRUE(model.texts(0, BandKind::Detail).isEmpty());
    EXPECT_EQ(model.texts(0, BandKind::Summary), (QStringList{u"Total Amount :"_s, u".00"_s}));
    EXPECT_EQ(model.texts(0, BandKind::Footer), QStringList{u"Printed By"_s});
}

TEST(ReportLayout, ExpressionThatDoesNotParseIsReportedAndTheRestPrints)
{
    // Built in code: the loader may refuse such a definition, a definition changed at run time not.
    Definition def;
    def.name = u"r_test_bad"_s;
    def.presentation = Presentation::Report;
    def.external = true;
    ColumnDef qty;
    qty.name = u"d_qty"_s;
    qty.type = ValueType::Decimal;
    qty.geometry = {10, 0, 200, 60};
    def.columns.push_back(qty);
    ComputeDef bad;
    bad.name = u"f_bad"_s;
    // The expression breaks off before its range is named, so it cannot be parsed.
    bad.expression = u"sum(d_qty for"_s;
    bad.band = BandKind::Summary;
    bad.geometry = {10, 0, 200, 60};
    def.computes.push_back(bad);
    def.bands.detail = 70;
    def.bands.summary = 70;
    DataStore store;
    store.setDataObject(def);
    store.setItem(store.insertRow(0), 1, dec("2"));
    const PageModel model = ReportLayout::layout(store);
    ASSERT_EQ(model.pages.size(), 1u);
    EXPECT_EQ(model.texts(0, BandKind::Detail), QStringList{u"2"_s});
    ASSERT_FALSE(model.problems.isEmpty());
    // The problem has to quote the expression, so that whoever reads it can find the compute in
    // the definition.
    EXPECT_TRUE(model.problems.join(u'\n').contains(u"sum(d_qty for"_s)) << str(model.problems.join(u'\n'));
}

// The options name no orientation here, so the definition's own flag decides; one set in the
// options would come before it.
TEST(ReportLayout, LandscapeDefinitionPrintsOnLandscapePaper)
{
    const char *json = R"j({
  "presentation": "report", "external": true, "landscape": true,
  "columns": [ { "name": "d_qty", "type": "decimal", "x": 10, "y": 0, "width": 200, "height": 60 } ],
  "bands": { "detail": 70 }
})j";
    const auto store = makeStore(json, "r_test_wide.json", {{dec("1")}});
    const PageModel model = ReportLayout::layout(*store);
    EXPECT_EQ(model.orientation, QPageLayout::Landscape);
    EXPECT_GT(model.size.width(), model.size.height());
}

// ---- laid out a piece at a time ----

struct PiecesCase
{
    // GoogleTest makes this part of the test's name, so it may hold only letters, digits and
    // underscores, and no two cases may share one.
    const char *name;
    // A function and not a store, because GoogleTest copies its parameters and a unique_ptr cannot
    // be copied. The rows are also made only when the case runs.
    std::function<std::unique_ptr<DataStore>()> store;
};

class InPieces : public ::testing::TestWithParam<PiecesCase>
{
};

// However small the pieces, and whichever pages are looked at before they are laid out for
// good, the report comes out as when laid out in one go.
TEST_P(InPieces, ComesOutAsLaidOutWhole)
{
    const std::unique_ptr<DataStore> store = GetParam().store();
    const PageModel whole = ReportLayout::layout(*store, fixedClock());
    LayoutRun run(*store, fixedClock());
    int looked = 0;
    // With no time to spend, advance() plans up to 64 rows or prints one page and returns, so the
    // pages are looked at between all the steps. A cross tab is complete once the run is
    // constructed, and the body is skipped for it.
    while (run.advance(std::chrono::milliseconds(0))) {
        // The first page and the last one known, as a reader paging ahead would.
        if (run.pagesKnown() > 0) {
            ASSERT_NE(run.page(0), nullptr);
            // This look may reuse the place of the page returned just before, so neither pointer
            // is kept. Looking also sets the page number and page starts that the run's bands
            // share; the comparison below fails if they are not put back.
            ASSERT_NE(run.page(run.pagesKnown() - 1), nullptr);
            ++looked;
        }
        EXPECT_EQ(run.page(run.pagesKnown()), nullptr) << "no page beyond those known";
    }
    const PageModel model = run.takeModel();
    ASSERT_EQ(model.pages.size(), whole.pages.size());
    for (size_t p = 0; p < whole.pages.size(); ++p) {
        EXPECT_EQ(model.texts(int(p)), whole.texts(int(p))) << "page " << p + 1;
        EXPECT_EQ(model.pages[p].number, whole.pages[p].number);
        EXPECT_EQ(model.pages[p].count, whole.pages[p].count);
        // Fatal on a mismatch, since the boxes are compared item by item by index.
        ASSERT_EQ(model.pages[p].items.size(), whole.pages[p].items.size());
        for (size_t i = 0; i < whole.pages[p].items.size(); ++i)
            EXPECT_EQ(model.pages[p].items[i].box, whole.pages[p].items[i].box);
    }
    EXPECT_EQ(model.problems, whole.problems);
    // Keeps the case from passing without a look at any unfinished page. Short reports are left
    // out, as they may be complete before there is anything to look at.
    if (whole.pages.size() > 3) {
        EXPECT_GT(looked, 0) << "pages were looked at before the layout was complete";
    }
}

// Joins the two things that depend on where pages begin: a total over the page's rows, and page
// numbers that restart with each item.
const char *pageTotalsJson()
{
    return R"j({
  "presentation": "report", "external": true,
  "columns": [ { "name": "s_item", "type": "char(5)", "band": "groupHeader", "group": 1,
                 "x": 10, "y": 0, "width": 200, "height": 60 },
               { "name": "d_qty", "type": "decimal", "x": 10, "y": 0, "width": 200, "height": 60 } ],
  "computes": [ { "name": "f_page_qty", "expression": "sum(d_qty for page)", "band": "footer",
                  "x": 10, "y": 0, "width": 400, "height": 60 },
                { "name": "page_1", "expression": "'Page ' + page() + ' of ' + pageCount()", "band": "header",
                  "x": 10, "y": 0, "width": 400, "height": 60 } ],
  "groups": [ { "by": "s_item", "headerHeight": 70, "newPage": true, "resetPage": true } ],
  "bands": { "header": 70, "detail": 400, "footer": 70 }
})j";
}

std::unique_ptr<DataStore> pageTotalsStore()
{
    std::vector<std::vector<Value>> rows;
    // Items I0 to I3 have 70 rows each and I4 the last 20, so there are five runs of page numbers.
    // The quantities go round from 1 to 9.
    for (int i = 0; i < 300; ++i)
        rows.push_back({QStringLiteral("I%1").arg(i / 70), Value(Decimal(i % 9 + 1))});
    return makeStore(pageTotalsJson(), "r_test_page_totals.json", rows);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(LayoutRun, InPieces, ::testing::Values(
    PiecesCase{"sales", [] { return salesStore(); }},
    PiecesCase{"ledger", [] { return ledgerStore(); }},
    PiecesCase{"long_sales", [] { return longSalesStore(3000); }},
    PiecesCase{"page_totals_restarting_numbers", pageTotalsStore},
    PiecesCase{"cross_tab", [] { return makeStore(crossTabJson("sum(d_amount for crosstab)"), "r_test_crosstab.json",
                                                  crossTabRows()); }},
    PiecesCase{"no_rows", [] { return makeStore(salesReportJson(), "r_test_sales.json", {},
                                                {at(5, 1, 0), at(5, 31, 0)}); }}),
    [](const ::testing::TestParamInfo<PiecesCase> &param) { return std::string(param.param.name); });
// clang-format on

// The texts of a page, in printing order.
QStringList textsOf(const Page &page)
{
    // Serves pages that page() hands out before they are part of a model, where PageModel::texts()
    // cannot reach them.
    QStringList texts;
    for (const PageItem &item : page.items) {
        if (item.kind == PageItemKind::Text)
            texts << page.text(item).toString();
    }
    return texts;
}

// A page shown before the report's pages are all known prints no count ("Page 1 of" with the
// pages known so far would be a count it does not have); once they are all planned it prints
// the count of them all, and the rest of the page is as it prints.
TEST(LayoutRun, APageShownBeforeItsCountIsKnownPrintsNoneThenItsCount)
{
    const std::unique_ptr<DataStore> store = longSalesStore(3000);
    const PageModel whole = ReportLayout::layout(*store, fixedClock());
    const int count = int(whole.pages.size());
    LayoutRun run(*store, fixedClock());
    // The assertion inside ends the test if the layout completes too soon, where the loop would
    // otherwise go on forever.
    while (run.pagesKnown() < 2)
        ASSERT_TRUE(run.advance(std::chrono::milliseconds(0)));
    ASSERT_FALSE(run.isPlanned());
    const Page *early = run.page(0);
    ASSERT_NE(early, nullptr);
    // The texts are copied out here because the page itself is valid only until the next call on
    // the run.
    QStringList earlyTexts = textsOf(*early);
    for (const QString &text : earlyTexts)
        EXPECT_FALSE(text.startsWith(u"Page "_s)) << str(text);
    // A count of 0 marks one that is not known yet. It makes pageCount() null and with it the
    // whole "Page 1 of" text.
    EXPECT_EQ(early->count, 0);

    while (!run.isPlanned())
        ASSERT_TRUE(run.advance(std::chrono::milliseconds(0)));
    // The step that ends the planning prints no page, so nothing is laid out for good at this
    // point and both pages below are printed on the spot.
    ASSERT_GT(run.pagesKnown(), run.pagesLaidOut() + 1) << "the first page is not printed for good yet";
    const Page *planned = run.page(run.pagesKnown() - 1);
    ASSERT_NE(planned, nullptr);
    EXPECT_EQ(textsOf(*planned), whole.texts(count - 1)) << "shown before it is printed, with its count";
    planned = run.page(0);
    ASSERT_NE(planned, nullptr);
    // The page was shown before without its count; the run has to print it again and not hand back
    // what it kept from then.
    EXPECT_EQ(textsOf(*planned), whole.texts(0));
    QStringList finalTexts = whole.texts(0);
    // Only the page number text may differ. Empty texts are dropped from both lists, so it makes
    // no difference whether a null text leaves an empty item or none.
    finalTexts.removeAll(u"Page 1 of %1"_s.arg(count));
    earlyTexts.removeAll(QString());
    finalTexts.removeAll(QString());
    EXPECT_EQ(earlyTexts, finalTexts) << "the rest of the page is as it prints";
}

// Pages whose numbers start anew with a group print their count once the page after their last
// one starts the next numbering, while later pages are still planned.
TEST(LayoutRun, PagesNumberedOnTheirOwnShowTheirCountOnceTheirRunHasEnded)
{
    const std::unique_ptr<DataStore> store = pageTotalsStore();
    const PageModel whole = ReportLayout::layout(*store, fixedClock());
    LayoutRun run(*store, fixedClock());
    // The two flags make sure that both branches below were taken; without them the test could
    // pass having seen only one kind of page.
    bool sawCount = false;
    bool sawNone = false;
    // The step is taken before the phase is checked, so the body runs only while rows are still
    // being planned.
    while (run.advance(std::chrono::milliseconds(0)) && !run.isPlanned()) {
        for (int p = 0; p < run.pagesKnown(); ++p) {
            const Page *page = run.page(p);
            ASSERT_NE(page, nullptr);
            const QStringList texts = textsOf(*page);
            // After the first 64 rows all pages belong to I0, whose 70 rows are not all planned,
            // so none has a count. After 128 rows I1 has begun at row 70: the pages of I0 show
            // their count, those of I1 do not.
            if (page->count == 0) {
                sawNone = true;
                for (const QString &text : texts)
                    EXPECT_FALSE(text.startsWith(u"Page "_s)) << str(text);
            } else {
                sawCount = true;
                EXPECT_EQ(page->count, whole.pages[size_t(p)].count) << p;
                // Only the page number text is compared here, picked out by the "Page " in it.
                EXPECT_EQ(texts.filter(u"Page "_s), whole.texts(p).filter(u"Page "_s)) << p;
            }
        }
    }
    EXPECT_TRUE(sawCount) << "a run of pages ended while planning";
    EXPECT_TRUE(sawNone);
}

// Stopped while the pages are being planned, the report ends at the last page planned whole,
// its pages numbered among themselves; stopped while they are printed, at the last one printed.
TEST(LayoutRun, StopEndsTheReportAtThePagesLaidOut)
{
    const std::unique_ptr<DataStore> store = longSalesStore(3000);
    const PageModel whole = ReportLayout::layout(*store, fixedClock());
    {
        LayoutRun run(*store, fixedClock());
        while (run.pagesKnown() < 3)
            ASSERT_TRUE(run.advance(std::chrono::milliseconds(0)));
        // Read before stopping: it leaves out the page still being filled, which stop() drops.
        const int known = run.pagesKnown();
        run.stop();
        EXPECT_TRUE(run.isComplete());
        EXPECT_FALSE(run.advance(std::chrono::milliseconds(0)));
        const PageModel model = run.takeModel();
        ASSERT_EQ(int(model.pages.size()), known);
        for (int p = 0; p < known; ++p) {
            EXPECT_TRUE(model.texts(p).contains(u"Page %1 of %2"_s.arg(p + 1).arg(known))) << p;
            // Only the detail bands are compared, since the headers now count the shorter report's
            // pages.
            EXPECT_EQ(model.texts(p, BandKind::Detail), whole.texts(p, BandKind::Detail)) << p;
        }
        EXPECT_TRUE(model.texts(known - 1, BandKind::Summary).isEmpty()) << "no total of rows left out";
    }
    {
        LayoutRun run(*store, fixedClock());
        // Pages count as laid out only once printing has begun, so this run is stopped in its
        // second phase.
        while (run.pagesLaidOut() < 5)
            ASSERT_TRUE(run.advance(std::chrono::milliseconds(0)));
        run.stop();
        const PageModel model = run.takeModel();
        ASSERT_EQ(model.pages.size(), 5u);
        // All texts are compared, the count included: a page already printed keeps the count of
        // the whole report, although only five pages are left.
        for (int p = 0; p < 5; ++p)
            EXPECT_EQ(model.texts(p), whole.texts(p)) << "printed pages stay as printed";
    }
}

} // namespace
