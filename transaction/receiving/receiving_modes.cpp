// The receiving form's entry state (editable or protected columns) and its two layouts: basic
// mode hides the secondary header fields and moves the lines up; advanced mode is the form as
// designed. The two dimensions never touch each other.
#include "transaction/receiving/w_receiving_entry.h"

#include "services/app_globals.h"
#include "ui/picture.h"
#include "ui/shape_controls.h"
#include "window/header_detail/header_detail_controls.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The header objects basic mode hides, in the order they are written.
const QStringList kSecondaryFields = {
    u"s_ref_form_no"_s,   u"t_ref_form_no"_s,   u"s_address_1"_s,   u"s_address_2"_s,   u"s_terms"_s,   u"t_terms"_s,
    u"s_location_name"_s, u"t_location_name"_s, u"dt_due_date"_s,   u"t_due_date"_s,    u"s_remarks"_s, u"t_remarks"_s,
    u"s_prepared_by"_s,   u"t_prepared_by"_s,   u"s_approved_by"_s, u"t_approved_by"_s,
};

struct Layout
{
    bool secondaryVisible;
    int headerHeight;
    int windowHeight;
    int barY;
    int groupOffset; // gb_1 below p_2
};

constexpr Layout kBasic{false, 236, 1500, 386, 70};
constexpr Layout kAdvanced{true, 544, 1716, 680, 68};

void applyLayout(w_receiving_entry &form, const Layout &layout)
{
    QString change;
    for (const QString &name : kSecondaryFields)
        change += u"%1.visible='%2' "_s.arg(name, layout.secondaryVisible ? u"1"_s : u"0"_s);
    form.dw_2->Modify(change.trimmed());
    form.dw_2->setHeight(layout.headerHeight);
    // The form's own change of height is not the user's resize of the sheet.
    form.i_b_dont_resize = true;
    form.setHeight(layout.windowHeight);
    form.i_b_dont_resize = false;
    form.p_2->setY(layout.barY);
    form.gb_1->setY(layout.barY + layout.groupOffset);
    form.dw_1->setY(layout.barY + layout.groupOffset + 20);
}

} // namespace

void w_receiving_entry::uf_enable_form(bool a_b_value)
{
    // The runtime keeps protect as a number: 0 editable, 1 protected.
    const QString protect = a_b_value ? u"0"_s : u"1"_s;
    const QString color = a_b_value ? u"16777215"_s : gs_back_color;
    const QString displayOnly = a_b_value ? u"no"_s : u"yes"_s;
    // Painted once, after all the attribute writes.
    dw_1->setUpdatesEnabled(false);
    dw_2->setUpdatesEnabled(false);

    const auto entry = [&](uo_dw &control, const QString &column, bool writeProtect, bool writeDisplayOnly) {
        QString change;
        if (writeProtect)
            change += u"%1.protect='%2' "_s.arg(column, protect);
        if (writeDisplayOnly)
            change += u"%1.edit.displayonly=%2 "_s.arg(column, displayOnly);
        change += u"%1.background.color='%2'"_s.arg(column, color);
        control.Modify(change);
    };
    entry(*dw_2, u"dt_date"_s, true, false);
    entry(*dw_2, u"s_supplier_code"_s, true, true);
    entry(*dw_2, u"s_ref_form_no"_s, true, false);
    entry(*dw_2, u"s_terms"_s, true, false);
    entry(*dw_2, u"dt_due_date"_s, true, false);
    entry(*dw_2, u"s_remarks"_s, true, false);
    // The item code keeps its definition's protect: display-only is what locks it.
    entry(*dw_1, u"s_item_code"_s, false, true);
    entry(*dw_1, u"d_qty"_s, true, false);
    entry(*dw_1, u"d_unit_cost"_s, true, false);

    dw_1->setUpdatesEnabled(true);
    dw_2->setUpdatesEnabled(true);
    dw_1->show();
    dw_2->show();
}

long w_receiving_entry::ue_change_to_basic_mode()
{
    a_w_header_detail::ue_change_to_basic_mode();
    applyLayout(*this, kBasic);
    return 0;
}

long w_receiving_entry::ue_change_to_advanced_mode()
{
    a_w_header_detail::ue_change_to_advanced_mode();
    applyLayout(*this, kAdvanced);
    return 0;
}
