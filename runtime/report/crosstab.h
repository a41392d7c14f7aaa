#pragma once
// The table of a cross tab: one column per distinct value of the column expression (only the
// values present, ascending), one row per distinct combination of the row expressions
// (ascending), and in each cell every value expression over the rows of that row and column.
// A value expression that aggregates ("sum(d_amount for crosstab)") is evaluated over the cell's
// rows; a plain one ("d_amount") is summed over them. Row totals add a row's cells, group totals
// (the group is the first row expression) and the overall total add the cells of a column.
// Empty cells are null and count as nothing in the totals.
#include "core/value.h"
#include "dw/definition.h"
#include "dw/expression.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace rt {

struct CrossTabLine
{
    std::vector<Value> keys;   // row values; a group total holds the group's value only
    std::vector<Value> cells;  // column-major by value: cells[column * valueCount + value]
    std::vector<Value> totals; // per value expression
};

struct CrossTabGroup
{
    CrossTabLine line;
    int firstRow = 0; // index into CrossTabResult::rows
    int lastRow = 0;
};

struct CrossTabResult
{
    QStringList rowExpressions;
    QStringList valueExpressions;
    std::vector<Value> columns; // the distinct column values, ascending
    std::vector<CrossTabLine> rows;
    std::vector<CrossTabGroup> groups; // in row order
    CrossTabLine total;

    int valueCount() const { return int(valueExpressions.size()); }
    Value cell(int row, int column, int value = 0) const;

    // nullopt and a message naming the expression when one does not parse.
    static std::optional<CrossTabResult> build(const CrossTabDef &def, const ExpressionContext &rows,
                                               QString *error = nullptr);
};

} // namespace rt
