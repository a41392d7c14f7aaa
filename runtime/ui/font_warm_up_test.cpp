#include "ui/font_warm_up.h"
#include "ui/control.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

int advance()
{
    return QFontMetrics(QApplication::font()).horizontalAdvance(u"Screw Brass 4711, 12 pc"_s);
}

// The window's first text is laid out while the worker may still be reading the fonts: it
// waits for the reading rather than racing it, and measures as it does once all is read.
// A face named by a window's control (an alias the system maps to a font of its own) is
// looked up the same way.
TEST(FontWarmUp, TextLaidOutWhileTheFontsAreReadMeasuresAsAfterwards)
{
    int meanwhile = 0;
    QLabel named;
    {
        const rt::FontWarmUp warmUp;
        rt::detail::applyFont(named, u"Arial"_s, 9, true);
        meanwhile = advance();
    }
    EXPECT_GT(meanwhile, 0);
    EXPECT_EQ(meanwhile, advance());
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
    EXPECT_EQ(named.font().family() == u"Arial"_s, QFontDatabase::hasFamily(u"Arial"_s));
    EXPECT_TRUE(named.font().bold());
}

} // namespace
