// Header and line entry of the issuance form: the customer and item search pictures, the
// checks of typed codes, and the line amounts and document total that follow the quantities
// and issued costs.
#include "transaction/issuance/issuance_support.h"
#include "transaction/issuance/w_issuance_entry.h"

#include "core/decimal.h"
#include "core/events.h"
#include "gridex/control/uo_dw.h"
#include "services/nv_misc.h"
#include "utility/master_rows.h"
#include "window/header_detail/entry_support.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

namespace {

bool is(const QString &name, const char16_t *expected)
{
    return name.compare(QString::fromUtf16(expected), Qt::CaseInsensitive) == 0;
}

bool hasRow(const uo_dw &control, long row)
{
    return row >= 1 && row <= control.RowCount();
}

} // namespace

long w_issuance_entry::ue_button_clicked(const QString &a_s_button_name)
{
    // Lookups act only on an open document while its columns are open: not on a posted one,
    // nor on a form another user's lock has made read-only.
    const int header = dw_2->GetRow();
    if (window::trimmedText(*dw_2, header, u"c_status"_s) != u"OP" || !i_b_enabled)
        return 0;

    using pick::Source;
    if (is(a_s_button_name, u"p_search_s_customer_code")) {
        const QString code = issuance::browse(*this, u"dw_customer_browse"_s, u"s_customer_code"_s);
        if (const auto found = pick::lookUp(code, pick::findCustomer, Source::List)) {
            dw_2->SetItem(header, u"s_customer_code"_s, code);
            dw_2->SetItem(header, u"s_customer_name"_s, found->name);
            dw_2->SetColumn(u"s_terms"_s);
        }
    } else if (is(a_s_button_name, u"p_search_new_customer_code")) {
        const QString code = issuance::openForCode(*this, u"w_m_customer_with_return"_s);
        if (const auto found = pick::lookUp(code, pick::findCustomer, Source::Dialog)) {
            dw_2->SetItem(header, u"s_customer_code"_s, code);
            dw_2->SetItem(header, u"s_customer_name"_s, found->name);
        }
    } else if (is(a_s_button_name, u"p_search_s_item_code")) {
        const QString code = issuance::browse(*this, u"dw_browse_item"_s, u"s_item_code"_s);
        const auto found = pick::lookUp(code, pick::findItem, Source::List);
        const long row = dw_1->i_l_clicked_row;
        if (!found || !hasRow(*dw_1, row))
            return 0;
        // An item gone from the list meanwhile is written with no name and no costs.
        const rt::Value zero(rt::Decimal(0));
        dw_1->SetItem(int(row), u"s_item_code"_s, code);
        dw_1->SetItem(int(row), u"s_item_name"_s, found->name);
        dw_1->SetItem(int(row), u"s_unit"_s, found->unit);
        dw_1->SetItem(int(row), u"d_unit_cost"_s, found->sqlCode == 0 ? found->unitCost : zero);
        dw_1->SetItem(int(row), u"d_issued_cost"_s, found->sqlCode == 0 ? found->sellingPrice : zero);
        uf_figure_line(int(row));
    } else if (is(a_s_button_name, u"p_search_new_item_code")) {
        const QString code = issuance::openForCode(*this, u"w_m_item_master_with_return"_s);
        const auto found = pick::lookUp(code, pick::findItem, Source::Dialog);
        const long row = dw_1->i_l_clicked_row;
        if (!found || !hasRow(*dw_1, row))
            return 0;
        // The line keeps its costs: only the item's code, name and unit are taken.
        dw_1->SetItem(int(row), u"s_item_code"_s, code);
        dw_1->SetItem(int(row), u"s_item_name"_s, found->name);
        dw_1->SetItem(int(row), u"s_unit"_s, found->unit);
    }
    return 0;
}

long w_issuance_entry::dw_2_itemchanged(long row, const QString &dwo, const QString &a_s_data)
{
    dw_2->::window::HeaderControl::itemchanged(row, dwo, a_s_data);
    if (is(dwo, u"s_customer_code")) {
        // An emptied code is taken as it is; the name stays.
        if (a_s_data.isEmpty())
            return dw_2->i_i_ret_item_changed;
        // A code that names no customer was refused, and told, as the field was left (the
        // control looks up every code typed); a lookup that failed is told here.
        const pick::Customer found = pick::findCustomer(a_s_data);
        if (found.sqlCode == -1) {
            dw_2->i_i_ret_item_changed = 2;
            gnv_misc->msgbox(u"SYS0000001"_s);
        } else if (found.sqlCode == 100) {
            dw_2->i_i_ret_item_changed = 2;
            dw_2->SetColumn(u"s_customer_code"_s);
        } else {
            dw_2->SetItem(int(row), u"s_customer_code"_s, a_s_data);
            dw_2->SetItem(int(row), u"s_customer_name"_s, found.name);
            dw_2->SetColumn(u"s_terms"_s);
        }
    } else if (is(dwo, u"s_ref_form_no")) {
        dw_1->SetFocus();
        dw_1->SetColumn(u"s_item_code"_s);
    }
    return dw_2->i_i_ret_item_changed;
}

long w_issuance_entry::dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data)
{
    dw_1->::window::LinesControl::itemchanged(row, dwo, a_s_data);
    i_b_item_changed = false;
    if (is(dwo, u"s_item_code")) {
        if (a_s_data.isEmpty())
            return dw_1->i_i_ret_item_changed;
        pick::Item found = pick::findItem(a_s_data);
        if (found.sqlCode == -1) {
            dw_1->i_i_ret_item_changed = 2;
            gnv_misc->msgbox(u"SYS0000001"_s);
        } else if (found.sqlCode == 100) {
            dw_1->i_i_ret_item_changed = 2;
            gnv_misc->msgbox(u"SYS0000007"_s, 0, u"Item Code"_s);
        } else {
            const int current = dw_1->GetRow();
            if (found.unit.trimmed().isEmpty())
                found.unit = u"KG"_s;
            dw_1->SetItem(current, u"s_item_code"_s, a_s_data);
            dw_1->SetItem(current, u"s_item_name"_s, found.name);
            dw_1->SetItem(current, u"s_unit"_s, found.unit);
            dw_1->SetItem(current, u"d_unit_cost"_s, found.unitCost);
            dw_1->SetItem(current, u"d_issued_cost"_s, found.sellingPrice);
            uf_figure_line(current);
        }
    } else if (is(dwo, u"d_qty") || is(dwo, u"d_issued_cost")) {
        i_b_item_changed = true;
        i_l_row_changed = row;
    }
    return dw_1->i_i_ret_item_changed;
}

long w_issuance_entry::dw_1_ue_after_item_changed()
{
    // The flag stays set: a later F2 computes the same line again.
    if (i_b_item_changed)
        uf_figure_line(int(i_l_row_changed));
    return 0;
}

long w_issuance_entry::dw_2_losefocus()
{
    // The header keeps its highlighted column until the focus moves to another header column.
    dw_2->i_b_focus = false;
    if (dw_2->i_i_ret_item_changed == 0)
        rt::triggerEvent(dw_2, "ue_accepttext");
    return 0;
}

void w_issuance_entry::uf_figure_line(int row)
{
    // A line that no longer exists (deleted since it changed) is not written.
    if (hasRow(*dw_1, row)) {
        const rt::Value qty = dw_1->GetItemDecimal(row, u"d_qty"_s);
        const rt::Value cost = dw_1->GetItemDecimal(row, u"d_issued_cost"_s);
        const rt::Value amount = qty.isNull() || cost.isNull() ? rt::Value::null(rt::ValueType::Decimal)
                                                               : rt::Value(qty.toDecimal() * cost.toDecimal());
        dw_1->SetItem(row, u"d_amount"_s, amount);
    }
    const int header = dw_2->GetRow();
    if (header < 1)
        return;
    const rt::Value total = dw_1->RowCount() > 0 ? dw_1->GetItemDecimal(1, u"f_d_total_amount"_s)
                                                 : rt::Value(rt::Decimal(0));
    dw_2->SetItem(header, u"d_total_amount"_s, total);
}
