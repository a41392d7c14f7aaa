// Header and line entry of the purchase order form: the supplier and item search pictures,
// the checks of typed codes, and the line amount and order total that follow the unit costs
// and quantities.
#include "transaction/purchase_orders/supplier_po_support.h"
#include "transaction/purchase_orders/w_supplier_po.h"

#include "core/events.h"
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

// A picked supplier fills the telephone number too.
void writePickedSupplier(uo_dw &header, int row, const QString &code, const pick::Supplier &found)
{
    pick::writeSupplier(header, row, code, found);
    header.SetItem(row, u"s_tel_no"_s, found.telNo);
}

} // namespace

long w_supplier_po::ue_button_clicked(const QString &a_s_button_name)
{
    a_w_header_detail::ue_button_clicked(a_s_button_name);
    // One test guards every picture: a posted order, or one another user has locked, has its
    // supplier code display-only.
    if (!uf_is_editable())
        return 0;
    const int header = dw_2->GetRow();

    using pick::Source;
    if (is(a_s_button_name, u"p_search_s_supplier_code")) {
        const QString code = purchase_orders::browse(*this, u"dw_browse_supplier"_s, u"s_supplier_code"_s);
        if (const auto found = pick::lookUp(code, pick::findSupplier, Source::List)) {
            writePickedSupplier(*dw_2, header, code, *found);
            dw_2->SetColumn(u"s_terms"_s);
        }
    } else if (is(a_s_button_name, u"p_search_s_item_code")) {
        const QString code = purchase_orders::browse(*this, u"dw_browse_item"_s, u"s_item_code"_s);
        if (const auto found = pick::lookUp(code, pick::findItem, Source::List))
            pick::writeItem(*dw_1, int(dw_1->i_l_clicked_row), code, *found);
    } else if (is(a_s_button_name, u"p_search_new_supplier_code")) {
        const QString code = purchase_orders::openForCode(*this, u"w_m_supplier_with_return"_s);
        if (const auto found = pick::lookUp(code, pick::findSupplier, Source::Dialog))
            writePickedSupplier(*dw_2, header, code, *found);
    } else if (is(a_s_button_name, u"p_search_new_item_code")) {
        const QString code = purchase_orders::openForCode(*this, u"w_m_item_master_with_return"_s);
        if (const auto found = pick::lookUp(code, pick::findItem, Source::Dialog))
            pick::writeItem(*dw_1, int(dw_1->i_l_clicked_row), code, *found);
    }
    return 0;
}

// Replaces the control's item change: the header posts no ue_after_item_changed.
long w_supplier_po::dw_2_itemchanged(long row, const QString &dwo, const QString &a_s_data)
{
    dw_2->i_i_ret_item_changed = 0;
    const QString typed = a_s_data;
    if (!is(dwo, u"s_supplier_code") || typed.isEmpty())
        return dw_2->i_i_ret_item_changed;
    if (const auto found = pick::typedSupplier(*dw_2, typed)) {
        // The telephone number is the pick list's to fill; a typed code leaves it.
        pick::writeSupplier(*dw_2, int(row), typed, *found);
        // After the key that ended the edit has moved the cursor on.
        rt::postCall(dw_2, [header = dw_2] { header->SetColumn(u"s_terms"_s); });
    }
    return dw_2->i_i_ret_item_changed;
}

long w_supplier_po::dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data)
{
    dw_1->uo_dw::itemchanged(row, dwo, a_s_data);
    i_b_cont_post_item_change = false;
    const QString typed = a_s_data;
    if (is(dwo, u"s_item_code")) {
        if (typed.isEmpty())
            return dw_1->i_i_ret_item_changed;
        const pick::Item found = pick::findItem(typed);
        if (found.sqlCode == -1) {
            dw_1->i_i_ret_item_changed = 2;
            gnv_misc->msgbox(u"SYS0000001"_s);
        } else if (found.sqlCode == 100) {
            dw_1->i_i_ret_item_changed = 2;
            gnv_misc->msgbox(u"SYS0000007"_s, 0, u"Item Code"_s);
        } else {
            pick::writeItem(*dw_1, int(row), typed, found);
        }
    } else if (is(dwo, u"d_unit_cost") || is(dwo, u"d_qty")) {
        i_b_cont_post_item_change = true;
        i_l_row_changed = row;
    }
    return dw_1->i_i_ret_item_changed;
}

long w_supplier_po::dw_1_ue_after_item_changed()
{
    if (!i_b_cont_post_item_change)
        return 0;
    uf_figure_line(int(i_l_row_changed));
    return 0;
}

void w_supplier_po::uf_figure_line(int row)
{
    window::figureLineAmountAndTotal(*dw_2, *dw_1, row);
}
