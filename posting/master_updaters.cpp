#include "posting/master_updaters.h"

#include "posting/held_rows.h"

using namespace Qt::StringLiterals;

namespace posting {

uo_item_master_update::uo_item_master_update(const QString &name, QWidget *parent)
    : uo_posting_dw(name, u"dw_item_master_update"_s, parent)
{
}

long uo_item_master_update::ue_update_stock_on_hand(const QString &a_s_item_code, const rt::Value &a_d_qty,
                                                    const QString &a_c_type)
{
    QString error;
    const int code = adjustHeldRow(store(), {{u"s_item_code"_s, rt::Value(a_s_item_code)}}, u"d_stock_on_hand"_s,
                                   a_d_qty, a_c_type, false, &error);
    return result(code, error);
}

uo_customer_update::uo_customer_update(const QString &name, QWidget *parent)
    : uo_posting_dw(name, u"dw_customer_update"_s, parent)
{
}

long uo_customer_update::ue_update_balance(const QString &a_s_customer_code, const rt::Value &a_d_amount,
                                           const QString &a_c_type)
{
    QString error;
    const int code = adjustHeldRow(store(), {{u"s_customer_code"_s, rt::Value(a_s_customer_code)}}, u"d_balance"_s,
                                   a_d_amount, a_c_type, false, &error);
    return result(code, error);
}

uo_supplier_update::uo_supplier_update(const QString &name, QWidget *parent)
    : uo_posting_dw(name, u"dw_supplier_update"_s, parent)
{
}

long uo_supplier_update::uf_add_balance(const QString &a_s_supplier_code, const rt::Value &a_d_add)
{
    QString error;
    const int code = adjustHeldRow(store(), {{u"s_supplier_code"_s, rt::Value(a_s_supplier_code)}}, u"d_balance"_s,
                                   a_d_add, u"+"_s, false, &error);
    return result(code, error);
}

} // namespace posting
