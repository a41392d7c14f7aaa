#include "dw/like_filter_texts.h"

#include "dw/display_format.h"
#include "dw/expression_functions.h"
#include "dw/expression_node.h"
#include "dw/expression_parser.h"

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

// Appends the folded form of an ASCII text as it is, in upper case or in lower case (its
// lower case) to `out`; false, with `out` as it was, for a text with any other character.
bool appendFoldedAscii(QStringView text, std::vector<char> &out)
{
    const size_t was = out.size();
    out.resize(was + size_t(text.size()));
    char *to = out.data() + was;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            out.resize(was);
            return false;
        }
        *to++ = char(u >= u'A' && u <= u'Z' ? u + 32 : u);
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

void LikeFilterTexts::append(QStringView folded, Span &span)
{
    span.start = quint32(m_chars.size());
    span.wide = 1;
    span.length = qint32(folded.size());
    m_chars.insert(m_chars.end(), folded.utf16(), folded.utf16() + folded.size());
}

void LikeFilterTexts::fold(const Test &test, const ExpressionContext &rows)
{
    const size_t n = size_t(rows.rowCount());
    m_ascii.clear();
    m_chars.clear();
    m_spans.assign(n, Span());
    // Room for every text at once: a big list's texts grown into piece by piece would be
    // copied again at each growth and written twice.
    if (test.textColumn > 0) {
        size_t total = 0;
        for (size_t r = 0; r < n; ++r) {
            const Value *cell = rows.storedItem(int(r), test.textColumn);
            if (cell && !cell->isNull() && cell->type() == ValueType::String)
                total += size_t(cell->stringView().size());
        }
        m_ascii.reserve(total);
    }
    for (size_t r = 0; r < n; ++r)
        foldRow(test, rows, r);
    m_stale.clear();
    m_key = test.subjectKey;
}

void LikeFilterTexts::foldRow(const Test &test, const ExpressionContext &rows, size_t row)
{
    Span &span = m_spans[row];
    span = Span();
    // Most texts of a list are ASCII names: folded here without the expression's copies.
    if (const Value *cell = test.textColumn > 0 ? rows.storedItem(int(row), test.textColumn) : nullptr) {
        if (cell->isNull())
            return;
        if (cell->type() == ValueType::String) {
            const quint32 start = quint32(m_ascii.size());
            if (appendFoldedAscii(cell->stringView(), m_ascii)) {
                span.start = start;
                span.length = qint32(m_ascii.size() - start);
                return;
            }
        }
    }
    const Value v = test.subject->evaluate(rows, int(row));
    if (!v.isNull())
        append(formatGeneral(v).toCaseFolded(), span);
}

void LikeFilterTexts::test(const Test &test, const ExpressionContext &rows, quint64 generation, std::vector<char> &keep)
{
    const size_t n = size_t(rows.rowCount());
    if (test.subjectKey != m_key || generation != m_generation || m_spans.size() != n) {
        fold(test, rows);
    } else {
        for (const quint32 r : m_stale)
            foldRow(test, rows, r);
        m_stale.clear();
    }
    keep.resize(n);
    const char *ascii = m_ascii.data();
    const char16_t *chars = m_chars.data();
    // A null subject matches no pattern, negated or not.
    for (size_t r = 0; r < n; ++r) {
        const Span span = m_spans[r];
        if (span.length < 0) {
            keep[r] = false;
            continue;
        }
        const bool matched = span.wide
                                 ? test.pattern->matchesFolded(QStringView(chars + span.start, span.length))
                                 : test.pattern->matchesFoldedAscii(QLatin1StringView(ascii + span.start, span.length));
        keep[r] = matched != test.negated;
    }
    m_generation = generation;
}

void LikeFilterTexts::drop(quint64 after)
{
    m_spans.clear();
    m_ascii.clear();
    m_chars.clear();
    m_stale.clear();
    m_key.clear();
    m_generation = after;
}

void LikeFilterTexts::follow(const std::vector<quint32> &from, quint64 before, quint64 after)
{
    if (m_generation != before || !m_stale.empty() || (!from.empty() && from.size() != m_spans.size())) {
        drop(after);
        return;
    }
    if (!from.empty()) {
        std::vector<Span> ordered(from.size());
        for (size_t r = 0; r < from.size(); ++r)
            ordered[r] = m_spans[from[r]];
        m_spans = std::move(ordered);
    }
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
