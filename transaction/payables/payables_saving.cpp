// The header total, the payables form's checks before its linked save writes anything, and
// the final number, which the header, the account lines and the pay lines all carry.
#include "transaction/payables/payables_support.h"
#include "transaction/payables/w_misc_payables_entry.h"

#include "core/events.h"
#include "db/transaction.h"
#include "db/unit_of_work.h"
#include "dw/unchanged_writes.h"
#include "gridex/control/uo_dw.h"
#include "posting/ledger_controls.h"
#include "posting/ledger_rows.h"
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

} // namespace

void w_misc_payables_entry::uf_refresh_total()
{
    const int header = dw_2->GetRow();
    if (header < 1)
        return;
    rt::Decimal total;
    for (int row = 1; row <= dw_1->RowCount(); ++row) {
        const rt::Value amount = dw_1->GetItemDecimal(row, u"d_amount"_s);
        if (!amount.isNull())
            total += amount.toDecimal();
    }
    // Written even when it does not differ, so that it follows the amounts it was summed from.
    const rt::UnchangedWrites same;
    dw_2->SetItem(header, u"d_total_amount"_s, total);
}

void w_misc_payables_entry::uf_figure_line(int /*row*/)
{
    uf_refresh_total();
}

long w_misc_payables_entry::dw_1_ue_after_item_changed()
{
    if (i_b_item_changed)
        uf_figure_line(int(i_l_row_changed));
    return 0;
}

long w_misc_payables_entry::ue_update()
{
    return uf_save_document(u"TRAN No."_s);
}

int w_misc_payables_entry::dw_1_ue_validate()
{
    // What is still being typed belongs to the document: accepted before anything is checked,
    // so a line whose first entry is still in the edit counts as typed into.
    dw_2->AcceptText();
    dw_1->AcceptText();
    dw_3->AcceptText();
    i_b_send_update_message = false;
    i_b_post_triggered = false;
    uf_refresh_total();

    // A refused save leaves the lines as they are: the untouched first line of a new document
    // stays there for the user to type into once the message is answered.
    if (!checkHeader() || !checkLines())
        return 1;
    // Drops the account lines nobody typed into, which are no lines of the document.
    dw_1->::window::LinesControl::ue_validate();
    if (!giveFinalNumber())
        return 1;
    if (i_b_posting && !writePosting())
        return 1;
    return 0;
}

// Every header check runs, each showing its message; the cursor ends on the last text field
// found empty.
bool w_misc_payables_entry::checkHeader()
{
    const int header = dw_2->GetRow();
    bool passed = true;
    const auto required = [&](const QString &column, const QString &label) {
        if (!blank(dw_2->GetItemString(header, column)))
            return;
        passed = false;
        gnv_misc->msgbox(u"SYS0000003"_s, 0, label);
        dw_2->SetFocus();
        dw_2->SetColumn(column);
    };
    required(u"s_misc_ap_code"_s, u"Misc Ap code"_s);
    required(u"s_ref_form_no"_s, u"Ref Form No."_s);
    required(u"s_terms"_s, u"Terms"_s);
    const rt::Value total = dw_2->GetItemDecimal(header, u"d_total_amount"_s);
    if (total.isNull() || total.toDecimal().isNegative()) {
        passed = false;
        gnv_misc->msgbox_zero_or_more(u"Total Amount"_s);
    }
    return passed;
}

// A document needs a line typed into. Every account code is checked before any amount; the first
// failing line is reported. A line nobody typed into is no line of the document and is not
// checked.
bool w_misc_payables_entry::checkLines()
{
    const auto refuse = [this](int row, const QString &column, const QString &code, const QString &label) {
        dw_1->SetFocus();
        dw_1->SetRow(row);
        dw_1->SetColumn(column);
        gnv_misc->msgbox(code, 0, label);
        return false;
    };
    const int lines = dw_1->RowCount();
    const auto untouched = [this](int row) { return dw_1->store().getItemStatus(row, 0) == rt::RowStatus::New; };
    // A payable spread over no account is no document: neither a new one nor a stored one whose
    // lines were all deleted is stored so. The save writes nothing, the deletions included.
    bool typed = false;
    for (int row = 1; row <= lines && !typed; ++row)
        typed = !untouched(row);
    if (!typed) {
        gnv_misc->msgbox(u"SYS0000009"_s);
        return false;
    }
    for (int row = 1; row <= lines; ++row) {
        if (!untouched(row) && blank(dw_1->GetItemString(row, u"s_account_code"_s)))
            return refuse(row, u"s_account_code"_s, u"SYS0000003"_s, u"Account code"_s);
    }
    for (int row = 1; row <= lines; ++row) {
        if (untouched(row))
            continue;
        const rt::Value amount = dw_1->GetItemDecimal(row, u"d_amount"_s);
        if (amount.isNull() || amount.toDecimal().isNegative() || amount.toDecimal().isZero())
            return refuse(row, u"d_amount"_s, u"SYS0000011"_s, u"Amount"_s);
    }
    return true;
}

// The number is drawn and the counter written inside the save's transaction, so a save that
// fails gives it back. A counter that cannot be written stops the save.
bool w_misc_payables_entry::giveFinalNumber()
{
    // Only a number given by this save is announced; a stored document keeps the one it has.
    const auto status = dw_2->store().getItemStatus(dw_2->GetRow(), 0);
    const bool numbered = status && (*status == rt::RowStatus::NotModified || *status == rt::RowStatus::DataModified);
    i_s_tran_no = gnv_misc->uf_update_last_transaction_no(*dw_2, *dw_1, formCode(), u"s_tran_no"_s, true);
    if (i_s_tran_no.isEmpty()) {
        // Nothing is left waiting on the user: the draw is undone before the message.
        rt::UnitOfWork::giveBack(sqlca);
        gnv_misc->msgbox(u"SYS0000001"_s);
        return false;
    }
    i_b_send_update_message = !numbered;
    // The pay lines are the document's too; an untouched one stays untouched.
    for (int row = 1; row <= dw_3->RowCount(); ++row) {
        if (window::itemText(*dw_3, row, u"s_tran_no"_s) == i_s_tran_no)
            continue;
        const bool untouched = dw_3->store().getItemStatus(row, 0) == rt::RowStatus::New;
        dw_3->SetItem(row, u"s_tran_no"_s, i_s_tran_no);
        if (untouched)
            dw_3->store().setItemStatus(row, 0, rt::Buffer::Primary, rt::RowStatus::NotModified);
    }
    return true;
}

// One payable per account line under one system number, drawn in the save's transaction.
bool w_misc_payables_entry::writePosting()
{
    if (!rt::UnitOfWork::lockOpenWork(sqlca)) {
        rt::UnitOfWork::giveBack(sqlca);
        gnv_misc->msgbox(u"SYS0000001"_s);
        return false;
    }
    const QString systemNo = gnv_misc->get_next_tran_no(u"SYS"_s);
    if (systemNo.isEmpty()) {
        rt::UnitOfWork::giveBack(sqlca);
        gnv_misc->msgbox(u"SYS0000001"_s);
        return false;
    }
    const int header = dw_2->GetRow();
    const rt::Value payee = dw_2->GetItemString(header, u"s_misc_ap_code"_s);
    const rt::Value date = dw_2->GetItemDateTime(header, u"dt_date"_s);
    const rt::Value formNo = dw_2->GetItemString(header, u"s_ref_form_no"_s);
    const int lines = dw_1->RowCount();
    for (int line = 1; line <= lines; ++line) {
        posting::appendPayable(dw_accounts_payable->store(),
                               {.s_system_tran_no = systemNo,
                                .i_no = line,
                                .s_ref_tran_no = dw_1->GetItemString(line, u"s_tran_no"_s),
                                .s_supplier_code = payee,
                                .dt_date = date,
                                .c_type = formCode(),
                                .d_amount = dw_1->GetItemDecimal(line, u"d_amount"_s),
                                .s_ref_rcv_no = formNo,
                                .s_account_code = dw_1->GetItemString(line, u"s_account_code"_s)});
    }
    return true;
}
