/*
 * Checks the value type through its public interface: type names, null rules, arithmetic,
 * comparison, sorting, conversion, storage and the way text, decimals and date-times are held.
 * Most groups are tables of named cases run through one parameterized test, with plain tests
 * beside them for what does not fit a table. Expected values are mostly matched with identical(),
 * which also checks type and nullness, where equals() would be false for two nulls. The test that
 * changes the default locale and the one that changes the time zone put the old state back before
 * asserting, so a failure cannot leak into later tests.
 */
#include "core/value.h"

#include <QLocale>
#include <algorithm>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>

using rt::Decimal;
using rt::Value;
using rt::ValueType;

namespace {

// Reads one byte as one character, so it suits ASCII; text beyond that is built with fromUtf8 in
// the tests that need it.
QString q(const char *text)
{
    return QString::fromLatin1(text);
}

// The parse result is used without a check, so the text must be a valid decimal.
Value dec(const char *text)
{
    return Value(*Decimal::parse(q(text)));
}

const QDate jan5(2024, 1, 5);

// Works for any case struct with a name field. GoogleTest needs these names to be unique within a
// suite and made of letters, digits and underscores.
template <class Case>
std::string caseName(const testing::TestParamInfo<Case> &p)
{
    return p.param.name;
}

// ---- type names ----------------------------------------------------------------------------

TEST(ValueTypeName, ParsesColumnTypesAndRoundTrips)
{
    EXPECT_EQ(rt::parseTypeName(q("char(40)")), ValueType::String);
    // Spaces around the name, before the parenthesis and around the number are all allowed, and so
    // is mixed case.
    EXPECT_EQ(rt::parseTypeName(q(" Char ( 10 ) ")), ValueType::String);
    EXPECT_EQ(rt::parseTypeName(q("decimal(4)")), ValueType::Decimal);
    EXPECT_EQ(rt::parseTypeName(q("number")), ValueType::Decimal);
    EXPECT_EQ(rt::parseTypeName(q("LONG")), ValueType::Long);
    EXPECT_EQ(rt::parseTypeName(q("integer")), ValueType::Long);
    EXPECT_EQ(rt::parseTypeName(q("datetime")), ValueType::DateTime);
    // Each type must come back from its own name, which ties the two functions together when a
    // type is added.
    for (const ValueType t : {ValueType::String, ValueType::Decimal, ValueType::Long, ValueType::Date, ValueType::Time,
                              ValueType::DateTime, ValueType::Boolean})
        EXPECT_EQ(rt::parseTypeName(rt::typeName(t)), t) << rt::typeName(t).toStdString();
    // One entry for each way to fail: no name, unknown name, unclosed parenthesis, a length that
    // is no number, a negative one, a type that takes none, and extra words.
    for (const char *bad : {"", "blob", "char(", "char(x)", "char(-1)", "date(3)", "long long"})
        EXPECT_FALSE(rt::parseTypeName(q(bad)).has_value()) << bad;
}

// ---- null rules ----------------------------------------------------------------------------

using BinaryOp = std::function<Value(const Value &, const Value &)>;

// One operation with at least one null operand. The result type is listed apart because it can
// differ from both operands: long divided by long gives decimal, and date minus date gives long.
struct NullCase
{
    const char *name;
    BinaryOp op;
    Value a;
    Value b;
    ValueType resultType;
};

class ValueNullArithmetic : public testing::TestWithParam<NullCase>
{
};

// A null still knows its type, so checking isNull alone would miss a result that is null of the
// wrong type.
TEST_P(ValueNullArithmetic, AnyNullOperandGivesNullOfTheResultType)
{
    const NullCase &c = GetParam();
    const Value r = c.op(c.a, c.b);
    EXPECT_TRUE(r.isNull()) << r.toString().toStdString();
    EXPECT_EQ(r.type(), c.resultType);
}

// The operators are wrapped in function objects so that a table row can name the one it tests.
const BinaryOp plus = [](const Value &a, const Value &b) { return a + b; };
const BinaryOp minus = [](const Value &a, const Value &b) { return a - b; };
const BinaryOp times = [](const Value &a, const Value &b) { return a * b; };
const BinaryOp divided = [](const Value &a, const Value &b) { return a / b; };

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueNullArithmetic,
    testing::Values(
        NullCase{"LongPlusNullLong", plus, Value(2), Value::null(ValueType::Long), ValueType::Long},
        NullCase{"NullLongPlusLong", plus, Value::null(ValueType::Long), Value(2), ValueType::Long},
        NullCase{"DecimalPlusNullLong", plus, dec("1.5"), Value::null(ValueType::Long), ValueType::Decimal},
        NullCase{"NullDecimalMinusLong", minus, Value::null(ValueType::Decimal), Value(3), ValueType::Decimal},
        NullCase{"LongTimesNullDecimal", times, Value(3), Value::null(ValueType::Decimal), ValueType::Decimal},
        NullCase{"LongDividedByNull", divided, Value(3), Value::null(ValueType::Long), ValueType::Decimal},
        NullCase{"NullDividedByZero", divided, Value::null(ValueType::Long), Value(0), ValueType::Decimal},
        NullCase{"StringPlusNullString", plus, Value("a"), Value::null(ValueType::String), ValueType::String},
        NullCase{"NullStringPlusEmpty", plus, Value::null(ValueType::String), Value(""), ValueType::String},
        NullCase{"DatePlusNullDays", plus, Value(jan5), Value::null(ValueType::Long), ValueType::Date},
        NullCase{"NullDateMinusDays", minus, Value::null(ValueType::Date), Value(1), ValueType::Date},
        NullCase{"DateMinusNullDate", minus, Value(jan5), Value::null(ValueType::Date), ValueType::Long}),
    caseName<NullCase>);
// clang-format on

TEST(ValueNull, UnaryMinusAndDefaultValue)
{
    // Negation keeps the type of a null, since there is no second operand to decide it.
    EXPECT_TRUE((-Value::null(ValueType::Decimal)).isNull());
    EXPECT_EQ((-Value::null(ValueType::Decimal)).type(), ValueType::Decimal);
    const Value v;
    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(v.type(), ValueType::String);
    // An empty text is a value, not a null.
    EXPECT_FALSE(Value("").isNull());
    // An invalid Qt date is taken as null by the constructor.
    EXPECT_TRUE(Value(QDate()).isNull());
    // Qt counts a null and an empty QString as equal, so this line does not tell them apart;
    // NullAndEmptyTextStayApart does.
    EXPECT_EQ(Value::null(ValueType::Long).toString(), QString());
    EXPECT_EQ(Value::null(ValueType::Decimal).toDecimal(), Decimal());
}

// ---- arithmetic ----------------------------------------------------------------------------

TEST(ValueArithmetic, ResultTypesAndValues)
{
    const Value sum = Value(2) + Value(3);
    EXPECT_EQ(sum.type(), ValueType::Long);
    EXPECT_EQ(sum.toLong(), 5);
    // A single decimal operand is enough to make the result a decimal.
    const Value mixed = Value(2) + dec("0.25");
    EXPECT_EQ(mixed.type(), ValueType::Decimal);
    EXPECT_EQ(mixed.toString(), q("2.25"));
    // Holds exactly because the sum is done in decimal; in doubles it would be slightly more than
    // 0.3.
    EXPECT_EQ((dec("0.1") + dec("0.2")).toString(), q("0.3"));
    EXPECT_EQ((Value(7) * Value(6)).type(), ValueType::Long);
    EXPECT_EQ((Value(7) - dec("0.5")).toString(), q("6.5"));
    // Two longs divide to a decimal, so the half is kept and not cut off.
    const Value half = Value(7) / Value(2);
    EXPECT_EQ(half.type(), ValueType::Decimal);
    EXPECT_EQ(half.toString(), q("3.5"));
    EXPECT_EQ((Value("O'") + Value("Brien")).toString(), q("O'Brien"));
    EXPECT_EQ((-dec("1.5")).toString(), q("-1.5"));
    EXPECT_EQ((-Value(4)).toLong(), -4);
}

TEST(ValueArithmetic, DatesMoveByDays)
{
    // 26 days lead from January 5 to January 31, and the other four end on February 4.
    EXPECT_EQ((Value(jan5) + Value(30)).toDate(), QDate(2024, 2, 4));
    EXPECT_EQ((Value(30) + Value(jan5)).toDate(), QDate(2024, 2, 4));
    // Five days back from January 5 crosses the year's end.
    EXPECT_EQ((Value(jan5) - Value(5)).toDate(), QDate(2023, 12, 31));
    // A decimal without a fraction counts as a number of days.
    EXPECT_EQ((Value(jan5) + dec("2")).toDate(), QDate(2024, 1, 7));
    // February 2024 has 29 days, so the first of March is 29 days after the first of February.
    const Value days = Value(QDate(2024, 3, 1)) - Value(QDate(2024, 2, 1));
    EXPECT_EQ(days.type(), ValueType::Long);
    EXPECT_EQ(days.toLong(), 29);
}

TEST(ValueArithmetic, FailuresGiveNullNotAWrongNumber)
{
    // Zero is refused as a divisor however it is written, as a long or as 0.00.
    EXPECT_TRUE((Value(1) / Value(0)).isNull());
    EXPECT_TRUE((dec("1") / dec("0.00")).isNull());
    // The next three go just past either end of the 64-bit range, where the result must be null
    // and not wrap round.
    EXPECT_TRUE((Value(std::numeric_limits<long long>::max()) + Value(1)).isNull());
    EXPECT_TRUE((Value(std::numeric_limits<long long>::min()) - Value(1)).isNull());
    EXPECT_TRUE((Value(std::numeric_limits<long long>::max()) * Value(2)).isNull());
    // The smallest long is the one long whose negation does not fit.
    EXPECT_TRUE((-Value(std::numeric_limits<long long>::min())).isNull());
    // The sum would need 19 digits, one more than a decimal may hold.
    EXPECT_TRUE((dec("999999999999999999") + Value(1)).isNull());
    EXPECT_TRUE((dec("999999999999999999") * dec("10")).isNull());
    // Arithmetic does not read text as a number, not even "2" in the next line.
    EXPECT_TRUE((Value("a") + Value(1)).isNull());
    EXPECT_TRUE((Value(1) * Value("2")).isNull());
    // There is no half day for a date to move by.
    EXPECT_TRUE((Value(jan5) + dec("1.5")).isNull());
    // Booleans convert to numbers but do not count as numeric in arithmetic.
    EXPECT_TRUE((Value(true) + Value(true)).isNull());
}

// ---- comparisons ---------------------------------------------------------------------------

struct CompareCase
{
    const char *name;
    Value a;
    Value b;
    // Holds nullopt where the two have no order: a null on either side, or types that do not
    // compare.
    std::optional<int> expected;
};

class ValueCompare : public testing::TestWithParam<CompareCase>
{
};

// Each row is run in both directions, so the table needs to list a pair just once.
TEST_P(ValueCompare, ThreeValued)
{
    const CompareCase &c = GetParam();
    EXPECT_EQ(c.a.compare(c.b), c.expected);
    // The reverse order gives the opposite answer, and equals/lessThan agree with compare.
    EXPECT_EQ(c.b.compare(c.a), c.expected ? std::optional<int>(-*c.expected) : std::nullopt);
    // An empty optional is not equal to 0, so pairs without an order must also come out as not
    // equal.
    EXPECT_EQ(c.a.equals(c.b), c.expected == 0);
    // The value is tested for presence first, because an empty optional would itself count as less
    // than 0.
    EXPECT_EQ(c.a.lessThan(c.b), c.expected.has_value() && *c.expected < 0);
}

// Built in local time, but a Value keeps just the date and clock time, so the machine's zone does
// not matter to the rows using it.
const QDateTime jan5Midnight(jan5, QTime(0, 0));

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueCompare,
    testing::Values(
        CompareCase{"LongEqualsDecimal", Value(2), dec("2.00"), 0},
        CompareCase{"DecimalBelowLong", dec("1.5"), Value(2), -1},
        CompareCase{"NegativeDecimals", dec("-1.5"), dec("-1.49"), -1},
        CompareCase{"LongsBeyondDoublePrecision", Value(9007199254740993LL), Value(9007199254740992LL), 1},
        CompareCase{"StringsExact", Value("abc"), Value("abd"), -1},
        CompareCase{"StringsCaseSensitive", Value("A"), Value("a"), -1},
        CompareCase{"StringsEqual", Value("O'Brien"), Value("O'Brien"), 0},
        CompareCase{"NumberAndString", Value(5), Value("5"), std::nullopt},
        CompareCase{"DateAndDateTimeMidnight", Value(jan5), Value(jan5Midnight), 0},
        CompareCase{"DateBeforeLaterDateTime", Value(jan5), Value(QDateTime(jan5, QTime(10, 0))), -1},
        CompareCase{"DateTimesByWallClock", Value(QDateTime(jan5, QTime(10, 0), Qt::UTC)),
                    Value(QDateTime(jan5, QTime(10, 0), Qt::OffsetFromUTC, 3600)), 0},
        CompareCase{"WallClockNotInstant", Value(QDateTime(jan5, QTime(10, 0), Qt::OffsetFromUTC, 7200)),
                    Value(QDateTime(jan5, QTime(9, 0), Qt::UTC)), 1},
        CompareCase{"Times", Value(QTime(9, 0)), Value(QTime(9, 0, 1)), -1},
        CompareCase{"TimeAndDateTime", Value(QTime(0, 0)), Value(jan5Midnight), std::nullopt},
        CompareCase{"Booleans", Value(false), Value(true), -1},
        CompareCase{"BooleanAndLong", Value(true), Value(1), std::nullopt},
        CompareCase{"NullAndValue", Value::null(ValueType::Long), Value(0), std::nullopt},
        CompareCase{"NullAndNull", Value::null(ValueType::String), Value::null(ValueType::String),
                    std::nullopt}),
    caseName<CompareCase>);
// clang-format on

TEST(ValueSort, NullsFirstThenCaseInsensitive)
{
    // Upper and lower case are mixed on purpose: by character code "BETA2" would come before
    // "alpha2".
    std::vector<Value> values{Value("beta"),  Value::null(ValueType::String), Value("Alpha"), Value("alpha2"),
                              Value("BETA2"), Value::null(ValueType::String)};
    std::stable_sort(values.begin(), values.end(),
                     [](const Value &a, const Value &b) { return Value::sortCompare(a, b) < 0; });
    // Nulls are written as a marker, since their text would look like an empty string.
    QStringList order;
    for (const Value &v : values)
        order << (v.isNull() ? q("<null>") : v.toString());
    EXPECT_EQ(order, QStringList({q("<null>"), q("<null>"), q("Alpha"), q("alpha2"), q("beta"), q("BETA2")}));
    // Equal for sorting, although compare tells upper from lower case.
    EXPECT_EQ(Value::sortCompare(Value("abc"), Value("ABC")), 0);
}

TEST(ValueSort, NumbersAndMixedTypesFormATotalOrder)
{
    // The values come from four groups: a null, a text, numbers of both kinds and a date, given
    // out of order.
    std::vector<Value> values{dec("2.5"), Value(jan5), Value(2), Value("x"), dec("-1"), Value::null(ValueType::Decimal),
                              Value(10)};
    std::stable_sort(values.begin(), values.end(),
                     [](const Value &a, const Value &b) { return Value::sortCompare(a, b) < 0; });
    QStringList order;
    for (const Value &v : values)
        order << v.toString();
    // The null leads with an empty text, then string, numbers and date. The long 2 and the decimal
    // 2.5 are ordered by number, not by type.
    EXPECT_EQ(order, QStringList({QString(), q("x"), q("-1"), q("2"), q("2.5"), q("10"), q("2024-01-05")}));
    // Swapping the operands must flip the sign for every pair, including a value with itself;
    // std::stable_sort relies on a consistent order.
    for (const Value &a : values)
        for (const Value &b : values)
            EXPECT_EQ(Value::sortCompare(a, b), -Value::sortCompare(b, a));
}

TEST(ValueIdentical, SameTypeNullnessAndValue)
{
    EXPECT_TRUE(Value::null(ValueType::String).identical(Value::null(ValueType::String)));
    // Nulls of different types differ here, although sortCompare puts them level.
    EXPECT_FALSE(Value::null(ValueType::String).identical(Value::null(ValueType::Decimal)));
    EXPECT_FALSE(Value::null(ValueType::String).identical(Value("")));
    // Trailing zeros are no change: both stand for the same number.
    EXPECT_TRUE(dec("1.50").identical(dec("1.5")));
    EXPECT_FALSE(Value("a").identical(Value("A")));
    // Compares as 0 but differs in type, so change detection must report it.
    EXPECT_FALSE(Value(1).identical(dec("1")));
    EXPECT_FALSE(Value(jan5).identical(Value(jan5Midnight)));
    EXPECT_TRUE(Value(jan5Midnight).identical(Value(QDateTime(jan5, QTime(0, 0)))));
}

// ---- conversions ---------------------------------------------------------------------------

struct ConvertCase
{
    const char *name;
    Value from;
    ValueType to;
    // An expected null is written as a Value holding null, which is a success and differs from a
    // refusal.
    std::optional<Value> expected; // nullopt: refused
};

class ValueConvert : public testing::TestWithParam<ConvertCase>
{
};

TEST_P(ValueConvert, ToColumnType)
{
    const ConvertCase &c = GetParam();
    const auto r = c.from.convertTo(c.to);
    if (!c.expected) {
        // The message reads r only if the check fails, and then r does hold a value.
        EXPECT_FALSE(r.has_value()) << "gave " << r->toString().toStdString();
        return;
    }
    // Has to stop the test on failure, because the next line dereferences r.
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->identical(*c.expected))
        << r->toString().toStdString() << " null=" << r->isNull() << " type=" << int(r->type());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueConvert,
    testing::Values(
        ConvertCase{"TextToDecimal", Value(" 1,234.50 "), ValueType::Decimal, dec("1234.5")},
        ConvertCase{"BadTextToDecimal", Value("12abc"), ValueType::Decimal, std::nullopt},
        ConvertCase{"BlankTextToDecimal", Value("  "), ValueType::Decimal, Value::null(ValueType::Decimal)},
        ConvertCase{"TextToLong", Value("1,234"), ValueType::Long, Value(1234)},
        ConvertCase{"FractionToLongRefused", Value("12.5"), ValueType::Long, std::nullopt},
        ConvertCase{"DecimalToLongRefused", dec("12.5"), ValueType::Long, std::nullopt},
        ConvertCase{"WholeDecimalToLong", dec("12.000"), ValueType::Long, Value(12)},
        ConvertCase{"HugeTextToLong", Value("99999999999999999"), ValueType::Long, Value(99999999999999999LL)},
        ConvertCase{"LongToDecimal", Value(42), ValueType::Decimal, dec("42")},
        ConvertCase{"LongToString", Value(42), ValueType::String, Value("42")},
        ConvertCase{"DecimalToString", dec("-0.50"), ValueType::String, Value("-0.5")},
        ConvertCase{"BoolToString", Value(true), ValueType::String, Value("true")},
        ConvertCase{"TypedTextToDate", Value("02/29/2024"), ValueType::Date, Value(QDate(2024, 2, 29))},
        ConvertCase{"IsoTextToDate", Value("2024-01-05 10:00:00"), ValueType::Date, Value(jan5)},
        ConvertCase{"ImpossibleDate", Value("02/30/2023"), ValueType::Date, std::nullopt},
        ConvertCase{"DateTimeToDate", Value(QDateTime(jan5, QTime(9, 30))), ValueType::Date, Value(jan5)},
        ConvertCase{"DateToDateTime", Value(jan5), ValueType::DateTime, Value(jan5Midnight)},
        ConvertCase{"TextToTime", Value("09:30:15"), ValueType::Time, Value(QTime(9, 30, 15))},
        ConvertCase{"LongToDate", Value(5), ValueType::Date, std::nullopt},
        ConvertCase{"TextToBoolean", Value("TRUE"), ValueType::Boolean, Value(true)},
        ConvertCase{"BadTextToBoolean", Value("maybe"), ValueType::Boolean, std::nullopt},
        ConvertCase{"NullLongToString", Value::null(ValueType::Long), ValueType::String,
                    Value::null(ValueType::String)}),
    caseName<ConvertCase>);
// clang-format on

TEST(ValueAccessors, ConvertWhereTheRuntimeDoes)
{
    EXPECT_EQ(Value(5).toDecimal(), Decimal(5));
    // The accessor cuts toward zero, where convertTo would refuse the fraction.
    EXPECT_EQ(dec("-7.9").toLong(), -7);
    // A date reads as its midnight when a date-time is asked for.
    EXPECT_EQ(Value(jan5).toDateTime(), jan5Midnight);
    EXPECT_EQ(Value(QDateTime(jan5, QTime(9, 30))).toTime(), QTime(9, 30));
    EXPECT_EQ(Value(QDateTime(jan5, QTime(9, 30))).toString(), q("2024-01-05 09:30:00"));
    EXPECT_EQ(Value(QTime(9, 5)).toString(), q("09:05:00"));
    EXPECT_EQ(Value(false).toString(), q("false"));
    // Accessors give an empty value for unreadable text and report nothing.
    EXPECT_EQ(Value("abc").toDecimal(), Decimal());
    EXPECT_FALSE(Value("abc").toDate().isValid());
    // Guards against judging a decimal by its whole part, which is zero here.
    EXPECT_TRUE(dec("0.01").toBool());
    EXPECT_FALSE(Value(0).toBool());
}

// ---- storage form --------------------------------------------------------------------------

struct StorageCase
{
    const char *name;
    Value value;
    QVariant stored;
    // Kept apart from value because storing can lose detail: 2.34565 comes back as 2.3457, and 678
    // milliseconds come back as none.
    Value readBack; // what fromVariant gives for the stored form
};

class ValueStorage : public testing::TestWithParam<StorageCase>
{
};

// Checks both halves: the stored form itself, and what fromVariant makes of it for the column
// type.
TEST_P(ValueStorage, RoundTripsThroughVariant)
{
    const StorageCase &c = GetParam();
    const QVariant v = c.value.toVariant();
    // Both sides are tested for null first, as a null variant has no stored form worth comparing.
    EXPECT_EQ(v.isNull(), c.stored.isNull());
    if (!c.stored.isNull()) {
        // The type is checked as well, because QVariant can call an int and a long long equal when
        // their numbers agree.
        EXPECT_EQ(v.metaType(), c.stored.metaType());
        EXPECT_EQ(v, c.stored);
    }
    const auto back = Value::fromVariant(v, c.value.type());
    // Stops here if reading back was refused, since back is dereferenced next.
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->identical(c.readBack)) << back->toString().toStdString();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueStorage,
    testing::Values(
        StorageCase{"Quotes", Value(QStringLiteral("O'Brien \"Bob\"; --")),
                    QVariant(QStringLiteral("O'Brien \"Bob\"; --")), Value(QStringLiteral("O'Brien \"Bob\"; --"))},
        StorageCase{"EmptyString", Value(""), QVariant(QString()), Value("")},
        StorageCase{"DecimalPlain", dec("12.5"), QVariant(q("12.5")), dec("12.5")},
        StorageCase{"DecimalRoundsToFourPlaces", dec("2.34565"), QVariant(q("2.3457")), dec("2.3457")},
        StorageCase{"NegativeDecimalRoundsAway", dec("-2.34565"), QVariant(q("-2.3457")), dec("-2.3457")},
        StorageCase{"TinyDecimal", dec("0.00004"), QVariant(q("0")), dec("0")},
        StorageCase{"Long", Value(9007199254740993LL), QVariant(qlonglong(9007199254740993LL)),
                    Value(9007199254740993LL)},
        StorageCase{"Date", Value(jan5), QVariant(q("2024-01-05")), Value(jan5)},
        StorageCase{"DateTime", Value(QDateTime(jan5, QTime(23, 4, 5, 678))), QVariant(q("2024-01-05 23:04:05")),
                    Value(QDateTime(jan5, QTime(23, 4, 5)))},
        StorageCase{"Time", Value(QTime(7, 8, 9)), QVariant(q("07:08:09")), Value(QTime(7, 8, 9))},
        StorageCase{"True", Value(true), QVariant(1), Value(true)},
        StorageCase{"False", Value(false), QVariant(0), Value(false)},
        StorageCase{"NullDecimal", Value::null(ValueType::Decimal), QVariant(), Value::null(ValueType::Decimal)},
        StorageCase{"NullDate", Value::null(ValueType::Date), QVariant(), Value::null(ValueType::Date)}),
    caseName<StorageCase>);
// clang-format on

// What the SQLite driver hands back: integers, doubles for NUMERIC values it stored as REAL,
// text, and null.
TEST(ValueFromDriver, ReadsEachColumnType)
{
    auto read = [](const QVariant &v, ValueType t) { return Value::fromVariant(v, t); };
    EXPECT_TRUE(read(QVariant(12.5), ValueType::Decimal)->identical(dec("12.5")));
    // The double is a little above 0.3; reading it as a decimal must remove that noise.
    EXPECT_TRUE(read(QVariant(0.1 + 0.2), ValueType::Decimal)->identical(dec("0.3")));
    EXPECT_TRUE(read(QVariant(1234567.1234), ValueType::Decimal)->identical(dec("1234567.1234")));
    EXPECT_TRUE(read(QVariant(qlonglong(7)), ValueType::Decimal)->identical(dec("7")));
    EXPECT_TRUE(read(QVariant(q("2.3457")), ValueType::Decimal)->identical(dec("2.3457")));
    // A whole double fits a long column, while 5.5 in the next line is refused and not rounded.
    EXPECT_TRUE(read(QVariant(5.0), ValueType::Long)->identical(Value(5)));
    EXPECT_FALSE(read(QVariant(5.5), ValueType::Long).has_value());
    EXPECT_TRUE(read(QVariant(qlonglong(1)), ValueType::Boolean)->identical(Value(true)));
    EXPECT_TRUE(read(QVariant(qlonglong(0)), ValueType::Boolean)->identical(Value(false)));
    // A date column takes the day from a full date-time text and drops the time.
    EXPECT_TRUE(read(QVariant(q("2024-01-05 10:11:12")), ValueType::Date)->identical(Value(jan5)));
    EXPECT_TRUE(read(QVariant(q("2024-01-05")), ValueType::DateTime)->identical(Value(jan5Midnight)));
    // The T separator and a fraction of a second are read too: ".5" is 500 milliseconds.
    EXPECT_TRUE(read(QVariant(q("2024-01-05T10:11:12.5")), ValueType::DateTime)
                    ->identical(Value(QDateTime(jan5, QTime(10, 11, 12, 500)))));
    EXPECT_TRUE(read(QVariant(q("2024-01-05 10:11:12")), ValueType::Time)->identical(Value(QTime(10, 11, 12))));
    EXPECT_TRUE(read(QVariant(qlonglong(42)), ValueType::String)->identical(Value("42")));
    // This variant has a type but no value. It must read as null and not as an empty text.
    EXPECT_TRUE(
        read(QVariant(QMetaType(QMetaType::QString)), ValueType::Long)->identical(Value::null(ValueType::Long)));
    // From here on the driver's value cannot be represented, and the answer must be nullopt, which
    // callers can tell from null.
    EXPECT_FALSE(read(QVariant(q("abc")), ValueType::Decimal).has_value());
    EXPECT_FALSE(read(QVariant(q("2023-02-30")), ValueType::Date).has_value());
    EXPECT_FALSE(read(QVariant(std::numeric_limits<double>::infinity()), ValueType::Decimal).has_value());
    // Too large for a decimal. A null result would hide the lost number, so a refusal is expected.
    EXPECT_FALSE(read(QVariant(1e30), ValueType::Decimal).has_value());
}

TEST(ValueStorage, EmptyStringIsNotStoredAsNull)
{
    // Covers the three ways an empty text can be held, including one made from a null QString,
    // which has no characters to point at.
    for (const Value &v : {Value(""), Value(QString()), Value(QStringLiteral(""))}) {
        const QVariant stored = v.toVariant();
        EXPECT_EQ(stored.metaType(), QMetaType(QMetaType::QString));
        // A null QString would be bound as NULL, which would turn '' into a missing value.
        EXPECT_FALSE(stored.toString().isNull());
    }
}

TEST(ValueStorageLocale, DoesNotFollowTheDefaultLocale)
{
    // German writes the comma as decimal sign and the dot as grouping, so code following the
    // default locale would misread or rewrite "1234.5".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QVariant stored = dec("1234.5").toVariant();
    const auto back = Value::fromVariant(QVariant(q("1234.5")), ValueType::Decimal);
    // Put back before the checks, because a failing ASSERT leaves the function at once and later
    // tests would run under the German locale.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(stored, QVariant(q("1234.5")));
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->identical(dec("1234.5")));
}

// ---- how values are held ---------------------------------------------------------------------

// Text keeps the characters of the QString it was made from; nothing done to either QString
// afterwards reaches the other.
TEST(ValueText, KeepsItsCharactersWhateverHappensToTheQString)
{
    // The euro sign lies outside Latin-1, so this also checks that full 16-bit characters are
    // kept.
    QString source = QString::fromUtf8("Größe € 1");
    const Value v(source);
    // The value holds a reference to the same block, so this write must detach source and leave
    // the value alone.
    source[0] = QLatin1Char('X');
    source.append(QLatin1String(" more"));
    EXPECT_EQ(v.toString(), QString::fromUtf8("Größe € 1"));

    // The same in the other direction: a QString handed out shares the block until it is written
    // to.
    QString copy = v.toString();
    copy[0] = QLatin1Char('Y');
    EXPECT_EQ(v.toString(), QString::fromUtf8("Größe € 1"));

    // The front removed in place leaves the characters further into their block.
    QString trimmed = QString::fromLatin1("xxabcdef");
    // Reading from the block's start would then give "xxabcd", six characters that begin two too
    // early.
    trimmed.remove(0, 2);
    const Value fromTrimmed(trimmed);
    // Drops the string's own reference, so the value has to stand on its own.
    trimmed.clear();
    EXPECT_EQ(fromTrimmed.toString(), q("abcdef"));

    const QString longText(100000, QLatin1Char('z'));
    EXPECT_EQ(Value(longText).toString(), longText);
    // A literal has no counted block; the value points straight at its static characters.
    EXPECT_EQ(Value(QStringLiteral("literal")).toString(), q("literal"));
}

TEST(ValueText, CopiesMovesAndAssignmentsKeepEachValue)
{
    Value a(QString::fromLatin1("first"));
    Value b = a;
    // The move leaves a as a null string that no longer owns a reference, so assigning to it below
    // is allowed.
    Value c = std::move(a);
    EXPECT_EQ(b.toString(), q("first"));
    EXPECT_EQ(c.toString(), q("first"));
    a = Value(QString::fromLatin1("second"));
    // Here b lets go of "first", which must live on because c still holds it.
    b = a;
    // Text gives way to a number in the same payload word, so the reference to "second" has to be
    // dropped first; b keeps its own.
    a = dec("1.5");
    c = c; // NOLINT: assigning a value to itself keeps it
    EXPECT_EQ(a.toString(), q("1.5"));
    EXPECT_EQ(b.toString(), q("second"));
    EXPECT_EQ(c.toString(), q("first"));
    // A thousand values share one block. Inserting at the front and erasing from the middle move
    // them about, which would show a lost or doubled reference.
    std::vector<Value> many(1000, b);
    many.insert(many.begin(), Value(QString::fromLatin1("front")));
    // Removes 499 of the 1001 values, from the second on, so "front" stays first and "second"
    // stays last.
    many.erase(many.begin() + 1, many.begin() + 500);
    EXPECT_EQ(many.front().toString(), q("front"));
    EXPECT_EQ(many.back().toString(), q("second"));
}

TEST(ValueText, NullAndEmptyTextStayApart)
{
    // A null QString survives the trip as a null QString, although the value itself is not null,
    // as the next line checks.
    EXPECT_TRUE(Value(QString()).toString().isNull());
    EXPECT_FALSE(Value(QString()).isNull());
    EXPECT_FALSE(Value(QLatin1String("")).toString().isNull());
    EXPECT_TRUE(Value::null(ValueType::String).toString().isNull());
    // An empty text and a null are a change from one to the other, even if both print as nothing.
    EXPECT_FALSE(Value(QString()).identical(Value::null(ValueType::String)));
}

struct DecimalEdgeCase
{
    const char *name;
    const char *text;
};

class ValueDecimalEdge : public testing::TestWithParam<DecimalEdgeCase>
{
};

// A value gives back exactly the decimal it was given: coefficient, scale and all.
TEST_P(ValueDecimalEdge, HoldsTheDecimalExactly)
{
    // Every text in the table must be a valid decimal, because the parse result is used unchecked.
    const Decimal d = *Decimal::parse(q(GetParam().text));
    const Value v(d);
    ASSERT_FALSE(v.isNull());
    // Coefficient and scale are compared one by one, since equal numbers could still differ in how
    // they are held.
    EXPECT_EQ(v.toDecimal().coefficient(), d.coefficient());
    EXPECT_EQ(v.toDecimal().scale(), d.scale());
    EXPECT_EQ(v.toString(), d.toString());
    // The printed text must lead back to the same value.
    EXPECT_TRUE(v.identical(Value(*Decimal::parse(v.toString()))));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueDecimalEdge,
    testing::Values(DecimalEdgeCase{"Zero", "0"}, DecimalEdgeCase{"Cent", "0.01"},
                    DecimalEdgeCase{"LargestWhole", "999999999999999999"},
                    DecimalEdgeCase{"LargestNegativeWhole", "-999999999999999999"},
                    DecimalEdgeCase{"EighteenPlaces", "0.999999999999999999"},
                    DecimalEdgeCase{"SmallestStep", "-0.000000000000000001"},
                    DecimalEdgeCase{"EighteenDigitsAroundThePoint", "123456789.123456789"},
                    DecimalEdgeCase{"QuantityAndPrice", "-12345678901234.5678"}),
    caseName<DecimalEdgeCase>);
// clang-format on

TEST(ValueDecimalEdge, DecimalsThatCannotBeStoredAreNull)
{
    // The largest long has 19 digits, one more than a decimal value may have. It is fine as a long
    // value but null as a decimal one.
    EXPECT_TRUE(Value(Decimal(std::numeric_limits<long long>::max())).isNull());
    EXPECT_TRUE(Value(Decimal(std::numeric_limits<long long>::min())).isNull());
    EXPECT_TRUE(Value(dec("999999999999999999") + Decimal(1)).isNull());
    // The null keeps the decimal type, so a column does not change type because of one number.
    EXPECT_EQ(Value(Decimal(std::numeric_limits<long long>::max())).type(), ValueType::Decimal);
    // Arithmetic keeps exact results through values.
    EXPECT_EQ((dec("999999999999999998") + dec("1")).toString(), q("999999999999999999"));
    // Multiplying the smallest step of 18 places keeps the scale, with no rounding to zero.
    EXPECT_EQ((dec("0.000000000000000001") * Value(3)).toString(), q("0.000000000000000003"));
}

struct DateTimeEdgeCase
{
    const char *name;
    const char *text; // as stored
    QDate date;
    QTime time;
    // Differs from text where seconds were left out or milliseconds were given, since the written
    // form has whole seconds.
    const char *stored; // what toString / toVariant give back
};

class ValueDateTimeEdge : public testing::TestWithParam<DateTimeEdgeCase>
{
};

// Reads the stored text once and then looks at it through each accessor, so a wrong split into day
// and time shows up in the parts and not just in the text.
TEST_P(ValueDateTimeEdge, ReadsAndWritesTheWallClock)
{
    const DateTimeEdgeCase &c = GetParam();
    const auto v = Value::fromVariant(QVariant(q(c.text)), ValueType::DateTime);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->toDate(), c.date);
    EXPECT_EQ(v->toTime(), c.time);
    EXPECT_EQ(v->toString(), q(c.stored));
    EXPECT_EQ(v->toVariant(), QVariant(q(c.stored)));
    // Milliseconds count here, though they are missing from the text: both values must hold the
    // same moment.
    EXPECT_TRUE(v->identical(Value(QDateTime(c.date, c.time))));
    EXPECT_EQ(v->toDateTime().date(), c.date);
    EXPECT_EQ(v->toDateTime().time(), c.time);
    // As a date it is its day; a date compares with it as that day's midnight.
    EXPECT_EQ(v->convertTo(ValueType::Date)->toDate(), c.date);
    // The date is its midnight, so it equals a reading at 00:00 and comes before any later one
    // that day.
    EXPECT_EQ(Value(c.date).compare(*v), c.time == QTime(0, 0) ? 0 : -1);
    // The next day's midnight is later than even 23:59:59.999.
    EXPECT_EQ(Value(c.date.addDays(1)).compare(*v), 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueDateTimeEdge,
    testing::Values(
        DateTimeEdgeCase{"WithSeconds", "2024-03-05 10:15:30", QDate(2024, 3, 5), QTime(10, 15, 30), "2024-03-05 10:15:30"},
        DateTimeEdgeCase{"WithoutSeconds", "2024-03-05 10:15", QDate(2024, 3, 5), QTime(10, 15), "2024-03-05 10:15:00"},
        DateTimeEdgeCase{"DateOnly", "2024-03-05", QDate(2024, 3, 5), QTime(0, 0), "2024-03-05 00:00:00"},
        DateTimeEdgeCase{"Milliseconds", "2024-03-05T23:59:59.999", QDate(2024, 3, 5), QTime(23, 59, 59, 999),
                         "2024-03-05 23:59:59"},
        DateTimeEdgeCase{"LeapDay", "2024-02-29 12:00:00", QDate(2024, 2, 29), QTime(12, 0), "2024-02-29 12:00:00"},
        DateTimeEdgeCase{"CenturyLeapDay", "2000-02-29 00:00:01", QDate(2000, 2, 29), QTime(0, 0, 1), "2000-02-29 00:00:01"},
        DateTimeEdgeCase{"LastMomentBefore1970", "1969-12-31 23:59:59.999", QDate(1969, 12, 31),
                         QTime(23, 59, 59, 999), "1969-12-31 23:59:59"},
        DateTimeEdgeCase{"Epoch", "1970-01-01 00:00:00", QDate(1970, 1, 1), QTime(0, 0), "1970-01-01 00:00:00"},
        DateTimeEdgeCase{"Early", "1900-01-01 08:30", QDate(1900, 1, 1), QTime(8, 30), "1900-01-01 08:30:00"},
        DateTimeEdgeCase{"YearOne", "0001-01-01 00:00:00", QDate(1, 1, 1), QTime(0, 0), "0001-01-01 00:00:00"},
        DateTimeEdgeCase{"LastDayOfTheCalendar", "9999-12-31 23:59:59", QDate(9999, 12, 31), QTime(23, 59, 59),
                         "9999-12-31 23:59:59"}),
    caseName<DateTimeEdgeCase>);
// clang-format on

TEST(ValueDateTimeEdge, OrdersAcrossMidnightAnd1970)
{
    // Dereferences the result, so it is meant for text that does convert.
    const auto at = [](const char *text) { return *Value::fromVariant(QVariant(q(text)), ValueType::DateTime); };
    // The two moments are held as -1000 and 0 milliseconds.
    EXPECT_EQ(at("1969-12-31 23:59:59").compare(at("1970-01-01 00:00:00")), -1);
    // Before 1970 the fraction still counts forward: -999 is later than -1000.
    EXPECT_EQ(at("1969-12-31 23:59:59.001").compare(at("1969-12-31 23:59:59")), 1);
    EXPECT_EQ(at("1899-12-31 23:00").compare(Value(QDate(1900, 1, 1))), -1);
    EXPECT_EQ(at("2024-02-28 23:59:59").compare(at("2024-02-29 00:00:00")), -1);
    EXPECT_EQ((Value(QDate(2024, 2, 28)) + Value(1)).toDate(), QDate(2024, 2, 29));
    // The 31 days of December, counted across the epoch.
    EXPECT_EQ((Value(QDate(1970, 1, 1)) - Value(QDate(1969, 12, 1))).toLong(), 31);
    // Years beyond four digits are written in full, and shorter ones are padded to four.
    EXPECT_EQ(Value(QDate(12345, 1, 2)).toString(), q("12345-01-02"));
    EXPECT_EQ(Value(QDate(999, 3, 4)).toString(), q("0999-03-04"));
    // 2023 has no February 29, so the text is refused although its time is valid.
    EXPECT_TRUE(Value::fromVariant(QVariant(q("2023-02-29 10:00")), ValueType::DateTime) == std::nullopt);
}

// Stored date-times are wall-clock readings: the machine's time zone plays no part, not even
// for a reading that a daylight-saving change skips there.
TEST(ValueDateTimeEdge, NoTimeZoneTakesPart)
{
    // qgetenv gives a null array when the variable is not set, which is how the restore below
    // knows to remove it again.
    const QByteArray oldZone = qgetenv("TZ");
    // On 2024-03-10 clocks in this zone go from 02:00 to 03:00, so 02:30 does not exist there as
    // local time.
    qputenv("TZ", "America/New_York");
    // Makes the C library read the changed variable.
    tzset();
    const auto skipped = Value::fromVariant(QVariant(q("2024-03-10 02:30:00")), ValueType::DateTime);
    // Built in UTC, because a local QDateTime could not hold the skipped reading.
    const Value fromParts(QDateTime(QDate(2024, 3, 10), QTime(2, 30), Qt::UTC));
    // The old zone is put back before the first ASSERT, which could otherwise leave the function
    // with New York still set.
    if (oldZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldZone);
    tzset();
    ASSERT_TRUE(skipped.has_value());
    // Going through a local QDateTime would have moved the reading by an hour.
    EXPECT_EQ(skipped->toString(), q("2024-03-10 02:30:00"));
    EXPECT_EQ(skipped->toTime(), QTime(2, 30));
    EXPECT_TRUE(skipped->identical(fromParts));
}

} // namespace
