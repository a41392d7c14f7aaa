#pragma once
// SQL-style like patterns: % matches any run of characters, _ exactly one, and ~ makes the next
// character literal (~% ~_ ~~). Matching ignores case, as the database's NOCASE text does.
#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <vector>

namespace rt {

class LikePattern
{
public:
    explicit LikePattern(const QString &pattern);
    bool matches(const QString &text) const;
    // The same test of a text already case-folded (QString::toCaseFolded), which a caller
    // testing one text against many patterns folds once.
    bool matchesFolded(QStringView folded) const;
    // The same of an ASCII text already folded (its capitals in lower case), one byte a
    // character.
    bool matchesFoldedAscii(QLatin1StringView folded) const;

    // The distinct characters of the pattern's literal parts (its escaped characters among
    // them, its wildcards not), folded, in ascending order: a text it matches holds them all.
    // An index of the characters each text holds thus rules out most texts of a list untested.
    const std::vector<char32_t> &literalChars() const { return m_literalChars; }
    // True when holding literalChars() is all a text needs to match: one character between
    // two runs ('%b%'), the pattern of the first key typed into a narrowed list.
    bool matchedByLiteralChars() const;

private:
    enum class Kind { Char, One, Run };
    struct Token
    {
        Kind kind;
        char32_t ch;
    };
    // How the pattern reads when it holds no _: a literal text, perhaps after and before a run.
    enum class Shape { Tokens, Equals, StartsWith, EndsWith, Contains };
    bool matchesTokens(QStringView folded) const;

    std::vector<Token> m_tokens;
    std::vector<char32_t> m_literalChars;
    Shape m_shape = Shape::Tokens;
    QString m_literal; // folded, for every shape but Tokens
    // The literal in ASCII, when it is: a literal holding another character is in no ASCII text.
    bool m_literalIsAscii = false;
    QByteArray m_asciiLiteral;
};

} // namespace rt
