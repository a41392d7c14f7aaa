// The issuance form's own key maps of its header and lines. They replace the data window
// control's and the header/detail ancestor's maps, so every form command is reached while the
// user types: F1 looks up the customer or item from their code columns and opens the list of
// issuances elsewhere, F3 starts a new document, Enter and Shift+Enter move to the next and
// previous field (Enter or Tab past the last input of the last line adds a line), F2
// saves and F5 posts an open document, F12 previews the receipt, and Esc closes the sheet as it
// does on every sheet.
#include "transaction/issuance/issuance_support.h"
#include "transaction/issuance/w_issuance_entry.h"

#include "core/events.h"
#include "core/key_codes.h"
#include "window/header_detail/entry_support.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

namespace {

constexpr long kF2 = rt::key::F1 + 1;
constexpr long kF3 = rt::key::F1 + 2;
constexpr long kF5 = rt::key::F1 + 4;

bool isColumn(const QString &column, const char16_t *name)
{
    return column.compare(QString::fromUtf16(name), Qt::CaseInsensitive) == 0;
}

// The rows both maps share, after F1. `control` is the control the key was pressed in; -1 when
// no row of the map matched.
long sharedKeys(w_issuance_entry &form, uo_dw &control, long key, long keyflags, bool open)
{
    switch (key) {
    case kF3: rt::postEvent(&form, "ue_new_form"); return 0;
    case rt::key::Enter:
        rt::postEvent(&control, keyflags == rt::keyflag::Shift ? "ue_send_shift_tab" : "ue_send_tab");
        return 1;
    case kF2:
        if (open) {
            rt::postEvent(&form, "ue_update");
            // The line just changed gets its amount, and the header its total, before the save.
            rt::triggerEvent(&control, "ue_after_item_changed");
        }
        return 0;
    case kF5:
        if (open)
            rt::postEvent(&form, "ue_post_form");
        return 0;
    case rt::key::F12: rt::postEvent(&form, "ue_print"); return 0;
    case rt::key::Escape: rt::postEvent(&form, "ue_system_close"); return 0;
    default: return -1;
    }
}

} // namespace

long w_issuance_entry::dw_2_ue_key_down(long key, long keyflags)
{
    const bool open = window::trimmedText(*dw_2, dw_2->GetRow(), u"c_status"_s) == u"OP";
    const QString column = dw_2->GetColumnName();
    dw_2->i_l_clicked_row = dw_2->GetRow();
    if (key == rt::key::F1) {
        if (isColumn(column, u"s_customer_code"))
            rt::triggerEvent(this, "ue_button_clicked", u"p_search_s_customer_code"_s);
        else
            rt::postEvent(this, "ue_browse");
        return 0;
    }
    const long handled = sharedKeys(*this, *dw_2, key, keyflags, open);
    if (handled >= 0)
        return handled;
    // The header's new-line check does nothing, as the header never gains a row.
    if (key == rt::key::Tab)
        return dw_2->uf_tab_key(keyflags);
    return 0;
}

long w_issuance_entry::dw_1_ue_key_down(long key, long keyflags)
{
    const bool open = window::trimmedText(*dw_2, dw_2->GetRow(), u"c_status"_s) == u"OP";
    const QString column = dw_1->GetColumnName();
    dw_1->i_l_clicked_row = dw_1->GetRow();
    if (key == rt::key::F1) {
        if (isColumn(column, u"s_item_code"))
            rt::triggerEvent(this, "ue_button_clicked", u"p_search_s_item_code"_s);
        else
            rt::postEvent(this, "ue_browse");
        return 0;
    }
    const long handled = sharedKeys(*this, *dw_1, key, keyflags, open);
    // Tab in the lines is the control's: past the last line's last input it adds a line.
    return handled >= 0 ? handled : 0;
}
