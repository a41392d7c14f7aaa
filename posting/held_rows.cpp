/*
 * Finds the row for a key among the rows a store holds, or reads it in, and changes one figure of
 * it in the store. adjustHeldRow gets the row from heldRow, works out the new figure and sets it
 * only after the checks on zero and on the largest amount have passed. Held rows are searched
 * first, so a second change of a figure starts from the result of the first. Failures give -1 with
 * the reason in *error, so error must point to a string.
 */
#include "posting/held_rows.h"

#include "core/stored_figures.h"
#include "db/transaction.h"
#include "db/unit_of_work.h"
#include "dw/data_store.h"
#include "dw/display_format.h"

using namespace Qt::StringLiterals;

namespace posting {

namespace {

bool sameKeyValue(const rt::Value &held, const rt::Value &wanted)
{
    // Two nulls match each other and a null matches nothing else, so the comparisons below work on
    // real values.
    if (held.isNull() || wanted.isNull())
        return held.isNull() && wanted.isNull();
    // One text side is enough to compare both as text without case, so a wanted a1 finds a held
    // A1.
    if (held.type() == rt::ValueType::String || wanted.type() == rt::ValueType::String)
        return held.toString().compare(wanted.toString(), Qt::CaseInsensitive) == 0;
    return held.equals(wanted);
}

QString keyText(const RowKey &key)
{
    QStringList parts;
    for (const auto &[column, value] : key)
        parts << column + u" "_s + (value.isNull() ? u"(null)"_s : value.toString());
    return parts.join(u", "_s);
}

} // namespace

int heldRow(rt::DataStore &store, const RowKey &key, QString *error)
{
    for (int row = 1; row <= store.rowCount(); ++row) {
        bool same = true;
        for (const auto &[column, value] : key) {
            if (!sameKeyValue(store.getItemValue(row, column), value)) {
                same = false;
                break;
            }
        }
        if (same)
            return row;
    }
    // Reached only when no held row matched; a row already held needs neither the lock nor a read.
    rt::Transaction *transaction = store.transaction();
    if (!transaction || !rt::UnitOfWork::lockOpenWork(*transaction)) {
        *error = transaction ? transaction->SQLErrText() : u"no transaction"_s;
        return -1;
    }
    std::vector<rt::Value> arguments;
    arguments.reserve(key.size());
    for (const auto &entry : key)
        arguments.push_back(entry.second);
    // Read rows go after the held ones: with 3 held and one read the count becomes 4 and row 4 is
    // returned, while a count still at 3 means no such row and gives 0.
    const int before = store.rowCount();
    if (store.retrieveAppend(arguments) < 0) {
        *error = store.lastError();
        return -1;
    }
    return store.rowCount() > before ? before + 1 : 0;
}

int adjustHeldRow(rt::DataStore &store, const RowKey &key, const QString &column, const rt::Value &amount,
                  const QString &type, bool floorAtZero, QString *error)
{
    const QString table = store.definition().updateTable;
    // Checked before heldRow, so an amount that can't be posted takes no lock and reads no row.
    if (amount.isNull() || !amount.isNumeric()) {
        *error = u"%1: no amount to post for %2"_s.arg(table, keyText(key));
        return -1;
    }
    const int row = heldRow(store, key, error);
    if (row < 0)
        return -1;
    if (row == 0) {
        *error = u"%1 has no row with %2"_s.arg(table, keyText(key));
        return -1;
    }
    const rt::Value held = store.getItemDecimal(row, column);
    const rt::Decimal current = held.isNull() ? rt::Decimal() : held.toDecimal();
    const rt::Decimal change = amount.toDecimal();
    // With 10 held and an amount of 4, "+" gives 14 and any other type 6.
    const rt::Decimal next = type == u"+"_s ? current + change : current - change;
    // 3 held less 5 gives -2 and is refused, while a result of exactly 0 passes.
    if (floorAtZero && next.isNegative()) {
        *error = u"%1: %2 of %3 would fall below zero (%4 held, %5 taken)"_s.arg(table, column, keyText(key),
                                                                                 current.toString(), change.toString());
        return -1;
    }
    if (!rt::stored::fits(next)) {
        // The last key value names the record in the message; an empty key or a null value gives
        // an empty code.
        const rt::Value code = key.empty() ? rt::Value() : key.back().second;
        return refuseTooLarge(store.transaction(), table, column, code.isNull() ? QString() : code.toString(), next,
                              error);
    }
    if (store.setItem(row, column, rt::Value(next)) != 1) {
        *error = store.lastError();
        return -1;
    }
    return 1;
}

// db may be null: the message then goes to *error alone.
int refuseTooLarge(rt::Transaction *db, const QString &table, const QString &column, const QString &code,
                   const rt::Decimal &next, QString *error)
{
    const auto is = [&](const char16_t *t, const char16_t *c) {
        return table.compare(QStringView(t), Qt::CaseInsensitive) == 0
               && column.compare(QStringView(c), Qt::CaseInsensitive) == 0;
    };
    QString figure = u"%1 of %2 %3"_s.arg(column, table, code);
    if (is(u"customer", u"d_balance"))
        figure = u"The balance of customer %1"_s.arg(code);
    else if (is(u"supplier", u"d_balance"))
        figure = u"The balance of supplier %1"_s.arg(code);
    else if (is(u"item_master", u"d_stock_on_hand"))
        figure = u"The stock on hand of item %1"_s.arg(code);
    const QString format = u"#,##0.0000"_s;
    *error = u"%1 would be %2, larger than the largest amount kept, %3."_s.arg(
        figure, rt::formatValue(rt::Value(next), format), rt::formatValue(rt::Value(rt::stored::largest()), format));
    if (db)
        db->refuse(*error, rt::Transaction::FigureTooLargeCode);
    return -1;
}

} // namespace posting
