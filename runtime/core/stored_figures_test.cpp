// What the database keeps of a decimal: 15 significant digits, 4 of them after the point,
// judged after the rounding to those 4 places that storage does.
#include "core/stored_figures.h"

#include <gtest/gtest.h>

namespace {

rt::Decimal dec(const char *text)
{
    return rt::Decimal::parse(QString::fromLatin1(text)).value();
}

TEST(StoredFigures, FifteenDigitsWithFourPlacesFitAndNoMore)
{
    EXPECT_EQ(rt::stored::largest().toString(), QStringLiteral("99999999999.9999"));
    for (const char *fits : {"99999999999.9999", "-99999999999.9999", "99999999999.99994", "0.00001", "0"})
        EXPECT_TRUE(rt::stored::fits(dec(fits))) << fits;
    for (const char *beyond : {"100000000000", "-100000000000", "99999999999.99995", "99999999999999.99"})
        EXPECT_FALSE(rt::stored::fits(dec(beyond))) << beyond;
    EXPECT_FALSE(rt::stored::fits(dec("999999999999999999") * dec("100"))) << "an overflowed product";
}

} // namespace
