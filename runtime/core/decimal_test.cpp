/*
 * Checks Decimal from text to text: operands are usually parsed from literals and results compared
 * as toString() output, which pins the normalised form as well as the value. Tables of cases drive
 * parsing, rounding and division, while plain tests cover conversion, sums, products, ordering and
 * overflow. Because parse() refuses more than 18 integer digits, the tests reach that range
 * through fromParts() with a power of ten, or by arithmetic on values that still fit. Since nearly
 * every test leans on parse() and toString(), a fault in either shows up far from its own table.
 */
#include "core/decimal.h"

#include <gtest/gtest.h>

#include <limits>

using rt::Decimal;

namespace {

// A refused text is reported with its spelling and then stands for zero, so the test carries on
// without touching an empty optional. It uses EXPECT because gtest's ASSERT macros return from the
// function and so need one returning void.
Decimal dec(const char *text)
{
    const auto d = Decimal::parse(QString::fromLatin1(text));
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(Decimal());
}

QString q(const char *text)
{
    return QString::fromLatin1(text);
}

// Builds coefficients that no integer literal can spell, such as 10^20. The result fits __int128
// for n up to 38.
constexpr __int128 pow10(int n)
{
    __int128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// ---- parsing -------------------------------------------------------------------------------

struct ParseCase
{
    const char *text;
    const char *expected; // nullptr: refused
};

class DecimalParse : public testing::TestWithParam<ParseCase>
{
};

// Comparing text also checks normalisation: "000123.4500" has to come back as "123.45". For a long
// input, "1.2345678901234567850" has 20 digits; parse() cuts it to 1234567890123456785 at scale
// 18, and fromParts() drops the final 5 by rounding away from zero, giving 1.23456789012345679.
TEST_P(DecimalParse, ReadsOrRefuses)
{
    const ParseCase &c = GetParam();
    const auto d = Decimal::parse(q(c.text));
    if (!c.expected) {
        EXPECT_FALSE(d.has_value()) << "accepted: " << d.value_or(Decimal()).toString().toStdString();
        return;
    }
    // Must be an ASSERT: the next line dereferences the optional.
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->toString(), q(c.expected));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalParse,
    testing::Values(ParseCase{"12.5", "12.5"}, ParseCase{"-1,234.5", "-1234.5"},
                    ParseCase{"1,234,567.25", "1234567.25"}, ParseCase{"12.", "12"},
                    ParseCase{".50", "0.5"}, ParseCase{"-.5", "-0.5"}, ParseCase{"  7 ", "7"},
                    ParseCase{"+3", "3"}, ParseCase{"-0", "0"}, ParseCase{"-0.000", "0"},
                    ParseCase{"000123.4500", "123.45"},
                    ParseCase{"999999999999999999", "999999999999999999"},
                    ParseCase{"-0.123456789012345678", "-0.123456789012345678"},
                    // More than 18 significant digits: rounded half away from zero to fit.
                    ParseCase{"1.2345678901234567850", "1.23456789012345679"},
                    ParseCase{"0.0000000000000000005", "0.000000000000000001"},
                    ParseCase{"0.0000000000000000004", "0"},
                    ParseCase{"99999999999999999.95", "100000000000000000"},
                    // Refused.
                    ParseCase{"", nullptr}, ParseCase{"   ", nullptr}, ParseCase{"-", nullptr},
                    ParseCase{".", nullptr}, ParseCase{"1e3", nullptr}, ParseCase{"1E-2", nullptr},
                    ParseCase{"abc", nullptr}, ParseCase{"12a", nullptr},
                    ParseCase{"1..2", nullptr}, ParseCase{"1.2.3", nullptr},
                    ParseCase{"--1", nullptr}, ParseCase{"- 5", nullptr},
                    ParseCase{",123", nullptr}, ParseCase{"123,", nullptr},
                    ParseCase{"1,,234", nullptr}, ParseCase{"1.234,5", nullptr},
                    // Commas stand only where the thousands begin.
                    ParseCase{"12,34", nullptr}, ParseCase{"1,2345", nullptr},
                    ParseCase{"1234,567", nullptr}, ParseCase{"-1,234,56", nullptr},
                    ParseCase{"0x10", nullptr}, ParseCase{"1 000", nullptr},
                    ParseCase{"1234567890123456789", nullptr},
                    ParseCase{"-1,234,567,890,123,456,789.5", nullptr}));
// clang-format on

TEST(DecimalParse, RefusesNonAsciiDigits)
{
    // These are Arabic-Indic digits, for which QChar::isDigit() is true. Only the extra check for
    // a code below 128 in parse() refuses them; without it, subtracting '0' would add a huge
    // number per digit.
    EXPECT_FALSE(Decimal::parse(QStringLiteral("\u0661\u0662")).has_value());
}

// ---- rounding and formatting ---------------------------------------------------------------

struct RoundCase
{
    const char *value;
    int scale;
    const char *rounded;
    const char *truncated;
};

class DecimalRound : public testing::TestWithParam<RoundCase>
{
};

// Each value goes through both operations so that they are told apart on the same input. For
// -2.345 at 2 places the coefficient -2345 loses one digit: the quotient is -234 and the remainder
// 5 is half of 10, so round() moves on to -235 while truncate() stays at -234.
TEST_P(DecimalRound, HalfAwayFromZeroAndTruncation)
{
    const RoundCase &c = GetParam();
    EXPECT_EQ(dec(c.value).round(c.scale).toString(), q(c.rounded));
    EXPECT_EQ(dec(c.value).truncate(c.scale).toString(), q(c.truncated));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalRound,
    testing::Values(RoundCase{"2.345", 2, "2.35", "2.34"}, RoundCase{"-2.345", 2, "-2.35", "-2.34"},
                    RoundCase{"2.344", 2, "2.34", "2.34"},
                    // One rounding step, never 2.3449 -> 2.345 -> 2.35.
                    RoundCase{"2.3449", 2, "2.34", "2.34"}, RoundCase{"1.25", 1, "1.3", "1.2"},
                    RoundCase{"0.5", 0, "1", "0"}, RoundCase{"-0.5", 0, "-1", "0"},
                    RoundCase{"9.995", 2, "10", "9.99"}, RoundCase{"-0.004", 2, "0", "0"},
                    RoundCase{"123.45", 4, "123.45", "123.45"},
                    RoundCase{"0.12345", 4, "0.1235", "0.1234"}));
// clang-format on

TEST(DecimalFormat, FixedScalePadsAndRounds)
{
    EXPECT_EQ(dec("12.5").toString(2), q("12.50"));
    EXPECT_EQ(dec("2.345").toString(2), q("2.35"));
    EXPECT_EQ(dec("-2.345").toString(2), q("-2.35"));
    // The coefficient rounds to 0, and an integer zero has no sign, so no "-0.00" can appear.
    EXPECT_EQ(dec("-0.001").toString(2), q("0.00"));
    EXPECT_EQ(dec("2.5").toString(0), q("3"));
    // A whole number prints without a point, so toString(int) has to append the point before it
    // pads with zeros.
    EXPECT_EQ(dec("7").toString(4), q("7.0000"));
    EXPECT_EQ(dec("0.0001").toString(), q("0.0001"));
    EXPECT_EQ(Decimal().toString(2), q("0.00"));
}

TEST(DecimalConvert, DoubleAndLong)
{
    // The double sum is 0.30000000000000004; reading only 15 significant digits removes the tail.
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2).toString(), q("0.3"));
    EXPECT_EQ(Decimal::fromDouble(1234567.1234).toString(), q("1234567.1234"));
    // The nearest double to 2.675 lies slightly below it, so rounding the binary value would give
    // 2.67. Reading 15 digits first restores 2.675, and the half then rounds away from zero.
    EXPECT_EQ(Decimal::fromDouble(-2.675, 2).toString(), q("-2.68"));
    // The default of 10 decimal places is too few to show this value.
    EXPECT_EQ(Decimal::fromDouble(1e-12).toString(), q("0"));
    // The 15 digits read are 500000000000000 with exponent 20, which makes the scale 14 - 20 = -6.
    // fromParts() turns that negative scale into a multiplication by 10^6.
    EXPECT_EQ(Decimal::fromDouble(5e20).toString(), q("500000000000000000000"));
    EXPECT_TRUE(Decimal::fromDouble(std::numeric_limits<double>::infinity()).isOverflow());
    EXPECT_TRUE(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN()).isOverflow());
    EXPECT_DOUBLE_EQ(dec("-1234.5678").toDouble(), -1234.5678);
    // Truncation goes toward zero; a floor would give -8.
    EXPECT_EQ(dec("-7.9").toLongLong(), -7);
    EXPECT_EQ(dec("7.9").toLongLong(), 7);
}

// ---- arithmetic ----------------------------------------------------------------------------

TEST(DecimalArithmetic, ExactSumsAndProducts)
{
    EXPECT_EQ(dec("0.1") + dec("0.2"), dec("0.3"));
    EXPECT_EQ((dec("0.1") + dec("0.2")).toString(), q("0.3"));
    EXPECT_EQ((dec("1.05") * dec("1.05")).toString(), q("1.1025"));
    EXPECT_EQ((dec("10") - dec("0.01")).toString(), q("9.99"));
    EXPECT_EQ((dec("-3.5") * dec("2")).toString(), q("-7"));
    EXPECT_EQ((Decimal(5) - Decimal(5)).toString(), q("0"));
    // Repeated addition would expose any binary fraction: 0.01 has no exact double, so a thousand
    // additions in double would drift, while here the total is exactly 10.
    Decimal total;
    for (int i = 0; i < 1000; ++i)
        total += dec("0.01");
    EXPECT_EQ(total, Decimal(10));
}

TEST(DecimalArithmetic, ResultsBeyondEighteenDigitsRoundOnce)
{
    // 19 significant digits cannot be kept: the fraction rounds, half away from zero.
    EXPECT_EQ((dec("123456789012345678") + dec("0.5")).toString(), q("123456789012345679"));
    // Aligned to one decimal place the result is -1234567890123456785, which has 19 digits. The
    // last one is dropped and, being a 5, moves the value away from zero.
    EXPECT_EQ((dec("-123456789012345678") - dec("0.5")).toString(), q("-123456789012345679"));
    // The product has scale 19, one more than allowed. Its coefficient 1 is below half and
    // vanishes here, while the coefficient 5 in the next line rounds up to the smallest positive
    // step.
    EXPECT_EQ((dec("0.1") * dec("0.000000000000000001")).toString(), q("0"));
    EXPECT_EQ((dec("0.5") * dec("0.000000000000000001")).toString(), q("0.000000000000000001"));
    EXPECT_EQ((dec("1.23456789012345678") * dec("1.1")).toString(), q("1.35802467913580246"));
}

struct DivideCase
{
    const char *a;
    const char *b;
    const char *quotient;
};

class DecimalDivide : public testing::TestWithParam<DivideCase>
{
};

// Long division takes one digit more than fits and leaves the rounding to fromParts(). For 2 / 3
// it stops at nineteen sixes with scale 19, and dropping the last gives 0.666666666666666667. For
// 100 / 0.01 the coefficients divide evenly into 100 with scale -2, which becomes 10000.
TEST_P(DecimalDivide, RoundsToEighteenSignificantDigits)
{
    const DivideCase &c = GetParam();
    const auto r = dec(c.a).divide(dec(c.b));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->toString(), q(c.quotient));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalDivide,
    testing::Values(DivideCase{"1", "3", "0.333333333333333333"},
                    DivideCase{"2", "3", "0.666666666666666667"},
                    DivideCase{"-2", "3", "-0.666666666666666667"},
                    DivideCase{"2", "-3", "-0.666666666666666667"},
                    DivideCase{"10", "3", "3.33333333333333333"},
                    DivideCase{"1", "8", "0.125"}, DivideCase{"0", "7", "0"},
                    DivideCase{"100", "0.01", "10000"},
                    DivideCase{"123456789012345678", "10", "12345678901234567.8"},
                    DivideCase{"0.000001", "3", "0.000000333333333333"},
                    DivideCase{"1", "0.000000000000000003", "333333333333333333"},
                    DivideCase{"0.5", "0.000000000000000003", "166666666666666667"}));
// clang-format on

TEST(DecimalDivide, ByZeroIsRefused)
{
    EXPECT_FALSE(dec("1").divide(Decimal()).has_value());
    // The divisor is tested before the dividend, so 0 / 0 is refused as well instead of returning
    // 0.
    EXPECT_FALSE(dec("0").divide(dec("0.000")).has_value());
}

// Results whose coefficients pass 64 bits on the way are rounded from the exact value, like
// any other.
TEST(DecimalArithmetic, WideIntermediatesRoundFromTheExactValue)
{
    // The exact product is 1000000000.999999998999999999. Eighteen digits leave eight decimal
    // places, and the first dropped digit, 8, carries all the way into the integer part.
    EXPECT_EQ((dec("999999999.999999999") * dec("1.000000001")).toString(), q("1000000001"));
    EXPECT_EQ((dec("-123456789.123456789") * dec("7.5")).toString(), q("-925925918.425925918"));
    EXPECT_EQ((dec("0.999999999999999999") + dec("0.000000000000000001")).toString(), q("1"));
    EXPECT_EQ(dec("999999999999999.999").round(2).toString(), q("1000000000000000"));
    EXPECT_EQ(dec("-2.345").round(2).toString(), q("-2.35"));
    EXPECT_EQ(dec("-0.5").round(0).toString(), q("-1"));
    EXPECT_EQ(dec("-7.9").toLongLong(), -7);
    EXPECT_EQ(dec("-999999999999999999").toLongLong(), -999999999999999999LL);
    // A coefficient past 64 bits takes the wide path, where the result is clamped to the long long
    // range rather than wrapped.
    EXPECT_EQ(Decimal::fromParts(pow10(20), 0).toLongLong(), std::numeric_limits<long long>::max());
    EXPECT_EQ(Decimal::fromParts(-pow10(20), 0).toLongLong(), std::numeric_limits<long long>::min());
}

// ---- ordering ------------------------------------------------------------------------------

TEST(DecimalCompare, NumericOrderIgnoresScale)
{
    EXPECT_EQ(dec("1.50"), dec("1.5"));
    // The integer parts are both -1, so the fractions decide. They keep their sign when brought to
    // 18 places: -500000000000000000 is less than -490000000000000000.
    EXPECT_LT(dec("-1.5"), dec("-1.49"));
    EXPECT_LT(dec("0.999999999999999999"), dec("1"));
    EXPECT_GT(dec("2"), dec("1.999"));
    EXPECT_LT(dec("-0.1"), Decimal());
    // The right operand has 19 digits, so parse() already rounds it to 10^18.
    EXPECT_GT(Decimal::fromParts(pow10(20), 0), dec("999999999999999999.9"));
    EXPECT_LT(dec("-0.5"), dec("-0.4"));
    EXPECT_GT(dec("0.123456789012345678"), dec("0.123456789012345677"));
    // These coefficients exceed 64 bits and differ only in the last digit, so any detour through
    // double or qint64 would lose the difference.
    EXPECT_GT(Decimal::fromParts(pow10(20) + 1, 0), Decimal::fromParts(pow10(20), 0));
    EXPECT_LT(Decimal::fromParts(-pow10(20) - 1, 0), Decimal::fromParts(-pow10(20), 0));
}

// ---- beyond 18 integer digits --------------------------------------------------------------

TEST(DecimalOverflow, EighteenIntegerDigitsFitNineteenOverflow)
{
    const Decimal max = dec("999999999999999999");
    EXPECT_FALSE(max.isOverflow());
    EXPECT_FALSE((-max).isOverflow());
    // The sum 10^18 is still held exactly; isOverflow() only reports that the integer part has
    // reached 19 digits.
    const Decimal over = max + Decimal(1);
    EXPECT_TRUE(over.isOverflow());
    EXPECT_EQ(over.toString(), q("1000000000000000000"));
    EXPECT_TRUE((-max - Decimal(1)).isOverflow());
    // Rounding up into the 19th digit overflows as well.
    EXPECT_TRUE((max + dec("0.5")).isOverflow());
    // The aligned sum 9999999999999999994 drops its 4 and falls back to the 18-digit maximum.
    EXPECT_FALSE((max + dec("0.4")).isOverflow());
}

TEST(DecimalOverflow, ExactUpToThirtySixDigitsThenSticky)
{
    const Decimal max = dec("999999999999999999");
    const Decimal square = max * max;
    // The square has 36 digits, just under the 10^36 that marks saturation, so it is exact and
    // subtracting it from itself gives a true zero.
    EXPECT_EQ(square.toString(), q("999999999999999998000000000000000001"));
    EXPECT_EQ(square - square, Decimal());

    const Decimal big = Decimal::fromParts(pow10(20), 0);
    EXPECT_EQ((big + dec("0.5")).toString(), q("100000000000000000001"));
    // The exact value is -99999999999999999999.5, and the half rounds away from zero, back to
    // -10^20.
    EXPECT_EQ((-big + dec("0.5")).toString(), q("-100000000000000000000"));
    EXPECT_EQ((big - big + dec("0.25")).toString(), q("0.25"));
    // Multiplying an over-long integer by a long fraction still rounds on the exact product.
    const Decimal wide = Decimal::fromParts(pow10(21) + 1, 0);
    // The coefficients would multiply to about 10^39, which overflows __int128, so the integer is
    // split at 10^18 into 1000 and 1. The high part gives 999999999999999999000; the low part
    // leaves the fraction 0.999999999999999999, which rounds up to 1.
    EXPECT_EQ((wide * dec("0.999999999999999999")).toString(), q("999999999999999999001"));
    // Scaling 10^35 by 10^18 overflows, so the addition falls back to adding the integer parts and
    // rounding the fraction separately.
    EXPECT_EQ((Decimal::fromParts(pow10(35), 0) + dec("0.000000000000000001")).toString(),
              q("100000000000000000000000000000000000"));
    EXPECT_EQ(*Decimal::fromParts(pow10(20), 0).divide(dec("0.3")), Decimal::fromParts(pow10(21) / 3, 0));

    // About 10^37 passes the limit and becomes the 10^36 marker. The following lines check that
    // subtraction, a tiny factor and division cannot bring it back into range.
    const Decimal saturated = square * Decimal(10);
    EXPECT_TRUE(saturated.isOverflow());
    EXPECT_TRUE((saturated - saturated).isOverflow());
    EXPECT_TRUE((saturated * dec("0.000000000000000001")).isOverflow());
    EXPECT_TRUE(saturated.divide(Decimal(1000))->isOverflow());
    EXPECT_TRUE((square + square * Decimal(5)).isOverflow());
}

// Covers trailing zeros, a negative scale that multiplies (5 at -2 is 500), and a scale of 19,
// where 15 loses its 5 and rounds to 2 at scale 18, with the sign mirrored for -15.
TEST(DecimalOverflow, FromPartsNormalises)
{
    EXPECT_EQ(Decimal::fromParts(12500, 3).toString(), q("12.5"));
    EXPECT_EQ(Decimal::fromParts(12500, 3).scale(), 1);
    EXPECT_EQ(Decimal::fromParts(5, -2).toString(), q("500"));
    EXPECT_EQ(Decimal::fromParts(15, 19).toString(), q("0.000000000000000002"));
    EXPECT_EQ(Decimal::fromParts(-15, 19).toString(), q("-0.000000000000000002"));
}

} // namespace
