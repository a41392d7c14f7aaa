#pragma once
// SQL-style like patterns: % matches any run of characters, _ exactly one, and ~ makes the next
// character literal (~% ~_ ~~). Matching ignores case, as the database's NOCASE text does.
#include <QString>
#include <vector>

namespace rt {

class LikePattern
{
public:
    explicit LikePattern(const QString &pattern);
    bool matches(const QString &text) const;

private:
    enum class Kind { Char, One, Run };
    struct Token
    {
        Kind kind;
        char32_t ch;
    };
    std::vector<Token> m_tokens;
};

} // namespace rt
