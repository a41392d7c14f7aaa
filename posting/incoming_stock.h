#pragma once
// Stock coming in (a received or delivered line, an opening stock line): one new cost layer
// holding all of the line's quantity, held in the posting control over the stock rows for the
// form's save, and, where the document moves stock, the item's stock on hand raised by the
// quantity and its last cost set to the layer's. A document bought on credit raises its
// supplier's balance once by its total. Stock, last cost and balance are updated inside the
// posting's write transaction, relative to the figure stored now (never one read earlier), so
// another clerk's posting in between is kept and two lines of one item both count.
#include "posting/ledger_rows.h"

namespace rt {
class Transaction;
}

namespace posting {

// What an incoming line changes beside its layer. Opening stock writes its layers only.
struct IncomingEffects
{
    bool raisesStock = true;   // the item's stock on hand rises by the layer's quantity
    bool setsLastCost = false; // the item's last cost becomes the layer's unit cost
};

// Appends `layer` as an incoming row to `layers` and makes the item's changes on `db`. Returns
// the layer's row, or 0 when an update failed, found no item row or would take the stock on
// hand past the largest amount kept (db's SQLErrText, if any, says why): the caller rolls back,
// which drops the layer too.
int postIncoming(rt::Transaction &db, rt::DataStore &layers, const StockRow &layer, IncomingEffects effects);

// Raises the supplier's balance by `amount` on `db`. False when the update failed, found no
// supplier row, or would take the balance past the largest amount kept (db's SQLErrText says so).
bool raiseSupplierBalance(rt::Transaction &db, const rt::Value &supplier, const rt::Value &amount);

} // namespace posting
