/*
 * Checks formatValue and appendFormatted against tables of value, format and expected text, and
 * figureScale against widths measured in a real font. The tables cover numbers, sections, dates
 * and times, and the general format, and each row runs through both parameterised tests, so the
 * returned text and the appended text are held to the same expectation. The rows mix value types
 * with formats meant for another type, which pins the fallbacks: a number under a date format, or
 * text that doesn't parse, is shown plainly. The figureScale test stands apart and uses no table.
 */
#include "dw/display_format.h"

#include <QFont>
#include <QFontMetricsF>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using namespace Qt::StringLiterals;
using rt::Decimal;
using rt::Value;
using rt::ValueType;

namespace {

// Builds the value from decimal text, not a double, so that a row such as 12345678901234567.5 or
// 0.000000000000000001 reaches the formatter with every digit. The parse result is dereferenced
// unchecked, so the text must be a valid decimal.
Value dec(const char *text)
{
    return Value(*Decimal::parse(QString::fromLatin1(text)));
}

// One table row. The strings are held as bare pointers, which suits the literals used here; a
// pointer to a temporary would dangle before the tests run.
struct FormatCase
{
    Value value;
    const char *format;
    // Compared byte for byte with the result's UTF-8 form, so a row like "Grüße" needs this source
    // to be compiled as UTF-8.
    const char *expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormatCase. It names the failing row by type, value and format in place of a raw byte dump.
void PrintTo(const FormatCase &c, std::ostream *os)
{
    *os << rt::typeName(c.value.type()).toStdString() << " '" << c.value.toString().toStdString() << "' as \""
        << c.format << "\"";
}

// Empty because a row needs no set-up. It ties the tables to the tests: a row added to any table
// runs in every TEST_P of this fixture.
class DisplayFormat : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(DisplayFormat, FormatsValue)
{
    const FormatCase &c = GetParam();
    EXPECT_EQ(rt::formatValue(c.value, QString::fromUtf8(c.format)).toStdString(), c.expected);
}

// Appending puts the same text after whatever the block already holds, leaving that alone.
TEST_P(DisplayFormat, AppendsTheSameTextToABlock)
{
    const FormatCase &c = GetParam();
    // The block starts non-empty so that overwriting it, or putting a sign at the front of the
    // whole block, would show. For example, -3 under "$#,##0.00" must give "before|-$3.00", and 0
    // under "#####" must leave "before|" as it was.
    QString block = QStringLiteral("before|");
    rt::appendFormatted(block, c.value, QString::fromUtf8(c.format));
    EXPECT_EQ(block.toStdString(), std::string("before|") + c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Numbers, DisplayFormat, ::testing::Values(
    FormatCase{dec("1234.5"), "#,##0.00", "1,234.50"},
    FormatCase{dec("0"), "#,##0.00", "0.00"},
    FormatCase{dec("-0.004"), "#,##0.00", "0.00"},
    FormatCase{dec("0.5"), "##,###,###.00", ".50"},
    FormatCase{dec("0"), "##,###,###.00", ".00"},
    FormatCase{dec("-0.5"), "##,###,###.00", "-.50"},
    FormatCase{dec("1234567.891"), "##,###,##0.00", "1,234,567.89"},
    FormatCase{dec("0.2"), "##,###,##0.00", "0.20"},
    FormatCase{dec("-1234.5"), "###,###.00", "-1,234.50"},
    FormatCase{dec("5"), "99,###,###.00", "5.00"},
    FormatCase{dec("1.2345675"), "##,###,###.000000", "1.234568"},
    FormatCase{dec("0"), "#####", ""},
    FormatCase{Value(42), "#####", "42"},
    FormatCase{Value(1234567), "#####", "1234567"},
    FormatCase{dec("2.5"), "#####", "3"},
    FormatCase{dec("-2.5"), "#####", "-3"},
    FormatCase{dec("1234.5"), "#,##0.00 ", "1,234.50"},
    FormatCase{dec("1234.5"), "#,##0.##", "1,234.5"},
    FormatCase{dec("7"), "000", "007"},
    FormatCase{dec("0.125"), "0.0%", "12.5%"},
    FormatCase{dec("-3"), "$#,##0.00", "-$3.00"},
    FormatCase{dec("3"), "\"Qty \"0\" pcs\"", "Qty 3 pcs"},
    FormatCase{dec("12345678901234567.5"), "#,##0", "12,345,678,901,234,568"},
    FormatCase{dec("-999999999999999999"), "#,##0.00", "-999,999,999,999,999,999.00"},
    FormatCase{dec("0.000000000000000001"), "0.000000000000000000", "0.000000000000000001"},
    FormatCase{dec("12.3"), "000,000.00", "000,012.30"},
    FormatCase{dec("1.25"), "#,##0.0#", "1.25"},
    FormatCase{dec("1.2"), "#,##0.0#", "1.2"},
    FormatCase{dec("1000"), "#,##0.", "1,000."},
    FormatCase{dec("-0.5"), "0.00 \"CR\"", "-0.50 CR"}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sections, DisplayFormat, ::testing::Values(
    FormatCase{dec("-5"), "#,##0.00;(#,##0.00)", "(5.00)"},
    FormatCase{dec("5"), "#,##0.00;(#,##0.00)", "5.00"},
    FormatCase{dec("0"), "#,##0.00;(#,##0.00);\"zero\"", "zero"},
    FormatCase{Value::null(ValueType::Decimal), "#,##0.00;(#,##0.00);0;\"n/a\"", "n/a"},
    FormatCase{Value::null(ValueType::Decimal), "#,##0.00", ""},
    FormatCase{dec("-5"), "[red]#,##0.00", "-5.00"},
    FormatCase{dec("1.5"), "\"a;b\" 0.0", "a;b 1.5"}));
// clang-format on

const QDateTime Afternoon(QDate(2024, 1, 5), QTime(13, 7, 9, 250));

// clang-format off
INSTANTIATE_TEST_SUITE_P(Dates, DisplayFormat, ::testing::Values(
    FormatCase{Value(QDate(2024, 1, 5)), "mm/dd/yyyy", "01/05/2024"},
    FormatCase{Value(QDate(2024, 1, 5)), "MM/DD/YYYY ", "01/05/2024"},
    FormatCase{Value(QDate(2024, 1, 5)), "m/d/yy", "1/5/24"},
    FormatCase{Value(QDate(999, 3, 4)), "mm/dd/yyyy", "03/04/0999"},
    FormatCase{Value(QDate(2024, 2, 29)), "dddd d mmmm yy", "Thursday 29 February 24"},
    FormatCase{Value(Afternoon), "mm/dd/yyyy hh:mm AM/PM", "01/05/2024 01:07 PM"},
    FormatCase{Value(Afternoon), "hh:mm", "13:07"},
    FormatCase{Value(Afternoon), "mmm-dd-yy hh:mm:ss am/pm", "Jan-05-24 01:07:09 pm"},
    FormatCase{Value(Afternoon), "h:mm a/p", "1:07 p"},
    FormatCase{Value(Afternoon), "hh:mm:ss.fff", "13:07:09.250"},
    FormatCase{Value(QDateTime(QDate(2024, 1, 5), QTime(0, 30))), "hh:mm am/pm", "12:30 am"},
    FormatCase{Value(QDateTime(QDate(2024, 1, 5), QTime(12, 0))), "hh:mm AM/PM", "12:00 PM"},
    FormatCase{Value(Afternoon), "[shortdate] [time]", "01/05/2024 13:07:09"},
    FormatCase{Value(Afternoon), "[ShortDate]", "01/05/2024"},
    FormatCase{Value(Afternoon), "dddd, mmmm d, yyyy", "Friday, January 5, 2024"},
    FormatCase{Value(Afternoon), "[longdate]", "Friday, January 5, 2024"},
    FormatCase{Value(Afternoon), "ddd dd-mmm", "Fri 05-Jan"},
    FormatCase{Value(QTime(9, 5)), "hh:mm", "09:05"},
    FormatCase{Value(QTime(9, 5)), "mm/dd/yyyy", "01/01/1900"},
    FormatCase{Value("2024-01-05"), "mm/dd/yyyy", "01/05/2024"},
    FormatCase{Value("not a date"), "mm/dd/yyyy", "not a date"}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(General, DisplayFormat, ::testing::Values(
    FormatCase{Value(Afternoon), "[general]", "01/05/2024 13:07:09"},
    FormatCase{Value(QDate(2024, 1, 5)), "", "01/05/2024"},
    FormatCase{Value(QTime(9, 5, 1)), "[General] ", "09:05:01"},
    FormatCase{dec("1.50"), "[general]", "1.5"},
    FormatCase{Value(-12), "[general]", "-12"},
    FormatCase{Value(true), "#,##0", "true"},
    FormatCase{Value("1234.5"), "#,##0.00", "1,234.50"},
    FormatCase{Value("abc"), "#,##0.00", "abc"},
    FormatCase{Value(QDate(2024, 1, 5)), "#####", "01/05/2024"},
    FormatCase{dec("12.5"), "mm/dd/yyyy", "12.5"},
    FormatCase{Value("T0000042"), "", "T0000042"},
    FormatCase{Value("Grüße"), "[general]", "Grüße"},
    FormatCase{Value("2024-01-05"), "mm/dd/yyyy", "01/05/2024"},
    FormatCase{Value("next week"), "mm/dd/yyyy", "next week"},
    FormatCase{Value::null(ValueType::String), "", ""}));
// clang-format on

// A figure too wide for its room is narrowed across to fit it, no more than it needs; a figure
// that fits, and any text that is not a figure, keeps its width.
TEST(FigureScale, AFigureTooWideIsNarrowedIntoItsRoomOtherTextIsNot)
{
    // Braces are needed here: with parentheses the line would declare a function. The default font
    // differs between machines, so the checks below compare measured widths and never fixed pixel
    // numbers. Qt needs a QGuiApplication to exist before fonts are used.
    const QFontMetricsF metrics{QFont()};
    const QString wide = u"199,999,999,999,999.98"_s;
    // The room of a 10-character figure for one of 22 characters, so the scale comes out somewhere
    // near 0.45, depending on the font's digit and comma widths.
    const qreal room = metrics.horizontalAdvance(u"999,999.98"_s);
    const qreal scale = rt::figureScale(wide, metrics, room);
    EXPECT_LE(metrics.horizontalAdvance(wide) * scale, room);
    // The lower bound catches a scale that fits but shrinks too far: at least 99% of the room must
    // be used.
    EXPECT_GT(metrics.horizontalAdvance(wide) * scale, room * 0.99);
    // A room of 1 is narrower than any of these, so each sign, bracket, currency or percent form
    // must be recognised as a figure to get a scale below 1.
    for (const QString &figure : {u"-1,234.50"_s, u"(1,234.50)"_s, u"$12.00"_s, u"50%"_s, u".50"_s})
        EXPECT_LT(rt::figureScale(figure, metrics, 1), 1) << qPrintable(figure);
    // The boundary case: a room exactly as wide as the text must give exactly 1, with no rounding
    // loss.
    EXPECT_EQ(rt::figureScale(wide, metrics, metrics.horizontalAdvance(wide)), 1) << "just fits";
    // Near misses that must keep scale 1 even in a room of 1: digits split by slashes, digits
    // after letters, and signs without a digit.
    for (const QString &text : {u"Nails 2in and a long name"_s, u"01/05/2024"_s, u"CUS0000001"_s, u"--"_s})
        EXPECT_EQ(rt::figureScale(text, metrics, 1), 1) << qPrintable(text);
}

} // namespace
