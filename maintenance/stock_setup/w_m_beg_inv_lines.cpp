// The beginning inventory grid's scripts: a typed item code is looked up (bound, exactly as
// typed), a changed quantity or unit cost recomputes the line's amount, the search picture and
// F1 open the item search, F2 saves, and leaving the last field of the last line that has been
// typed into (by Tab or Enter) adds a new line. The save check drops the lines without an item
// code and refuses an open line without a date or a quantity above zero.
#include "maintenance/stock_setup/w_m_beg_inv.h"

#include "core/events.h"
#include "core/key_codes.h"
#include "dw/unchanged_writes.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "utility/master_rows.h"
#include "window/sheet/sheet_control.h"

using namespace Qt::StringLiterals;

namespace {

constexpr long F2 = rt::key::F1 + 1;

bool is(const QString &dwo, const char16_t *name)
{
    return dwo.compare(QStringView(name), Qt::CaseInsensitive) == 0;
}

} // namespace

void w_m_beg_inv::wireControlScripts()
{
    rt::setScript(dw_1, "itemchanged", [this](const rt::EventArgs &a) -> long {
        return dw_1_itemchanged(a.value(0).toLongLong(), a.value(1).toString(), a.value(2).toString());
    });
    rt::setScript(dw_1, "ue_after_item_changed", [this](const rt::EventArgs &) -> long {
        dw_1_ue_after_item_changed();
        return 0;
    });
    rt::setScript(dw_1, "clicked", [this](const rt::EventArgs &a) -> long {
        return dw_1_clicked(a.value(2).toLongLong(), a.value(3).toString());
    });
    rt::setScript(dw_1, "ue_validate", [this](const rt::EventArgs &) -> long { return dw_1_ue_validate(); });
    rt::setScript(dw_1, "ue_key_down", [this](const rt::EventArgs &a) -> long {
        return dw_1_ue_key_down(a.value(0).toLongLong(), a.value(1).toLongLong());
    });
    rt::setScript(dw_1, "ue_check_new_row", [this](const rt::EventArgs &) -> long {
        dw_1_ue_check_new_row();
        return 0;
    });
}

long w_m_beg_inv::dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data)
{
    dw_1->uo_dw::itemchanged(row, dwo, a_s_data);
    i_b_item_changed = false;
    if (is(dwo, u"s_item_code")) {
        if (a_s_data.isEmpty())
            return dw_1->i_i_ret_item_changed;
        const pick::Item found = pick::findItem(a_s_data);
        if (found.sqlCode == -1) {
            dw_1->i_i_ret_item_changed = 2;
            if (gnv_misc)
                gnv_misc->msgbox(u"SYS0000001"_s);
        } else if (found.sqlCode == 100) {
            dw_1->i_i_ret_item_changed = 2;
            if (gnv_misc)
                gnv_misc->msgbox(u"SYS0000007"_s, 0, u"Item Code"_s);
        } else {
            const int current = dw_1->GetRow();
            dw_1->SetItem(current, u"s_item_code"_s, a_s_data);
            dw_1->SetItem(current, u"s_item_name"_s, found.name);
        }
    } else if (is(dwo, u"d_qty") || is(dwo, u"d_unit_cost")) {
        i_b_item_changed = true;
        i_l_changed_row = row;
    }
    return dw_1->i_i_ret_item_changed;
}

void w_m_beg_inv::dw_1_ue_after_item_changed()
{
    if (i_b_item_changed)
        uf_figure_line(int(i_l_changed_row));
}

void w_m_beg_inv::uf_figure_line(int row)
{
    // A posted line keeps the amount it was posted with.
    if (row < 1 || row > dw_1->RowCount() || dw_1->GetItemString(row, u"c_status"_s).toString() != u"OP")
        return;
    // Written even when it does not differ, so that it follows the quantity and cost; a line
    // whose amount is as stored stays unchanged.
    const rt::UnchangedWrites same;
    dw_1->SetItem(row, u"d_amount"_s, dw_1->GetItemDecimal(row, u"f_amount"_s));
}

long w_m_beg_inv::dw_1_clicked(long row, const QString &dwo)
{
    if (!dwo.contains(u"p_search_"_s))
        return 0;
    dw_1->i_l_clicked_row = row;
    rt::triggerEvent(this, "ue_button_clicked", dwo);
    return 0;
}

int w_m_beg_inv::dw_1_ue_validate()
{
    dw_1->uo_dw::ue_validate();
    dw_1->AcceptText();
    // The amount a changed quantity or cost asks for is set before anything is written.
    uf_figure_rows();
    for (int row = 1; row <= dw_1->RowCount();) {
        const rt::Value item = dw_1->GetItemString(row, u"s_item_code"_s);
        if (item.isNull() || item.toString().trimmed().isEmpty())
            dw_1->DeleteRow(row);
        else
            ++row;
    }
    return checkOpenLines() ? 0 : 1;
}

bool w_m_beg_inv::checkOpenLines()
{
    const auto cursorTo = [this](int row, const QString &column) {
        dw_1->SetFocus();
        dw_1->SetRow(row);
        dw_1->ScrollToRow(row);
        dw_1->SetColumn(column);
    };
    const auto refuse = [&cursorTo](int row, const QString &column, const QString &code, const QString &label) {
        cursorTo(row, column);
        if (gnv_misc)
            gnv_misc->msgbox(code, 0, label);
        return false;
    };
    std::vector<int> open;
    for (int row = 1; row <= dw_1->RowCount(); ++row) {
        const rt::Value status = dw_1->GetItemString(row, u"c_status"_s);
        const rt::Value item = dw_1->GetItemString(row, u"s_item_code"_s);
        if (!status.isNull() && status.toString().trimmed() == u"OP" && !item.isNull()
            && !item.toString().trimmed().isEmpty())
            open.push_back(row);
    }
    // A line's date is its layer's: an undated layer would have no place among the layers
    // taken oldest first.
    for (int row : open) {
        if (dw_1->GetItemDateTime(row, u"dt_date"_s).isNull())
            return refuse(row, u"dt_date"_s, u"SYS0000003"_s, u"Date"_s);
    }
    // Nothing on hand is no opening stock: a layer of no quantity, or of none at all, holds
    // nothing to take and prints as an empty line in the ledger.
    for (int row : open) {
        const rt::Value qty = dw_1->GetItemDecimal(row, u"d_qty"_s);
        if (qty.isNull() || qty.toDecimal() <= rt::Decimal())
            return refuse(row, u"d_qty"_s, u"SYS0000011"_s, u"Qty"_s);
    }
    // A layer's cost is what every later sale or issue of its units is costed at: one without a
    // cost would give them away at none. A cost of 0 is one (stock given free).
    for (int row : open) {
        const rt::Value cost = dw_1->GetItemDecimal(row, u"d_unit_cost"_s);
        if (!cost.isNull() && !cost.toDecimal().isNegative())
            continue;
        cursorTo(row, u"d_unit_cost"_s);
        if (gnv_misc)
            gnv_misc->msgbox_zero_or_more(u"Unit Cost"_s);
        return false;
    }
    return true;
}

long w_m_beg_inv::dw_1_ue_key_down(long key, long keyflags)
{
    dw_1->i_l_clicked_row = dw_1->GetRow();
    switch (key) {
    case rt::key::F1:
        if (dw_1->GetColumnName() == u"s_item_code")
            rt::triggerEvent(this, "ue_button_clicked", u"p_search_s_item_code"_s);
        return 0;
    case rt::key::Enter:
        rt::postEvent(dw_1, keyflags == rt::keyflag::Shift ? "ue_send_shift_tab" : "ue_send_tab");
        return 1;
    case F2: rt::postEvent(this, "ue_update"); return 0;
    case rt::key::Tab:
        // The new-line check looks at the field being left, before the grid moves on.
        return dw_1->uf_tab_key(keyflags);
    case rt::key::Escape:
        // Esc in the grid closes the sheet, as on every sheet.
        rt::postEvent(this, "ue_system_close");
        return 0;
    default: return 0;
    }
}

// Runs as Tab or Enter leaves a field. The line's last field is the last one the caret
// reaches on it: the quantity, which stands after the unit cost on screen. Adding the line any
// earlier would take the caret away from the fields still to be typed.
void w_m_beg_inv::dw_1_ue_check_new_row()
{
    int lastField = 0;
    int lastTab = 0;
    for (int column = 1; column <= dw_1->uf_get_column_count(); ++column) {
        const QString n = u"#"_s + QString::number(column);
        if (dw_1->Describe(n + u".visible"_s) != u"1")
            continue;
        if (const int tab = dw_1->Describe(n + u".tabsequence"_s).toInt(); tab > lastTab) {
            lastTab = tab;
            lastField = column;
        }
    }
    if (lastField == 0 || dw_1->GetColumn() != lastField)
        return;
    const int rows = dw_1->RowCount();
    const int row = dw_1->GetRow();
    if (row != rows)
        return;
    const auto last = dw_1->store().getItemStatus(rows, 0);
    if (last && *last == rt::RowStatus::New)
        return;
    const int column = dw_1->GetColumn();
    rt::postEvent(this, "ue_insert");
    dw_1->SetColumn(column);
    dw_1->SetRow(row);
}
