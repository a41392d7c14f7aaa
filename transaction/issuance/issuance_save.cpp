// The issuance form's save path: the checks before the linked save writes anything, the final
// number of a new document (drawn and recorded under the save's own write lock), the Save
// command, Delete Form, and the release of the "ISS" lock when the sheet closes.
#include "transaction/issuance/issuance_support.h"
#include "transaction/issuance/w_issuance_entry.h"

#include "core/decimal.h"
#include "core/events.h"
#include "db/transaction.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "window/header_detail/entry_support.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

namespace {

// The first line whose value of `column` is bad, 0 when none is.
template <class Bad>
int firstBadLine(const uo_dw &lines, const QString &column, Bad bad)
{
    for (int row = 1; row <= lines.RowCount(); ++row) {
        if (bad(lines.GetItemDecimal(row, column)))
            return row;
    }
    return 0;
}

bool isNewRow(const uo_dw &control, int row)
{
    const auto status = control.store().getItemStatus(row, 0);
    return status && (*status == rt::RowStatus::New || *status == rt::RowStatus::NewModified);
}

} // namespace

int w_issuance_entry::dw_1_ue_validate()
{
    // What is still being typed belongs to the document: accepted before the untouched lines go,
    // so a line whose first entry is still in the edit is kept.
    dw_2->AcceptText();
    dw_1->AcceptText();
    // Drops the lines nobody typed into and clears the number and posting flags.
    dw_1->::window::LinesControl::ue_validate();

    if (!checkDocument())
        return 1;
    refreshAmounts();
    const int header = dw_2->GetRow();
    if (window::trimmedText(*dw_2, header, u"c_status"_s) == u"OP" && isNewRow(*dw_2, header) && !giveFinalNumber())
        return 1;
    return 0;
}

// At least one line, a customer, an item on every line, then every quantity above zero (a
// zero quantity cannot be taken from the layers) and every issued cost present and not below
// zero; the first failure is named and has the focus.
bool w_issuance_entry::checkDocument()
{
    if (dw_1->RowCount() == 0) {
        rt::postEvent(this, "ue_insert");
        gnv_misc->msgbox(u"SYS0000009"_s);
        return false;
    }
    const int header = dw_2->GetRow();
    if (window::trimmedText(*dw_2, header, u"s_customer_code"_s).isEmpty()) {
        gnv_misc->msgbox(u"SYS0000003"_s, 0, u"Customer Code"_s);
        dw_2->SetFocus();
        dw_2->SetColumn(u"s_customer_code"_s);
        return false;
    }
    const auto focus = [this](int row, const QString &column) {
        dw_1->SetFocus();
        dw_1->SetRow(row);
        dw_1->ScrollToRow(row);
        dw_1->SetColumn(column);
    };
    const auto refuse = [&focus](int row, const QString &column, const QString &code, const QString &label) {
        focus(row, column);
        gnv_misc->msgbox(code, 0, label);
        return false;
    };
    for (int row = 1; row <= dw_1->RowCount(); ++row) {
        if (window::trimmedText(*dw_1, row, u"s_item_code"_s).isEmpty())
            return refuse(row, u"s_item_code"_s, u"SYS0000003"_s, u"Item Code"_s);
    }
    const auto notAboveZero = [](const rt::Value &v) { return v.isNull() || v.toDecimal() <= rt::Decimal(); };
    if (const int row = firstBadLine(*dw_1, u"d_qty"_s, notAboveZero))
        return refuse(row, u"d_qty"_s, u"SYS0000011"_s, u"Quantity."_s);
    const auto missingOrNegative = [](const rt::Value &v) { return v.isNull() || v.toDecimal().isNegative(); };
    if (const int row = firstBadLine(*dw_1, u"d_issued_cost"_s, missingOrNegative)) {
        focus(row, u"d_issued_cost"_s);
        gnv_misc->msgbox_zero_or_more(u"Issue Cost"_s);
        return false;
    }
    return true;
}

// Each line's amount is its quantity times its issued cost, and the header total the sum of
// those amounts, whatever edit was pending when the save began: the stock rows a posting
// writes and the balance it raises add up to the stored total.
void w_issuance_entry::refreshAmounts()
{
    rt::Decimal total;
    for (int row = 1; row <= dw_1->RowCount(); ++row) {
        const rt::Decimal amount = issuance::lineAmount(*dw_1, row);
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

// The number is drawn and the counter written under the save's own write lock, so no other
// clerk can draw the same number in between, and both are undone with the save. A counter that
// cannot be written (an error, or no "ISS" row) stops the save: a number is never given without
// being recorded.
bool w_issuance_entry::giveFinalNumber()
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

long w_issuance_entry::ue_update()
{
    return uf_save_document(u"Transaction No."_s);
}

long w_issuance_entry::ue_delete_form()
{
    a_w_header_detail::ue_delete_form();
    const int header = dw_2->GetRow();
    if (header < 1)
        return 0;
    const auto status = dw_2->store().getItemStatus(header, 0);
    if (!status || *status == rt::RowStatus::New)
        return 0;
    if (gnv_misc->msgbox(u"SYS0000008"_s, 2, u"this recod."_s) != 1)
        return 0;

    const QString number = window::itemText(*dw_2, header, u"s_tran_no"_s);
    sqlca.setAutoCommit(false);
    bool removed = true;
    for (int line = dw_1->RowCount(); line >= 1; --line) {
        if (dw_1->DeleteRow(line) != 1) {
            removed = false;
            break;
        }
    }
    if (removed)
        removed = dw_2->DeleteRow(header) == 1;

    // Header and lines go in the form's one linked save (without its checks): one transaction,
    // committed or rolled back whole. The header's delete finds the stored row only as it was
    // read, so a document another clerk posted or changed meanwhile stays.
    if (!removed || dw_1->uf_update_all(false) != 1) {
        // Nothing of it stays pending in the buffers for a later save: the stored document is
        // shown again.
        dw_1->Reset();
        dw_2->Reset();
        rt::triggerEvent(this, "ue_retrieve", number);
        return 0;
    }
    rt::triggerEvent(this, "ue_new_form");
    return 0;
}
