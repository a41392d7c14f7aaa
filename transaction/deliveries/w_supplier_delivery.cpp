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

    installControlScripts();
}

void w_supplier_delivery::installControlScripts()
{
    // A typed order number is taken as a picked one, or refused.
    rt::setScript(dw_2, "itemchanged", [this](const rt::EventArgs &a) {
        return deliveries::headerItemChanged(*dw_2, *dw_1, *dw_3, long(a.value(0).toLongLong()), a.value(1).toString(),
                                             a.value(2).toString(), orderLabel());
    });
    rt::setScript(dw_1, "itemchanged", [this](const rt::EventArgs &a) {
        return dw_1_itemchanged(long(a.value(0).toLongLong()), a.value(1).toString(), a.value(2).toString());
    });
    rt::setScript(dw_1, "ue_after_item_changed",
                  [this](const rt::EventArgs &) { return dw_1_ue_after_item_changed(); });
    rt::setScript(dw_1, "ue_validate", [this](const rt::EventArgs &) { return long(dw_1_ue_validate()); });
    const auto number = [](const rt::EventArgs &a, int i) { return long(a.value(i).toLongLong()); };
    rt::setScript(dw_2, "ue_key_down",
                  [=, this](const rt::EventArgs &a) { return dw_2_ue_key_down(number(a, 0), number(a, 1)); });
    rt::setScript(dw_1, "ue_key_down",
                  [=, this](const rt::EventArgs &a) { return dw_1_ue_key_down(number(a, 0), number(a, 1)); });
}

long w_supplier_delivery::ue_open()
{
    // The order of the links is the order of writing at every save; the lines go last.
    dw_1->uf_link_to(*dw_2);
    dw_1->uf_link_to(*dw_inv);
    dw_1->uf_link_to(*dw_accounts_payable);

    rt::triggerEvent(this, "ue_new_form");
    if (gs_user_level == u"basic")
        rt::triggerEvent(this, "ue_change_to_basic_mode");
    return 0;
}

long w_supplier_delivery::ue_new_form()
{
    // Another user holds the numbering lock: the form keeps what it shows, read-only.
    if (uf_locked_by_other(formCode()))
        return 0;

    dw_1->Reset();
    dw_2->Reset();
    // Rows a failed posting left behind never travel with another delivery.
    resetPostingControls();
    deliveries::insertNewHeader(*dw_2, formCode());

    // The first line comes once the form is open. It is appended as a row, not by the Insert
    // Row command, which takes the caret to the lines: a new delivery starts on its order number.
    rt::postCall(dw_1, [lines = dw_1] { lines->InsertRow(0); });
    // The columns open before the caret is placed: a column still protected from the
    // posted document shown before would refuse it.
    uf_set_document_state(DocumentState::NewForm);
    dw_2->SetFocus();
    dw_2->SetColumn(u"s_ref_po_no"_s);
    return 0;
}

long w_supplier_delivery::ue_retrieve(const QString &a_s_value)
{
    a_w_header_detail::ue_retrieve(a_s_value);
    if (!a_s_value.trimmed().isEmpty()) {
        resetPostingControls();
        if (dw_2->Retrieve({rt::Value(a_s_value)}) >= 1) {
            dw_1->Retrieve({rt::Value(a_s_value)});
            uf_set_state_from_status();
        }
    }
    dw_2->SetColumn(u"s_supplier_code"_s);
    return 0;
}

void w_supplier_delivery::resetPostingControls()
{
    dw_inv->Reset();
    dw_accounts_payable->Reset();
}

void w_supplier_delivery::uf_enable_form(bool a_b_value)
{
    deliveries::enableEntryColumns(*dw_2, *dw_1, a_b_value, deliveries::ItemEntry::Locked);
}
