// The issuance form's entry state (editable or protected columns) and its two layouts: basic
// mode hides the secondary header fields, lifts the total into their place and moves the lines
// up; advanced mode is the form as designed. Hidden fields keep their values and are saved.
#include "transaction/issuance/w_issuance_entry.h"

#include "services/app_globals.h"
#include "ui/picture.h"
#include "ui/shape_controls.h"
#include "window/header_detail/header_detail_controls.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The header objects basic mode hides, in the order they are switched.
const QStringList kSecondaryObjects = {
    u"s_location_name"_s, u"s_location_code_t"_s, u"s_terms"_s,       u"s_terms_t"_s,       u"dt_due_date"_s,
    u"dt_due_date_t"_s,   u"s_remarks"_s,         u"s_remarks_t"_s,   u"s_ref_form_no"_s,   u"s_ref_form_no_t"_s,
    u"s_prepared_by"_s,   u"s_prepared_by_t"_s,   u"s_approved_by"_s, u"s_approved_by_t"_s,
};

struct Layout
{
    bool secondaryVisible;
    int totalY;
    int windowHeight;
    int headerHeight;
    int linesY;
    int groupY;
    int barY;
};

constexpr Layout kBasic{false, 96, 1275, 188, 448, 404, 340};
constexpr Layout kAdvanced{true, 172, 1556, 496, 756, 712, 648};

void applyLayout(w_issuance_entry &form, const Layout &layout)
{
    const QString visible = layout.secondaryVisible ? u"1"_s : u"0"_s;
    QString change;
    for (const QString &name : kSecondaryObjects)
        change += u"%1.visible='%2' "_s.arg(name, visible);
    change += u"d_total_amount.y='%1' d_total_amount_t.y='%1'"_s.arg(layout.totalY);
    form.dw_2->Modify(change);
    // The form's own change of height is not the user's resize of the sheet.
    form.i_b_dont_resize = true;
    form.setHeight(layout.windowHeight);
    form.i_b_dont_resize = false;
    form.dw_2->setHeight(layout.headerHeight);
    form.dw_1->setY(layout.linesY);
    form.gb_1->setY(layout.groupY);
    form.p_2->setY(layout.barY);
}

} // namespace

void w_issuance_entry::uf_enable_form(bool a_b_value)
{
    // The runtime keeps protect as a number: 0 editable, 1 protected.
    const QString protect = a_b_value ? u"0"_s : u"1"_s;
    const QString color = a_b_value ? u"16777215"_s : gs_back_color;
    const QString displayOnly = a_b_value ? u"no"_s : u"yes"_s;
    // Drawn once, after all the attribute writes.
    dw_1->setUpdatesEnabled(false);
    dw_2->setUpdatesEnabled(false);

    // The two code columns stay reachable (their lookups work from there) but cannot be typed
    // over; the other columns cannot be entered at all.
    const auto entry = [&](uo_dw &control, const QString &column, bool codeColumn) {
        const QString lock = codeColumn ? u"%1.edit.displayonly=%2"_s.arg(column, displayOnly)
                                        : u"%1.protect='%2'"_s.arg(column, protect);
        control.Modify(lock + u" %1.background.color='%2'"_s.arg(column, color));
    };
    entry(*dw_2, u"dt_date"_s, false);
    entry(*dw_2, u"s_customer_code"_s, true);
    entry(*dw_2, u"s_ref_form_no"_s, false);
    entry(*dw_2, u"s_terms"_s, false);
    entry(*dw_2, u"dt_due_date"_s, false);
    entry(*dw_2, u"s_remarks"_s, false);
    entry(*dw_1, u"s_item_code"_s, true);
    entry(*dw_1, u"d_qty"_s, false);
    entry(*dw_1, u"d_issued_cost"_s, false);
    i_b_enabled = a_b_value;

    dw_1->setUpdatesEnabled(true);
    dw_2->setUpdatesEnabled(true);
}

long w_issuance_entry::ue_change_to_basic_mode()
{
    a_w_header_detail::ue_change_to_basic_mode();
    applyLayout(*this, kBasic);
    return 0;
}

long w_issuance_entry::ue_change_to_advanced_mode()
{
    a_w_header_detail::ue_change_to_advanced_mode();
    applyLayout(*this, kAdvanced);
    return 0;
}
