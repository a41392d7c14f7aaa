/*
 * Turns a date range into a preview request for the stock summary. Opening inserts a row set to
 * the current month, and the preview step reads the same two columns back after the range check
 * has accepted the typed text and passed it.
 */
#include "report/sheets/w_inv_summary.h"

#include "core/events.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "services/str_pass_rpt.h"
#include "ui/class_registry.h"
#include "ui/shape_controls.h"
#include "window/free_form/free_form_control.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_inv_summary)

w_inv_summary::w_inv_summary() : report_sheet(u"dw_inv_summary"_s, u"Inventory Ledger Summary"_s)
{
    dw_1->place(55, 60, 1300, 260);
    gb_1->place(27, 0, 1360, 340);
    rt::setScript(dw_1, "ue_accepttext", [this](const rt::EventArgs &) -> long {
        if (gnv_misc)
            gnv_misc->accepttext(*dw_1);
        return 0;
    });
}

long w_inv_summary::ue_open()
{
    report_sheet::ue_open();
    uf_insert_month(u"dt_from"_s, u"dt_to"_s);
    return 0;
}

long w_inv_summary::ue_print_preview()
{
    report_sheet::ue_print_preview();
    if (!uf_check_range(u"dt_from"_s, u"dt_to"_s))
        return 0;
    str_pass_rpt request;
    request.s_dw = u"r_inv_ledger_summary"_s;
    request.dt_from = dw_1->GetItemDateTime(uf_row(), u"dt_from"_s).toDateTime();
    request.dt_to = dw_1->GetItemDateTime(uf_row(), u"dt_to"_s).toDateTime();
    uf_open_preview(request);
    return 0;
}

// Ignores the new size and does not call the ancestor, so no control is moved or stretched from
// here.
long w_inv_summary::resize(long, long, long)
{
    return 0;
}
