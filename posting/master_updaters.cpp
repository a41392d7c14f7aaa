/*
 * Each update method keys the figure by its master code, lets directed() combine the amount with
 * the "+" or other type, and passes both to move() with the Figure that says what changes. The
 * result of move() goes back as it is, so callers compare it with 1.
 */
#include "posting/master_updaters.h"

#include "posting/running_figures.h"

using namespace Qt::StringLiterals;

namespace posting {

uo_item_master_update::uo_item_master_update(const QString &name, QWidget *parent)
    : uo_posting_dw(name, u"dw_item_master_update"_s, parent)
{
}

long uo_item_master_update::ue_update_stock_on_hand(const QString &a_s_item_code, const rt::Value &a_d_qty,
                                                    const QString &a_c_type)
{
    return move(Figure::StockOnHand, {rt::Value(a_s_item_code)}, directed(a_d_qty, a_c_type));
}

uo_customer_update::uo_customer_update(const QString &name, QWidget *parent)
    : uo_posting_dw(name, u"dw_customer_update"_s, parent)
{
}

long uo_customer_update::ue_update_balance(const QString &a_s_customer_code, const rt::Value &a_d_amount,
                                           const QString &a_c_type)
{
    return move(Figure::CustomerBalance, {rt::Value(a_s_customer_code)}, directed(a_d_amount, a_c_type));
}

uo_supplier_update::uo_supplier_update(const QString &name, QWidget *parent)
    : uo_posting_dw(name, u"dw_supplier_update"_s, parent)
{
}

long uo_supplier_update::uf_add_balance(const QString &a_s_supplier_code, const rt::Value &a_d_add)
{
    // The direction is fixed here, so callers of this method have no type to give.
    return move(Figure::SupplierBalance, {rt::Value(a_s_supplier_code)}, directed(a_d_add, u"+"_s));
}

} // namespace posting
