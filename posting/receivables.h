#pragma once
// Receivable rows as the sales postings append them to a dw_accounts_receivable store. Each
// row's i_no is its position among the rows the store holds (earlier postings' rows count)
// and its s_system_tran_no a fresh system number, drawn before the row is appended, in the
// posting's transaction.
#include "core/value.h"

#include <QString>
#include <vector>

namespace rt {
class DataStore;
}
class nv_misc;

namespace posting {

struct ReceivableRow
{
    QString c_type;
    QString c_in_out;
    rt::Value d_amount;
    rt::Value d_remaining_balance;
    QString s_ref_sales_no;
};

// Appends `rows` in order for one document. All or nothing: when a number cannot be drawn,
// the rows appended by this call are removed again, *error says why, and -1 is returned.
int appendReceivables(rt::DataStore &store, nv_misc &numbering, const QString &tranNo, const rt::Value &date,
                      const QString &customerCode, const std::vector<ReceivableRow> &rows, QString *error);

} // namespace posting
