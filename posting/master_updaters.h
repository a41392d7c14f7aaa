#pragma once
// The posting controls that move a running figure of a master row: an item's stock on hand, a
// customer's or a supplier's balance. Each call moves the figure at once, relative to what is
// stored, in the posting's write transaction (running_figures.h); the form's save commits it
// with the rest of the posting, and a posting that stops rolls it back. The controls hold no
// rows of their own. A code without a master row fails the call (-1, uf_error_text) and changes
// nothing.
#include "posting/uo_posting_dw.h"

namespace posting {

class uo_item_master_update : public uo_posting_dw
{
    Q_OBJECT

public:
    explicit uo_item_master_update(const QString &name = QStringLiteral("uo_item_master_update"),
                                   QWidget *parent = nullptr);

    // "+" adds a_d_qty to the stock on hand, any other type subtracts it. 1 done, -1 failed.
    Q_INVOKABLE virtual long ue_update_stock_on_hand(const QString &a_s_item_code, const rt::Value &a_d_qty,
                                                     const QString &a_c_type);
};

class uo_customer_update : public uo_posting_dw
{
    Q_OBJECT

public:
    explicit uo_customer_update(const QString &name = QStringLiteral("uo_customer_update"), QWidget *parent = nullptr);

    // "+" adds a_d_amount to the balance, any other type subtracts it. 1 done, -1 failed.
    Q_INVOKABLE virtual long ue_update_balance(const QString &a_s_customer_code, const rt::Value &a_d_amount,
                                               const QString &a_c_type);
};

class uo_supplier_update : public uo_posting_dw
{
    Q_OBJECT

public:
    explicit uo_supplier_update(const QString &name = QStringLiteral("uo_supplier_update"), QWidget *parent = nullptr);

    // Adds a_d_add to the supplier's balance. 1 done, -1 failed.
    Q_INVOKABLE virtual long uf_add_balance(const QString &a_s_supplier_code, const rt::Value &a_d_add);
};

} // namespace posting
