// A typed figure is read with every digit or refused, and its digits are counted however many
// there are, so that a field tells too many places or too large a figure for what it is.
#include "core/typed_figure.h"

#include <gtest/gtest.h>

using rt::Decimal;

namespace {

QString q(const char *text)
{
    return QString::fromLatin1(text);
}

struct WholeCase
{
    const char *text;
    const char *read; // nullptr: refused
    int whole;        // digits before the point; -1: no number at all
    int places;
};

// A failed case names the text typed.
void PrintTo(const WholeCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

// The text as a test's name: letters and digits only, the signs spelt out.
std::string nameOf(const testing::TestParamInfo<WholeCase> &info)
{
    std::string name;
    for (const char *c = info.param.text; *c; ++c) {
        switch (*c) {
        case '.': name += "Point"; break;
        case ',': name += "Comma"; break;
        case '-': name += "Minus"; break;
        default: name += *c;
        }
    }
    return name.empty() ? "Empty" : name;
}

class TypedFigure : public testing::TestWithParam<WholeCase>
{
};

TEST_P(TypedFigure, IsReadWithEveryDigitOrRefused)
{
    const WholeCase &c = GetParam();
    const auto d = rt::parseWholeFigure(q(c.text));
    if (c.read)
        EXPECT_EQ(d.value_or(Decimal()).toString(), q(c.read)) << (d ? "" : "refused");
    else
        EXPECT_FALSE(d.has_value()) << "read as " << d.value_or(Decimal()).toString().toStdString();
    const auto digits = rt::figureDigits(q(c.text));
    if (c.whole < 0) {
        EXPECT_FALSE(digits.has_value());
        return;
    }
    ASSERT_TRUE(digits.has_value());
    EXPECT_EQ(digits->whole, c.whole);
    EXPECT_EQ(digits->places, c.places);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedFigure,
    testing::Values(WholeCase{"1.00000000000000000001", nullptr, 1, 20},
                    WholeCase{"5.00000000000000000001", nullptr, 1, 20},
                    WholeCase{"0.0000000000000000001", nullptr, 0, 19},
                    WholeCase{"1.2345678901234567850", nullptr, 1, 18},
                    WholeCase{"12345678901234567890", nullptr, 20, 0},
                    WholeCase{"-1,234,567,890,123,456,789.5", nullptr, 19, 1},
                    WholeCase{"99999999999.99995", "99999999999.99995", 11, 5},
                    WholeCase{"0.00001", "0.00001", 0, 5},
                    WholeCase{"-0,012.50", "-12.5", 2, 1},
                    WholeCase{"1.000000000000000000000000", "1", 1, 0},
                    WholeCase{"999999999999999999", "999999999999999999", 18, 0},
                    WholeCase{"0.123456789012345678", "0.123456789012345678", 0, 18},
                    WholeCase{"1,250", "1250", 4, 0},
                    WholeCase{"1e3", nullptr, -1, 0}, WholeCase{"12,34", nullptr, -1, 0},
                    WholeCase{"", nullptr, -1, 0}, WholeCase{"-", nullptr, -1, 0}),
    nameOf);
// clang-format on

} // namespace
