#include "posting/incoming_stock.h"

#include "db/transaction.h"
#include "dw/data_store.h"
#include "posting/running_figures.h"

using namespace Qt::StringLiterals;

namespace posting {

int postIncoming(rt::Transaction &db, rt::DataStore &layers, const StockRow &layer, IncomingEffects effects,
                 QString *error)
{
    const int row = appendIncomingLayer(layers, layer);
    // The last cost is the unit cost as the layer holds it: a price, set whole, not a running
    // figure.
    if (effects.setsLastCost) {
        const int code =
            db.execute(u"UPDATE item_master SET d_current_unit_cost = ? WHERE s_item_code = ?"_s,
                       {layers.getItemDecimal(row, u"d_unit_cost"_s).toVariant(), layer.s_item_code.toVariant()});
        if (code != 0 || db.SQLNRows() != 1) {
            *error = code == -1 ? db.SQLErrText()
                                : u"item_master has no row with s_item_code %1"_s.arg(layer.s_item_code.toString());
            return 0;
        }
    }
    if (effects.raisesStock && !moveFigure(db, Figure::StockOnHand, {layer.s_item_code}, layer.d_qty, error))
        return 0;
    return row;
}

} // namespace posting
