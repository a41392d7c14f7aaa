#include "ui/font_warm_up.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

int advance()
{
    return QFontMetrics(QApplication::font()).horizontalAdvance(u"Screw Brass 4711, 12 pc"_s);
}

// The window's first text is laid out while the worker may still be reading the fonts: it
// waits for the reading rather than racing it, and measures as it does once all is read.
TEST(FontWarmUp, TextLaidOutWhileTheFontsAreReadMeasuresAsAfterwards)
{
    int meanwhile = 0;
    {
        const rt::FontWarmUp warmUp;
        meanwhile = advance();
    }
    EXPECT_GT(meanwhile, 0);
    EXPECT_EQ(meanwhile, advance());
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
}

} // namespace
