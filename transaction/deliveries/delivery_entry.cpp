// The delivery's purchase order pick and the key maps of its header and lines, which take the
// place of the control's. Header: F1 picks an order from the order number and browses the
// deliveries from any other column, F2 saves an open delivery, F3 starts a new one; Enter
// and Shift+Enter move to the next and previous field, as Tab does. Lines: F1 picks an order, Enter and Shift+Enter move to the next and
// previous field, F2 brings the amounts up to date and saves and F5 posts an open delivery,
// F3 starts a new one, and Tab out of the last field of the last line adds a line. In both,
// Esc closes the sheet, as on every sheet; no other key does anything.
#include "transaction/deliveries/order_pick.h"
#include "transaction/deliveries/w_supplier_delivery.h"

#include "core/events.h"
#include "core/key_codes.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

namespace {

constexpr long kF2 = rt::key::F1 + 1;
constexpr long kF3 = rt::key::F1 + 2;
constexpr long kF5 = rt::key::F1 + 4;

bool isOpen(const uo_dw &header)
{
    const rt::Value status = header.GetItemString(header.GetRow(), u"c_status"_s);
    return !status.isNull() && status.toString().trimmed() == u"OP";
}

} // namespace

long w_supplier_delivery::ue_button_clicked(const QString &a_s_button_name)
{
    a_w_header_detail::ue_button_clicked(a_s_button_name);
    if (deliveries::orderPickAllowed(*dw_2))
        deliveries::pickOrder(*this, *dw_2, *dw_1, *dw_3);
    return 0;
}

long w_supplier_delivery::dw_2_ue_key_down(long key, long keyflags)
{
    const bool open = isOpen(*dw_2);
    switch (key) {
    case rt::key::Enter:
        rt::postEvent(dw_2, keyflags == rt::keyflag::Shift ? "ue_send_shift_tab" : "ue_send_tab");
        return 1;
    case rt::key::F1:
        if (dw_2->GetColumnName().compare(u"s_ref_po_no"_s, Qt::CaseInsensitive) == 0)
            rt::triggerEvent(this, "ue_button_clicked", u"p_search_s_ref_po_no"_s);
        else
            rt::postEvent(this, "ue_browse");
        break;
    case kF2:
        if (open)
            rt::postEvent(this, "ue_update");
        break;
    case kF3: rt::postEvent(this, "ue_new_form"); break;
    case rt::key::Escape: rt::postEvent(this, "ue_system_close"); break;
    default: break;
    }
    return 0;
}

long w_supplier_delivery::dw_1_ue_key_down(long key, long keyflags)
{
    // The remembered line is the one the cursor is on.
    dw_1->i_l_clicked_row = dw_1->GetRow();
    const bool open = isOpen(*dw_2);
    switch (key) {
    case rt::key::F1: rt::triggerEvent(this, "ue_button_clicked", u"p_search_s_ref_po_no"_s); return 0;
    case rt::key::Enter:
        rt::postEvent(dw_1, keyflags == rt::keyflag::Shift ? "ue_send_shift_tab" : "ue_send_tab");
        return 1;
    case kF2:
        if (open) {
            rt::postEvent(this, "ue_update");
            rt::triggerEvent(dw_1, "ue_after_item_changed");
        }
        return 0;
    case kF3: rt::postEvent(this, "ue_new_form"); return 0;
    case kF5:
        if (open)
            rt::postEvent(this, "ue_post_form");
        return 0;
    case rt::key::Tab: rt::postEvent(dw_1, "ue_check_new_row"); return 0;
    case rt::key::Escape: rt::postEvent(this, "ue_system_close"); return 0;
    default: return 0;
    }
}
