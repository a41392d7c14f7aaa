#include "posting/uo_check_inv_qty.h"

#include "posting/uo_update_remaining_inv.h"

namespace posting {

uo_check_inv_qty::uo_check_inv_qty(const QString &name, QWidget *parent)
    : uo_posting_dw(name, QStringLiteral("dw_check_inv"), parent)
{
}

int uo_check_inv_qty::ue_check(const QString &a_s_item_code, const rt::Value &a_d_unit_cost, const rt::Value &a_d_qty,
                               AllocationRows &a_rcv_rows, QString &a_s_err_message, QString &a_s_arg1)
{
    const AllocationResult r = allocateLayers(store(), a_s_item_code, a_d_unit_cost, a_d_qty, a_rcv_rows,
                                              i_dw_pending ? &i_dw_pending->store() : nullptr);
    if (r.code != 0) {
        a_s_err_message = r.message;
        a_s_arg1 = r.arg;
    }
    result(r.code < 0 ? -1 : 1, r.arg);
    return r.code;
}

void uo_check_inv_qty::uf_set_pending_layers(uo_update_remaining_inv *a_dw_layers)
{
    i_dw_pending = a_dw_layers;
}

} // namespace posting
