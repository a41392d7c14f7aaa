#pragma once
// Lowers (or raises) the remaining quantity of cost layers taken by a posting
// (dw_update_remaining_inv). Each layer is fetched once, by its whole key, under the write
// lock; later calls for the same layer change the held row, so every change reaches the save.
// The save checks the quantity it read, so a layer another user lowered meanwhile fails it.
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
