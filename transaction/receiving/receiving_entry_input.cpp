// Header and line entry of the receiving form: the supplier and item search pictures, the
// checks of typed codes, and the line amount and document total that follow the quantities
// and unit costs.
#include "transaction/receiving/receiving_support.h"
#include "transaction/receiving/w_receiving_entry.h"

#include "core/events.h"
#include "gridex/control/uo_dw.h"
#include "services/nv_misc.h"
#include "utility/master_fill.h"
#include "window/header_detail/entry_support.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

namespace {

bool is(const QString &name, const char16_t *expected)
{
    return name.compare(QString::fromUtf16(expected), Qt::CaseInsensitive) == 0;
}

} // namespace

// The pictures share one path: a window yields a code, pick::lookUp() turns it into a record if it
// can, and a record is written when one was found. A list closed without a choice therefore
// changes nothing.
long w_receiving_entry::ue_button_clicked(const QString &a_s_button_name)
{
    const int header = dw_2->GetRow();
    if (window::trimmedText(*dw_2, header, u"c_status"_s) != u"OP")
        return 0;
    // One test gates every picture: a posted document or a form protected because another
    // user holds its lock has its supplier code display-only.
    if (dw_2->Describe(u"s_supplier_code.edit.displayonly"_s) != u"no")
        return 0;

    using pick::Source;
    if (is(a_s_button_name, u"p_search_s_supplier_code")) {
        const QString code = receiving::browse(*this, u"dw_browse_supplier"_s, u"s_supplier_code"_s);
        if (const auto found = pick::lookUp(code, pick::findSupplier, Source::List)) {
            pick::writeSupplier(*dw_2, header, code, *found);
            dw_2->SetColumn(u"s_terms"_s);
        }
    } else if (is(a_s_button_name, u"p_search_s_item_code")) {
        const QString code = receiving::browse(*this, u"dw_browse_item"_s, u"s_item_code"_s);
        // The target is the line whose picture was clicked, kept in i_l_clicked_row, and is not
        // taken from GetRow().
        if (const auto found = pick::lookUp(code, pick::findItem, Source::List))
            pick::writeItem(*dw_1, int(dw_1->i_l_clicked_row), code, *found);
    } else if (is(a_s_button_name, u"p_search_new_supplier_code")) {
        const QString code = receiving::openForCode(*this, u"w_m_supplier_with_return"_s);
        if (const auto found = pick::lookUp(code, pick::findSupplier, Source::Dialog))
            pick::writeSupplier(*dw_2, header, code, *found);
    } else if (is(a_s_button_name, u"p_search_new_item_code")) {
        const QString code = receiving::openForCode(*this, u"w_m_item_master_with_return"_s);
        if (const auto found = pick::lookUp(code, pick::findItem, Source::Dialog))
            pick::writeItem(*dw_1, int(dw_1->i_l_clicked_row), code, *found);
    }
    return 0;
}

long w_receiving_entry::dw_2_itemchanged(long row, const QString &dwo, const QString &a_s_data)
{
    dw_2->uo_dw::itemchanged(row, dwo, a_s_data);
    const QString typed = a_s_data;
    if (is(dwo, u"s_supplier_code")) {
        if (typed.isEmpty()) {
            // No supplier: nothing of the one named before stays on the document.
            for (const QString &column : {u"s_supplier_name"_s, u"s_address_1"_s, u"s_address_2"_s, u"d_balance"_s})
                dw_2->SetItem(int(row), column, rt::Value());
            return dw_2->i_i_ret_item_changed;
        }
        // A code that yields no supplier writes nothing and does not move on to the terms.
        if (const auto found = pick::typedSupplier(*dw_2, typed)) {
            pick::writeSupplier(*dw_2, int(row), typed, *found);
            dw_2->SetColumn(u"s_terms"_s);
        }
    } else if (is(dwo, u"s_ref_form_no")) {
        // The reference number hands entry over to the lines, starting at the item code.
        dw_1->SetFocus();
        dw_1->SetColumn(u"s_item_code"_s);
    }
    return dw_2->i_i_ret_item_changed;
}

long w_receiving_entry::dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data)
{
    const QString typed = a_s_data;
    // The base handler runs before the checks, so that a refusal code set afterwards is the one
    // returned.
    dw_1->uo_dw::itemchanged(row, dwo, a_s_data);
    // Cleared on every change, so that a new item code does not make dw_1_ue_after_item_changed()
    // figure the line again.
    i_b_item_changed = false;
    if (is(dwo, u"s_item_code")) {
        // An emptied code is accepted without a lookup, and the name and unit already on the line
        // stay.
        if (typed.isEmpty())
            return dw_1->i_i_ret_item_changed;
        const pick::Item found = pick::findItem(typed);
        // -1 is a database error and 100 means no matching row. Both set 2, which makes the
        // control refuse the typed value.
        if (found.sqlCode == -1) {
            dw_1->i_i_ret_item_changed = 2;
            gnv_misc->msgbox(u"SYS0000001"_s);
        } else if (found.sqlCode == 100) {
            dw_1->i_i_ret_item_changed = 2;
            gnv_misc->msgbox(u"SYS0000007"_s, 0, u"Item Code"_s);
        } else {
            const int current = dw_1->GetRow();
            // The default unit is put into a copy and goes to the line, not to the item record.
            // Items taken from the pick list do not pass here and keep a blank unit.
            pick::Item shown = found;
            if (shown.unit.trimmed().isEmpty())
                shown.unit = u"KG"_s;
            pick::writeItem(*dw_1, current, typed, shown);
        }
    } else if (is(dwo, u"d_qty") || is(dwo, u"d_unit_cost")) {
        // The typed value is not yet in the row while this event runs, so the row is noted and the
        // figures are left to dw_1_ue_after_item_changed().
        i_b_item_changed = true;
        i_l_row_changed = row;
    }
    return dw_1->i_i_ret_item_changed;
}

long w_receiving_entry::dw_1_ue_after_item_changed()
{
    if (!i_b_item_changed)
        return 0;
    uf_figure_line(int(i_l_row_changed));
    return 0;
}

void w_receiving_entry::uf_figure_line(int row)
{
    // With a quantity of 4 and a unit cost of 2.5 the line amount becomes 10, and the header total
    // is the sum over the lines.
    window::figureLineAmountAndTotal(*dw_2, *dw_1, row);
}
