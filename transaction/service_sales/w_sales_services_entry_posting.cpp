// The service sale's save check, save and posting. Saving checks the sale, gives it its final
// number and writes it with its posting controls in one transaction; a saved open sale is
// posted at once without a question. The posting is the cash sale's (the time entry its line
// sells closed, the receivable pair, item lines taken from their cost layers oldest first,
// stock lowered, everything written by one save that must find the sale still open) plus a
// "TTE" receivable row per layer taken;
// it ends by closing the form. A posting that cannot be saved leaves nothing behind and the
// form open on the open sale.
#include "transaction/service_sales/w_sales_services_entry.h"

#include "core/events.h"
#include "db/transaction.h"
#include "dw/data_row.h"
#include "posting/ledger_controls.h"
#include "posting/receivables.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "window/header_detail/header_detail_controls.h"

#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace {

rt::Decimal decimalOr0(const rt::Value &value)
{
    return value.isNull() ? rt::Decimal() : value.toDecimal();
}

} // namespace

int w_sales_services_entry::dw_1_ue_validate()
{
    dw_1->uo_dw::ue_validate();
    i_b_send_update_message = false;
    if (checkSaleEntries() != 0)
        return 1;
    // Not even saved for an entry sold meanwhile. The posting's own save finds it closed by the
    // posting itself.
    if (!m_posting && !entryStillForSale())
        return 1;

    // The service text is what a service line stores as its description; an item line keeps
    // the item's own.
    for (int row = 1; row <= dw_1->RowCount(); ++row) {
        if (dw_1->GetItemString(row, u"c_sale_type"_s).toString() != u"2")
            continue;
        const rt::Value text = dw_1->GetItemString(row, u"s_services"_s);
        if (!text.identical(dw_1->GetItemString(row, u"s_description"_s)))
            dw_1->SetItem(row, u"s_description"_s, text);
    }
    return numberSale();
}

long w_sales_services_entry::ue_update()
{
    // A save asked for while one runs would write the same sale twice.
    if (m_saving)
        return 0;
    {
        const QScopedValueRollback saving(m_saving, true);
        m_lastSave = dw_1->uf_update_all();
    }
    if (m_lastSave != 1)
        return 0;
    if (i_b_send_update_message) {
        if (g_i_post_all != 1 && gnv_misc)
            gnv_misc->msgbox(u"SYS0000013"_s, 0, u"Transaction No."_s, i_s_tran_no);
        i_b_send_update_message = false;
    }
    const int header = dw_2->GetRow() > 0 ? dw_2->GetRow() : 1;
    const rt::Value number = dw_2->GetItemString(header, u"s_tran_no"_s);
    rt::triggerEvent(this, "ue_retrieve", number.isNull() ? QString() : number.toString());
    if (status() == u"OP" && !m_posting) {
        if (i_b_post_triggered)
            i_b_post_triggered = false;
        else
            rt::postEvent(this, "ue_post_form");
    }
    return 0;
}

long w_sales_services_entry::ue_post_form()
{
    // A posted sale closes the form; one that could not be posted leaves it open on the sale,
    // unless its entry was sold elsewhere: nothing is left to sell then.
    const bool posted = postSale();
    if (!m_soldEntry.isEmpty())
        m_entrySold = true;
    if (posted || m_entrySold)
        rt::postEvent(this, "ue_close");
    return 0;
}

bool w_sales_services_entry::entryStillForSale()
{
    const QString entry = i_str_pass.s_param1.trimmed();
    QVariantList stored;
    const int found = sqlca.selectInto(u"SELECT c_status FROM service_time_tracking_entry WHERE s_tran_no = ?"_s,
                                       {entry}, stored);
    if (found == -1) {
        if (gnv_misc)
            gnv_misc->msgbox(u"SYS0000001"_s, 0, sqlca.SQLErrText());
        return false;
    }
    if (found == 0 && stored.value(0).toString().trimmed() == u"SV")
        return true;
    m_entrySold = true;
    if (gnv_misc)
        gnv_misc->msgbox_refusal(timeEntrySold(entry));
    rt::postEvent(this, "ue_close");
    return false;
}

bool w_sales_services_entry::uf_post_line_layers(int a_l_row, const posting::AllocationRows &a_taken, QString &failure)
{
    if (a_taken.empty())
        return true;
    if (!gnv_misc) {
        failure = u"no system numbers can be drawn"_s;
        return false;
    }
    const int header = dw_2->GetRow() > 0 ? dw_2->GetRow() : 1;
    const QString tranNo = dw_2->GetItemString(header, u"s_tran_no"_s).toString();
    const QString customer = dw_2->GetItemString(header, u"s_customer_code"_s).toString();
    const rt::Value date = dw_2->GetItemDateTime(header, u"dt_date"_s);
    const rt::Decimal amount = decimalOr0(dw_1->GetItemDecimal(a_l_row, u"d_amount"_s));
    const rt::Decimal qty = decimalOr0(dw_1->GetItemDecimal(a_l_row, u"d_qty"_s));

    // Each layer's row carries its share of the line's amount by the quantity taken from it;
    // the last one takes what is left, so the rows add up to the line.
    std::vector<posting::ReceivableRow> rows;
    rt::Decimal rest = amount;
    for (std::size_t i = 0; i < a_taken.size(); ++i) {
        rt::Decimal part = rest;
        if (i + 1 < a_taken.size()) {
            const std::optional<rt::Decimal> share = (amount * a_taken[i].d_qty).divide(qty);
            part = share ? share->round(4) : rt::Decimal();
        }
        rest -= part;
        rows.push_back({u"TTE"_s, u"O"_s, rt::Value(part), rt::Value::null(rt::ValueType::Decimal), tranNo});
    }
    return posting::appendReceivables(dw_accounts_receivables->store(), *gnv_misc, tranNo, date, customer, rows,
                                      &failure)
           == 1;
}
