// Line entry: the sale type remembered in settings.ini, the item and service picks from the
// drop-down lists (narrowed as the cashier types), the line amounts and the header total.
#include "transaction/sales/w_sales_entry.h"

#include "core/events.h"
#include "core/ini_file.h"
#include "db/transaction.h"
#include "dw/expression.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

namespace {

bool is(const QString &dwo, const char16_t *name)
{
    return dwo.compare(QStringView(name), Qt::CaseInsensitive) == 0;
}

rt::Value decimalOf(const QVariant &v)
{
    return rt::Value::fromVariant(v, rt::ValueType::Decimal).value_or(rt::Value());
}

void clearFilter(rt::DataStore *list)
{
    if (!list)
        return;
    list->setFilter(QString());
    list->filter();
}

} // namespace

long w_sales_entry::dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data)
{
    dw_1->uo_dw::itemchanged(row, dwo, a_s_data);
    i_b_post_item_changed = false;
    i_l_changed_row = row;
    i_s_col_changed.clear();
    i_s_display_description.clear();
    i_b_amount_changed = false;

    if (is(dwo, u"c_sale_type")) {
        rt::setProfileString(u"settings.ini"_s, u"sales"_s, u"lastsalestype"_s, a_s_data);
        // A line of the other kind is a new choice: an item kept on a service line (or the
        // reverse) would be posted as what it is not.
        for (const char16_t *column : {u"s_product_code", u"s_description", u"s_unit"})
            dw_1->SetItem(int(row), QString::fromUtf16(column), rt::Value());
        for (const char16_t *column : {u"s_display_description", u"s_services"})
            dw_1->SetItem(int(row), QString::fromUtf16(column), QString());
        dw_1->SetItem(int(row), u"d_selling_price"_s, rt::Value(0));
        dw_1->SetItem(int(row), u"d_amount"_s, rt::Value(0));
        i_b_amount_changed = true;
    } else if (is(dwo, u"s_services")) {
        pickFromList(row, true, a_s_data);
    } else if (is(dwo, u"s_display_description")) {
        pickFromList(row, false, a_s_data);
    } else if (is(dwo, u"d_qty")) {
        i_b_post_item_changed = true;
    } else if (is(dwo, u"d_amount")) {
        i_b_amount_changed = true;
    }
    m_recomputePending = true;
    return dw_1->i_i_ret_item_changed;
}

long w_sales_entry::pickFromList(long row, bool service, const QString &a_s_data)
{
    rt::DataStore *list = service ? i_dddw_services : i_dddw_item_master;
    const QString label = service ? u"Service Code"_s : u"Item Code"_s;
    const auto refuse = [&](const QString &code, const QString &extra) {
        dw_1->i_i_ret_item_changed = 2;
        if (gnv_misc)
            extra.isNull() ? gnv_misc->msgbox(code) : gnv_misc->msgbox(code, 0, extra);
        return 0L;
    };

    const int current = list ? list->getRow() : 0;
    const QString code =
        current < 1 ? QString()
                    : list->getItemString(current, service ? u"s_service_code"_s : u"s_item_code"_s).toString();
    // The list's current row is taken only for the text that names it: its code, or a part of
    // its name (what the typing narrowed the list by). A row left current by something else
    // (the list's first, once a refusal showed it whole again) never stands in for a text that
    // names nothing, however often the save is asked for.
    const QString typed = a_s_data.trimmed();
    const QString name = current < 1
                             ? QString()
                             : list->getItemString(current, service ? u"s_description"_s : u"s_item_name"_s).toString();
    if (current < 1 || typed.isEmpty()
        || (code.trimmed().compare(typed, Qt::CaseInsensitive) != 0 && !name.contains(typed, Qt::CaseInsensitive))) {
        clearFilter(list);
        return refuse(u"SYS0000007"_s, label);
    }
    QVariantList found;
    const int result =
        service ? sqlca.selectInto(u"SELECT s_description, d_amount FROM services WHERE s_service_code = ?"_s, {code},
                                   found)
                : sqlca.selectInto(u"SELECT s_item_name, d_current_unit_cost, d_current_selling_price, s_unit"
                                   u" FROM item_master WHERE s_item_code = ?"_s,
                                   {code}, found);
    if (result == -1)
        return refuse(u"SYS0000001"_s, QString());
    if (result == 100) {
        if (!service)
            clearFilter(list);
        return refuse(u"SYS0000007"_s, label);
    }

    const int r = int(row);
    const QString description = found.value(0).toString();
    dw_1->SetItem(r, u"s_product_code"_s, code);
    dw_1->SetItem(r, u"s_description"_s, description);
    if (service) {
        dw_1->SetItem(r, u"d_amount"_s, decimalOf(found.value(1)));
    } else {
        const rt::Value cost = decimalOf(found.value(1));
        const rt::Value price = decimalOf(found.value(2));
        dw_1->SetItem(r, u"d_selling_price"_s, price.lessThan(rt::Value(1)) ? cost : price);
        // The line sells the item in its unit: the cashier reads it beside the quantity, and
        // the invoice prints it.
        dw_1->SetItem(r, u"s_unit"_s, found.value(3).isNull() ? rt::Value() : rt::Value(found.value(3).toString()));
    }
    i_b_post_item_changed = true;
    i_l_changed_row = row;
    i_s_col_changed = service ? u"s_services"_s : u"s_display_description"_s;
    i_s_display_description = description;
    return 0;
}

long w_sales_entry::dw_1_editchanged(long row, const QString &dwo, const QString &a_s_data)
{
    dw_1->uo_dw::editchanged(row, dwo, a_s_data);
    rt::DataStore *list = nullptr;
    QString field;
    if (is(dwo, u"s_display_description")) {
        list = i_dddw_item_master;
        field = u"upper(string(s_item_name))"_s;
    } else if (is(dwo, u"s_services")) {
        list = i_dddw_services;
        field = u"upper(string(s_description))"_s;
    }
    if (!list)
        return 0;
    // What the cashier typed is matched as it is: a quote, % or _ is that character.
    const QString typed = a_s_data.trimmed().toUpper();
    const QString filter = typed.isEmpty()
                               ? QString()
                               : field + u" like "_s + rt::quoteLiteral(u"%"_s + rt::escapeLikePattern(typed) + u"%"_s);
    list->setFilter(filter);
    list->filter();
    return 0;
}

void w_sales_entry::dw_1_ue_after_item_changed()
{
    // The save runs a recompute still waiting before it reads the amounts; this one then has
    // nothing left to do.
    if (!m_recomputePending)
        return;
    m_recomputePending = false;
    if (i_b_post_item_changed) {
        const int line = int(i_l_changed_row);
        dw_1->AcceptText();
        if (line >= 1 && line <= dw_1->RowCount()) {
            uf_figure_line(line);
            if (!i_b_is_arrow_key_pressed) {
                if (i_s_col_changed == u"s_display_description" || i_s_col_changed == u"s_services")
                    dw_1->SetItem(line, i_s_col_changed, i_s_display_description);
                i_b_is_arrow_key_pressed = true;
            }
        }
    }
    if (i_b_amount_changed)
        uf_figure_line(dw_1->GetRow());
}

void w_sales_entry::uf_figure_line(int row)
{
    if (row < 1 || row > dw_1->RowCount())
        return;
    // An item line's amount is its quantity at its price; a service line's is typed.
    if (dw_1->GetItemString(row, u"c_sale_type"_s).toString() == u"1")
        dw_1->SetItem(row, u"d_amount"_s, dw_1->GetItemDecimal(row, u"f_amount"_s));
    const int header = dw_2->GetRow() > 0 ? dw_2->GetRow() : 1;
    if (dw_2->RowCount() >= header)
        dw_2->SetItem(header, u"d_total_amount"_s, dw_1->GetItemDecimal(row, u"f_total_amount"_s));
}

void w_sales_entry::dw_1_ue_accepttext()
{
    dw_1->AcceptText();
}

long w_sales_entry::dw_2_losefocus()
{
    dw_2->i_b_focus = false;
    if (dw_2->i_i_ret_item_changed == 0)
        rt::triggerEvent(dw_2, "ue_accepttext");
    return 0;
}

long w_sales_entry::ue_delete_row()
{
    if (m_saving || m_posting || status() != u"OP")
        return 0;
    a_w_header_detail::ue_delete_row();
    const int current = dw_1->GetRow();
    const int header = dw_2->GetRow() > 0 ? dw_2->GetRow() : 1;
    if (current > 0 && dw_2->RowCount() >= header)
        dw_2->SetItem(header, u"d_total_amount"_s, dw_1->GetItemDecimal(current, u"f_total_amount"_s));
    return 0;
}

void w_sales_entry::recomputeTotals()
{
    dw_1_ue_after_item_changed();
    rt::Value total{rt::Decimal()};
    for (int row = 1; row <= dw_1->RowCount(); ++row) {
        if (dw_1->GetItemString(row, u"s_product_code"_s).toString().trimmed().isEmpty())
            continue;
        if (dw_1->GetItemString(row, u"c_sale_type"_s).toString() == u"1") {
            const rt::Value amount = dw_1->GetItemDecimal(row, u"f_amount"_s);
            if (!amount.identical(dw_1->GetItemDecimal(row, u"d_amount"_s)))
                dw_1->SetItem(row, u"d_amount"_s, amount);
        }
        const rt::Value amount = dw_1->GetItemDecimal(row, u"d_amount"_s);
        if (!amount.isNull())
            total = total + amount;
    }
    const int header = dw_2->GetRow() > 0 ? dw_2->GetRow() : 1;
    if (dw_2->RowCount() >= header && !total.identical(dw_2->GetItemDecimal(header, u"d_total_amount"_s)))
        dw_2->SetItem(header, u"d_total_amount"_s, total);
}
