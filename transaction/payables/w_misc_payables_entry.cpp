/*
 * Builds the sheet, starts and retrieves documents, locks or frees the entry columns and tells
 * whether work is unsaved. Opening links dw_3 to the document and then raises ue_new_form, so the
 * link is in place before the first document. Retrieval fills the header, then both sets of lines
 * by the same number, and lets the status set the form's state. The display-only flag
 * uf_enable_form writes on the header's s_remarks is shared state: payables::editable reads it
 * back before ue_insert adds a line.
 */
#include "transaction/payables/w_misc_payables_entry.h"

#include "core/events.h"
#include "gridex/control/uo_dw.h"
#include "posting/ledger_controls.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "transaction/payables/payables_support.h"
#include "ui/class_registry.h"
#include "ui/picture.h"
#include "ui/shape_controls.h"
#include "window/header_detail/header_detail_controls.h"
#include "window/sheet/sheet_support.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_misc_payables_entry)

w_misc_payables_entry::w_misc_payables_entry() : a_w_header_detail(u"m_misc_payables"_s)
{
    setTitle(u"Miscellaneous Payables Entry "_s);
    Resize(2542, 2060);

    dw_2->setDataObject(u"dw_misc_payables_hdr"_s);
    dw_2->place(0, 76, 2496, 504);
    dw_1->setDataObject(u"dw_misc_payables_dtl"_s);
    dw_1->place(64, 684, 2363, 552);
    gb_1->place(32, 624, 2432, 648);

    p_1 = new rt::Picture(u"p_1"_s, this);
    p_1->place(0, 8, 2473, 60);
    p_1->setPictureName(u"bar.gif"_s);

    dw_accounts_payable = new posting::uo_accounts_payable(u"dw_accounts_payable"_s, this);
    dw_accounts_payable->place(1614, 2256, 416, 200);

    dw_3 = new uo_dw(u"dw_3"_s, this);
    dw_3->setDataObject(u"dw_misc_payable_bank_dtl"_s);
    dw_3->place(59, 1308, 2363, 508);

    gb_2 = new rt::GroupBox(u"gb_2"_s, this);
    gb_2->place(32, 1244, 2432, 600);
    gb_2->setFocusPolicy(Qt::NoFocus);
    // Drawn behind the pay lines so that it never takes their mouse presses.
    gb_2->lower();

    p_2 = new rt::Picture(u"p_2"_s, this);
    p_2->place(0, 580, 2286, 120);
    p_2->setOriginalSize(true);
    p_2->setPictureName(u"bar-details.gif"_s);

    uf_set_posting_controls({dw_accounts_payable});
    using Form = w_misc_payables_entry;
    uf_set_control_scripts<Form>({
        {dw_2, "itemchanged", &Form::dw_2_itemchanged},
        {dw_1, "itemchanged", &Form::dw_1_itemchanged},
        {dw_3, "itemchanged", &Form::dw_3_itemchanged},
        {dw_3, "clicked",
         [this](const rt::EventArgs &a) {
             window::routeSearchClick(*dw_3, long(a.value(2).toLongLong()), a.value(3).toString());
             return 0L;
         }},
        {dw_1, "ue_after_item_changed", &Form::dw_1_ue_after_item_changed},
        // A deleted line no longer counts in the total.
        {dw_1, "ue_after_delete_row",
         [this](const rt::EventArgs &) {
             uf_refresh_total();
             return 0L;
         }},
        {dw_1, "ue_validate", &Form::dw_1_ue_validate},
        {dw_2, "ue_key_down", &Form::dw_2_ue_key_down},
        {dw_1, "ue_key_down", &Form::dw_1_ue_key_down},
        {dw_3, "ue_key_down", &Form::dw_3_ue_key_down},
    });
}

long w_misc_payables_entry::closequery()
{
    // Takes in the value still being typed, so that payLinesChanged sees it. Without a changed pay
    // line the base class decides about the header and account lines alone.
    dw_3->AcceptText();
    if (!payLinesChanged())
        return a_w_header_detail::closequery();
    dw_1->AcceptText();
    dw_2->AcceptText();
    switch (window::askSaveChanges(*this, 3)) {
    // 0 lets the sheet close and 1 keeps it open. Yes closes only if the save succeeds, and a
    // result below 1 from uf_update_all counts as failed; No closes without saving; any other
    // answer is a cancel.
    case 1: return window::savedForClose([this] { return dw_1->uf_update_all() >= 1; }, {dw_1, dw_2, dw_3}) ? 0 : 1;
    case 2: return 0;
    default: return 1;
    }
}

long w_misc_payables_entry::resize(long, long, long)
{
    return 0;
}

long w_misc_payables_entry::ue_open()
{
    a_w_header_detail::ue_open();
    uf_link_document({dw_3});
    rt::triggerEvent(this, "ue_new_form");
    return 0;
}

long w_misc_payables_entry::ue_new_form()
{
    a_w_header_detail::ue_new_form();
    // The payables a posting left belong to posting, which empties them when it fails: a new
    // document keeps them. The caret goes to the header once the first account line is in.
    const int header = uf_new_document({.formCode = formCode(),
                                        .alsoReset = {dw_3},
                                        .resetsPostingControls = false,
                                        .firstLine = FirstLine::Posted,
                                        .caret = NewCaret::AfterLine});
    // Below 1 no document was started, as when another user holds the form code. There is then no
    // header row whose number the pay line could copy, so the method stops after switching the
    // commands off.
    const bool started = header >= 1;
    uf_enable_menu_item(u"Insert Explanation"_s, started);
    uf_enable_menu_item(u"Delete Explanation"_s, started);
    if (!started)
        return 0;
    // The first pay line stays a changed row: it is saved with the document as it is.
    const int payLine = dw_3->InsertRow(0);
    dw_3->SetItem(payLine, u"s_tran_no"_s, dw_2->GetItemString(header, u"s_tran_no"_s));
    return 0;
}

long w_misc_payables_entry::ue_insert()
{
    if (!payables::editable(*dw_2))
        return 0;
    const int row = dw_1->InsertRow(0);
    if (row < 1)
        return 0;
    // Setting the number marks the line as changed, so it has to come before the status is put
    // back below.
    dw_1->SetItem(row, u"s_tran_no"_s, dw_2->GetItemString(dw_2->GetRow(), u"s_tran_no"_s));
    // A line nobody types into is never saved.
    dw_1->store().setItemStatus(row, 0, rt::Buffer::Primary, rt::RowStatus::NotModified);
    dw_1->SetFocus();
    dw_1->SetRow(row);
    dw_1->ScrollToRow(row);
    dw_1->SetFocus();
    dw_1->SetColumn(u"s_account_code"_s);
    uf_refresh_total();
    return 0;
}

long w_misc_payables_entry::ue_retrieve(const QString &a_s_value)
{
    a_w_header_detail::ue_retrieve(a_s_value);
    if (a_s_value.isNull() || a_s_value.trimmed().isEmpty())
        return 0;
    // The header is read first: when nothing is stored under the number, the method returns before
    // touching the lines, the form's state or the menu.
    if (dw_2->Retrieve({rt::Value(a_s_value)}) < 1)
        return 0;
    dw_1->Retrieve({rt::Value(a_s_value)});
    dw_3->Retrieve({rt::Value(a_s_value)});
    uf_set_state_from_status();
    const rt::Value status = dw_2->GetItemString(dw_2->GetRow(), u"c_status"_s);
    // A null status counts as open, and trailing blanks are ignored, so "CL " is closed just as
    // "CL" is.
    const bool open = status.isNull() || status.toString().trimmed() != u"CL";
    uf_enable_menu_item(u"Insert Explanation"_s, open);
    uf_enable_menu_item(u"Delete Explanation"_s, open);
    return 0;
}

long w_misc_payables_entry::ue_browse()
{
    const QString chosen = payables::browse(*this, u"dw_browse_misc_payables"_s, u"s_tran_no"_s);
    if (!chosen.isEmpty())
        rt::triggerEvent(this, "ue_retrieve", chosen);
    return 0;
}

// Hides the three controls while their columns are rewritten and shows them again at the end.
// Column properties change here, never data, so switching leaves the row statuses alone.
void w_misc_payables_entry::uf_enable_form(bool a_b_value)
{
    // The runtime keeps protect as a number: 0 editable, 1 protected.
    const QString protect = a_b_value ? u"0"_s : u"1"_s;
    const QString color = a_b_value ? u"16777215"_s : gs_back_color;
    const QString displayOnly = a_b_value ? u"no"_s : u"yes"_s;

    for (uo_dw *control : {static_cast<uo_dw *>(dw_1), dw_3, static_cast<uo_dw *>(dw_2)})
        control->setVisible(false);
    // Joins one column's settings into a single Modify, each part ending in a blank that separates
    // it from the next. Locking s_misc_ap_code with a gs_back_color of 14408667 gives:
    // s_misc_ap_code.protect='1' s_misc_ap_code.edit.displayonly=yes
    // s_misc_ap_code.background.color='14408667'.
    const auto write = [&](uo_dw &control, const QString &column, bool writeProtect, bool writeDisplayOnly) {
        QString change;
        if (writeProtect)
            change += u"%1.protect='%2' "_s.arg(column, protect);
        if (writeDisplayOnly)
            change += u"%1.edit.displayonly=%2 "_s.arg(column, displayOnly);
        change += u"%1.background.color='%2'"_s.arg(column, color);
        control.Modify(change);
    };
    write(*dw_2, u"dt_date"_s, true, false);
    write(*dw_2, u"s_misc_ap_code"_s, true, true);
    write(*dw_2, u"s_terms"_s, true, false);
    write(*dw_2, u"s_ref_form_no"_s, true, false);
    write(*dw_2, u"dt_due_date"_s, true, false);
    // This display-only flag is also what payables::editable tests; without it a locked document
    // would still accept new account lines.
    write(*dw_2, u"s_remarks"_s, true, true);
    write(*dw_2, u"s_prepared_by"_s, true, false);
    write(*dw_2, u"s_approved_by"_s, true, false);
    // The account code keeps its definition's protect: display-only is what locks it.
    write(*dw_1, u"s_account_code"_s, false, true);
    write(*dw_1, u"d_amount"_s, true, false);
    for (const QString &column :
         {u"c_pay_type"_s, u"s_bank_code"_s, u"s_bank_name"_s, u"s_check_no"_s, u"dt_check_date"_s, u"d_amount"_s})
        write(*dw_3, column, true, false);
    for (uo_dw *control : {static_cast<uo_dw *>(dw_1), dw_3, static_cast<uo_dw *>(dw_2)})
        control->setVisible(true);
}

bool w_misc_payables_entry::payLinesChanged() const
{
    const rt::DataStore &lines = dw_3->store();
    if (lines.deletedCount() > 0)
        return true;
    for (int row = 1; row <= lines.rowCount(); ++row) {
        const auto status = lines.getItemStatus(row, 0);
        // New means inserted and never set, so such a line holds nothing to lose.
        if (!status || *status == rt::RowStatus::NotModified || *status == rt::RowStatus::New)
            continue;
        // A line read from the database counts on its row status alone; the column check below is
        // for new lines.
        if (*status == rt::RowStatus::DataModified)
            return true;
        // A new line counts once something besides its document number was set.
        for (int column = 1; column <= lines.columnCount(); ++column) {
            // Store columns count from 1 and the definition's list from 0. A fresh document's
            // first pay line has only s_tran_no set and ends up unchanged; typing 40 into d_amount
            // makes it count.
            if (lines.definition().columns[size_t(column - 1)].name == u"s_tran_no")
                continue;
            if (lines.getItemStatus(row, column) == rt::RowStatus::DataModified)
                return true;
        }
    }
    return false;
}

bool w_misc_payables_entry::hasUnsavedChanges() const
{
    const auto changed = [](const uo_dw &control) {
        return control.store().modifiedCount() > 0 || control.store().deletedCount() > 0;
    };
    const int header = dw_2->GetRow();
    const auto status = dw_2->store().getItemStatus(header, 0);
    const bool stored = status && (*status == rt::RowStatus::NotModified || *status == rt::RowStatus::DataModified);
    // A header not yet in the database counts as unsaved even when nobody typed into it. The pay
    // lines go through payLinesChanged because modifiedCount would also count the first line that
    // carries only its number.
    return !stored || changed(*dw_2) || changed(*dw_1) || payLinesChanged();
}
