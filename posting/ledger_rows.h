#pragma once
// Stock movements and payables as the postings append them to the controls over dw_inventory
// and dw_accounts_payable, for the form's one save to insert. The caller gives what differs
// from posting to posting; what every posting writes alike is filled in here.
#include "core/value.h"

#include <QString>

namespace rt {
class DataStore;
}

namespace posting {

// One stock movement (table inventory).
struct StockRow
{
    rt::Value s_system_tran_no;
    rt::Value i_no;
    rt::Value s_item_code;
    rt::Value s_location_code;
    rt::Value dt_date;
    rt::Value s_ref_tran_no;
    QString c_type;
    rt::Value d_qty;
    rt::Value d_unit_cost;
    rt::Value d_amount;
    rt::Value s_ref_rcv_no;
};

// One payable (table accounts_payable): owed to the supplier ("I") in full, so all of its
// amount remains to be paid.
struct PayableRow
{
    rt::Value s_system_tran_no; // null when the save draws it
    rt::Value i_no;
    rt::Value s_ref_tran_no;
    rt::Value s_supplier_code;
    rt::Value dt_date;
    QString c_type;
    rt::Value d_amount;
    rt::Value s_ref_rcv_no;
    rt::Value s_account_code; // only a miscellaneous payable names its account
};

// Each appends its row to `store` and returns the row's number.
// An incoming row ("I"): a new cost layer (received, delivered or opening stock) that still
// holds all of its quantity. Only incoming_stock.h writes them.
int appendIncomingLayer(rt::DataStore &store, const StockRow &row);
// An outgoing row ("O"): takes its quantity from the layer named in s_ref_rcv_no and holds
// nothing itself. Only outgoing_stock.h writes them.
int appendOutgoingRow(rt::DataStore &store, const StockRow &row);
int appendPayable(rt::DataStore &store, const PayableRow &row);

} // namespace posting
