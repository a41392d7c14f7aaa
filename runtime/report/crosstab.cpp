/*
 * Builds the cross tab's table in one pass over the source rows followed by passes over the
 * collected cells. All expressions are parsed first, so a bad one ends the build before data is
 * read. Each source row is then filed by its row keys and column value in ordered maps, which give
 * the ascending order of the result. Every cell's rows are evaluated through a context that shows
 * just those rows, and the finished lines are added into group totals and the overall total.
 */
#include "report/crosstab.h"

#include <algorithm>
#include <map>

namespace rt {

namespace {

// Some rows of another context, renumbered from 0, so that an aggregate "for crosstab" sees
// exactly the rows of one cell.
class SubsetContext : public ExpressionContext
{
public:
    explicit SubsetContext(const ExpressionContext &base) : m_base(base) {}

    void setRows(const std::vector<int> *rows)
    {
        // Keeps only the pointer, so the list must outlive its use here; build() passes lists held
        // in its map, which no longer changes by then.
        m_rows = rows;
        // A new row set changes what the same row numbers mean, so the generation must differ for
        // anything that compares it.
        ++m_generation;
    }
    int rowCount() const override { return m_rows ? int(m_rows->size()) : 0; }
    std::optional<Value> item(int row, const QString &name) const override { return m_base.item(map(row), name); }
    std::optional<Value> itemByNumber(int row, int n) const override { return m_base.itemByNumber(map(row), n); }
    const Value *storedItem(int row, int n) const override { return m_base.storedItem(map(row), n); }
    std::optional<Value> argument(const QString &name) const override { return m_base.argument(name); }
    int page() const override { return m_base.page(); }
    int pageCount() const override { return m_base.pageCount(); }
    QDateTime now() const override { return m_base.now(); }
    quint64 generation() const override { return m_generation; }

private:
    // With rows {4, 7, 9}, row 1 becomes 7 and row 3 becomes -1, which goes on to the base context
    // as the row number.
    int map(int row) const { return row >= 0 && row < rowCount() ? (*m_rows)[size_t(row)] : -1; }

    const ExpressionContext &m_base;
    const std::vector<int> *m_rows = nullptr;
    quint64 m_generation = 0;
};

struct ValueLess
{
    bool operator()(const Value &a, const Value &b) const { return Value::sortCompare(a, b) < 0; }
};

struct KeysLess
{
    bool operator()(const std::vector<Value> &a, const std::vector<Value> &b) const
    {
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            const int c = Value::sortCompare(a[i], b[i]);
            if (c != 0)
                return c < 0;
        }
        return a.size() < b.size();
    }
};

// Nulls count as nothing; only numbers add up.
void accumulate(Value &total, const Value &v)
{
    if (v.isNull() || !v.isNumeric())
        return;
    // The first number replaces the null, so a total that met no numbers stays null and differs
    // from a real 0.
    total = total.isNull() ? v : total + v;
}

std::optional<Expression> parseOne(const QString &what, const QString &text, QString *error)
{
    QString problem;
    std::optional<Expression> e = Expression::parse(text, &problem);
    if (!e && error)
        *error = QStringLiteral("cross tab %1 \"%2\": %3").arg(what, text, problem);
    return e;
}

} // namespace

Value CrossTabResult::cell(int row, int column, int value) const
{
    if (row < 0 || row >= int(rows.size()) || column < 0 || column >= int(columns.size()) || value < 0
        || value >= valueCount())
        return Value();
    // With 2 value expressions, column 3 and value 1 are at 3 * 2 + 1 = 7.
    return rows[size_t(row)].cells[size_t(column * valueCount() + value)];
}

std::optional<CrossTabResult> CrossTabResult::build(const CrossTabDef &def, const ExpressionContext &ctx,
                                                    QString *error)
{
    const std::optional<Expression> columnExpr = parseOne(QStringLiteral("column"), def.columns, error);
    if (!columnExpr)
        return std::nullopt;
    std::vector<Expression> rowExprs;
    for (const QString &text : def.rows) {
        std::optional<Expression> e = parseOne(QStringLiteral("row"), text, error);
        if (!e)
            return std::nullopt;
        rowExprs.push_back(std::move(*e));
    }
    std::vector<Expression> valueExprs;
    for (const QString &text : def.values) {
        std::optional<Expression> e = parseOne(QStringLiteral("value"), text, error);
        if (!e)
            return std::nullopt;
        valueExprs.push_back(std::move(*e));
    }

    CrossTabResult result;
    result.rowExpressions = def.rows;
    result.valueExpressions = def.values;
    const size_t values = valueExprs.size();

    // Which source rows fall in which cell.
    std::map<std::vector<Value>, std::map<Value, std::vector<int>, ValueLess>, KeysLess> cells;
    std::map<Value, int, ValueLess> columnIndex;
    for (int r = 0; r < ctx.rowCount(); ++r) {
        std::vector<Value> keys;
        keys.reserve(rowExprs.size());
        for (const Expression &e : rowExprs)
            keys.push_back(e.evaluate(ctx, r));
        const Value column = columnExpr->evaluate(ctx, r);
        // Keys that compare equal share one entry, under the first one met. A list exists only
        // once a row is put in it, so it is never empty.
        cells[keys][column].push_back(r);
        columnIndex.emplace(column, 0);
    }
    // The final positions are known only now: values met as 2021, 2019, 2020 become columns 2, 0,
    // 1.
    for (auto &[value, index] : columnIndex) {
        index = int(result.columns.size());
        result.columns.push_back(value);
    }
    const size_t columnCount = result.columns.size();

    SubsetContext subset(ctx);
    for (const auto &[keys, byColumn] : cells) {
        CrossTabLine line;
        line.keys = keys;
        line.cells.assign(columnCount * values, Value());
        line.totals.assign(values, Value());
        for (const auto &[column, sourceRows] : byColumn) {
            const size_t at = size_t(columnIndex.at(column)) * values;
            subset.setRows(&sourceRows);
            for (size_t v = 0; v < values; ++v) {
                Value cellValue;
                if (valueExprs[v].isAggregate()) {
                    // An aggregate covers the whole subset from any row, and row 0 exists because
                    // the list is not empty.
                    cellValue = valueExprs[v].evaluate(subset, 0);
                } else {
                    for (int r = 0; r < subset.rowCount(); ++r)
                        accumulate(cellValue, valueExprs[v].evaluate(subset, r));
                }
                line.cells[at + v] = cellValue;
                // Totals add the cell results and do not evaluate the expression again: cells
                // averaging 10 and 20 total 30.
                accumulate(line.totals[v], cellValue);
            }
        }
        result.rows.push_back(std::move(line));
    }

    const auto emptyLine = [&](std::vector<Value> keys) {
        CrossTabLine line;
        line.keys = std::move(keys);
        line.cells.assign(columnCount * values, Value());
        line.totals.assign(values, Value());
        return line;
    };
    const auto addInto = [](CrossTabLine &sum, const CrossTabLine &line) {
        for (size_t i = 0; i < line.cells.size(); ++i)
            accumulate(sum.cells[i], line.cells[i]);
        for (size_t i = 0; i < line.totals.size(); ++i)
            accumulate(sum.totals[i], line.totals[i]);
    };
    result.total = emptyLine({});
    for (int i = 0; i < int(result.rows.size()); ++i) {
        const CrossTabLine &line = result.rows[size_t(i)];
        // Lines are sorted by their first key, so comparing with the last group is enough: keys
        // (A, x), (A, y), (B, x) give groups 0 to 1 and 2 to 2. Without row expressions there is
        // at most one line, whose group gets a null key.
        const bool startsGroup = result.groups.empty() || line.keys.empty()
                                 || Value::sortCompare(result.groups.back().line.keys.front(), line.keys.front()) != 0;
        if (startsGroup) {
            CrossTabGroup group;
            group.line = emptyLine({line.keys.empty() ? Value() : line.keys.front()});
            group.firstRow = i;
            result.groups.push_back(std::move(group));
        }
        // Taken after the push_back, which may move the groups.
        CrossTabGroup &group = result.groups.back();
        group.lastRow = i;
        addInto(group.line, line);
        addInto(result.total, line);
    }
    return result;
}

} // namespace rt
