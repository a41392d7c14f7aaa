// A pattern tests an ASCII text kept a byte a character exactly as it tests the same text kept
// as UTF-16: every shape of pattern, literals beyond ASCII, and texts it must not match.
#include "dw/like_pattern.h"

#include <QList>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>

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

// A list's texts are ruled out by the characters a pattern names before any is tested: the
// characters must be the folded ones of its literal parts, escaped ones included, wildcards
// not, each once.
TEST(LikePattern, NamesTheFoldedCharactersOfItsLiteralParts)
{
    const struct
    {
        const char16_t *pattern;
        std::u32string chars;
        bool matchedByChars;
    } cases[] = {
        {u"%b%", U"b", true},   {u"%B%", U"b", true},        {u"%%B%%", U"b", true},     {u"%ll%", U"l", false},
        {u"%LL%", U"l", false}, {u"%bolt%", U"blot", false}, {u"b%", U"b", false},       {u"%b", U"b", false},
        {u"b", U"b", false},    {u"h_x%", U"hx", false},     {u"%a~_b%", U"_ab", false}, {u"%50~%%", U"%05", false},
        {u"%~~%", U"~", true},  {u"%~%", U"%", false}, // ends with a literal %
        {u"%x~", U"x~", false},                        // a ~ ending the pattern stands for itself
        {u"%Ö%", U"ö", true},   {u"%K%", U"k", true},  // the Kelvin sign folds to an ASCII k
        {u"%", U"", false},     {u"", U"", false},           {u"_", U"", false},         {u"%_%", U"", false},
    };
    for (const auto &c : cases) {
        const LikePattern pattern(QString::fromUtf16(c.pattern));
        const std::vector<char32_t> chars = pattern.literalChars();
        EXPECT_EQ(std::u32string(chars.begin(), chars.end()), c.chars)
            << "pattern '" << QString::fromUtf16(c.pattern).toStdString() << "'";
        EXPECT_EQ(pattern.matchedByLiteralChars(), c.matchedByChars)
            << "pattern '" << QString::fromUtf16(c.pattern).toStdString() << "'";
    }
}

// Whatever text a pattern matches holds every character it names; and a pattern matched by
// its characters matches every text that holds them.
TEST(LikePattern, ATextMatchedHoldsTheNamedCharacters)
{
    const char16_t *const patterns[] = {u"%b%",  u"%ll%",  u"%bolt%cut%", u"h_x%", u"%a~_b%", u"%50~%%",
                                        u"%~~%", u"%ö%",   u"%K%",        u"%L%",  u"%_l%",   u"l%",
                                        u"%t",   u"llama", u"%i%",        u"%ı%",  u"%%%",    u"%~%"};
    const char16_t *const texts[] = {u"Hex Bolt",    u"bolt cutter", u"LLama", u"a_b",
                                     u"O'Brien 50%", u"~",           u"BÖLT",  u"kkey",
                                     u"ınce",        u"Ill",         u"",      u"%"};
    for (const char16_t *p : patterns) {
        const LikePattern pattern(QString::fromUtf16(p));
        for (const char16_t *t : texts) {
            const QString folded = QString::fromUtf16(t).toCaseFolded();
            const QList<uint> held = folded.toUcs4();
            const bool holdsAll = std::all_of(pattern.literalChars().begin(), pattern.literalChars().end(),
                                              [&](char32_t c) { return held.contains(uint(c)); });
            const bool matched = pattern.matchesFolded(folded);
            const std::string label = "pattern '" + QString::fromUtf16(p).toStdString() + "', text '"
                                      + QString::fromUtf16(t).toStdString() + "'";
            if (matched) {
                EXPECT_TRUE(holdsAll) << label;
            }
            if (pattern.matchedByLiteralChars()) {
                EXPECT_EQ(matched, holdsAll) << label;
            }
        }
    }
}

} // namespace
} // namespace rt
