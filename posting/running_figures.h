#pragma once
// The running figures a posting moves: an item's stock on hand, a customer's and a supplier's
// balance, and what is left of a cost layer. Each moves one way only, through moveFigure: one
// relative update of the figure as stored at the moment of the write (figure = figure +
// change), inside the posting's write transaction, whose where-clause names the row by its
// key and carries the guards the figure keeps. Nothing is read first and written back later,
// so a change committed by another program before the write is kept, and two changes of one
// row in one posting both count (a later read in the same posting sees the first).
//
// The update must change exactly its row. A code without its master row, a change a guard
// refuses, or a database error fails the call and changes nothing; the caller's posting then
// rolls back.
#include "core/value.h"

#include <QString>
#include <vector>

namespace rt {
class Transaction;
}

namespace posting {

// Each figure, with the key that names its row (the values moveFigure takes, in this order).
enum class Figure {
    StockOnHand,     // item_master.d_stock_on_hand: s_item_code
    CustomerBalance, // customer.d_balance: s_customer_code
    SupplierBalance, // supplier.d_balance: s_supplier_code
    LayerRemaining,  // inventory.d_remaining_qty: s_system_tran_no, i_no, s_item_code; never below zero
};

// Adds `change` (negative: lowers) to `figure` of the row whose key holds `key`, on `db`, whose
// write lock it takes first if the work open on it has not. A null figure counts as 0; the
// result is kept to the 4 stored places. True when that row changed; otherwise false and
// *error says why: no amount, no such row, a guard refused the change (with the figure as
// stored), or the database's own text.
bool moveFigure(rt::Transaction &db, Figure figure, const std::vector<rt::Value> &key, const rt::Value &change,
                QString *error);

// The change a posting control's direction gives: `amount` for "+", its negation for any other
// direction (null included). A null or non-numeric amount stays null, which moveFigure refuses.
rt::Value directed(const rt::Value &amount, const QString &direction);

} // namespace posting
