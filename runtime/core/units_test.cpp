/*
 * Checks the rounding and the round trips of the conversions at the default scale, then with
 * factors a test sets itself. The scale is shared by the whole process, so the fixture puts the
 * default back after each test.
 */
#include "core/units.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Puts the default scale back whatever a test set.
class UnitsTest : public ::testing::Test
{
protected:
    void TearDown() override { ASSERT_TRUE(rt::units::setScale(rt::units::Scale{})); }
};

TEST_F(UnitsTest, DefaultScaleGivesTheDocumentedWindowSize)
{
    EXPECT_EQ(rt::units::toPixelsX(3000), 818);
    EXPECT_EQ(rt::units::toPixelsY(2000), 500);
    // 3000 units are 818.18 pixels, rounded to 818; going back, 818 x 11 / 3 is 2999.33, so one
    // unit is lost.
    EXPECT_EQ(rt::units::toUnitsX(818), 2999);
    EXPECT_EQ(rt::units::toUnitsY(500), 2000);
}

TEST_F(UnitsTest, RoundsToNearestHalvesAwayFromZero)
{
    EXPECT_EQ(rt::units::toPixelsY(2), 1); // 0.5
    EXPECT_EQ(rt::units::toPixelsY(-2), -1);
    EXPECT_EQ(rt::units::toPixelsY(5), 1); // 1.25
    EXPECT_EQ(rt::units::toPixelsY(7), 2); // 1.75
    EXPECT_EQ(rt::units::toPixelsX(5), 1); // 1.36
    EXPECT_EQ(rt::units::toPixelsX(6), 2); // 1.64
}

// Units are finer than pixels: pixels survive the trip exactly; units come back within half
// a pixel's worth of units.
TEST_F(UnitsTest, RoundTrips)
{
    const rt::units::Scale s = rt::units::scale();
    // Half a pixel in units, rounded up: 1.83 across and 2 down at the default scale, so both
    // slacks are 2.
    const int slackX = int(std::ceil(0.5 / s.x));
    const int slackY = int(std::ceil(0.5 / s.y));
    for (int px = -500; px <= 4000; ++px) {
        ASSERT_EQ(rt::units::toPixelsX(rt::units::toUnitsX(px)), px);
        ASSERT_EQ(rt::units::toPixelsY(rt::units::toUnitsY(px)), px);
    }
    for (int u = -2000; u <= 15000; ++u) {
        ASSERT_LE(std::abs(rt::units::toUnitsX(rt::units::toPixelsX(u)) - u), slackX) << u;
        ASSERT_LE(std::abs(rt::units::toUnitsY(rt::units::toPixelsY(u)) - u), slackY) << u;
    }
}

TEST_F(UnitsTest, ScaleCanBeChangedButNotToNonsense)
{
    ASSERT_TRUE(rt::units::setScale({2.0, 0.5}));
    EXPECT_EQ(rt::units::toPixelsX(5), 10);
    // 5 x 0.5 is 2.5, a half that rounds up to 3.
    EXPECT_EQ(rt::units::toPixelsY(5), 3);
    EXPECT_EQ(rt::units::toUnitsX(10), 5);

    EXPECT_FALSE(rt::units::setScale({0.0, 1.0}));
    // One bad factor is enough to refuse the pair.
    EXPECT_FALSE(rt::units::setScale({1.0, -1.0}));
    EXPECT_FALSE(rt::units::setScale({std::nan(""), 1.0}));
    EXPECT_FALSE(rt::units::setScale({INFINITY, 1.0}));
    // Still 5 x 2.0: the refused calls left the earlier scale in force.
    EXPECT_EQ(rt::units::toPixelsX(5), 10);
}

} // namespace
