/*
 * Holds an expression as its source text plus the parsed node tree, and answers questions by
 * evaluating or walking that tree. parse is where text and tree are set together; an object
 * without a tree is tolerated by the other methods. Two free functions escape plain text for use
 * inside a quoted literal or a LIKE pattern.
 */
#include "dw/expression.h"

#include "dw/expression_lexer.h"
#include "dw/expression_node.h"
#include "dw/expression_parser.h"

#include <atomic>

namespace rt {

// Safe to call from several threads: the atomic increment gives each caller a different number,
// starting at 1. Relaxed order is enough because only uniqueness matters.
quint64 ExpressionContext::nextInstanceId()
{
    static std::atomic<quint64> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(const Expression &) = default;
Expression &Expression::operator=(const Expression &) = default;
Expression::Expression(Expression &&) noexcept = default;
Expression &Expression::operator=(Expression &&) noexcept = default;

// A null root means the text did not parse; the caller then gets nullopt, and `error` is left to
// parseExpressionTree.
std::optional<Expression> Expression::parse(const QString &text, QString *error)
{
    NodePtr root = parseExpressionTree(text, error);
    if (!root)
        return std::nullopt;
    Expression e;
    e.m_text = text;
    e.m_root = std::move(root);
    return e;
}

Value Expression::evaluate(const ExpressionContext &ctx, int row) const
{
    return m_root ? m_root->evaluate(ctx, row) : Value();
}

QString Expression::text() const
{
    return m_text;
}

bool Expression::isAggregate() const
{
    bool found = false;
    if (m_root)
        walkTree(*m_root, [&found](const ExpressionNode &n) { found = found || n.isAggregate(); });
    return found;
}

// Names come in the order walkTree first meets them, without case-insensitive repeats, so "Qty"
// followed by "QTY" yields just "Qty". A column given by number is listed as "#3".
QStringList Expression::referencedNames() const
{
    QStringList names;
    if (!m_root)
        return names;
    walkTree(*m_root, [&names](const ExpressionNode &n) {
        QString name;
        if (const auto *named = dynamic_cast<const NameNode *>(&n))
            name = named->name();
        else if (const auto *numbered = dynamic_cast<const ColumnNumberNode *>(&n))
            name = QStringLiteral("#%1").arg(numbered->number());
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names << name;
    });
    return names;
}

// An empty result means no unknown name was found. The walk does not stop early, so the
// error.isEmpty() test keeps the first message from being overwritten.
QString Expression::validate(const QStringList &knownNames) const
{
    if (!m_root)
        return QStringLiteral("Expression is empty");
    QString error;
    walkTree(*m_root, [&](const ExpressionNode &n) {
        const auto *named = dynamic_cast<const NameNode *>(&n);
        if (error.isEmpty() && named && !knownNames.contains(named->name(), Qt::CaseInsensitive))
            error = positionedMessage(QStringLiteral("Unknown name '%1'").arg(named->name()), n.position());
    });
    return error;
}

// The tilde is the escape character, so it is doubled too: a typed ~t becomes ~~t and stays
// distinct from a real tab, written ~t. For example, it's becomes 'it''s'.
QString quoteLiteral(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('\'');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\'': out += QLatin1String("''"); break;
        case '~': out += QLatin1String("~~"); break;
        case '\t': out += QLatin1String("~t"); break;
        case '\r': out += QLatin1String("~r"); break;
        case '\n': out += QLatin1String("~n"); break;
        default: out += c; break;
        }
    }
    out += QLatin1Char('\'');
    return out;
}

// Adds no quotes. For a pattern inside a literal, call this first and quoteLiteral second: 5%
// becomes 5~%, then '5~~%'.
QString escapeLikePattern(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('~'))
            out += QLatin1Char('~');
        out += c;
    }
    return out;
}

} // namespace rt
