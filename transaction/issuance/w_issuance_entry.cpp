#include "transaction/issuance/w_issuance_entry.h"

#include "core/events.h"
#include "posting/ledger_controls.h"
#include "posting/master_updaters.h"
#include "posting/uo_check_inv_qty.h"
#include "posting/uo_update_remaining_inv.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "services/str_pass_rpt.h"
#include "transaction/issuance/issuance_support.h"
#include "ui/class_registry.h"
#include "ui/help_viewer.h"
#include "ui/picture.h"
#include "ui/shape_controls.h"
#include "ui/window_open.h"
#include "utility/uo_easy_bar.h"
#include "utility/w_print_preview.h"
#include "window/header_detail/entry_support.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_issuance_entry)

w_issuance_entry::w_issuance_entry()
{
    setTitle(u"Issuance"_s);
    Resize(3255, 1556);

    dw_2->setDataObject(u"dw_issuance_hdr"_s);
    dw_2->place(9, 136, 2935, 496);

    p_2 = new rt::Picture(u"p_2"_s, this);
    p_2->place(23, 648, 2286, 116);
    p_2->setPictureName(u"bar-details.gif"_s);
    p_2->setFocusPolicy(Qt::NoFocus);

    gb_1->place(46, 712, 3141, 604);
    dw_1->setDataObject(u"dw_issuance_dtl"_s);
    dw_1->place(87, 756, 3058, 528);

    // Posting controls: never shown, written only by the linked save.
    dw_check_inv = new posting::uo_check_inv_qty(u"dw_check_inv"_s, this);
    dw_update_remaining_inv = new posting::uo_update_remaining_inv(u"dw_update_remaining_inv"_s, this);
    dw_inv = new posting::uo_inventory(u"dw_inv"_s, this);
    dw_item_master_update = new posting::uo_item_master_update(u"dw_item_master_update"_s, this);
    dw_customer_update = new posting::uo_customer_update(u"dw_customer_update"_s, this);

    uo_1 = new uo_easy_bar(u"uo_1"_s, this);
    uo_1->place(2700, 16, 452, 88);
    uo_1->uf_save_only();

    uf_set_posting_controls(
        {dw_inv, dw_update_remaining_inv, dw_customer_update, dw_item_master_update, {dw_check_inv, PostingUse::Read}});
    using Form = w_issuance_entry;
    uf_set_control_scripts<Form>({
        {dw_2, "itemchanged", &Form::dw_2_itemchanged},
        {dw_1, "itemchanged", &Form::dw_1_itemchanged},
        {dw_1, "ue_after_item_changed", &Form::dw_1_ue_after_item_changed},
        {dw_2, "ue_key_down", &Form::dw_2_ue_key_down},
        {dw_1, "ue_key_down", &Form::dw_1_ue_key_down},
        {dw_2, "losefocus", &Form::dw_2_losefocus},
        {dw_1, "ue_validate", &Form::dw_1_ue_validate},
    });
}

long w_issuance_entry::open()
{
    a_w_header_detail::open();
    dw_2->SetFocus();
    return 0;
}

// Replaces the window base's placement: the sheet stays where the frame opened it.
long w_issuance_entry::ue_open()
{
    // The link order is the save order: header, stock rows, layers, balance, stock on hand,
    // and the lines last.
    uf_link_document();
    rt::triggerEvent(this, "ue_new_form");
    if (gs_user_level == u"basic")
        rt::triggerEvent(this, "ue_change_to_basic_mode");
    return 0;
}

long w_issuance_entry::ue_new_form()
{
    // The caret goes to the header's date; the first line, added once this event is over,
    // then takes it to its item code.
    uf_new_document({.formCode = formCode(),
                     .atDefaultLocation = true,
                     .firstLine = FirstLine::Posted,
                     .caretColumn = u"dt_date"_s,
                     .caret = NewCaret::Now});
    return 0;
}

long w_issuance_entry::ue_insert()
{
    // A line belongs to a document: none while the form is read-only or shows no header.
    const int header = dw_2->GetRow();
    if (!i_b_enabled || header < 1)
        return 0;
    const int row = dw_1->InsertRow(0);
    if (row < 1)
        return 0;
    dw_1->SetItem(row, u"s_tran_no"_s, dw_2->GetItemString(header, u"s_tran_no"_s));
    // A line nobody types into is never saved.
    dw_1->store().setItemStatus(row, 0, rt::Buffer::Primary, rt::RowStatus::NotModified);
    dw_1->SetFocus();
    dw_1->SetRow(row);
    dw_1->ScrollToRow(row);
    dw_1->SetFocus();
    dw_1->SetColumn(u"s_item_code"_s);
    return 0;
}

long w_issuance_entry::ue_retrieve(const QString &a_s_value)
{
    if (a_s_value.isNull() || a_s_value.trimmed().isEmpty())
        return 0;
    if (dw_2->Retrieve({rt::Value(a_s_value)}) < 1)
        return 0;
    dw_1->Retrieve({rt::Value(a_s_value)});
    // Whatever an earlier posting left in the posting controls belongs to no document shown.
    uf_reset_posting_controls();
    uf_set_state_from_status();
    // An open document's receipt can be previewed too.
    if (i_b_enabled)
        uf_enable_menu_item(u"Print"_s, true);
    return 0;
}

long w_issuance_entry::ue_browse()
{
    const QString chosen = issuance::browse(*this, u"dw_browse_issuance"_s, u"s_tran_no"_s);
    if (!chosen.isEmpty())
        rt::triggerEvent(this, "ue_retrieve", chosen);
    return 0;
}

long w_issuance_entry::ue_print()
{
    str_pass_rpt parm;
    parm.s_param1 = window::itemText(*dw_2, dw_2->GetRow(), u"s_tran_no"_s);
    parm.s_dw = u"r_issuance_entry"_s;
    w_print_preview::uf_show(parm, this);
    return 0;
}

long w_issuance_entry::ue_help()
{
    rt::ShowHelp(u"manual/help.hlp"_s, rt::HelpCommand::Keyword, u"Issuance"_s);
    return 0;
}
