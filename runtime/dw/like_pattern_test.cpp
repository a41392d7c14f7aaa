// A pattern tests an ASCII text kept a byte a character exactly as it tests the same text kept
// as UTF-16: every shape of pattern, literals beyond ASCII, and texts it must not match.
#include "dw/like_pattern.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace rt {
namespace {

TEST(LikePattern, AnAsciiTextIsTestedAsItsUtf16FormIs)
{
    const char16_t *const patterns[] = {
        u"%bolt%", u"bolt%",    u"%bolt",    u"hex bolt",      u"h_x%",       u"%o_t%", u"%",
        u"",       u"%50~%%",   u"%a~_b%",   u"%HEX%",         u"_",          u"%~~%",  u"%bolt%cut%",
        u"%ss%",   u"%\u00f6%", u"%\u00df%", u"%stra\u1e9ee%", u"%\u212aey%",
    };
    const char *const texts[] = {"hex bolt", "bolt cutter", "anchor bolt_1", "o'brien 50%", "a_b", "",
                                 "x",        "strasse",     "kkey",          "washer",      "~"};
    for (const char16_t *p : patterns) {
        const LikePattern pattern(QString::fromUtf16(p));
        for (const char *t : texts) {
            EXPECT_EQ(pattern.matchesFoldedAscii(QLatin1StringView(t)), pattern.matchesFolded(QString::fromLatin1(t)))
                << "pattern '" << QString::fromUtf16(p).toStdString() << "', text '" << t << "'";
        }
    }
    // The table above agrees on matches, not only on misses.
    EXPECT_TRUE(LikePattern(u"%BOLT%"_s).matchesFoldedAscii("anchor bolt_1"_L1));
    EXPECT_TRUE(LikePattern(u"h_x%"_s).matchesFoldedAscii("hex bolt"_L1));
    EXPECT_TRUE(LikePattern(u"%50~%%"_s).matchesFoldedAscii("o'brien 50%"_L1));
    EXPECT_FALSE(LikePattern(u"%\u00f6%"_s).matchesFoldedAscii("bolt"_L1));
}

} // namespace
} // namespace rt
