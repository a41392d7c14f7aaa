#include "transaction/deliveries/w_supplier_delivery.h"

#include "core/events.h"
#include "gridex/control/uo_dw.h"
#include "posting/ledger_controls.h"
#include "posting/master_updaters.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "transaction/deliveries/delivery_support.h"
#include "transaction/deliveries/order_pick.h"
#include "ui/class_registry.h"
#include "ui/picture.h"
#include "ui/shape_controls.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_supplier_delivery)

w_supplier_delivery::w_supplier_delivery()
{
    setTitle(u"Supplier Delivery"_s);
    Resize(3378, 1572);

    // The order's lines the pick reads; never shown, never saved.
    dw_3 = new uo_dw(u"dw_3"_s, this);
    dw_3->setDataObject(u"dw_supplier_po_dtl"_s);
    dw_3->hide();

    p_1 = new rt::Picture(u"p_1"_s, this);
    p_1->place(0, 0, 3365, 60);
    p_1->setPictureName(u"bar.gif"_s);
    dw_2->setDataObject(u"dw_supplier_delivery_hdr"_s);
    dw_2->place(0, 64, 3291, 584);

    // The band above the lines, and the lines with their group box below it.
    p_2 = new rt::Picture(u"p_2"_s, this);
    p_2->place(0, 652, 2286, 120);
    p_2->setPictureName(u"bar-details.gif"_s);
    // Wide enough for every line column beside the scroll bar of many lines.
    gb_1->place(27, 712, 3300, 648);
    dw_1->setDataObject(u"dw_supplier_delivery_dtl"_s);
    dw_1->place(55, 768, 3250, 552);

    // Posting controls: never shown, written only by the linked save.
    dw_inv = new posting::uo_inventory(u"dw_inv"_s, this);
    dw_accounts_payable = new uo_dw(u"dw_accounts_payable"_s, this);
    dw_accounts_payable->setDataObject(u"dw_accounts_payable"_s);
    dw_accounts_payable->hide();
    dw_sup_update = new posting::uo_supplier_update(u"dw_sup_update"_s, this);
    dw_sup_update->hide();

    uf_set_posting_controls({dw_inv, dw_accounts_payable});
    using Form = w_supplier_delivery;
    uf_set_control_scripts<Form>({
        // A typed order number is taken as a picked one, or refused.
        {dw_2, "itemchanged",
         [this](const rt::EventArgs &a) {
             return deliveries::headerItemChanged(*dw_2, *dw_1, *dw_3, long(a.value(0).toLongLong()),
                                                  a.value(1).toString(), a.value(2).toString(), orderLabel());
         }},
        {dw_1, "itemchanged", &Form::dw_1_itemchanged},
        {dw_1, "ue_after_item_changed", &Form::dw_1_ue_after_item_changed},
        {dw_1, "ue_validate", &Form::dw_1_ue_validate},
        {dw_2, "ue_key_down", &Form::dw_2_ue_key_down},
        {dw_1, "ue_key_down", &Form::dw_1_ue_key_down},
    });
}

long w_supplier_delivery::ue_open()
{
    // The order of the links is the order of writing at every save; the lines go last.
    uf_link_document();

    rt::triggerEvent(this, "ue_new_form");
    if (gs_user_level == u"basic")
        rt::triggerEvent(this, "ue_change_to_basic_mode");
    return 0;
}

long w_supplier_delivery::ue_new_form()
{
    // The first line is appended once the form is open, as a row, not by the Insert Row
    // command, which would take the caret to the lines: a new delivery starts on its order.
    uf_new_document({.formCode = formCode(),
                     .firstLine = FirstLine::Appended,
                     .caretColumn = u"s_ref_po_no"_s,
                     .caret = NewCaret::Now});
    return 0;
}

long w_supplier_delivery::ue_retrieve(const QString &a_s_value)
{
    a_w_header_detail::ue_retrieve(a_s_value);
    if (!a_s_value.trimmed().isEmpty()) {
        uf_reset_posting_controls();
        if (dw_2->Retrieve({rt::Value(a_s_value)}) >= 1) {
            dw_1->Retrieve({rt::Value(a_s_value)});
            uf_set_state_from_status();
        }
    }
    dw_2->SetColumn(u"s_supplier_code"_s);
    return 0;
}

void w_supplier_delivery::uf_enable_form(bool a_b_value)
{
    deliveries::enableEntryColumns(*dw_2, *dw_1, a_b_value, deliveries::ItemEntry::Locked);
}
