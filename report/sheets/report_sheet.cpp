/*
 * Holds what the report sheets share: a free-form window whose dw_1 keeps the parameters of one
 * report in a row. A sheet adds that row with uf_insert_month, checks it with uf_check_range when
 * a preview is asked for, and passes the request to uf_open_preview only if the check answered
 * true. An empty date or a reversed range gives one message and puts the cursor in the field to
 * correct.
 */
#include "report/sheets/report_sheet.h"

#include "core/events.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "services/str_pass_rpt.h"
#include "ui/window_open.h"
#include "utility/w_print_preview.h"
#include "window/free_form/free_form_control.h"

#include <QPointer>

using namespace Qt::StringLiterals;

report_sheet::report_sheet(const QString &form, const QString &title) : a_w_free_form(u"a_main_menu_report"_s)
{
    setTitle(title);
    dw_1->setDataObject(form);
    // The form's own construction: bound to sqlca, saving on its own, and none of the control
    // class's protection of a filled first field (a parameter stays editable).
    rt::setScript(dw_1, "constructor", [this](const rt::EventArgs &) -> long {
        dw_1->SetTransObject(&sqlca);
        dw_1->i_b_root = true;
        dw_1->i_b_updating_all = false;
        return 0;
    });
}

int report_sheet::uf_row() const
{
    return dw_1->GetRow();
}

void report_sheet::uf_focus(const QString &column)
{
    dw_1->SetFocus();
    dw_1->SetColumn(column);
}

// The clock is read once, so both ends fall in the same month. Row 0 appends, and SetRow makes the
// new row the current one, which uf_row answers.
void report_sheet::uf_insert_month(const QString &fromColumn, const QString &toColumn)
{
    const QDateTime now = gnv_misc->get_date_time();
    const int row = dw_1->InsertRow(0);
    dw_1->SetRow(row);
    dw_1->SetItem(row, fromColumn, rt::Value(gnv_misc->get_first_day_of_month(now)));
    dw_1->SetItem(row, toColumn, rt::Value(gnv_misc->get_last_day_of_month(now)));
}

bool report_sheet::uf_check_range(const QString &fromColumn, const QString &toColumn)
{
    // A date refused as it was typed is not reported over with the one the field held before.
    if (dw_1->AcceptText() != 1)
        return false;
    const int row = uf_row();
    const QDateTime from = dw_1->GetItemDateTime(row, fromColumn).toDateTime();
    const QDateTime to = dw_1->GetItemDateTime(row, toColumn).toDateTime();
    if (!from.isValid()) {
        uf_refuse_empty(u"Date From"_s, fromColumn);
        return false;
    }
    if (!to.isValid()) {
        uf_refuse_empty(u"Date To"_s, toColumn);
        return false;
    }
    // Equal ends pass: 5 March to 5 March is a range of one day.
    if (from > to) {
        gnv_misc->msgbox(u"SYS0000022"_s, 0, u"Date From"_s, u"Date To"_s);
        uf_focus(toColumn);
        return false;
    }
    return true;
}

// The cursor moves after the message, so it waits in the empty field.
void report_sheet::uf_refuse_empty(const QString &label, const QString &column)
{
    gnv_misc->msgbox_advice(u"SYS0000003"_s, 0, {label}, u"Fill in this field, then preview the report again."_s);
    uf_focus(column);
}

void report_sheet::uf_open_preview(const str_pass_rpt &request)
{
    w_print_preview::uf_show(request);
}
