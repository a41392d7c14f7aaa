/*
 * Hands the control's own store to allocateLayers and passes its message and argument out to the
 * caller when the code is not 0.
 */
#include "posting/uo_check_inv_qty.h"

namespace posting {

uo_check_inv_qty::uo_check_inv_qty(const QString &name, QWidget *parent)
    : uo_posting_dw(name, QStringLiteral("dw_check_inv"), parent)
{
}

int uo_check_inv_qty::ue_check(const QString &a_s_item_code, const rt::Value &a_d_unit_cost, const rt::Value &a_d_qty,
                               AllocationRows &a_rcv_rows, QString &a_s_err_message, QString &a_s_arg1)
{
    const AllocationResult r = allocateLayers(store(), a_s_item_code, a_d_unit_cost, a_d_qty, a_rcv_rows);
    if (r.code != 0) {
        a_s_err_message = r.message;
        a_s_arg1 = r.arg;
    }
    // Short stock (1) is recorded as a success, so uf_error_text is empty then; a negative code
    // keeps r.arg.
    result(r.code < 0 ? -1 : 1, r.arg);
    return r.code;
}

} // namespace posting
