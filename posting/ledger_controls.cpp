/*
 * Ties each posting control to its definition and turns the three receivable events into ledger
 * rows. An event builds its rows, append hands them with the numbering object to appendReceivables
 * for the control's store, and the code and message go back to the caller through result.
 */
#include "posting/ledger_controls.h"

#include "posting/receivables.h"
#include "services/nv_misc.h"

using namespace Qt::StringLiterals;

namespace posting {

uo_inventory::uo_inventory(const QString &name, QWidget *parent) : uo_posting_dw(name, u"dw_inventory"_s, parent) {}

uo_accounts_payable::uo_accounts_payable(const QString &name, QWidget *parent)
    : uo_posting_dw(name, u"dw_accounts_payable"_s, parent)
{
}

dw_accounts_receivable::dw_accounts_receivable(const QString &name, QWidget *parent)
    : uo_posting_dw(name, u"dw_accounts_receivable"_s, parent)
{
}

// Looked up at each event, so uf_set_numbering takes effect from the next one. Null when neither
// object exists, which append turns into -1 before any row is made.
nv_misc *dw_accounts_receivable::numbering() const
{
    return i_nv_numbering ? i_nv_numbering : gnv_misc.get();
}

namespace {

long append(dw_accounts_receivable &control, nv_misc *numbering, const QString &tranNo, const rt::Value &date,
            const QString &customer, const std::vector<ReceivableRow> &rows, QString *error)
{
    if (!numbering) {
        *error = u"no utility object draws system numbers"_s;
        return -1;
    }
    return appendReceivables(control.store(), *numbering, tranNo, date, customer, rows, error);
}

} // namespace

long dw_accounts_receivable::ue_add_sales(const QString &a_s_tran_no, const rt::Value &a_dt_date,
                                          const QString &a_s_customer_code, const rt::Value &a_d_amount)
{
    QString error;
    // The amount goes in twice, as charged and as still open: a sale of 100 leaves 100 open.
    const long code = append(*this, numbering(), a_s_tran_no, a_dt_date, a_s_customer_code,
                             {{u"AR1"_s, u"I"_s, a_d_amount, a_d_amount, a_s_tran_no}}, &error);
    return result(code, error);
}

long dw_accounts_receivable::ue_add_payment(const QString &a_s_tran_no, const rt::Value &a_dt_date,
                                            const QString &a_s_customer_code, const rt::Value &a_d_amount,
                                            const QString &a_s_ref_sales_no)
{
    QString error;
    // The open amount is zero, and the row refers to the earlier sale instead of a_s_tran_no.
    const long code = append(*this, numbering(), a_s_tran_no, a_dt_date, a_s_customer_code,
                             {{u"AR1"_s, u"I"_s, a_d_amount, rt::Value(rt::Decimal()), a_s_ref_sales_no}}, &error);
    return result(code, error);
}

long dw_accounts_receivable::ue_add_sales_with_payment(const QString &a_s_tran_no, const rt::Value &a_dt_date,
                                                       const QString &a_s_customer_code, const rt::Value &a_d_amount)
{
    QString error;
    // The braces matter: written with rt::Decimal() this line would declare a function, not a
    // value.
    const rt::Value settled(rt::Decimal{});
    // Charge and cash go in one call with the same amount and reference, so they share one result
    // code.
    const long code = append(*this, numbering(), a_s_tran_no, a_dt_date, a_s_customer_code,
                             {{u"AR1"_s, u"I"_s, a_d_amount, settled, a_s_tran_no},
                              {u"CA1"_s, u"O"_s, a_d_amount, settled, a_s_tran_no}},
                             &error);
    return result(code, error);
}

} // namespace posting
