#include "transaction/purchase_orders/w_supplier_po.h"

#include "core/events.h"
#include "posting/ledger_controls.h"
#include "posting/master_updaters.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "services/str_pass_rpt.h"
#include "transaction/purchase_orders/supplier_po_support.h"
#include "ui/class_registry.h"
#include "ui/picture.h"
#include "ui/shape_controls.h"
#include "ui/window_open.h"
#include "utility/w_print_preview.h"
#include "window/header_detail/entry_support.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_supplier_po)

w_supplier_po::w_supplier_po()
{
    setTitle(u"Supplier P.O."_s);
    Resize(3360, 1688);

    dw_2->setDataObject(u"dw_supplier_po_hdr"_s);
    dw_2->place(14, 72, 3278, 608);
    dw_1->setDataObject(u"dw_supplier_po_dtl"_s);
    dw_1->place(59, 800, 3195, 648);
    gb_1->place(32, 740, 3250, 732);

    p_1 = new rt::Picture(u"p_1"_s, this);
    p_1->place(14, 4, 3291, 60);
    p_1->setPictureName(u"bar.gif"_s);
    p_1->setFocusPolicy(Qt::NoFocus);
    p_1->raise();
    p_2 = new rt::Picture(u"p_2"_s, this);
    p_2->place(32, 676, 2286, 120);
    p_2->setOriginalSize(true);
    p_2->setPictureName(u"bar-details.gif"_s);
    p_2->setFocusPolicy(Qt::NoFocus);

    // Posting controls: never shown, written only by the linked save.
    dw_accounts_payable = new posting::uo_accounts_payable(u"dw_accounts_payable"_s, this);
    dw_supplier_update = new posting::uo_supplier_update(u"dw_supplier_update"_s, this);

    uf_set_posting_controls({dw_accounts_payable, dw_supplier_update});
    using Form = w_supplier_po;
    uf_set_control_scripts<Form>({
        {dw_2, "itemchanged", &Form::dw_2_itemchanged},
        {dw_1, "itemchanged", &Form::dw_1_itemchanged},
        {dw_1, "ue_after_item_changed", &Form::dw_1_ue_after_item_changed},
        {dw_2, "ue_key_down", &Form::dw_2_ue_key_down},
        {dw_1, "ue_key_down", &Form::dw_1_ue_key_down},
        {dw_1, "ue_validate", &Form::dw_1_ue_validate},
    });
}

long w_supplier_po::ue_open()
{
    a_w_header_detail::ue_open();
    uf_link_document();
    rt::triggerEvent(this, "ue_new_form");
    if (gs_user_level == u"basic")
        rt::triggerEvent(this, "ue_change_to_basic_mode");
    return 0;
}

long w_supplier_po::ue_new_form()
{
    a_w_header_detail::ue_new_form();
    // The caret goes to the supplier, and back there once the first line, added when this
    // event is over, has taken it to the lines.
    uf_new_document({.formCode = formCode(),
                     .firstLine = FirstLine::Posted,
                     .caretColumn = u"s_supplier_code"_s,
                     .caret = NewCaret::NowAndAfterLine});
    return 0;
}

long w_supplier_po::ue_insert()
{
    // A read-only or locked order gets no line from any source.
    if (!uf_is_editable())
        return 0;
    const int row = dw_1->InsertRow(0);
    if (row < 1)
        return 0;
    dw_1->SetItem(row, u"s_tran_no"_s, dw_2->GetItemString(dw_2->GetRow(), u"s_tran_no"_s));
    // A line nobody types into is never saved.
    dw_1->store().setItemStatus(row, 0, rt::Buffer::Primary, rt::RowStatus::NotModified);
    dw_1->SetFocus();
    dw_1->SetRow(row);
    dw_1->ScrollToRow(row);
    dw_1->SetColumn(u"s_item_code"_s);
    return 0;
}

long w_supplier_po::ue_delete_row()
{
    // The lines of a posted order, or of an order another user has locked, stay as they are.
    if (!uf_is_editable())
        return 0;
    a_w_header_detail::ue_delete_row();
    // The total shown never counts a line that is gone.
    refreshTotal(false);
    return 0;
}

long w_supplier_po::ue_browse()
{
    a_w_header_detail::ue_browse();
    const QString chosen = purchase_orders::browse(*this, u"dw_browse_supplier_po"_s, u"s_tran_no"_s);
    if (!chosen.trimmed().isEmpty())
        rt::triggerEvent(this, "ue_retrieve", chosen);
    return 0;
}

long w_supplier_po::ue_retrieve(const QString &a_s_value)
{
    a_w_header_detail::ue_retrieve(a_s_value);
    if (!a_s_value.trimmed().isEmpty()) {
        // Rows a failed posting left behind never travel with another order.
        uf_reset_posting_controls();
        if (dw_2->Retrieve({rt::Value(a_s_value)}) >= 1) {
            dw_1->Retrieve({rt::Value(a_s_value)});
            uf_set_state_from_status();
        }
    }
    dw_2->SetColumn(u"s_supplier_code"_s);
    return 0;
}

long w_supplier_po::ue_print()
{
    a_w_header_detail::ue_print();
    str_pass_rpt parm;
    parm.s_param1 = window::trimmedText(*dw_2, dw_2->GetRow(), u"s_tran_no"_s);
    parm.s_dw = u"r_supplier_po"_s;
    w_print_preview::uf_show(parm, this);
    return 0;
}

bool w_supplier_po::uf_is_editable() const
{
    return dw_2->Describe(u"s_supplier_code.edit.displayonly"_s) == u"no";
}
