/*
 * Checks the colour conversions in both directions: a table of longs is decoded and encoded again,
 * and separate tests cover transparency, system colours, clamping and colours held in other specs.
 * The palette test installs its own colours, so the desktop's theme does not matter. It needs a
 * QGuiApplication instance, because decodeColor otherwise returns its fallback colours.
 */
#include "core/colour.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <gtest/gtest.h>

namespace {

struct ColorCase
{
    long long value;
    int red, green, blue;
};

class DecodeColorTest : public ::testing::TestWithParam<ColorCase>
{
};

TEST_P(DecodeColorTest, BgrLongBecomesTheColour)
{
    const ColorCase &c = GetParam();
    const std::optional<QColor> color = rt::decodeColor(c.value);
    ASSERT_TRUE(color.has_value());
    EXPECT_EQ(*color, QColor(c.red, c.green, c.blue)) << c.value;
    // The high bits are lost in decoding: 16777216 + 255 comes back as 255, so the expected value
    // is masked too.
    EXPECT_EQ(rt::encodeColor(*color), c.value & 0xFFFFFF);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Values, DecodeColorTest,
    ::testing::Values(ColorCase{16777215, 255, 255, 255}, ColorCase{0, 0, 0, 0},
                      ColorCase{14408667, 219, 219, 219}, ColorCase{12632256, 192, 192, 192},
                      ColorCase{14800298, 170, 213, 225}, ColorCase{255, 255, 0, 0},
                      ColorCase{65280, 0, 255, 0}, ColorCase{16711680, 0, 0, 255},
                      ColorCase{197121, 1, 2, 3},
                      // only the low 24 bits count
                      ColorCase{16777216 + 255, 255, 0, 0},
                      ColorCase{134217728 + 14408667, 219, 219, 219},
                      ColorCase{-1, 255, 255, 255}));
// clang-format on

TEST(DecodeColor, TransparentValuesGiveNoColour)
{
    EXPECT_FALSE(rt::decodeColor(536870912).has_value());
    EXPECT_FALSE(rt::decodeColor(553648127).has_value());
    // A transparent and an invalid colour both encode to ColorTransparent, which must decode to no
    // colour again.
    EXPECT_FALSE(rt::decodeColor(rt::encodeColor(QColor(Qt::transparent))).has_value());
    EXPECT_FALSE(rt::decodeColor(rt::encodeColor(QColor())).has_value());
}

// Replaces the application palette for one test.
class SystemColorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = QGuiApplication::palette();
        QPalette p = m_saved;
        // The components differ from each other and from the white and black fallbacks, so swapped
        // channels or an ignored palette would fail the test.
        p.setColor(QPalette::Window, QColor(10, 20, 30));
        p.setColor(QPalette::WindowText, QColor(200, 210, 220));
        QGuiApplication::setPalette(p);
    }
    // The palette belongs to the whole application, so leaving it changed would affect later
    // tests.
    void TearDown() override { QGuiApplication::setPalette(m_saved); }

    QPalette m_saved;
};

TEST_F(SystemColorTest, SystemValuesFollowTheApplicationPalette)
{
    EXPECT_EQ(rt::decodeColor(67108864), std::optional<QColor>(QColor(10, 20, 30)));
    EXPECT_EQ(rt::decodeColor(33554432), std::optional<QColor>(QColor(200, 210, 220)));
}

TEST(RgbLong, ComposesRedGreenBlue)
{
    EXPECT_EQ(rt::rgbLong(219, 219, 219), 14408667);
    EXPECT_EQ(rt::rgbLong(255, 255, 255), 16777215);
    EXPECT_EQ(rt::rgbLong(1, 2, 3), 197121);
    // 300 is clamped to 255 and -5 to 0, leaving only the red part.
    EXPECT_EQ(rt::rgbLong(300, -5, 0), 255);
}

TEST(EncodeColor, OpaqueColoursOfAnySpecEncodeAsRgb)
{
    EXPECT_EQ(rt::encodeColor(QColor(219, 219, 219).toHsv()), 14408667);
    // Partial alpha is dropped: only alpha 0 counts as transparent, so 128 still gives the plain
    // RGB long.
    EXPECT_EQ(rt::encodeColor(QColor(1, 2, 3, 128)), 197121);
}

} // namespace
