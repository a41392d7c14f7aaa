/*
 * Asks the database, through the store's transaction, about codes typed into a row: whether a code
 * exists in its master table, and whether a row's key is already taken by a stored row the store
 * didn't read. Both give -1 on failure with the text in error, but 1 means opposite things: the
 * code may stand in the first, the key clashes in the second.
 */
#include "dw/code_lookup.h"

#include "db/transaction.h"
#include "dw/data_store.h"

#include <QRegularExpression>

namespace rt {

namespace {

// Gives -1 so that a caller can report and return in one statement; error may be null.
int failed(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return -1;
}

} // namespace

// Gives 1 when the code is found or there is nothing to look up, 0 when the master table doesn't
// have it. The code is trimmed only to see whether it is blank; it is bound as typed.
int lookUpTypedCode(DataStore &store, int row, int column, const QString &code, QString *error)
{
    const Definition &definition = store.definition();
    if (column < 1 || column > store.columnCount() || code.trimmed().isEmpty())
        return 1;
    const ColumnDef &def = definition.columns[size_t(column - 1)];
    if (def.codeOf.text.trimmed().isEmpty())
        return 1;
    // Asked for this row, so the property may name no master here although the definition has a
    // text for it; that counts as nothing to look up.
    const Value named = store.propertyValue(row, def.name, QStringLiteral("codeof"));
    const QString master = named.isNull() ? QString() : named.toString().trimmed();
    if (master.isEmpty())
        return 1;
    Transaction *transaction = store.transaction();
    if (!transaction)
        return failed(error, QStringLiteral("%1 has no transaction").arg(definition.name));
    // The master column's name goes into the statement, so it must be one; the code is bound.
    static const QRegularExpression masterColumn(
        QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*)$"));
    // Exactly one dot is taken: item_master.s_item_code gives the table item_master and the column
    // s_item_code, while a name with a schema before it is refused.
    const QRegularExpressionMatch parts = masterColumn.match(master);
    if (!parts.hasMatch())
        return failed(error,
                      QStringLiteral("%1.%2 names %3, not a table.column").arg(definition.name, def.name, master));
    QVariantList found;
    const int read = transaction->selectInto(
        QStringLiteral("SELECT %2 FROM %1 WHERE %2 = ? LIMIT 1").arg(parts.captured(1), parts.captured(2)), {code},
        found);
    if (read == -1)
        return failed(error, transaction->SQLErrText());
    return read == 0 ? 1 : 0;
}

// Looks the row's current key up in the update table, then checks whether the row found is one the
// store itself read. Gives 1 only when it isn't, and only then fills stored, with the key as the
// database holds it, in the order of the definition's columns.
int keyStoredElsewhere(DataStore &store, int row, QStringList *stored, QString *error)
{
    const Definition &definition = store.definition();
    if (definition.updateTable.isEmpty() || row < 1 || row > store.rowCount())
        return 0;
    std::vector<int> key; // columns, 1-based
    QStringList fields, where;
    QVariantList binds;
    for (size_t c = 0; c < definition.columns.size(); ++c) {
        const ColumnDef &column = definition.columns[c];
        if (!column.key)
            continue;
        const QString dbName = column.dbName.isEmpty() ? column.name : column.dbName;
        const qsizetype dot = dbName.lastIndexOf(QLatin1Char('.'));
        // Key columns of other tables are left out. With the update table lines, lines.i_no is
        // kept and looked up as i_no, items.code is skipped, and a name without a dot is taken as
        // it is.
        if (dot >= 0 && dbName.left(dot).compare(definition.updateTable, Qt::CaseInsensitive) != 0)
            continue;
        const Value value = store.getItemValue(row, int(c) + 1);
        // A key with a blank part isn't complete yet, so nothing is looked up.
        if (value.isNull() || value.toString().trimmed().isEmpty())
            return 0;
        // key, fields and binds grow together, so entry k of each, and value k of the row found,
        // belong to the same column.
        key.push_back(int(c) + 1);
        fields << dbName.mid(dot + 1);
        where << dbName.mid(dot + 1) + QStringLiteral(" = ?");
        binds << value.toVariant();
    }
    if (key.empty())
        return 0;
    Transaction *transaction = store.transaction();
    if (!transaction)
        return failed(error, QStringLiteral("%1 has no transaction").arg(definition.name));
    QVariantList found;
    const int read = transaction->selectInto(QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
                                                 .arg(fields.join(QStringLiteral(", ")), definition.updateTable,
                                                      where.join(QStringLiteral(" AND "))),
                                             binds, found);
    if (read == -1)
        return failed(error, transaction->SQLErrText());
    if (read != 0)
        return 0;
    // A row the store read has that key as it was read: it shows, or waits to be deleted, and
    // the save writes it as the store holds it now.
    const auto readAs = [&](Buffer buffer, int r) {
        // Compares the values as read, not as they are now, with those found, ignoring case and
        // outer blanks.
        for (size_t k = 0; k < key.size(); ++k) {
            const Value original = store.getItemValue(r, key[k], buffer, true);
            if (original.isNull()
                || original.toString().trimmed().compare(found.value(qsizetype(k)).toString().trimmed(),
                                                         Qt::CaseInsensitive)
                       != 0)
                return false;
        }
        return true;
    };
    for (const Buffer buffer : {Buffer::Primary, Buffer::Filter, Buffer::Delete}) {
        for (int r = 1;; ++r) {
            // No status means the row is past the buffer's end, which is what ends this loop.
            const std::optional<RowStatus> status = store.getItemStatus(r, 0, buffer);
            if (!status)
                break;
            // New rows were never read, so they can't account for the stored one. If a row read as
            // A1 now holds A2 and a new row takes A1, the first still matches by its original
            // value and the result is 0.
            if (*status != RowStatus::New && *status != RowStatus::NewModified && readAs(buffer, r))
                return 0;
        }
    }
    if (stored) {
        stored->clear();
        for (const QVariant &v : std::as_const(found))
            *stored << v.toString();
    }
    return 1;
}

} // namespace rt
