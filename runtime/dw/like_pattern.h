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
    Shape m_shape = Shape::Tokens;
    QString m_literal; // folded, for every shape but Tokens
    // The literal in ASCII, when it is: a literal holding another character is in no ASCII text.
    bool m_literalIsAscii = false;
    QByteArray m_asciiLiteral;
};

} // namespace rt
