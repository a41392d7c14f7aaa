// Describe, Modify and property expressions of a DataStore.
#include "dw/buffer_context.h"
#include "dw/data_store.h"
#include "dw/definition_properties.h"
#include "dw/modify_parser.h"

namespace rt {

namespace {

QString at(int line, int column)
{
    return QStringLiteral("Line %1 Column %2: ").arg(line).arg(column);
}

} // namespace

// "Evaluate('expression', row)": the expression is a literal, read the way expressions read
// their own string literals.
QString DataStore::describeEvaluate(const QString &request) const
{
    // For "Evaluate('a', 2)" the first parenthesis is at 8 and the size is 16, so mid(9, 6) passes
    // on "'a', 2" without the outer parentheses.
    const qsizetype open = request.indexOf(QLatin1Char('('));
    if (!request.endsWith(QLatin1Char(')')))
        return QStringLiteral("!");
    const QStringList args = ModifyParser::splitArguments(request.mid(open + 1, request.size() - open - 2));
    if (args.size() != 2)
        return QStringLiteral("!");
    const auto literal = Expression::parse(args[0].trimmed());
    bool ok = false;
    const int row = args[1].trimmed().toInt(&ok);
    if (!literal || !ok)
        return QStringLiteral("!");
    const Value text = literal->evaluate(*m_context, 0);
    // A first argument that parses but gives a number, say, or null is refused, as only a string
    // can hold the expression to run.
    if (text.type() != ValueType::String || text.isNull())
        return QStringLiteral("!");
    QString error;
    // This second parse also checks names against the store's columns, computed fields and
    // arguments; the error text is dropped because the caller only learns "!".
    const auto e = checkedExpression(text.toString(), &error);
    if (!e)
        return QStringLiteral("!");
    const Value v = e->evaluate(*m_context, row - 1);
    // A null result becomes an empty line, not the "?" that describe gives for an empty property.
    return v.isNull() ? QString() : v.toString();
}

QString DataStore::describe(const QString &request) const
{
    QStringList results;
    for (const QString &item : ModifyParser::splitRequests(request)) {
        // Tested before the split at a dot, since an expression may hold dots of its own, as in
        // 1.5.
        if (item.startsWith(QLatin1String("evaluate("), Qt::CaseInsensitive)) {
            results << describeEvaluate(item);
            continue;
        }
        // Only the first dot separates, so "a.b.c" asks object "a" for "b.c". Requiring a position
        // above 0 turns away both a missing dot (-1) and an empty object name (0).
        const qsizetype dot = item.indexOf(QLatin1Char('.'));
        const std::optional<QString> value = dot > 0
                                                 ? DefinitionProperties::get(m_def, item.left(dot), item.mid(dot + 1))
                                                 : std::nullopt;
        if (!value)
            results << QStringLiteral("!");
        else if (value->isEmpty())
            results << QStringLiteral("?");
        else
            results << *value;
    }
    return results.join(QLatin1Char('\n'));
}

// Every change is made on a copy that replaces the definition only when all of them succeeded.
QString DataStore::modify(const QString &changes)
{
    QString error;
    const auto assignments = ModifyParser::parse(changes, &error);
    if (!assignments)
        return error;
    Definition copy = m_def;
    for (const PropertyAssignment &a : *assignments) {
        QString problem;
        switch (DefinitionProperties::set(copy, a.object, a.property, a.value, &problem)) {
        case DefinitionProperties::SetResult::Ok: continue;
        case DefinitionProperties::SetResult::UnknownObject:
            return at(a.line, a.column) + QStringLiteral("unknown object '%1'").arg(a.object);
        case DefinitionProperties::SetResult::UnknownProperty:
            // Points past the object name and its dot: a four-letter object at column 1 reports
            // column 6.
            return at(a.line, a.column + int(a.object.size()) + 1)
                   + QStringLiteral("unknown property '%1' of '%2'").arg(a.property, a.object);
        case DefinitionProperties::SetResult::ReadOnly:
            return at(a.line, a.column + int(a.object.size()) + 1)
                   + QStringLiteral("property '%1' of '%2' cannot be changed").arg(a.property, a.object);
        case DefinitionProperties::SetResult::BadValue: return at(a.line, a.valueColumn) + problem;
        }
    }
    m_def = std::move(copy);
    // Runs once the new definition is in place and before observers hear of it, so they find the
    // store already updated.
    changed();
    notify([](DataStoreObserver &o) { o.definitionChanged(); });
    return QString();
}

Value DataStore::propertyValue(int row, const QString &objectName, const QString &property) const
{
    const std::optional<QString> text = DefinitionProperties::get(m_def, objectName, property);
    if (!text)
        return Value();
    const PropertyText p{*text};
    if (!p.isExpression())
        return Value(*text);
    // Unlike evaluate, names are not checked against the store beforehand; a text that does not
    // parse falls back to the default part.
    const auto e = expression(p.expressionPart());
    // Rows count from 1 here and from 0 in the context, so the range is tested before 1 is
    // subtracted.
    if (!e || row < 1 || row > rowCount())
        return Value(p.defaultPart());
    const Value v = e->evaluate(*m_context, row - 1);
    return v.isNull() ? Value(p.defaultPart()) : v;
}

Value DataStore::evaluate(const QString &expressionText, int row) const
{
    QString error;
    const auto e = checkedExpression(expressionText, &error);
    if (!e) {
        // A null return alone could also be the expression's own result; the recorded error tells
        // the two apart.
        fail(QStringLiteral("Evaluate: %1").arg(error));
        return Value();
    }
    return e->evaluate(*m_context, row - 1);
}

} // namespace rt
