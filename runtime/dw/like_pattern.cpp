/*
 * Turns a like pattern into tokens once, so that later tests run over a prepared form. The
 * constructor folds the pattern, and when it is one literal between optional runs it also keeps
 * that literal and a shape, which lets the tests use a plain comparison or search. Patterns with a
 * _ or an inner % go through the token scan instead. The folded tests fold nothing themselves, so
 * their text must come in already folded.
 */
#include "dw/like_pattern.h"

#include <QList>
#include <algorithm>
#include <string_view>

namespace rt {

LikePattern::LikePattern(const QString &pattern)
{
    const QList<uint> chars = pattern.toCaseFolded().toUcs4();
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        // A ~ that ends the pattern fails this test and falls to the last branch, so '%x~' asks
        // for a literal 'x~'.
        if (c == U'~' && i + 1 < chars.size()) {
            m_tokens.push_back({Kind::Char, static_cast<char32_t>(chars[++i])});
        } else if (c == U'%') {
            // Neighbouring runs become one: '%%b%%' gives the same three tokens as '%b%', a count
            // matchedByLiteralChars() relies on.
            if (m_tokens.empty() || m_tokens.back().kind != Kind::Run)
                m_tokens.push_back({Kind::Run, 0});
        } else if (c == U'_') {
            m_tokens.push_back({Kind::One, 0});
        } else {
            m_tokens.push_back({Kind::Char, c});
        }
    }
    for (const Token &t : m_tokens) {
        if (t.kind == Kind::Char)
            m_literalChars.push_back(t.ch);
    }
    // Sorted first because unique() drops only neighbouring duplicates: 'bolt' gives b, l, o, t
    // and 'll' a single l.
    std::sort(m_literalChars.begin(), m_literalChars.end());
    m_literalChars.erase(std::unique(m_literalChars.begin(), m_literalChars.end()), m_literalChars.end());
    // A literal between optional runs is a plain text search, without a copy of the text.
    const bool leading = !m_tokens.empty() && m_tokens.front().kind == Kind::Run;
    // A lone % counts as leading but not as trailing too, so '%' becomes EndsWith with an empty
    // literal, which fits any text.
    const bool trailing = m_tokens.size() > size_t(leading) && m_tokens.back().kind == Kind::Run;
    QList<uint> literal;
    for (size_t i = leading; i < m_tokens.size() - size_t(trailing); ++i) {
        // Leaving here keeps m_shape at Tokens, which sends the tests to the scan.
        if (m_tokens[i].kind != Kind::Char)
            return;
        literal.append(m_tokens[i].ch);
    }
    m_literal = QString::fromUcs4(reinterpret_cast<const char32_t *>(literal.constData()), literal.size());
    m_literalIsAscii = std::all_of(m_literal.cbegin(), m_literal.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (m_literalIsAscii)
        m_asciiLiteral = m_literal.toLatin1();
    m_shape = leading && trailing ? Shape::Contains
              : leading           ? Shape::EndsWith
              : trailing          ? Shape::StartsWith
                                  : Shape::Equals;
}

bool LikePattern::matchedByLiteralChars() const
{
    // '%ll%' has four tokens: a text with a single l holds its characters and still does not
    // match.
    return m_shape == Shape::Contains && m_tokens.size() == 3;
}

bool LikePattern::matches(const QString &text) const
{
    return matchesFolded(text.toCaseFolded());
}

bool LikePattern::matchesFolded(QStringView folded) const
{
    switch (m_shape) {
    case Shape::Equals: return folded == m_literal;
    case Shape::StartsWith: return folded.startsWith(m_literal);
    case Shape::EndsWith: return folded.endsWith(m_literal);
    case Shape::Contains: return folded.contains(m_literal);
    case Shape::Tokens: break;
    }
    return matchesTokens(folded);
}

bool LikePattern::matchesFoldedAscii(QLatin1StringView folded) const
{
    if (m_shape == Shape::Tokens)
        return matchesTokens(QString(folded));
    if (!m_literalIsAscii)
        return false;
    const std::string_view text(folded.data(), size_t(folded.size()));
    const std::string_view literal(m_asciiLiteral.constData(), size_t(m_asciiLiteral.size()));
    switch (m_shape) {
    case Shape::Equals: return text == literal;
    case Shape::StartsWith: return text.starts_with(literal);
    case Shape::EndsWith: return text.ends_with(literal);
    case Shape::Contains: return text.find(literal) != std::string_view::npos;
    case Shape::Tokens: break;
    }
    return false;
}

// Greedy scan that backtracks only to the last %: linear for the usual patterns.
bool LikePattern::matchesTokens(QStringView folded) const
{
    // Whole code points, so that _ takes a character stored as a surrogate pair as one.
    const QList<uint> chars = folded.toUcs4();
    const size_t n = static_cast<size_t>(chars.size());
    const size_t m = m_tokens.size();
    size_t t = 0, p = 0;
    size_t runAt = m; // token index of the last % seen, m when none
    size_t runText = 0;
    while (t < n) {
        if (p < m
            && (m_tokens[p].kind == Kind::One || (m_tokens[p].kind == Kind::Char && m_tokens[p].ch == chars[t]))) {
            ++t;
            ++p;
        } else if (p < m && m_tokens[p].kind == Kind::Run) {
            runAt = p++;
            runText = t;
        } else if (runAt != m) {
            // Lets the last run take one more character and tries again after it. With '%o_t' on
            // 'oboot', the try at 0 fails on the second o, the one at 1 on b, and the one at 2
            // matches to the end.
            p = runAt + 1;
            t = ++runText;
        } else {
            return false;
        }
    }
    // The text is used up; runs left over match nothing at all, any other token left means no
    // match.
    while (p < m && m_tokens[p].kind == Kind::Run)
        ++p;
    return p == m;
}

} // namespace rt
