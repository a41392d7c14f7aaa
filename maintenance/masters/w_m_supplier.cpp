/*
 * Describes suppliers to the shared numbered master form and gives its record control a
 * constructor script of its own. The script binds the control to the sqlca transaction and makes
 * the code column's protection and colour depend on whether the row is new. Everything else, from
 * drawing codes to the close question, is left to the base class.
 */
#include "maintenance/masters/w_m_supplier.h"

#include "core/events.h"
#include "services/app_globals.h"
#include "ui/class_registry.h"
#include "window/free_form/free_form_control.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_m_supplier)

namespace {

// The window background, for a code that is shown but cannot be typed, when the frame has not
// published its colour.
const QString kWindowBackground = u"67108864"_s;

} // namespace

w_m_supplier::w_m_supplier()
    : masters::NumberedMasterForm({
        .title = u"Supplier Master File"_s,
        .formCode = u"SUP"_s,
        .dataObject = u"dw_m_supplier"_s,
        .keyColumn = u"s_supplier_code"_s,
        .required = {{u"s_supplier_code"_s, u"Supplier code"_s}, {u"s_supplier_name"_s, u"Supplier name"_s}},
        .zeroOnNew = {u"d_balance"_s, u"d_adv_pay"_s},
        .browseList = u"dw_supplier_browse"_s,
        .browseStepFirst = false,
        .deleteText = u"this recod."_s,
        .asksOnClose = true,
        .barName = u"uo_easybar"_s,
    }),
      uo_easybar(bar())
{
    rt::setScript(dw_1, "constructor", [this](const rt::EventArgs &) -> long {
        dw_1->SetTransObject(&sqlca);
        dw_1->i_b_root = true;
        dw_1->i_b_updating_all = false;
        const QString grey = gs_back_color.isEmpty() ? kWindowBackground : gs_back_color;
        // Each property holds a default, a tab and an expression worked out per row. A new row
        // gets protect 0 and colour 16777215; a stored one gets protect 1 and the grey, which is
        // 67108864 when gs_back_color is empty.
        dw_1->Modify(u"s_supplier_code.protect=\"0\tif(isrownew(), 0, 1)\" "_s
                     u"s_supplier_code.background.color=\"16777215\tif(isrownew(), 16777215, "_s
                     + grey + u")\""_s);
        return 0;
    });
}
