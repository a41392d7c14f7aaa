// The purchase order form's own key maps of its header and lines, in place of the data window
// control's. Header: F1 opens the supplier pick list from the supplier code and the list of
// orders from any other column, F3 starts a new order, F2 saves and F5 posts an open order;
// every other key is the control's own. Lines: F1 opens the item pick list from the item code
// and the list of orders elsewhere, Enter and Shift+Enter move to the next and previous field,
// F2 saves and F3 starts a new order while the order is open, and Tab out of the last field of
// the last line adds a line. In both, Esc closes the sheet, as it does on every sheet.
#include "transaction/purchase_orders/supplier_po_support.h"
#include "transaction/purchase_orders/w_supplier_po.h"

#include "core/events.h"
#include "core/key_codes.h"
#include "window/header_detail/entry_support.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

namespace {

constexpr long kF2 = rt::key::F1 + 1;
constexpr long kF3 = rt::key::F1 + 2;
constexpr long kF5 = rt::key::F1 + 4;

bool isColumn(const QString &name, const QString &expected)
{
    return name.compare(expected, Qt::CaseInsensitive) == 0;
}

} // namespace

long w_supplier_po::dw_2_ue_key_down(long key, long)
{
    const bool open = window::trimmedText(*dw_2, dw_2->GetRow(), u"c_status"_s) == u"OP";
    const QString column = dw_2->GetColumnName();
    switch (key) {
    case rt::key::F1:
        if (isColumn(column, u"s_supplier_code"_s))
            rt::triggerEvent(this, "ue_button_clicked", u"p_search_s_supplier_code"_s);
        else
            rt::postEvent(this, "ue_browse");
        break;
    case kF2:
        if (open)
            rt::postEvent(this, "ue_update");
        break;
    case kF3: rt::postEvent(this, "ue_new_form"); break;
    case kF5:
        if (open)
            rt::postEvent(this, "ue_post_form");
        break;
    case rt::key::Escape: rt::postEvent(this, "ue_system_close"); break;
    default: break;
    }
    return 0;
}

long w_supplier_po::dw_1_ue_key_down(long key, long keyflags)
{
    const QString column = dw_1->GetColumnName();
    const bool open = window::trimmedText(*dw_2, dw_2->GetRow(), u"c_status"_s) == u"OP";
    // The item pick list fills the line the cursor is on.
    dw_1->i_l_clicked_row = dw_1->GetRow();
    switch (key) {
    case rt::key::F1:
        if (isColumn(column, u"s_item_code"_s))
            rt::triggerEvent(this, "ue_button_clicked", u"p_search_s_item_code"_s);
        else
            rt::postEvent(this, "ue_browse");
        return 0;
    case rt::key::Enter:
        rt::postEvent(dw_1, keyflags == rt::keyflag::Shift ? "ue_send_shift_tab" : "ue_send_tab");
        return 1;
    case kF2:
        if (open)
            rt::postEvent(this, "ue_update");
        return 0;
    case kF3:
        if (open)
            rt::postEvent(this, "ue_new_form");
        return 0;
    case rt::key::Tab: return dw_1->uf_tab_key(keyflags);
    case rt::key::Escape: rt::postEvent(this, "ue_system_close"); return 0;
    default: return 0;
    }
}
