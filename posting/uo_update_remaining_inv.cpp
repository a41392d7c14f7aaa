#include "posting/uo_update_remaining_inv.h"

#include "posting/held_rows.h"

using namespace Qt::StringLiterals;

namespace posting {

uo_update_remaining_inv::uo_update_remaining_inv(const QString &name, QWidget *parent)
    : uo_posting_dw(name, u"dw_update_remaining_inv"_s, parent)
{
}

long uo_update_remaining_inv::ue_update(const QString &a_s_system_tran_no, long a_i_no, const QString &a_s_item_code,
                                        const rt::Value &a_d_qty, const QString &a_c_type)
{
    QString error;
    const RowKey key{{u"s_system_tran_no"_s, rt::Value(a_s_system_tran_no)},
                     {u"i_no"_s, rt::Value(static_cast<long long>(a_i_no))},
                     {u"s_item_code"_s, rt::Value(a_s_item_code)}};
    const int code = adjustHeldRow(store(), key, u"d_remaining_qty"_s, a_d_qty, a_c_type, true, &error);
    return result(code, error);
}

} // namespace posting
