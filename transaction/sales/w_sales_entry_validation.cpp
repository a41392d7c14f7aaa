// The save check of the lines (run by every linked save of the form): cash, empty lines, at
// least one line, a customer, the quantities, then the sale's final number.
#include "transaction/sales/w_sales_entry.h"

#include "core/events.h"
#include "db/transaction.h"
#include "db/unit_of_work.h"
#include "dw/data_row.h"
#include "dw/display_format.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "window/header_detail/entry_support.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

namespace {

bool blank(const rt::Value &value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

// Zero (or blank, which is no quantity) on any line; on an item line also below zero, since
// stock can only be taken out in a positive quantity.
bool refusedQuantity(const rt::Value &qty, bool itemLine)
{
    const rt::Decimal q = qty.toDecimal();
    return q.isZero() || (itemLine && q.isNegative());
}

} // namespace

int w_sales_entry::dw_1_ue_validate()
{
    dw_1->uo_dw::ue_validate();
    i_b_send_update_message = false;
    i_b_post_triggered = false;
    if (checkSaleEntries() != 0)
        return 1;
    return numberSale();
}

int w_sales_entry::checkSaleEntries()
{
    dw_2->AcceptText();
    dw_1->AcceptText();
    // What the accepted edits changed is recomputed before any amount is read; the total is
    // always the sum of the lines the save will store.
    recomputeTotals();

    const int header = dw_2->GetRow() > 0 ? dw_2->GetRow() : 1;
    if (dw_2->RowCount() < header)
        return 1;
    // Cash left blank is no cash: it is refused as 0 would be. The refusal is told: refused
    // without a word, the keys a cashier typed on (the preview's Escape, the next sale) would
    // start over on a sale nobody saw was left unsaved.
    const rt::Decimal total = window::figure(*dw_2, header, u"d_total_amount"_s);
    if (window::figure(*dw_2, header, u"d_cash_payment"_s) < total) {
        dw_2->SetFocus();
        dw_2->SetColumn(u"d_cash_payment"_s);
        if (gnv_misc)
            gnv_misc->msgbox_advice(u"SYS0000011"_s, 0, {u"Cash"_s},
                                    u"Enter cash of at least the total, "_s
                                        + rt::formatValue(rt::Value(total), u"##,###,###.00"_s).trimmed()
                                        + u", then save again."_s);
        return 1;
    }

    for (int row = 1; row <= dw_1->RowCount();) {
        if (blank(dw_1->GetItemString(row, u"s_product_code"_s)))
            dw_1->DeleteRow(row);
        else
            ++row;
    }
    if (dw_1->RowCount() == 0) {
        rt::postEvent(this, "ue_insert");
        if (gnv_misc)
            gnv_misc->msgbox(u"SYS0000009"_s);
        return 1;
    }

    if (blank(dw_2->GetItemString(header, u"s_customer_code"_s))) {
        if (gnv_misc)
            gnv_misc->msgbox(u"SYS0000003"_s, 0, u"Customer Code"_s);
        dw_2->SetFocus();
        dw_2->SetColumn(u"s_customer_code"_s);
        return 1;
    }

    for (int row = 1; row <= dw_1->RowCount(); ++row) {
        const bool itemLine = dw_1->GetItemString(row, u"c_sale_type"_s).toString() == u"1";
        if (!refusedQuantity(dw_1->GetItemDecimal(row, u"d_qty"_s), itemLine))
            continue;
        dw_1->SetFocus();
        dw_1->SetRow(row);
        dw_1->SetColumn(u"d_qty"_s);
        if (gnv_misc)
            gnv_misc->msgbox(u"SYS0000011"_s, 0, u"Qty"_s);
        return 1;
    }
    return 0;
}

int w_sales_entry::numberSale()
{
    const int header = dw_2->GetRow() > 0 ? dw_2->GetRow() : 1;
    const auto before = dw_2->store().getItemStatus(header, 0);
    const bool unsaved = before && (*before == rt::RowStatus::New || *before == rt::RowStatus::NewModified);
    i_s_tran_no = gnv_misc ? gnv_misc->uf_update_last_transaction_no(*dw_2, *dw_1, u"SAL"_s, u"s_tran_no"_s, true)
                           : QString();
    if (i_s_tran_no.isEmpty()) {
        // Never saved under the number it was proposed: another sale may be given it. The
        // sale stays on screen for another try; nothing waits on the lock while the user reads.
        const QString why = sqlca.SQLErrText();
        rt::UnitOfWork::giveBack(sqlca);
        if (gnv_misc)
            gnv_misc->msgbox(u"SYS0000001"_s, 0, why);
        return 1;
    }
    // The number is announced by the save that gives it, once: a stored sale keeps the number
    // it was saved under (its posting's save among them).
    i_b_send_update_message = unsaved;
    // A new sale is stored even when nothing in its header was typed (its lines may carry no
    // amount): the lines must never be stored without it.
    const auto state = dw_2->store().getItemStatus(header, 0);
    if (state && *state == rt::RowStatus::New)
        dw_2->store().setItemStatus(header, 0, rt::Buffer::Primary, rt::RowStatus::NewModified);
    return 0;
}
