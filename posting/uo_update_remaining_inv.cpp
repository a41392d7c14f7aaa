/*
 * Turns one cost layer's key and quantity into a move of Figure::LayerRemaining, leaving the write
 * and the recorded outcome to the base class.
 */
#include "posting/uo_update_remaining_inv.h"

namespace posting {

uo_update_remaining_inv::uo_update_remaining_inv(const QString &name, QWidget *parent)
    : uo_posting_dw(name, QStringLiteral("dw_update_remaining_inv"), parent)
{
}

long uo_update_remaining_inv::ue_update(const QString &a_s_system_tran_no, long a_i_no, const QString &a_s_item_code,
                                        const rt::Value &a_d_qty, const QString &a_c_type)
{
    // directed signs the quantity from a_c_type, so one relative move serves both raising and
    // lowering.
    return move(Figure::LayerRemaining,
                {rt::Value(a_s_system_tran_no), rt::Value(static_cast<long long>(a_i_no)), rt::Value(a_s_item_code)},
                directed(a_d_qty, a_c_type));
}

} // namespace posting
