// The editable and read-only states of the sale, and the basic and advanced display modes of
// its header.
#include "transaction/sales/w_sales_entry.h"

#include "services/app_globals.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

namespace {

// The background of an editable column, kept as text because Modify takes the whole property
// setting as a string; gs_back_color takes its place on a read-only form.
const QString White = u"16777215"_s;

// The header objects basic mode hides, in the order they are set.
const char16_t *const ModeObjects[] = {
    u"s_tran_no",
    u"t_tran_no",
    u"dt_date",
    u"t_date",
    u"s_customer_code",
    u"t_customer_code",
    u"s_customer_name",
    u"d_discount",
    u"t_discount",
    u"s_prepared_by",
    u"t_prepared_by",
    u"s_approved_by",
    u"t_approved_by",
    u"p_search_s_customer_code",
    u"p_search_new_customer_code",
    u"f_status",
};

// Each object gets its own Modify call. Hiding touches only the visible property, so the values in
// the columns stay. Basic mode gives "s_tran_no.visible=0" and so on, then
// "d_cash_payment.width=2496".
void setVisibleAndWidths(uo_dw &header, bool visible, int width)
{
    const QString value = visible ? u"1"_s : u"0"_s;
    for (const char16_t *object : ModeObjects)
        header.Modify(QString::fromUtf16(object) + u".visible="_s + value);
    header.Modify(u"d_cash_payment.width="_s + QString::number(width));
    header.Modify(u"f_change.width="_s + QString::number(width));
}

} // namespace

// The settings go to the columns and not to single rows, so a line inserted later takes them too.
// The customer code is switched through edit.displayonly and is never protected.
void w_sales_entry::uf_enable_form(bool a_b_value)
{
    const QString color = a_b_value ? White : gs_back_color;
    const QString protect = a_b_value ? u"no"_s : u"yes"_s;
    const QString displayOnly = a_b_value ? u"false"_s : u"true"_s;
    // Builds one quoted setting, such as d_qty.protect='yes'.
    const auto set = [](uo_dw &control, const QString &column, const QString &property, const QString &value) {
        control.Modify(column + u'.' + property + u"='"_s + value + u'\'');
    };
    set(*dw_2, u"dt_date"_s, u"protect"_s, protect);
    set(*dw_2, u"dt_date"_s, u"background.color"_s, color);
    set(*dw_2, u"s_customer_code"_s, u"edit.displayonly"_s, displayOnly);
    set(*dw_2, u"s_customer_code"_s, u"background.color"_s, color);
    set(*dw_2, u"d_discount"_s, u"protect"_s, protect);
    set(*dw_2, u"d_discount"_s, u"background.color"_s, color);
    set(*dw_1, u"c_sale_type"_s, u"protect"_s, protect);
    set(*dw_1, u"c_sale_type"_s, u"background.color"_s, color);
    set(*dw_1, u"s_display_description"_s, u"background.color"_s, color);
    set(*dw_1, u"s_display_description"_s, u"protect"_s, protect);
    set(*dw_1, u"d_amount"_s, u"protect"_s, protect);
    set(*dw_1, u"d_amount"_s, u"background.color"_s, color);
    set(*dw_1, u"s_services"_s, u"background.color"_s, color);
    set(*dw_1, u"s_services"_s, u"protect"_s, protect);

    // The loop below reads both list pointers, so this call has to come first. Typing in a line
    // leaves a list narrowed; every change of state shows both lists whole again.
    takeDropDownLists();
    for (rt::DataStore *list : {i_dddw_item_master, i_dddw_services}) {
        if (list) {
            list->setFilter(QString());
            list->filter();
        }
    }

    set(*dw_1, u"d_qty"_s, u"protect"_s, protect);
    set(*dw_1, u"d_qty"_s, u"background.color"_s, color);
    set(*dw_2, u"d_cash_payment"_s, u"visible"_s, u"false"_s);
    set(*dw_2, u"d_cash_payment"_s, u"visible"_s, u"true"_s);
    set(*dw_2, u"d_cash_payment"_s, u"protect"_s, protect);
    set(*dw_2, u"d_cash_payment"_s, u"background.color"_s, color);
}

// The ancestor's step runs first, so the sale's own visibility and widths are the last ones set.
long w_sales_entry::ue_change_to_basic_mode()
{
    a_w_header_detail::ue_change_to_basic_mode();
    setVisibleAndWidths(*dw_2, false, 2496);
    return 0;
}

// Both widths become 1499, also where the sheet opened with another width for f_change.
long w_sales_entry::ue_change_to_advanced_mode()
{
    a_w_header_detail::ue_change_to_advanced_mode();
    setVisibleAndWidths(*dw_2, true, 1499);
    return 0;
}
