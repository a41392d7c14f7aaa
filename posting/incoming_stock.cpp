#include "posting/incoming_stock.h"

#include "db/transaction.h"
#include "dw/data_store.h"

using namespace Qt::StringLiterals;

namespace posting {

namespace {

// True only when the statement ran and changed exactly one row: an error, or a code without
// its master row, fails the posting instead of passing silently.
bool changeOneRow(rt::Transaction &db, const QString &sql, const rt::SqlBinds &binds)
{
    return db.execute(sql, binds) == 0 && db.SQLNRows() == 1;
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
        && !changeOneRow(db,
                         u"UPDATE item_master SET d_stock_on_hand = ROUND(COALESCE(d_stock_on_hand, 0) + ?, 4) "
                         u"WHERE s_item_code = ?"_s,
                         {layer.d_qty.toVariant(), item}))
        return 0;
    return row;
}

bool raiseSupplierBalance(rt::Transaction &db, const rt::Value &supplier, const rt::Value &amount)
{
    return changeOneRow(db,
                        u"UPDATE supplier SET d_balance = ROUND(COALESCE(d_balance, 0) + ?, 4) "
                        u"WHERE s_supplier_code = ?"_s,
                        {amount.toVariant(), supplier.toVariant()});
}

} // namespace posting
