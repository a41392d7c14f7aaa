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

// The folded text of an ASCII text as it is, in upper case or in lower case: its lower case;
// nullopt for a text with any other character.
std::optional<QString> foldedAscii(const Value &text)
{
    const QStringView view = text.stringView();
    bool lower = true;
    for (const QChar c : view) {
        if (c.unicode() >= 0x80)
            return std::nullopt;
        lower = lower && !(c >= u'A' && c <= u'Z');
    }
    if (lower) // shared, not copied
        return text.toString();
    QString folded(view.size(), Qt::Uninitialized);
    QChar *out = folded.data();
    for (const QChar c : view)
        *out++ = c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c;
    return folded;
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

void LikeFilterTexts::test(const Test &test, const ExpressionContext &rows, quint64 generation, std::vector<char> &keep)
{
    const size_t n = size_t(rows.rowCount());
    if (test.subjectKey != m_key || generation != m_generation || m_texts.size() != n) {
        m_texts.assign(n, std::nullopt);
        for (size_t r = 0; r < n; ++r) {
            // Most texts of a list are ASCII names: folded here without the expression's copies.
            if (const Value *cell = test.textColumn > 0 ? rows.storedItem(int(r), test.textColumn) : nullptr) {
                if (cell->isNull())
                    continue;
                if (cell->type() == ValueType::String) {
                    if ((m_texts[r] = foldedAscii(*cell)))
                        continue;
                }
            }
            const Value v = test.subject->evaluate(rows, int(r));
            if (!v.isNull())
                m_texts[r] = formatGeneral(v).toCaseFolded();
        }
        m_key = test.subjectKey;
    }
    keep.resize(n);
    // A null subject matches no pattern, negated or not.
    for (size_t r = 0; r < n; ++r)
        keep[r] = m_texts[r] && test.pattern->matchesFolded(*m_texts[r]) != test.negated;
    m_generation = generation;
}

void LikeFilterTexts::follow(const std::vector<char> &keep, quint64 before, quint64 after)
{
    if (m_generation != before || (!keep.empty() && keep.size() != m_texts.size())) {
        m_texts.clear();
        m_key.clear();
    } else if (!keep.empty()) {
        std::vector<std::optional<QString>> ordered;
        ordered.reserve(m_texts.size());
        for (const bool kept : {true, false}) {
            for (size_t r = 0; r < keep.size(); ++r) {
                if (bool(keep[r]) == kept)
                    ordered.push_back(std::move(m_texts[r]));
            }
        }
        m_texts = std::move(ordered);
    }
    m_generation = after;
}

} // namespace rt
