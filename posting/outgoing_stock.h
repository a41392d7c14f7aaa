#pragma once
// Stock going out (a sale's or a service sale's item line, an issued line): the line's
// quantity is allocated over its item's open cost layers oldest first (cost_layers.h), the
// item's stock on hand is lowered by it, and one outgoing row per layer taken is appended
// while that layer is lowered. The rows wait in their posting control for the form's save; the
// stock and the layers move at once in the posting's write transaction (running_figures.h),
// committed by that save or rolled back with the posting.
#include "posting/cost_layers.h"

class nv_misc;

namespace posting {

class uo_check_inv_qty;
class uo_item_master_update;
class uo_update_remaining_inv;

// The posting controls a form fills for its outgoing lines, and what draws the rows' numbers.
struct OutgoingControls
{
    uo_check_inv_qty &layers;         // dw_check_inv: the allocation
    uo_update_remaining_inv &lowered; // dw_update_remaining_inv: the layers taken
    uo_item_master_update &stock;     // dw_item_master_update: stock on hand
    rt::DataStore &rows;              // dw_inv's store: the outgoing rows
    nv_misc *numbering;               // draws each row's system number
};

// One outgoing line as its document gives it.
struct OutgoingLine
{
    QString item;
    rt::Value qty;
    rt::Value unitCost; // the line's price or issued cost, carried by every row of the line
    rt::Value location;
    rt::Value date;
    rt::Value reference; // the document's number
    QString type;        // "SAL", "ISS"
};

// What an outgoing row carries: its quantity at the line's unit cost, rounded to the 4 places
// every amount is stored with, so the rows held are the rows stored; a null cost prices at 0.
rt::Value outgoingAmount(const rt::Value &unitCost, const rt::Decimal &qty);

// 0: posted, `taken` holds the layers in the order taken. 1: stock is short ("SYS0000017" and
// the item code), nothing of the line is held. -1: refused or failed, message and arg to show
// ("SYS0000011" and "Qty" for a quantity that is not positive, otherwise "SYS0000001" and why);
// what the line appended before the failure stays for the caller's rollback to drop.
AllocationResult postOutgoing(const OutgoingControls &controls, const OutgoingLine &line, AllocationRows &taken);

} // namespace posting
