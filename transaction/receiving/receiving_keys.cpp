// The receiving form's own key maps of its header and lines. They replace the data window
// control's and the header/detail ancestor's maps: F1 opens the supplier or item pick list
// from those columns (and, in the header, the list of documents from any other column), F2
// saves, F3 starts a new document, F5 posts and F12 prints from the header, Enter and
// Shift+Enter move to the next and previous field, and Tab or Enter out of the last field of
// the last line adds a line (the control's new-line rule). Esc closes the sheet, as it does on
// every sheet.
#include "transaction/receiving/receiving_support.h"
#include "transaction/receiving/w_receiving_entry.h"

#include "core/events.h"
#include "core/key_codes.h"
#include "window/header_detail/entry_support.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

namespace {

constexpr long kF2 = rt::key::F1 + 1;
constexpr long kF3 = rt::key::F1 + 2;
constexpr long kF5 = rt::key::F1 + 4;

const char *fieldMove(long keyflags)
{
    return keyflags == rt::keyflag::Shift ? "ue_send_shift_tab" : "ue_send_tab";
}

} // namespace

long w_receiving_entry::dw_2_ue_key_down(long key, long keyflags)
{
    const QString column = dw_2->GetColumnName();
    dw_2->i_l_clicked_row = dw_2->GetRow();
    switch (key) {
    case rt::key::F1:
        if (column.compare(u"s_supplier_code"_s, Qt::CaseInsensitive) == 0)
            rt::triggerEvent(this, "ue_button_clicked", u"p_search_s_supplier_code"_s);
        else
            rt::postEvent(this, "ue_browse");
        return 0;
    case rt::key::Enter: rt::postEvent(dw_2, fieldMove(keyflags)); return 1;
    case kF2: rt::postEvent(this, "ue_update"); return 0;
    case kF3: rt::postEvent(this, "ue_new_form"); return 0;
    case kF5: rt::postEvent(this, "ue_post_form"); return 0;
    case rt::key::F12: rt::postEvent(this, "ue_print"); return 0;
    case rt::key::Escape: rt::postEvent(this, "ue_system_close"); return 0;
    default: return 0;
    }
}

long w_receiving_entry::dw_1_ue_key_down(long key, long keyflags)
{
    dw_1->i_l_clicked_row = dw_1->GetRow();
    const QString column = dw_1->GetColumnName();
    const QString status = window::trimmedText(*dw_2, dw_2->GetRow(), u"c_status"_s);
    switch (key) {
    case rt::key::F1:
        if (column.compare(u"s_item_code"_s, Qt::CaseInsensitive) == 0)
            rt::triggerEvent(this, "ue_button_clicked", u"p_search_s_item_code"_s);
        return 0;
    case rt::key::Enter: rt::postEvent(dw_1, fieldMove(keyflags)); return 1;
    case kF2:
        if (status == u"OP") {
            rt::postEvent(this, "ue_update");
            // The amount of a quantity or cost just changed is brought up to date before the save.
            rt::triggerEvent(dw_1, "ue_after_item_changed");
        }
        return 0;
    case kF3: rt::postEvent(this, "ue_new_form"); return 0;
    case rt::key::Tab: return dw_1->uf_tab_key(keyflags);
    case rt::key::Escape: rt::postEvent(this, "ue_system_close"); return 0;
    default: return 0;
    }
}
