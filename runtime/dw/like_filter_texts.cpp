#include "dw/like_filter_texts.h"

#include "dw/display_format.h"
#include "dw/expression_functions.h"
#include "dw/expression_node.h"
#include "dw/expression_parser.h"

#include <algorithm>
#include <bit>
#include <string_view>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace rt {

namespace {

// Kept beside the stores: only those filtered by such a test have any.
std::unordered_map<const DataStore *, LikeFilterTexts> &keptTexts()
{
    static std::unordered_map<const DataStore *, LikeFilterTexts> kept;
    return kept;
}

// The column (1-based) whose text `subject` is, read through one-argument string(), upper()
// and lower() calls; 0 when it is anything else.
int textColumnOf(const ExpressionNode &subject, const QStringList &columns)
{
    const ExpressionNode *node = &subject;
    while (const auto *call = dynamic_cast<const CallNode *>(node)) {
        const QLatin1StringView name(call->function().name);
        if (name != "string"_L1 && name != "upper"_L1 && name != "lower"_L1)
            return 0;
        std::vector<const ExpressionNode *> args;
        call->forEachChild([&](const ExpressionNode &arg) { args.push_back(&arg); });
        if (args.size() != 1)
            return 0;
        node = args.front();
    }
    const auto *column = dynamic_cast<const NameNode *>(node);
    for (qsizetype i = 0; column && i < columns.size(); ++i) {
        if (columns[i].compare(column->name(), Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    }
    return 0;
}

// Each ASCII character folded: a capital in lower case.
constexpr std::array<char, 128> FoldedAscii = [] {
    std::array<char, 128> folded{};
    for (int c = 0; c < 128; ++c)
        folded[size_t(c)] = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return folded;
}();

// The bit of a text's characters (one word) that an ASCII character sets, in either case: a
// bit of its own for a letter, a digit, a space and the marks names hold most, a few shared by
// the rest. One word kept in a register costs a name's folding next to nothing.
constexpr std::string_view OwnBits = "abcdefghijklmnopqrstuvwxyz0123456789 .-/,'&()#%_~\"+*:";
constexpr int SharedBits = 64 - int(OwnBits.size());
constexpr std::array<quint8, 128> CharBit = [] {
    std::array<quint8, 128> bit{};
    for (int c = 0; c < 128; ++c) {
        const size_t own = OwnBits.find(FoldedAscii[size_t(c)]);
        bit[size_t(c)] = quint8(own != std::string_view::npos ? own : OwnBits.size() + size_t(c % SharedBits));
    }
    return bit;
}();
static_assert(SharedBits > 0);

// Whether the bit of ASCII character `c` is its own.
constexpr bool hasOwnBit(char32_t c)
{
    return c < 128 && CharBit[c] < OwnBits.size();
}

// Appends the folded form of an ASCII text as it is, in upper case or in lower case (its
// lower case) to `out`, and sets the bits of its characters (CharBit) in `held`; false, with
// `out` as it was, for a text with any other character.
bool appendFoldedAscii(QStringView text, std::vector<char> &out, quint64 &held)
{
    const size_t was = out.size();
    out.resize(was + size_t(text.size()));
    char *to = out.data() + was;
    held = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            out.resize(was);
            return false;
        }
        *to++ = FoldedAscii[u];
        held |= quint64(1) << CharBit[u];
    }
    return true;
}

} // namespace

LikeFilterTexts &likeFilterTextsOf(const DataStore *store)
{
    return keptTexts()[store];
}

void dropLikeFilterTexts(const DataStore *store)
{
    keptTexts().erase(store);
}

std::optional<LikeFilterTexts::Test> LikeFilterTexts::testOf(const QString &filter, const QStringList &columns)
{
    std::shared_ptr<const ExpressionNode> tree(parseExpressionTree(filter, nullptr));
    const auto *like = dynamic_cast<const LikeNode *>(tree.get());
    if (!like || !like->constantPattern())
        return std::nullopt;
    bool ofRow = true;
    walkTree(like->value(), [&](const ExpressionNode &n) {
        const auto *call = dynamic_cast<const CallNode *>(&n);
        const auto *name = dynamic_cast<const NameNode *>(&n);
        ofRow = ofRow && !n.isAggregate() && !(call && call->function().maxArgs == 0)
                && !(name && !columns.contains(name->name(), Qt::CaseInsensitive));
    });
    if (!ofRow)
        return std::nullopt;
    return Test{tree,
                &like->value(),
                filter.left(like->pattern().position()),
                like->constantPattern(),
                like->negated(),
                textColumnOf(like->value(), columns)};
}

LikeFilterTexts::Span LikeFilterTexts::append(QStringView folded)
{
    m_anyWide = true;
    m_others.push_back({quint32(m_chars.size()), qint32(folded.size())});
    m_chars.insert(m_chars.end(), folded.utf16(), folded.utf16() + folded.size());
    return NotAscii | quint32(m_others.size() - 1);
}

qsizetype LikeFilterTexts::asciiLength(quint32 ordinal) const
{
    const size_t end = ordinal + 1 < m_startOf.size() ? m_startOf[ordinal + 1] : m_ascii.size();
    return qsizetype(end - m_startOf[ordinal]);
}

void LikeFilterTexts::fold(const Test &test, const ExpressionContext &rows)
{
    const size_t n = size_t(rows.rowCount());
    m_ascii.clear();
    m_chars.clear();
    m_others.assign(1, OtherText());
    m_anyWide = false;
    m_spans.assign(n, NullSpan);
    // Room for every text at once: a big list's texts grown into piece by piece would be
    // copied again at each growth and written twice. Some room more for the texts of rows read
    // again later (a posting re-reads the item it sold), so that the next key after it does
    // not copy every text to take in one.
    const size_t spare = n / 16 + 16;
    if (test.textColumn > 0) {
        size_t total = 0;
        for (size_t r = 0; r < n; ++r) {
            const Value *cell = rows.storedItem(int(r), test.textColumn);
            if (cell && !cell->isNull() && cell->type() == ValueType::String)
                total += size_t(cell->stringView().size());
        }
        m_ascii.reserve(total + total / 16 + 64);
    }
    m_startOf.clear();
    m_startOf.reserve(n + spare);
    m_charsOf.clear();
    m_charsOf.reserve(n + spare);
    m_made = 0;
    for (size_t r = 0; r < n; ++r)
        foldRow(test, rows, r);
    m_stale.clear();
    m_key = test.subjectKey;
}

void LikeFilterTexts::foldRow(const Test &test, const ExpressionContext &rows, size_t row)
{
    Span &span = m_spans[row];
    span = NullSpan;
    // Most texts of a list are ASCII names: folded here without the expression's copies.
    if (const Value *cell = test.textColumn > 0 ? rows.storedItem(int(row), test.textColumn) : nullptr) {
        if (cell->isNull())
            return;
        if (cell->type() == ValueType::String) {
            const quint32 start = quint32(m_ascii.size());
            quint64 held = 0;
            if (appendFoldedAscii(cell->stringView(), m_ascii, held)) {
                span = quint32(m_startOf.size());
                m_startOf.push_back(start);
                m_charsOf.push_back(held);
                if (held & m_made)
                    hold(span, held);
                return;
            }
        }
    }
    const Value v = test.subject->evaluate(rows, int(row));
    if (!v.isNull())
        span = append(formatGeneral(v).toCaseFolded());
}

void LikeFilterTexts::test(const Test &test, const ExpressionContext &rows, quint64 generation, RowFlags &keep)
{
    const size_t n = size_t(rows.rowCount());
    if (test.subjectKey != m_key || generation != m_generation || m_spans.size() != n) {
        fold(test, rows);
    } else {
        for (const quint32 r : m_stale)
            foldRow(test, rows, r);
        m_stale.clear();
    }
    keep.assign(n, false);
    const char *ascii = m_ascii.data();
    const char16_t *chars = m_chars.data();
    // An ASCII text lacking a character of the pattern does not match it; one that may hold
    // them all is tested in full unless holding them is all the pattern asks. A pattern naming
    // no character ('%', '_') tests every text; a text beyond ASCII is always tested.
    const std::vector<char32_t> &named = test.pattern->literalChars();
    const bool indexed = !named.empty();
    // A character sharing its bit with others tells only the texts that may hold it.
    const bool matchedByChars = indexed && test.pattern->matchedByLiteralChars() && hasOwnBit(named.front());
    const std::vector<quint64> candidates = indexed ? holdingAll(named) : std::vector<quint64>();
    const quint64 *candidate = candidates.data();
    m_generation = generation;
    const Span *spans = m_spans.data();
    const bool negated = test.negated;
    // Every text ASCII (none kept wide, not even an empty one) and the pattern told by the
    // characters alone, as a list's first key is: a row is kept by one bit. A null subject
    // matches no pattern, negated or not.
    if (matchedByChars && !m_anyWide && !candidates.empty()) {
        keep.writeEach([&](size_t r) {
            const Span span = spans[r];
            const quint64 isAscii = !(span & NotAscii);
            const quint32 at = isAscii ? span : 0; // a null subject's: in range, and not kept
            return isAscii & ((candidate[at >> 6] >> (at & 63)) ^ quint64(negated));
        });
        return;
    }
    keep.writeEach([&](size_t r) {
        const Span span = spans[r];
        if (span & NotAscii) {
            const OtherText other = m_others[span & ~NotAscii];
            return other.length >= 0
                   && test.pattern->matchesFolded(QStringView(chars + other.at, other.length)) != negated;
        }
        if (indexed) {
            const bool held = (candidate[span >> 6] >> (span & 63)) & 1;
            if (matchedByChars)
                return held != negated;
            if (!held)
                return negated;
        }
        const bool matched =
            test.pattern->matchesFoldedAscii(QLatin1StringView(ascii + m_startOf[span], asciiLength(span)));
        return matched != negated;
    });
}

void LikeFilterTexts::hold(quint32 ordinal, quint64 bits)
{
    const size_t word = ordinal >> 6;
    const quint64 bit = quint64(1) << (ordinal & 63);
    for (quint64 rest = bits & m_made; rest; rest &= rest - 1) {
        std::vector<quint64> &holding = m_holding[size_t(std::countr_zero(rest))];
        if (holding.size() <= word)
            holding.resize(word + 1);
        holding[word] |= bit;
    }
}

const std::vector<quint64> &LikeFilterTexts::holding(int bit)
{
    std::vector<quint64> &made = m_holding[size_t(bit)];
    if ((m_made >> bit) & 1)
        return made;
    const quint64 *charsOf = m_charsOf.data();
    const size_t texts = m_charsOf.size();
    made.assign((texts + 63) / 64, 0);
    for (size_t word = 0; word < made.size(); ++word) {
        const size_t first = word * 64, count = std::min<size_t>(64, texts - first);
        quint64 bits = 0;
        for (size_t i = 0; i < count; ++i)
            bits |= ((charsOf[first + i] >> bit) & 1) << i;
        made[word] = bits;
    }
    m_made |= quint64(1) << bit;
    return made;
}

std::vector<quint64> LikeFilterTexts::holdingAll(const std::vector<char32_t> &chars)
{
    const size_t words = (m_startOf.size() + 63) / 64;
    std::vector<quint64> all(words, ~quint64(0));
    for (const char32_t c : chars) {
        // A character beyond ASCII is in no ASCII text.
        if (c >= 0x80) {
            std::fill(all.begin(), all.end(), quint64(0));
            break;
        }
        // Texts taken in after a bit's texts were made and not holding it have none.
        const std::vector<quint64> &held = holding(CharBit[c]);
        const size_t heldWords = std::min(held.size(), words);
        for (size_t w = 0; w < heldWords; ++w)
            all[w] &= held[w];
        std::fill(all.begin() + qsizetype(heldWords), all.end(), quint64(0));
    }
    return all;
}

void LikeFilterTexts::drop(quint64 after)
{
    m_spans.clear();
    m_ascii.clear();
    m_chars.clear();
    m_others.clear();
    m_anyWide = false;
    m_stale.clear();
    m_startOf.clear();
    m_charsOf.clear();
    m_made = 0;
    m_key.clear();
    m_generation = after;
}

LikeFilterTexts::Following LikeFilterTexts::following(quint64 before, size_t rows) const
{
    const bool kept = m_generation == before && m_stale.empty() && rows == m_spans.size();
    return Following(kept ? m_spans.data() : nullptr, rows);
}

void LikeFilterTexts::follow(Following &&dealt, quint64 after)
{
    if (!dealt.keeps()) {
        drop(after);
        return;
    }
    m_spans = std::move(dealt.m_ordered);
    m_generation = after;
}

void LikeFilterTexts::stay(quint64 before, quint64 after)
{
    if (m_generation != before || !m_stale.empty())
        drop(after);
    else
        m_generation = after;
}

void LikeFilterTexts::followEdit(const std::vector<quint32> &changed, const std::vector<quint32> &removed,
                                 quint64 before, quint64 after)
{
    if (m_generation != before || !m_stale.empty()) {
        drop(after);
        return;
    }
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
        if (*it >= m_spans.size()) {
            drop(after);
            return;
        }
        m_spans.erase(m_spans.begin() + qsizetype(*it));
    }
    for (const quint32 r : changed) {
        if (r >= m_spans.size()) {
            drop(after);
            return;
        }
        m_stale.push_back(r);
    }
    m_generation = after;
}

} // namespace rt
