// The purchase order's checks before its linked save writes anything, the amounts the lines
// and the header carry, and the final order number.
#include "transaction/purchase_orders/supplier_po_support.h"
#include "transaction/purchase_orders/w_supplier_po.h"

#include "core/events.h"
#include "db/transaction.h"
#include "db/unit_of_work.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "window/header_detail/entry_support.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

namespace {

// The line's amount as stored: its unit cost times its quantity, to 4 places.
rt::Decimal lineAmount(const uo_dw &lines, int row)
{
    const rt::Value computed = lines.GetItemDecimal(row, u"f_amount"_s);
    return computed.isNull() ? rt::Decimal() : computed.toDecimal().round(4);
}

} // namespace

int w_supplier_po::dw_1_ue_validate()
{
    // What is still being typed belongs to the order: accepted before the untouched lines are
    // dropped, so a line whose first entry is still in the edit is not lost.
    dw_2->AcceptText();
    dw_1->AcceptText();
    // Drops the lines nobody typed into and clears the number and posting flags.
    dw_1->::window::LinesControl::ue_validate();
    const int header = dw_2->GetRow();

    if (dw_1->RowCount() == 0) {
        rt::postEvent(this, "ue_insert");
        gnv_misc->msgbox(u"SYS0000009"_s);
        return 1;
    }
    if (window::trimmedText(*dw_2, header, u"s_supplier_code"_s).isEmpty()) {
        gnv_misc->msgbox(u"SYS0000003"_s, 0, u"Supplier Code"_s);
        dw_2->SetFocus();
        dw_2->SetColumn(u"s_supplier_code"_s);
        return 1;
    }
    if (!checkLines())
        return 1;
    // The stored amounts and the total are the lines' own, whatever edit or deletion came
    // last, so the payables a posting writes add up to the total.
    refreshTotal(true);
    return giveFinalNumber() && numberPayables() ? 0 : 1;
}

// Line by line, the first failing check of a line stops the save. A cost or quantity must be
// above zero, as "SYS0000011" says: a line without one has no amount, and a negative one would
// owe the supplier a negative payable.
bool w_supplier_po::checkLines()
{
    const auto refuse = [this](int row, const QString &column, const QString &code, const QString &label) {
        dw_1->uf_refuse_line(row, column, code, label);
        return false;
    };
    for (int row = 1; row <= dw_1->RowCount(); ++row) {
        if (window::trimmedText(*dw_1, row, u"s_item_code"_s).isEmpty())
            return refuse(row, u"s_item_code"_s, u"SYS0000003"_s, u"Item Code"_s);
        if (!dw_1->uf_is_above_zero(row, u"d_unit_cost"_s))
            return refuse(row, u"d_unit_cost"_s, u"SYS0000011"_s, u"Unit Cost"_s);
        if (!dw_1->uf_is_above_zero(row, u"d_qty"_s))
            return refuse(row, u"d_qty"_s, u"SYS0000011"_s, u"Qty"_s);
    }
    return true;
}

// A new order draws its final number inside the save's transaction, so a save that fails gives
// it back; a stored order keeps its number. A new order whose number cannot be drawn is not
// saved: it would keep the proposed number, which another order may take.
bool w_supplier_po::giveFinalNumber()
{
    const int header = dw_2->GetRow();
    const auto status = dw_2->store().getItemStatus(header, 0);
    const bool stored = status && (*status == rt::RowStatus::NotModified || *status == rt::RowStatus::DataModified);
    i_s_tran_no = gnv_misc->uf_update_last_transaction_no(*dw_2, *dw_1, formCode(), u"s_tran_no"_s, true);
    if (!i_s_tran_no.isEmpty()) {
        // Announced once, by the save that gave it; a stored order's later saves (the posting's
        // among them) keep the number without telling it again.
        i_b_send_update_message = !stored;
        return true;
    }
    if (stored)
        return true;
    rt::UnitOfWork::giveBack(sqlca);
    gnv_misc->msgbox(u"SYS0000001"_s);
    return false;
}

void w_supplier_po::refreshTotal(bool a_b_lines)
{
    const int header = dw_2->GetRow();
    if (header < 1)
        return;
    rt::Decimal total;
    for (int row = 1; row <= dw_1->RowCount(); ++row) {
        const rt::Decimal amount = lineAmount(*dw_1, row);
        if (a_b_lines) {
            const rt::Value stored = dw_1->GetItemDecimal(row, u"d_amount"_s);
            if (stored.isNull() || stored.toDecimal() != amount)
                dw_1->SetItem(row, u"d_amount"_s, rt::Value(amount));
        }
        total += amount;
    }
    const rt::Value stored = dw_2->GetItemDecimal(header, u"d_total_amount"_s);
    if (stored.isNull() || stored.toDecimal() != total)
        dw_2->SetItem(header, u"d_total_amount"_s, rt::Value(total));
}
