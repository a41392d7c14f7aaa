// The delivery form's menu commands besides entry, saving and posting: browsing the stored
// deliveries, printing the receipt, deleting a line or the whole delivery, and freeing the
// form's number lock.
#include "transaction/deliveries/delivery_support.h"
#include "transaction/deliveries/w_supplier_delivery.h"

#include "core/events.h"
#include "core/message.h"
#include "db/transaction.h"
#include "gridex/control/uo_dw.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "services/str_pass.h"
#include "services/str_pass_rpt.h"
#include "ui/window_open.h"
#include "utility/w_print_preview.h"
#include "window/header_detail/entry_support.h"
#include "window/header_detail/header_detail_controls.h"

#include <QPointer>

using namespace Qt::StringLiterals;
using window::trimmedText;

long w_supplier_delivery::ue_browse()
{
    // The first parameter names the definition to list, the second the column whose value comes
    // back as the answer.
    str_pass parm;
    parm.s_param1 = u"dw_browse_supplier_delivery"_s;
    parm.s_param2 = u"s_tran_no"_s;
    // The message object may still hold an earlier window's answer.
    rt::message().clear();
    QPointer<rt::Window> lookup;
    if (rt::OpenWithParm(lookup, QVariant::fromValue(parm), u"w_browse"_s, this) == -1)
        return 0;
    // A blank answer means nothing was chosen, and the delivery on the form stays as it is.
    const QString chosen = rt::message().StringParm;
    if (!chosen.trimmed().isEmpty())
        ue_retrieve(chosen);
    return 0;
}

long w_supplier_delivery::ue_print()
{
    str_pass_rpt parm;
    // The preview gets the delivery's number and the report's name, not the form's rows; a null
    // number is passed as empty text.
    const rt::Value number = dw_2->GetItemString(dw_2->GetRow(), u"s_tran_no"_s);
    parm.s_param1 = number.isNull() ? QString() : number.toString();
    parm.s_dw = u"r_supplier_delivery"_s;
    w_print_preview::uf_show(parm, this);
    return 0;
}

long w_supplier_delivery::ue_delete_row()
{
    a_w_header_detail::ue_delete_row();
    // The ancestor has removed the line by now, so this is a remaining one. Each line carries the
    // total of them all, so whichever is current will do. With no line left the method returns
    // early and the header keeps its last total.
    const int line = dw_1->GetRow();
    const int header = dw_2->GetRow();
    if (dw_1->RowCount() < 1 || line < 1 || header < 1)
        return 0;
    dw_2->SetItem(header, u"d_total_amount"_s, dw_1->GetItemDecimal(line, u"f_total_amount"_s));
    return 0;
}

long w_supplier_delivery::ue_delete_form()
{
    QString number;
    // The number is kept here to retrieve the delivery again when it was not deleted, which shows
    // it as stored. An outcome other than these two leaves the form alone.
    const auto outcome = deliveries::deleteShownDelivery(*dw_2, *dw_1, number);
    if (outcome == deliveries::DeleteOutcome::Deleted)
        rt::triggerEvent(this, "ue_new_form");
    else if (outcome == deliveries::DeleteOutcome::Kept)
        ue_retrieve(number);
    return 0;
}

long w_supplier_delivery::ue_unlock_form()
{
    return uf_unlock_form(formCode());
}
