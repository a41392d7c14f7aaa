#pragma once
// The rows a write changes, told from its text where it names them plainly: an UPDATE or DELETE
// whose WHERE clause is nothing but columns compared with host values (or IS NULL) joined by
// AND, as the data windows write their changes, and conditions in brackets that only narrow
// those rows (as the postings guard the figures they move). A list read before the write then needs only
// those rows read again, not the whole of it.
#include "db/sql_text.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

namespace rt::sql {

// The rows of `table` whose `columns` hold `values` (a null value: IS NULL), before the write
// and after it alike: a column the write sets is left out of them.
struct WrittenRows
{
    QString table;       // upper case, without its schema
    QStringList columns; // upper case, without their table
    QVariantList values;
};

// How a statement's text names the rows it changes: the columns it compares (upper case,
// without their table, those it sets left out), each with the placeholder whose host value it
// is compared with (-1: IS NULL).
struct RowsNamed
{
    QStringList columns;
    std::vector<int> placeholders;
};

// Read from the statement's text (as parsePlaceholders() has it): null when the text does not
// name its rows so (an INSERT, a WHERE with OR or a subquery, or one comparing only columns it
// sets; a condition in brackets names no rows, and a WHERE of nothing else names none). parsePlaceholders() keeps it in the ParsedSql.
std::shared_ptr<const RowsNamed> rowsNamedBy(const ParsedSql &statement);

// The rows the statement changes, given its host values in placeholder order; nullopt when its
// text does not name them so.
std::optional<WrittenRows> writtenRows(const ParsedSql &statement, const QVariantList &values);

} // namespace rt::sql
