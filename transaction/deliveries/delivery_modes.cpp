// The delivery form's two layouts: basic mode hides the secondary header fields, moves the
// total up into the row they free and moves the lines up; advanced mode is the form as
// designed. Neither touches data, protection or commands.
#include "transaction/deliveries/w_supplier_delivery.h"

#include "ui/picture.h"
#include "ui/shape_controls.h"
#include "window/header_detail/header_detail_controls.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The header objects basic mode hides, in the order they are written.
const QStringList kSecondaryFields = {
    u"s_address_1"_s,   u"s_address_2"_s,   u"s_tel_no"_s,      u"s_location_code"_s, u"s_remarks"_s,
    u"s_ref_form_no"_s, u"s_prepared_by"_s, u"s_approved_by"_s, u"lbl_location"_s,    u"lbl_remarks"_s,
    u"lbl_form_no"_s,   u"lbl_prepared"_s,  u"lbl_approved"_s,
};

struct Layout
{
    bool secondaryVisible;
    int totalY;
    int headerHeight;
    int barY;
    int groupY;
    int linesY;
};

constexpr Layout kBasic{false, 180, 296, 392, 450, 510};
constexpr Layout kAdvanced{true, 260, 584, 652, 712, 768};

void applyLayout(w_supplier_delivery &form, const Layout &layout)
{
    QString change;
    for (const QString &name : kSecondaryFields)
        change += u"%1.visible='%2' "_s.arg(name, layout.secondaryVisible ? u"1"_s : u"0"_s);
    change += u"d_total_amount.y=%1 lbl_amount.y=%1"_s.arg(layout.totalY);
    form.dw_2->Modify(change);
    form.dw_2->setHeight(layout.headerHeight);
    form.p_2->setY(layout.barY);
    form.gb_1->setY(layout.groupY);
    form.dw_1->setY(layout.linesY);
}

} // namespace

long w_supplier_delivery::ue_change_to_basic_mode()
{
    a_w_header_detail::ue_change_to_basic_mode();
    applyLayout(*this, kBasic);
    return 0;
}

long w_supplier_delivery::ue_change_to_advanced_mode()
{
    a_w_header_detail::ue_change_to_advanced_mode();
    // The stored height comes back; the sheet's fitting then sizes the lines to it.
    setHeight(1572);
    applyLayout(*this, kAdvanced);
    return 0;
}
