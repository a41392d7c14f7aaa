#pragma once
// Plans the consumption of one outgoing line over its item's open cost layers (dw_check_inv).
// It changes nothing and is never saved; see cost_layers.h for the rules.
#include "posting/cost_layers.h"
#include "posting/uo_posting_dw.h"

namespace posting {

class uo_check_inv_qty : public uo_posting_dw
{
    Q_OBJECT

public:
    explicit uo_check_inv_qty(const QString &name = QStringLiteral("uo_check_inv_qty"), QWidget *parent = nullptr);

    // 0: the open layers cover a_d_qty and a_rcv_rows is replaced by the allocation, one row
    // per layer taken, in order. 1: stock is short, a_s_err_message "SYS0000017" and a_s_arg1
    // the item code. -1: refused (a null, zero or negative quantity: "SYS0000011" and "Qty")
    // or the layers could not be read ("SYS0000001" and the database's text). On anything but
    // 0, a_rcv_rows is left as it was passed.
    virtual int ue_check(const QString &a_s_item_code, const rt::Value &a_d_unit_cost, const rt::Value &a_d_qty,
                         AllocationRows &a_rcv_rows, QString &a_s_err_message, QString &a_s_arg1);
};

} // namespace posting
