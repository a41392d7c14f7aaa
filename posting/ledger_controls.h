#pragma once
// The posting controls that hold new ledger rows until the form's save: stock movements,
// supplier payables (the forms insert and fill their rows) and customer receivables, which
// the receivable events append ready-made, each under a system number drawn in the posting's
// transaction.
#include "posting/uo_posting_dw.h"

class nv_misc;

namespace posting {

class uo_inventory : public uo_posting_dw
{
    Q_OBJECT

public:
    explicit uo_inventory(const QString &name = QStringLiteral("uo_inventory"), QWidget *parent = nullptr);
};

class uo_accounts_payable : public uo_posting_dw
{
    Q_OBJECT

public:
    explicit uo_accounts_payable(const QString &name = QStringLiteral("uo_accounts_payable"),
                                 QWidget *parent = nullptr);
};

class dw_accounts_receivable : public uo_posting_dw
{
    Q_OBJECT

public:
    explicit dw_accounts_receivable(const QString &name = QStringLiteral("dw_accounts_receivable"),
                                    QWidget *parent = nullptr);

    // Each appends its rows (see receivables.h for their columns) and returns 1, or -1
    // (uf_error_text) when no system number could be drawn; nothing is appended then.
    // A charge left open: one "AR1"/"I" row.
    Q_INVOKABLE virtual long ue_add_sales(const QString &a_s_tran_no, const rt::Value &a_dt_date,
                                          const QString &a_s_customer_code, const rt::Value &a_d_amount);
    // A settled charge against an earlier sale: one "AR1"/"I" row with nothing open.
    Q_INVOKABLE virtual long ue_add_payment(const QString &a_s_tran_no, const rt::Value &a_dt_date,
                                            const QString &a_s_customer_code, const rt::Value &a_d_amount,
                                            const QString &a_s_ref_sales_no);
    // A cash sale: the charge ("AR1"/"I") and the cash received for it ("CA1"/"O").
    Q_INVOKABLE virtual long ue_add_sales_with_payment(const QString &a_s_tran_no, const rt::Value &a_dt_date,
                                                       const QString &a_s_customer_code, const rt::Value &a_d_amount);

    // The utility object that draws the system numbers; gnv_misc unless set.
    void uf_set_numbering(nv_misc *a_nv_misc) { i_nv_numbering = a_nv_misc; }

private:
    nv_misc *numbering() const;

    nv_misc *i_nv_numbering = nullptr;
};

} // namespace posting
