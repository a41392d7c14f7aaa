// The purchase order form's editable state (nine columns open or closed to input) and its two
// layouts: basic mode hides the secondary header fields, sets the total on the supplier row and
// moves the lines up under a shorter header; advanced mode is the form as built. Only the
// modes move or size controls: resizing the sheet by hand leaves them where they are.
#include "transaction/purchase_orders/w_supplier_po.h"

#include "services/app_globals.h"
#include "ui/picture.h"
#include "ui/shape_controls.h"
#include "window/header_detail/header_detail_controls.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The header objects basic mode hides, in the order both modes treat them.
const QStringList kSecondaryObjects = {
    u"s_address_1"_s,   u"s_address_2"_s,   u"s_tel_no"_s,      u"s_terms"_s,       u"s_terms_t"_s,
    u"s_remarks"_s,     u"s_remarks_t"_s,   u"dt_due_date"_s,   u"dt_due_date_t"_s, u"s_ref_form_no_t"_s,
    u"s_ref_form_no"_s, u"s_prepared_by"_s, u"s_approved_by"_s, u"prepared_by_t"_s, u"approved_by_t"_s,
};

void showSecondary(uo_dw &header, bool visible)
{
    QString change;
    for (const QString &name : kSecondaryObjects)
        change += u"%1.visible='%2' "_s.arg(name, visible ? u"1"_s : u"0"_s);
    header.Modify(change.trimmed());
}

void placeTotal(uo_dw &header, int y)
{
    header.Modify(u"d_total_amount_t.y=%1 d_total_amount.y=%1"_s.arg(y));
}

// The columns the editable state switches, and the attribute each takes.
struct Switched
{
    bool header;
    const char16_t *column;
    bool byProtect; // protect; otherwise edit.displayonly
};
// clang-format off
constexpr Switched kSwitched[] = {
    {true, u"dt_date", true},          {true, u"s_supplier_code", false}, {true, u"s_ref_form_no", false},
    {true, u"dt_due_date", true},      {true, u"s_terms", false},         {true, u"s_remarks", false},
    {false, u"s_item_code", false},    {false, u"d_qty", true},           {false, u"d_unit_cost", true},
};
// clang-format on

} // namespace

void w_supplier_po::uf_enable_form(bool a_b_value)
{
    // The runtime keeps protect as a number: 0 editable, 1 protected.
    const QString protect = a_b_value ? u"0"_s : u"1"_s;
    const QString displayOnly = a_b_value ? u"no"_s : u"yes"_s;
    const QString color = a_b_value ? u"16777215"_s : gs_back_color;
    dw_2->setVisible(false);
    dw_1->setVisible(false);
    for (const Switched &s : kSwitched) {
        uo_dw &control = s.header ? static_cast<uo_dw &>(*dw_2) : static_cast<uo_dw &>(*dw_1);
        const QString column = QString::fromUtf16(s.column);
        const QString attribute = s.byProtect ? u"protect="_s + protect : u"edit.displayonly="_s + displayOnly;
        control.Modify(u"%1.%2 %1.background.color='%3'"_s.arg(column, attribute, color));
        // The column highlight gives the column it leaves the colour it found there: that is
        // this colour now, not the one from before.
        if (control.i_s_last_column_name.compare(column, Qt::CaseInsensitive) == 0)
            control.i_s_last_column_bcolor = color;
    }
    dw_2->setVisible(true);
    dw_1->setVisible(true);
}

long w_supplier_po::ue_change_to_basic_mode()
{
    a_w_header_detail::ue_change_to_basic_mode();
    showSecondary(*dw_2, false);
    placeTotal(*dw_2, 100);
    dw_2->setHeight(220);
    dw_1->setY(390);
    gb_1->setY(340);
    p_2->setY(290);
    setHeight(1348);
    return 0;
}

long w_supplier_po::ue_change_to_advanced_mode()
{
    a_w_header_detail::ue_change_to_advanced_mode();
    showSecondary(*dw_2, true);
    dw_2->setHeight(608);
    placeTotal(*dw_2, 180);
    dw_1->setY(800);
    gb_1->setY(740);
    p_2->setY(676);
    gb_1->setHeight(732);
    dw_1->setHeight(648);
    setHeight(1688);
    return 0;
}

long w_supplier_po::resize(long sizetype, long newwidth, long newheight)
{
    // The window base's part only; the header/detail fitting of the lines is left out.
    a_w::resize(sizetype, newwidth, newheight);
    return 0;
}
