/*
 * Builds ledger rows from plain structs and appends them to a store, where they wait for its
 * update. The public functions differ in the columns and fixed values they supply, such as the
 * direction and what is still open; appendRow does the inserting for all of them and gives back
 * the new row's number. Callers can use that number to read the row back, as postIncoming does for
 * the unit cost.
 */
#include "posting/ledger_rows.h"

#include "dw/data_store.h"

#include <initializer_list>
#include <utility>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

int appendRow(rt::DataStore &store, std::initializer_list<std::pair<QString, rt::Value>> items)
{
    // insertRow(0) adds at the end, so rows already held keep their numbers. A column not in items
    // keeps what insertRow gave it.
    const int row = store.insertRow(0);
    for (const auto &[column, value] : items)
        store.setItem(row, column, value);
    return row;
}

// incoming decides two columns that must agree: a quantity of 3 coming in gives "I" with 3
// remaining, going out "O" with 0 remaining.
int appendStockRow(rt::DataStore &store, const StockRow &row, bool incoming)
{
    return appendRow(store, {{u"s_system_tran_no"_s, row.s_system_tran_no},
                             {u"i_no"_s, row.i_no},
                             {u"s_item_code"_s, row.s_item_code},
                             {u"s_location_code"_s, row.s_location_code},
                             {u"dt_date"_s, row.dt_date},
                             {u"s_ref_tran_no"_s, row.s_ref_tran_no},
                             {u"c_type"_s, row.c_type},
                             {u"c_in_out"_s, rt::Value(incoming ? u"I"_s : u"O"_s)},
                             {u"d_qty"_s, row.d_qty},
                             {u"d_remaining_qty"_s, incoming ? row.d_qty : rt::Value(rt::Decimal())},
                             {u"d_unit_cost"_s, row.d_unit_cost},
                             {u"d_amount"_s, row.d_amount},
                             {u"s_ref_rcv_no"_s, row.s_ref_rcv_no}});
}

} // namespace

int appendIncomingLayer(rt::DataStore &store, const StockRow &row)
{
    return appendStockRow(store, row, true);
}

int appendOutgoingRow(rt::DataStore &store, const StockRow &row)
{
    return appendStockRow(store, row, false);
}

// A payable starts wholly open: an amount of 12.5 gives a remaining balance of 12.5, and c_in_out
// is "I" whatever the type.
int appendPayable(rt::DataStore &store, const PayableRow &row)
{
    return appendRow(store, {{u"s_system_tran_no"_s, row.s_system_tran_no},
                             {u"i_no"_s, row.i_no},
                             {u"s_ref_tran_no"_s, row.s_ref_tran_no},
                             {u"s_supplier_code"_s, row.s_supplier_code},
                             {u"dt_date"_s, row.dt_date},
                             {u"c_in_out"_s, rt::Value(u"I"_s)},
                             {u"c_type"_s, row.c_type},
                             {u"d_amount"_s, row.d_amount},
                             {u"d_remaining_balance"_s, row.d_amount},
                             {u"s_ref_rcv_no"_s, row.s_ref_rcv_no},
                             {u"s_account_code"_s, row.s_account_code}});
}

} // namespace corvane
