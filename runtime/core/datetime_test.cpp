/*
 * Pins down date and time formatting and parsing with tables of accepted and refused texts, plus
 * direct checks. In the tables an invalid expected value stands for a refusal, so one test body
 * serves both outcomes. One fixture swaps the default locale, which is shared by the whole
 * process, so it has to be reset after each of its tests.
 */
#include "core/datetime.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

QString q(const char *text)
{
    return QString::fromLatin1(text);
}

// Formatting and parsing must not follow the default locale: run them under one that uses
// other digits, date order and separators.
class DateTimeUnderForeignLocale : public testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt)); }
    // Sets the C locale and not the earlier default, so tests that run after this fixture see the
    // C locale.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(DateTimeUnderForeignLocale, FormatsIso)
{
    EXPECT_EQ(rt::isoDate(QDate(2024, 1, 5)), q("2024-01-05"));
    // A year below 1000 keeps its leading zero, so the text always fills the fixed ten-character
    // form.
    EXPECT_EQ(rt::isoDate(QDate(987, 3, 4)), q("0987-03-04"));
    // 999 ms must be dropped, not rounded up to second 10.
    EXPECT_EQ(rt::isoTime(QTime(7, 8, 9, 999)), q("07:08:09"));
    EXPECT_EQ(rt::isoDateTime(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58, 900))), q("2024-12-31 23:59:58"));
    // Qt compares null and empty strings as equal, so these lines check only that the text is
    // empty.
    EXPECT_EQ(rt::isoDate(QDate()), QString());
    EXPECT_EQ(rt::isoTime(QTime()), QString());
    EXPECT_EQ(rt::isoDateTime(QDateTime()), QString());
}

TEST_F(DateTimeUnderForeignLocale, ParsesTypedDates)
{
    // An optional without a value never equals a plain date, so this comparison also proves that
    // the text was accepted.
    EXPECT_EQ(rt::parseDateText(q("01/05/2024")), QDate(2024, 1, 5));
    EXPECT_EQ(rt::parseIsoDateTime(q("2024-01-05 10:11:12")), QDateTime(QDate(2024, 1, 5), QTime(10, 11, 12)));
}

struct DateTimeCase
{
    const char *text;
    // An entry written with {} holds a null QDateTime, which is invalid and so marks the text as
    // one to refuse.
    QDateTime expected; // invalid: refused
};

class ParseIsoDateTime : public testing::TestWithParam<DateTimeCase>
{
};

// The refused texts each break one rule. "2024-01-05T" has a separator but no time, "2024-01-05
// 10:11:12Z" leaves a character after the time, and "2024-01-05 10:11:12." has a point without
// digits.
TEST_P(ParseIsoDateTime, ReadsOrRefuses)
{
    const DateTimeCase &c = GetParam();
    const auto dt = rt::parseIsoDateTime(q(c.text));
    if (!c.expected.isValid()) {
        EXPECT_FALSE(dt.has_value()) << "accepted " << c.text;
        // A refused text has no value to compare, so the test ends here.
        return;
    }
    ASSERT_TRUE(dt.has_value()) << c.text;
    EXPECT_EQ(dt->date(), c.expected.date());
    EXPECT_EQ(dt->time(), c.expected.time());
}

// Both 1 and 5 are valid months, so a reader that swapped day and month would return 1 May and
// fail the comparison instead of merely refusing the text.
const QDate jan5(2024, 1, 5);

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseIsoDateTime,
    testing::Values(DateTimeCase{"2024-01-05", QDateTime(jan5, QTime(0, 0))},
                    DateTimeCase{"2024-01-05 10:11:12", QDateTime(jan5, QTime(10, 11, 12))},
                    DateTimeCase{"2024-01-05T10:11:12", QDateTime(jan5, QTime(10, 11, 12))},
                    DateTimeCase{" 2024-01-05 10:11 ", QDateTime(jan5, QTime(10, 11))},
                    DateTimeCase{"2024-01-05 10:11:12.5", QDateTime(jan5, QTime(10, 11, 12, 500))},
                    DateTimeCase{"2024-01-05 10:11:12.123456", QDateTime(jan5, QTime(10, 11, 12, 123))},
                    DateTimeCase{"2024-02-29 23:59:59", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59))},
                    DateTimeCase{"", {}}, DateTimeCase{"2024-1-5", {}}, DateTimeCase{"2024-02-30", {}},
                    DateTimeCase{"2023-02-29", {}}, DateTimeCase{"2024-13-01", {}},
                    DateTimeCase{"2024-01-05 25:00:00", {}}, DateTimeCase{"2024-01-05 10:60:00", {}},
                    DateTimeCase{"2024-01-05X10:11:12", {}}, DateTimeCase{"2024-01-05 10:11:12Z", {}},
                    DateTimeCase{"2024-01-05 10:11:12.", {}}, DateTimeCase{"2024-01-05T", {}},
                    DateTimeCase{"01/05/2024", {}}, DateTimeCase{"20240105", {}}));
// clang-format on

TEST(ParseIsoDate, TakesTheDatePartOfAValidDateTime)
{
    EXPECT_EQ(rt::parseIsoDate(q("2024-01-05")), jan5);
    EXPECT_EQ(rt::parseIsoDate(q("2024-01-05 10:11:12")), jan5);
    EXPECT_EQ(rt::parseIsoDate(q("2024-01-05T10:11:12.250")), jan5);
    // The time is not returned, yet hour 99 must still refuse the whole text.
    EXPECT_FALSE(rt::parseIsoDate(q("2024-01-05 99:11:12")).has_value());
    EXPECT_FALSE(rt::parseIsoDate(q("2024-01-05junk")).has_value());
}

TEST(ParseIsoTime, ReadsHoursMinutesSeconds)
{
    EXPECT_EQ(rt::parseIsoTime(q("10:11:12")), QTime(10, 11, 12));
    EXPECT_EQ(rt::parseIsoTime(q("10:11")), QTime(10, 11));
    EXPECT_EQ(rt::parseIsoTime(q("23:59:59.999")), QTime(23, 59, 59, 999));
    EXPECT_EQ(rt::parseIsoTime(q("00:00:00")), QTime(0, 0));
    // These cover an hour and a minute out of range, a one-digit hour, text after the time, empty
    // text, missing minutes, and a second colon with no seconds behind it.
    for (const char *bad : {"24:00:00", "10:60", "1:02:03", "10:11:12 AM", "", "10", "10:11:"})
        EXPECT_FALSE(rt::parseIsoTime(q(bad)).has_value()) << bad;
}

struct TypedDateCase
{
    const char *text;
    QDate expected; // invalid: refused
};

class ParseDateText : public testing::TestWithParam<TypedDateCase>
{
};

// Some refusals come from the splitting and some from the calendar. "01/05/2024 10:00" has a last
// part of ten characters where four are allowed, while "00/10/2024" reads as digits and fails only
// as a QDate. The two-digit years 24 and 75 fall on either side of the century switch.
TEST_P(ParseDateText, ReadsMonthFirstOrIso)
{
    const TypedDateCase &c = GetParam();
    const auto d = rt::parseDateText(q(c.text));
    if (!c.expected.isValid()) {
        // The message names the text, since a failing table entry is otherwise known only by its
        // index.
        EXPECT_FALSE(d.has_value()) << "accepted " << c.text;
        return;
    }
    ASSERT_TRUE(d.has_value()) << c.text;
    EXPECT_EQ(*d, c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseDateText,
    testing::Values(TypedDateCase{"01/05/2024", jan5}, TypedDateCase{"1/5/2024", jan5},
                    TypedDateCase{" 01-05-2024 ", jan5}, TypedDateCase{"2024-01-05", jan5},
                    TypedDateCase{"02/29/2024", QDate(2024, 2, 29)},
                    TypedDateCase{"12/31/1999", QDate(1999, 12, 31)},
                    TypedDateCase{"01/05/24", jan5}, TypedDateCase{"01/05/75", QDate(1975, 1, 5)},
                    TypedDateCase{"02/30/2023", {}}, TypedDateCase{"02/29/2023", {}},
                    TypedDateCase{"13/01/2024", {}}, TypedDateCase{"00/10/2024", {}},
                    TypedDateCase{"01/32/2024", {}}, TypedDateCase{"01/05/202", {}},
                    TypedDateCase{"01/05/20245", {}}, TypedDateCase{"01/05", {}},
                    TypedDateCase{"01/05-2024", {}}, TypedDateCase{"a/b/cdef", {}},
                    TypedDateCase{"01/05/2024 10:00", {}}, TypedDateCase{"2024-1-5", {}},
                    TypedDateCase{"", {}}, TypedDateCase{"//", {}}));
// clang-format on

TEST(MonthBounds, FirstAndLastDay)
{
    EXPECT_EQ(rt::monthFirstDay(QDate(2024, 2, 17)), QDate(2024, 2, 1));
    // 2024 is a leap year and 2023 is not, so the two February checks prove that the year is taken
    // into account.
    EXPECT_EQ(rt::monthLastDay(QDate(2024, 2, 17)), QDate(2024, 2, 29));
    EXPECT_EQ(rt::monthLastDay(QDate(2023, 2, 1)), QDate(2023, 2, 28));
    // A date already on the last day must stay as it is and not move into the next month.
    EXPECT_EQ(rt::monthLastDay(QDate(2023, 12, 31)), QDate(2023, 12, 31));
    EXPECT_EQ(rt::monthLastDay(QDate(2023, 4, 2)), QDate(2023, 4, 30));
    EXPECT_FALSE(rt::monthFirstDay(QDate()).isValid());
    EXPECT_FALSE(rt::monthLastDay(QDate()).isValid());
}

} // namespace
