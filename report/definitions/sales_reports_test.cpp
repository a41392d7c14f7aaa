#include "report/testing/report_test_fixture.h"

#include "report/page_model.h"

#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <map>

using namespace Qt::StringLiterals;

namespace {

class SalesReports : public reporttest::ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        given(
            {u"INSERT INTO item_master (s_item_code, s_item_name, s_unit) VALUES ('P1', 'Mouse', 'PC')"_s,
             // S1: ten mice at 43.00 from two layers of 5 (equal rows, both print); S2: a
             // service at .75 with the two receivable rows posting writes; S3 the next day at
             // midnight; S4 open (no rows written).
             u"INSERT INTO sales_entry_dtl (s_tran_no, c_sale_type, s_product_code, s_description, d_selling_price, d_amount)"
             " VALUES ('S1', '1', 'P1', 'Mouse', 43, 430), ('S2', '2', 'SV1', 'Cleaning', 0, 0.75),"
             " ('S3', '2', 'SV1', 'Cleaning', 0, 9), ('S4', '2', 'SV1', 'Cleaning', 0, 5)"_s,
             u"INSERT INTO accounts_receivables (s_system_tran_no, i_no, s_ref_tran_no, dt_date, c_in_out, c_type) VALUES"
             " ('SYS0000011', 1, 'S2', '2024-05-03 23:59:59', 'I', 'AR1'), ('SYS0000012', 1, 'S2', '2024-05-03 23:59:59', 'O', 'CA1'),"
             " ('SYS0000013', 1, 'S3', '2024-05-04 00:00:00', 'I', 'AR1'), ('SYS0000014', 1, 'S3', '2024-05-04 00:00:00', 'O', 'CA1')"_s});
        movement(u"SYS0000001"_s, 1, u"P1"_s, u"2024-05-02 09:00:00"_s, u"S1"_s, u"SAL"_s, u"O"_s, u"5"_s);
        movement(u"SYS0000001"_s, 2, u"P1"_s, u"2024-05-02 09:00:00"_s, u"S1"_s, u"SAL"_s, u"O"_s, u"5"_s);
    }
};

TEST_F(SalesReports, SalesReportPrintsEveryLineByDayWithTotals)
{
    struct Case
    {
        QString selection, heading;
        QStringList dayTotals;
        QString total;
    };
    const std::vector<Case> cases = {
        {u"3"_s, u"PRODUCTS and SERVICES"_s, {u"Amount : 430.00"_s, u"Amount : .75"_s}, u"Total Amount : 430.75"_s},
        {u"1"_s, u"PRODUCTS"_s, {u"Amount : 430.00"_s}, u"Total Amount : 430.00"_s},
        {u"2"_s, u"SERVICES"_s, {u"Amount : .75"_s}, u"Total Amount : .75"_s},
    };
    for (const Case &c : cases) {
        const QPointer<w_print_preview> w = preview({c.selection, day(5, 1, 16), day(5, 3), u"r_sales_tran_report"_s});
        ASSERT_TRUE(rt::IsValid(w)) << qPrintable(user.problems());
        const std::optional<QString> text = pdfText(*w);
        if (!text)
            GTEST_SKIP() << "pdftotext is not installed";
        EXPECT_TRUE(text->contains(u"Sales Transaction Report"_s));
        EXPECT_TRUE(
            linesWith(*text, u"Covered Period"_s).value(0).startsWith(u"Covered Period: 05/01/2024-05/03/2024"_s));
        EXPECT_TRUE(text->contains(c.heading)) << qPrintable(*text);
        QStringList dayTotals;
        for (const QString &line : linesWith(*text, u"Amount :"_s)) {
            if (!line.startsWith(u"Total"_s))
                dayTotals << line;
        }
        EXPECT_EQ(dayTotals, c.dayTotals) << qPrintable(*text);
        EXPECT_EQ(linesWith(*text, u"Total Amount :"_s), QStringList{c.total}) << qPrintable(*text);
        EXPECT_TRUE(linesWith(*text, u"S3"_s).isEmpty()) << "midnight of the next day is outside";
        EXPECT_TRUE(linesWith(*text, u"S4"_s).isEmpty()) << "an open sale is absent";
        if (c.selection != u"2"_s) {
            EXPECT_EQ(linesWith(*text, u"S1"_s),
                      (QStringList{u"S1 P1 Mouse PC 5.00 43.00 215.00"_s, u"S1 P1 Mouse PC 5.00 43.00 215.00"_s}))
                << qPrintable(*text);
        }
        if (c.selection != u"1"_s) {
            EXPECT_EQ(linesWith(*text, u"S2"_s), QStringList{u"S2 SV1 Cleaning .75"_s})
                << "once, though two receivable rows";
        }
    }
}

// A report's days are whole whatever the time given with them and whichever form a time was
// stored in: with a blank, as posting writes it, or ISO's 'T' with milliseconds, as a date bound
// from the program is. The first day from its midnight, the last to its last millisecond; the
// midnight before the first and after the last are outside.
TEST_F(SalesReports, WholeDaysHoldEveryStoredTimeOfTheirDays)
{
    struct Stored
    {
        const char *sale, *when;
        bool inside;
    };
    const Stored stored[] = {
        {"B1", "2024-04-30 23:59:59", false},
        {"B2", "2024-04-30T23:59:59.999", false},
        {"F1", "2024-05-01 00:00:00", true},
        {"F2", "2024-05-01T00:00:00.000", true},
        {"F3", "2024-05-01", true},
        {"L1", "2024-05-03 23:59:59", true},
        {"L2", "2024-05-03T23:59:59.999", true},
        {"L3", "2024-05-03", true},
        {"A1", "2024-05-04 00:00:00", false},
        {"A2", "2024-05-04T00:00:00.000", false},
    };
    int line = 0;
    for (const Stored &s : stored) {
        const QString sale = QString::fromLatin1(s.sale);
        given({u"INSERT INTO sales_entry_dtl (s_tran_no, c_sale_type, s_product_code, s_description, d_selling_price)"
               " VALUES ('%1', '1', 'P1', 'Mouse', 1), ('%1', '2', 'SV1', 'Cleaning', 0)"_s.arg(sale),
               u"INSERT INTO accounts_receivables (s_system_tran_no, i_no, s_ref_tran_no, dt_date, c_in_out, c_type)"
               " VALUES ('SYR000%1', 1, '%2', '%3', 'I', 'AR1')"_s.arg(++line, 4, 10, QChar(u'0'))
                   .arg(sale, QString::fromLatin1(s.when))});
        movement(u"SYS100%1"_s.arg(line, 4, 10, QChar(u'0')), 1, u"P1"_s, QString::fromLatin1(s.when), sale, u"SAL"_s,
                 u"O"_s, u"1"_s);
    }
    // From late in the first day to the start of the last: the days count whole.
    const QPointer<w_print_preview> w = preview({u"3"_s, day(5, 1, 16), day(5, 3), u"r_sales_tran_report"_s});
    ASSERT_TRUE(rt::IsValid(w)) << qPrintable(user.problems());
    std::map<QString, QStringList> printed; // sale: the sale types of its lines
    for (int row = 1; row <= w->report().rowCount(); ++row)
        printed[w->report().getItemString(row, u"inventory_s_ref_tran_no"_s).toString()]
            << w->report().getItemString(row, u"sales_entry_dtl_c_sale_type"_s).toString();
    for (const Stored &s : stored) {
        const QString sale = QString::fromLatin1(s.sale);
        const QStringList types = printed.contains(sale) ? printed.at(sale) : QStringList{};
        EXPECT_EQ(types, s.inside ? (QStringList{u"1"_s, u"2"_s}) : QStringList{}) << s.sale << " at " << s.when;
    }
}

} // namespace

namespace {

// Sales of two products and a service on May 1st, 2nd and 4th (none on the 3rd), each posted
// with its two receivable rows; an open sale and one of the next day left out. S1 is sold as a
// time entry whose item line drew on two cost layers, so its posting also wrote an outgoing
// receivable row per layer: its lines still count once. S2's mouse and S3's service were stored
// with their codes in another case, as the database found them: each is still one line, named
// by its code as the item or service spells it.
class ProductServiceSummaries : public reporttest::ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        given(
            {u"INSERT INTO item_master (s_item_code, s_item_name) VALUES ('P1', 'Mouse'), ('P2', 'Keyboard')"_s,
             u"INSERT INTO services (s_service_code, s_description) VALUES ('SV1', 'Cleaning')"_s,
             u"INSERT INTO sales_entry_dtl (s_tran_no, c_sale_type, s_product_code, s_description, d_amount) VALUES"
             " ('S1', '1', 'P1', 'Mouse', 100), ('S1', '2', 'SV1', 'Cleaning', 0.25),"
             " ('S2', '1', 'p1', 'Mouse', 100), ('S2', '1', 'P2', 'Keyboard', 50),"
             " ('S3', '2', 'sv1', 'Cleaning', 0.5), ('S4', '1', 'P2', 'Keyboard', 7), ('S5', '1', 'P1', 'Mouse', 9)"_s});
        posted(u"S1"_s, 1, u"2024-05-01 09:00:00"_s, 2);
        posted(u"S2"_s, 2, u"2024-05-02 17:00:00"_s);
        posted(u"S3"_s, 3, u"2024-05-04 23:59:59"_s);
        posted(u"S5"_s, 5, u"2024-05-05 00:00:00"_s);
    }
    // The receivable pair posting writes, then one outgoing "TTE" row per cost layer taken.
    void posted(const QString &sale, int n, const QString &when, int layers = 0)
    {
        QStringList rows{u"('SYS100000%1', 1, '%2', '%3', 'I', 'AR1')"_s,
                         u"('SYS200000%1', 1, '%2', '%3', 'O', 'CA1')"_s};
        for (int layer = 1; layer <= layers; ++layer)
            rows << u"('SYS300000%1', "_s + QString::number(layer) + u", '%2', '%3', 'O', 'TTE')"_s;
        given({u"INSERT INTO accounts_receivables (s_system_tran_no, i_no, s_ref_tran_no, dt_date, c_in_out, c_type)"
               " VALUES "_s
               + rows.join(u", "_s).arg(n).arg(sale, when)});
    }
};

TEST_F(ProductServiceSummaries, PerProductSummaryTotalsEachProductTypeAndAll)
{
    const QPointer<w_print_preview> w = preview({u"3"_s, day(5, 1), day(5, 4), u"r_product_service_summary"_s});
    ASSERT_TRUE(rt::IsValid(w)) << qPrintable(user.problems());
    const std::optional<QString> text = pdfText(*w);
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed";
    QStringList body;
    for (const QString &line : text->split(u'\n')) {
        const QString l = line.simplified();
        if (l.startsWith(u"PRODUCT"_s) || l.startsWith(u"SERVICES"_s) || l.contains(u"Total :"_s)
            || l.startsWith(u"Mouse"_s) || l.startsWith(u"Keyboard"_s) || l.startsWith(u"Cleaning"_s))
            body << l;
    }
    EXPECT_EQ(body,
              (QStringList{u"PRODUCT"_s, u"Mouse 200.00"_s, u"Keyboard 50.00"_s, u"Sales Type Total : 250.00"_s,
                           u"SERVICES"_s, u"Cleaning .75"_s, u"Sales Type Total : .75"_s, u"Grand Total : 250.75"_s}))
        << qPrintable(*text);
    // The blanks around the hyphen as printed; the PDF reader squeezes them.
    EXPECT_TRUE(w->preview().pageModel().texts(0).contains(u"Covered Period: 05/01/2024  -  05/04/2024"_s));
    EXPECT_TRUE(text->contains(u"Products and Services Summary Report"_s));
}

TEST_F(ProductServiceSummaries, CrossTabHasAColumnPerDayWithSales)
{
    const QPointer<w_print_preview> w = preview({u"3"_s, day(5, 1), day(5, 4), u"r_monthly_product_services_report"_s});
    ASSERT_TRUE(rt::IsValid(w)) << qPrintable(user.problems());
    const std::optional<QString> text = pdfText(*w);
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed";
    const QStringList heading = linesWith(*text, u"Grand Total"_s);
    ASSERT_EQ(heading.size(), 1) << qPrintable(*text);
    EXPECT_EQ(heading[0], u"Sales Type Code Description 05/01/2024 05/02/2024 05/04/2024 Grand Total"_s)
        << "no column for the 3rd";
    EXPECT_EQ(linesWith(*text, u"Mouse"_s), QStringList{u"Product P1 Mouse 100.00 100.00 200.00"_s})
        << qPrintable(*text);
    EXPECT_EQ(linesWith(*text, u"Cleaning"_s), QStringList{u"Services SV1 Cleaning 0.25 0.50 0.75"_s})
        << qPrintable(*text);
    EXPECT_EQ(linesWith(*text, u"Daily Total"_s),
              (QStringList{u"Daily Total 100.00 150.00 250.00"_s, u"Daily Total 0.25 0.50 0.75"_s}))
        << qPrintable(*text);
    EXPECT_FALSE(text->contains(u"05/05/2024"_s)) << "the next day is outside";
}

// The width of `text` in layout units across, in `face` as the engine prints it.
double printedWidth(const QString &text, const rt::FontSpec &face)
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = int(std::lround(rt::unitsPerInchX() / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    QFont font(face.family);
    font.setPointSizeF(face.pointSize);
    font.setBold(face.bold);
    return QFontMetricsF(font, const_cast<QImage *>(&device)).horizontalAdvance(text);
}

// "Daily Total" stands right-aligned in the Description column, and amounts of seven digits side
// by side, in the bold of the total lines too, keep at least two digits' room between them.
TEST_F(ProductServiceSummaries, DailyTotalsStandRightAndLargeAmountsStandApart)
{
    given({u"INSERT INTO sales_entry_dtl (s_tran_no, c_sale_type, s_product_code, s_description, d_amount) VALUES"
           " ('S6', '1', 'P2', 'Keyboard', 8765432.19), ('S7', '1', 'P2', 'Keyboard', 7654321.09)"_s});
    posted(u"S6"_s, 6, u"2024-05-01 10:00:00"_s);
    posted(u"S7"_s, 7, u"2024-05-02 10:00:00"_s);
    const QPointer<w_print_preview> w = preview({u"3"_s, day(5, 1), day(5, 4), u"r_monthly_product_services_report"_s});
    ASSERT_TRUE(rt::IsValid(w)) << qPrintable(user.problems());
    const rt::PageModel &model = w->preview().pageModel();
    ASSERT_EQ(model.pages.size(), 1u) << "three days and the total fit across one page";
    const rt::Page &page = model.pages[0];
    const auto itemsReading = [&](const QString &text) {
        std::vector<const rt::PageItem *> found;
        for (const rt::PageItem &item : page.items) {
            if (page.text(item) == text)
                found.push_back(&item);
        }
        return found;
    };
    const std::vector<const rt::PageItem *> description = itemsReading(u"Description"_s);
    ASSERT_EQ(description.size(), 1u);
    const std::vector<const rt::PageItem *> dailyTotals = itemsReading(u"Daily Total"_s);
    ASSERT_EQ(dailyTotals.size(), 2u);
    for (const rt::PageItem *label : dailyTotals) {
        EXPECT_EQ(label->box.left(), description[0]->box.left());
        EXPECT_EQ(label->box.right(), description[0]->box.right());
        EXPECT_TRUE(label->alignment & Qt::AlignRight);
    }

    // Per printed line, the amounts from left to right (each right-aligned in its cell).
    std::map<int, std::vector<const rt::PageItem *>> lines;
    static const QRegularExpression amount(u"^[0-9,]*\\.[0-9]{2}$"_s);
    for (const rt::PageItem &item : page.items) {
        if (amount.match(page.text(item)).hasMatch())
            lines[item.box.top()].push_back(&item);
    }
    int widePairs = 0;
    for (auto &[top, amounts] : lines) {
        std::sort(amounts.begin(), amounts.end(),
                  [](const rt::PageItem *a, const rt::PageItem *b) { return a->box.left() < b->box.left(); });
        for (size_t i = 1; i < amounts.size(); ++i) {
            const rt::FontSpec &face = model.fonts[size_t(amounts[i]->font)];
            const QString text = page.text(*amounts[i]).toString();
            const double gap = amounts[i]->box.right() - printedWidth(text, face) - amounts[i - 1]->box.right();
            EXPECT_GE(gap, printedWidth(u"00"_s, face))
                << qPrintable(page.text(*amounts[i - 1]).toString() + u" | "_s + text);
            widePairs += text.size() >= 12 && page.text(*amounts[i - 1]).size() >= 12 ? 1 : 0;
        }
    }
    EXPECT_GT(widePairs, 0) << "two seven-digit amounts stood side by side";
}

} // namespace
