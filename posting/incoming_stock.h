#pragma once
// Stock coming in (a received or delivered line, an opening stock line): one new cost layer
// holding all of the line's quantity, held in the posting control over the stock rows for the
// form's save, and, where the document moves stock, the item's stock on hand raised by the
// quantity (running_figures.h) and its last cost set to the layer's. A document bought on
// credit raises its supplier's balance once by its total, the same way. All of it happens in
// the posting's write transaction, which the form's save commits or the posting rolls back.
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
// the layer's row, or 0 and *error when an update failed or found no item row: the caller
// rolls back, which drops the layer too.
int postIncoming(rt::Transaction &db, rt::DataStore &layers, const StockRow &layer, IncomingEffects effects,
                 QString *error);

} // namespace posting
