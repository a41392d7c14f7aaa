// The save cycle: one save request saves the sale, reads it back, and then posts it while it
// is open or previews its invoice once it is posted. F8 takes the cashier to the cash.
#include "transaction/sales/w_sales_entry.h"

#include "core/events.h"
#include "ui/text_controls.h"
#include "window/header_detail/header_detail_controls.h"

#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

long w_sales_entry::ue_update()
{
    // A save asked for while one runs would write the same sale twice; the one under way
    // covers it.
    if (m_saving)
        return 0;
    {
        const QScopedValueRollback saving(m_saving, true);
        m_lastSave = dw_1->uf_update_all();
    }
    if (m_lastSave != 1)
        return 0;
    i_b_send_update_message = false;
    const int header = dw_2->GetRow() > 0 ? dw_2->GetRow() : 1;
    const rt::Value number = dw_2->GetItemString(header, u"s_tran_no"_s);
    rt::triggerEvent(this, "ue_retrieve", number.isNull() ? QString() : number.toString());
    if (dw_2->RowCount() < 1)
        return 0;
    const QString state = status();
    if (state == u"OP") {
        if (i_b_post_triggered)
            i_b_post_triggered = false;
        else
            rt::postEvent(this, "ue_post_form");
    } else if (state == u"CL") {
        rt::postEvent(this, "ue_print");
        st_1->setText(PromptNext);
    }
    return 0;
}

long w_sales_entry::ue_cash_pay()
{
    dw_2->SetFocus();
    dw_2->SetColumn(u"d_cash_payment"_s);
    st_1->setText(PromptSave);
    return 0;
}
