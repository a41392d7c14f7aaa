#include "posting/incoming_stock.h"

#include "core/stored_figures.h"
#include "db/transaction.h"
#include "dw/data_store.h"
#include "posting/held_rows.h"

using namespace Qt::StringLiterals;

namespace posting {

namespace {

// True only when the statement ran and changed exactly one row: an error, or a code without
// its master row, fails the posting instead of passing silently.
bool changeOneRow(rt::Transaction &db, const QString &sql, const rt::SqlBinds &binds)
{
    return db.execute(sql, binds) == 0 && db.SQLNRows() == 1;
}

// Adds `amount` to `column` of the `table` row whose `keyColumn` holds `key`, relative to the
// figure stored now. The update's own guard keeps the sum within the largest amount kept (one
// past it would be stored as another number: SQLite keeps 15 digits): a sum past it changes
// nothing and refuses the posting, saying which figure would pass it.
bool raiseFigure(rt::Transaction &db, const QString &table, const QString &column, const QString &keyColumn,
                 const rt::Value &key, const rt::Value &amount)
{
    if (amount.isNull()) {
        db.refuse(u"%1 %2: no amount to add to %3"_s.arg(table, key.isNull() ? QString() : key.toString(), column), -1);
        return false;
    }
    const QString sum = u"ROUND(COALESCE(%1, 0) + ?, 4)"_s.arg(column);
    const QString largest = rt::stored::largest().toString();
    const QVariant added = amount.toVariant();
    if (changeOneRow(db,
                     u"UPDATE %1 SET %2 = %3 WHERE %4 = ? AND %3 BETWEEN -%5 AND %5"_s.arg(table, column, sum,
                                                                                           keyColumn, largest),
                     {added, key.toVariant(), added}))
        return true;
    if (db.SQLCode() != 100)
        return false;
    // No row changed: the master row is missing (the posting fails as it is), or the sum
    // would pass the largest amount.
    QVariantList held;
    if (db.selectInto(u"SELECT %1 FROM %2 WHERE %3 = ?"_s.arg(column, table, keyColumn), {key.toVariant()}, held) != 0)
        return false;
    const std::optional<rt::Value> figure = rt::Value::fromVariant(held.value(0), rt::ValueType::Decimal);
    const rt::Decimal current = figure && !figure->isNull() ? figure->toDecimal() : rt::Decimal();
    QString error;
    refuseTooLarge(&db, table, column, key.isNull() ? QString() : key.toString(), current + amount.toDecimal(), &error);
    return false;
}

} // namespace

int postIncoming(rt::Transaction &db, rt::DataStore &layers, const StockRow &layer, IncomingEffects effects)
{
    const int row = appendIncomingLayer(layers, layer);
    const QVariant item = layer.s_item_code.toVariant();
    // The last cost is the unit cost as the layer holds it.
    if (effects.setsLastCost
        && !changeOneRow(db, u"UPDATE item_master SET d_current_unit_cost = ? WHERE s_item_code = ?"_s,
                         {layers.getItemDecimal(row, u"d_unit_cost"_s).toVariant(), item}))
        return 0;
    if (effects.raisesStock
        && !raiseFigure(db, u"item_master"_s, u"d_stock_on_hand"_s, u"s_item_code"_s, layer.s_item_code, layer.d_qty))
        return 0;
    return row;
}

bool raiseSupplierBalance(rt::Transaction &db, const rt::Value &supplier, const rt::Value &amount)
{
    return raiseFigure(db, u"supplier"_s, u"d_balance"_s, u"s_supplier_code"_s, supplier, amount);
}

} // namespace posting
