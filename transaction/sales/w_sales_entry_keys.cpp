// The key maps of the header and the lines. They replace the data window control's and the
// ancestor's maps: every command is posted to the window and runs after the key is handled.
#include "transaction/sales/w_sales_entry.h"

#include "core/events.h"
#include "core/key_codes.h"
#include "dw/data_row.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

namespace {

constexpr long F2 = rt::key::F1 + 1;
constexpr long F3 = rt::key::F1 + 2;
constexpr long F5 = rt::key::F1 + 4;
constexpr long F8 = rt::key::F1 + 7;

// The commands both maps share; the event to post to the window, or nullptr.
const char *windowCommand(long key)
{
    switch (key) {
    case rt::key::F1: return "ue_browse";
    case F2: return "ue_update";
    case F3: return "ue_new_form";
    case F5: return "ue_post_form";
    case F8: return "ue_cash_pay";
    case rt::key::F12: return "ue_print";
    default: return nullptr;
    }
}

// Enter moves to the next field, Shift+Enter to the previous one; the key is consumed.
long sendEnter(QObject *control, long keyflags)
{
    rt::postEvent(control, keyflags == rt::keyflag::Shift ? "ue_send_shift_tab" : "ue_send_tab");
    return 1;
}

} // namespace

long w_sales_entry::dw_2_ue_key_down(long key, long keyflags)
{
    if (key == rt::key::Enter)
        return sendEnter(dw_2, keyflags);
    if (const char *command = windowCommand(key))
        rt::postEvent(this, command);
    else if (key == rt::key::Tab)
        return dw_2->uf_tab_key(keyflags);
    return 0;
}

long w_sales_entry::dw_1_ue_key_down(long key, long keyflags)
{
    i_b_is_arrow_key_pressed = false;
    const QString column = dw_1->GetColumnName();
    if (key == rt::key::Enter)
        return sendEnter(dw_1, keyflags);
    if (const char *command = windowCommand(key)) {
        rt::postEvent(this, command);
        return 0;
    }
    if (key == rt::key::DownArrow || key == rt::key::UpArrow) {
        i_b_is_arrow_key_pressed = true;
        return 0;
    }
    if (key != rt::key::Tab)
        return 0;
    // Tab out of the quantity or amount of the last line adds a line, unless that line is
    // still untouched.
    if (column != u"d_qty" && column != u"d_amount")
        return 0;
    const int rows = dw_1->RowCount();
    const int row = dw_1->GetRow();
    const auto last = dw_1->store().getItemStatus(rows, 0);
    const bool lastUntouched = last && *last == rt::RowStatus::New;
    if (row == rows && !lastUntouched) {
        const int col = dw_1->GetColumn();
        rt::postEvent(this, "ue_insert");
        dw_1->SetColumn(col);
        dw_1->SetRow(row);
    }
    return 0;
}
