#pragma once
// Lowers (or raises) the remaining quantity of a cost layer taken by a posting
// (dw_update_remaining_inv), at once and relative to what is stored, in the posting's write
// transaction (running_figures.h): the next allocation of the same posting sees what is left,
// and the form's save commits it with the rest. A layer never goes below zero.
#include "posting/uo_posting_dw.h"

namespace posting {

class uo_update_remaining_inv : public uo_posting_dw
{
    Q_OBJECT

public:
    explicit uo_update_remaining_inv(const QString &name = QStringLiteral("uo_update_remaining_inv"),
                                     QWidget *parent = nullptr);

    // a_c_type "+" adds a_d_qty to the layer's remaining quantity, any other value subtracts
    // it. 1 done; -1 (uf_error_text) when the layer does not exist, the quantity is null, or
    // the remaining quantity would fall below zero: nothing changes then.
    Q_INVOKABLE virtual long ue_update(const QString &a_s_system_tran_no, long a_i_no, const QString &a_s_item_code,
                                       const rt::Value &a_d_qty, const QString &a_c_type);
};

} // namespace posting
