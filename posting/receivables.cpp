/*
 * Turns prepared receivable amounts into pending rows of the caller's store. Nothing is saved
 * here: the caller's later update writes the rows.
 */
#include "posting/receivables.h"

#include "dw/data_store.h"
#include "services/nv_misc.h"

using namespace Qt::StringLiterals;

namespace posting {

int appendReceivables(rt::DataStore &store, nv_misc &numbering, const QString &tranNo, const rt::Value &date,
                      const QString &customerCode, const std::vector<ReceivableRow> &rows, QString *error)
{
    const int before = store.rowCount();
    for (const ReceivableRow &r : rows) {
        const QString system = numbering.get_next_tran_no(u"SYS"_s);
        if (system.isEmpty()) {
            // Rows count from 1, so rowCount() is the last row. With 3 rows before the call and 5
            // now, rows 5 and 4 go and the earlier postings' rows stay.
            while (store.rowCount() > before)
                store.deleteRow(store.rowCount());
            *error = u"no system number could be drawn for the receivable of %1"_s.arg(tranNo);
            return -1;
        }
        const int row = store.insertRow(0);
        store.setItem(row, u"s_system_tran_no"_s, rt::Value(system));
        // insertRow(0) appends, so with two rows already in the store the next one gets i_no 3.
        store.setItem(row, u"i_no"_s, rt::Value(row));
        store.setItem(row, u"s_ref_tran_no"_s, rt::Value(tranNo));
        store.setItem(row, u"s_customer_code"_s, rt::Value(customerCode));
        store.setItem(row, u"dt_date"_s, date);
        store.setItem(row, u"c_in_out"_s, rt::Value(r.c_in_out));
        store.setItem(row, u"c_type"_s, rt::Value(r.c_type));
        store.setItem(row, u"d_amount"_s, r.d_amount);
        store.setItem(row, u"d_remaining_balance"_s, r.d_remaining_balance);
        store.setItem(row, u"s_ref_sales_no"_s, rt::Value(r.s_ref_sales_no));
    }
    return 1;
}

} // namespace posting
