// The receiving form's checks before its linked save writes anything, the final document
// number of a new document, and the amounts the ledger rows will carry.
#include "transaction/receiving/receiving_support.h"
#include "transaction/receiving/w_receiving_entry.h"

#include "core/events.h"
#include "db/transaction.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "window/header_detail/entry_support.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

namespace {

// The first line whose value of `column` fails `bad`, 0 when none does.
template <class Bad>
int firstBadLine(const uo_dw &lines, const QString &column, Bad bad)
{
    const int count = lines.RowCount();
    for (int row = 1; row <= count; ++row) {
        if (bad(lines.GetItemDecimal(row, column)))
            return row;
    }
    return 0;
}

bool missingOrNegative(const rt::Value &value)
{
    return value.isNull() || value.toDecimal().isNegative();
}

} // namespace

int w_receiving_entry::dw_1_ue_validate()
{
    // What is still being typed belongs to the document: accepted before the untouched lines
    // are dropped, so a line whose first entry is still in the edit is not lost.
    dw_2->AcceptText();
    dw_1->AcceptText();
    // Drops the lines nobody typed into and clears the number and posting flags.
    dw_1->::window::LinesControl::ue_validate();

    if (dw_1->RowCount() == 0) {
        rt::postEvent(this, "ue_insert");
        gnv_misc->msgbox(u"SYS0000009"_s);
        return 1;
    }
    const int header = dw_2->GetRow();
    if (window::trimmedText(*dw_2, header, u"s_supplier_code"_s).isEmpty()) {
        gnv_misc->msgbox(u"SYS0000003"_s, 0, u"Supplier Code"_s);
        dw_2->SetFocus();
        dw_2->SetColumn(u"s_supplier_code"_s);
        return 1;
    }
    if (!checkLines())
        return 1;

    const QString status = window::trimmedText(*dw_2, header, u"c_status"_s);
    const auto rowStatus = dw_2->store().getItemStatus(header, 0);
    const bool unsaved = rowStatus && (*rowStatus == rt::RowStatus::New || *rowStatus == rt::RowStatus::NewModified);
    if (status == u"OP" && unsaved && !giveFinalNumber())
        return 1;
    refreshAmounts();
    return 0;
}

// Three passes, so the item codes of all lines are checked before any quantity and all
// quantities before any unit cost.
bool w_receiving_entry::checkLines()
{
    const auto focus = [this](int row, const QString &column) {
        dw_1->SetFocus();
        dw_1->SetRow(row);
        dw_1->SetColumn(column);
    };
    for (int row = 1; row <= dw_1->RowCount(); ++row) {
        if (window::trimmedText(*dw_1, row, u"s_item_code"_s).isEmpty()) {
            focus(row, u"s_item_code"_s);
            gnv_misc->msgbox(u"SYS0000003"_s, 0, u"Item code"_s);
            return false;
        }
    }
    // Nothing received is no line: a layer of 0 would still give the item its cost.
    if (const int row = dw_1->uf_first_not_above_zero(u"d_qty"_s)) {
        focus(row, u"d_qty"_s);
        gnv_misc->msgbox(u"SYS0000011"_s, 0, u"Quantity."_s);
        return false;
    }
    if (const int row = firstBadLine(*dw_1, u"d_unit_cost"_s, missingOrNegative)) {
        focus(row, u"d_unit_cost"_s);
        gnv_misc->msgbox_zero_or_more(u"Unit cost"_s);
        return false;
    }
    return true;
}

// The number is drawn and the counter written under the save's own write lock, so no other
// clerk can draw the same number in between, and both are undone with the save. A counter that
// cannot be written (an error, or no "REM" row) stops the save.
bool w_receiving_entry::giveFinalNumber()
{
    const QString fresh = gnv_misc->uf_give_final_number(*dw_2, *dw_1, formCode(), u"s_tran_no"_s);
    if (fresh.isEmpty()) {
        gnv_misc->msgbox(u"SYS0000001"_s);
        return false;
    }
    i_s_tran_no = fresh;
    i_b_send_update_message = true;
    return true;
}

// Each line's amount is its quantity times its unit cost as stored (4 places), and the header
// total is the sum of those amounts, so a posting's payables add up to the total whatever edit
// was still pending when the save began.
void w_receiving_entry::refreshAmounts()
{
    rt::Decimal total;
    for (int row = 1; row <= dw_1->RowCount(); ++row) {
        const rt::Value computed = dw_1->GetItemDecimal(row, u"f_amount"_s);
        const rt::Decimal amount = computed.isNull() ? rt::Decimal() : computed.toDecimal().round(4);
        const rt::Value stored = dw_1->GetItemDecimal(row, u"d_amount"_s);
        if (stored.isNull() || stored.toDecimal() != amount)
            dw_1->SetItem(row, u"d_amount"_s, amount);
        total += amount;
    }
    const int header = dw_2->GetRow();
    const rt::Value stored = dw_2->GetItemDecimal(header, u"d_total_amount"_s);
    if (stored.isNull() || stored.toDecimal() != total)
        dw_2->SetItem(header, u"d_total_amount"_s, total);
}
