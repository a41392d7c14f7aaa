#include "report/sheets/date_range_sheets.h"

#include "services/str_pass_rpt.h"
#include "ui/class_registry.h"
#include "ui/picture.h"
#include "ui/shape_controls.h"
#include "utility/uo_easy_bar_print.h"
#include "window/free_form/free_form_control.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_sales_tran_report)
RT_REGISTER_WINDOW(w_receiving_summary)
RT_REGISTER_WINDOW(w_product_service_summary)
RT_REGISTER_WINDOW(w_monthly_summary)

namespace {
const QString From = u"dt_date_from"_s;
const QString To = u"dt_date_to"_s;
} // namespace

date_range_sheet::date_range_sheet(const QString &form, const QString &title, const QString &report)
    : report_sheet(form, title), uo_1(new uo_easy_bar_print(u"uo_1"_s, this)), m_report(report)
{
    // The print bar sits above the parameters, as the bar of every master sheet does.
    uo_1->place(27, 16, 1865, 120);
    gb_1->place(27, 148, 1865, 480);
    dw_1->place(55, 196, 1810, 400);
    // A report sheet adds no record, saves nothing and has no help topic: of the bar, only
    // printing (through the preview) and going back mean anything here.
    uo_1->uf_hide_help();
    uo_1->uf_hide_save();
    uo_1->picture(u"p_insertrow"_s)->hide();
}

long date_range_sheet::ue_print()
{
    return ue_print_preview();
}

void date_range_sheet::uf_insert_defaults()
{
    uf_insert_month(From, To);
    uf_set_selection(uf_row());
}

long date_range_sheet::ue_print_preview()
{
    report_sheet::ue_print_preview();
    if (!uf_check_range(From, To))
        return 0;
    const int row = uf_row();
    str_pass_rpt request;
    request.s_dw = m_report;
    request.s_param1 = uf_selection(row);
    request.dt_from = dw_1->GetItemDateTime(row, From).toDateTime();
    request.dt_to = dw_1->GetItemDateTime(row, To).toDateTime();
    uf_open_preview(request);
    return 0;
}

// ---- the members ----

w_sales_tran_report::w_sales_tran_report()
    : date_range_sheet(u"dw_sales_tran_report"_s, u"Sales Report"_s, u"r_sales_tran_report"_s)
{
}

long w_sales_tran_report::ue_open()
{
    date_range_sheet::ue_open();
    uf_insert_defaults();
    return 0;
}

void w_sales_tran_report::uf_set_selection(int row)
{
    dw_1->SetItem(row, u"s_sales_type"_s, rt::Value(u"3"_s));
}

QString w_sales_tran_report::uf_selection(int row) const
{
    return dw_1->GetItemString(row, u"s_sales_type"_s).toString();
}

w_receiving_summary::w_receiving_summary()
    : date_range_sheet(u"dw_receiving_summary"_s, u"Receiving Summary Report"_s, u"r_receiving_summary"_s)
{
}

// Keeps the place the frame gives it: none of the free-form sheet's opening steps.
long w_receiving_summary::ue_open()
{
    uf_insert_defaults();
    return 0;
}

void w_receiving_summary::uf_set_selection(int row)
{
    // The class list starts hidden behind All = YES.
    dw_1->SetItem(row, u"s_class_code"_s, rt::Value(u"A"_s));
    dw_1->SetItem(row, u"c_all"_s, rt::Value(u"1"_s));
}

QString w_receiving_summary::uf_selection(int row) const
{
    if (dw_1->GetItemString(row, u"c_all"_s).toString() == u"1"_s)
        return u"1"_s;
    return dw_1->GetItemString(row, u"s_class_code"_s).toString();
}

w_product_service_summary::w_product_service_summary()
    : w_product_service_summary(u"Products and Sevices Summary"_s, u"r_product_service_summary"_s)
{
}

w_product_service_summary::w_product_service_summary(const QString &title, const QString &report)
    : date_range_sheet(u"dw_product_service_summary"_s, title, report)
{
}

// Keeps the place the frame gives it: none of the free-form sheet's opening steps.
long w_product_service_summary::ue_open()
{
    uf_insert_defaults();
    return 0;
}

void w_product_service_summary::uf_set_selection(int row)
{
    dw_1->SetItem(row, u"s_product_service"_s, rt::Value(u"3"_s));
}

QString w_product_service_summary::uf_selection(int row) const
{
    return dw_1->GetItemString(row, u"s_product_service"_s).toString();
}

w_monthly_summary::w_monthly_summary()
    : w_product_service_summary(u"Monthly Product and Sevices Summary"_s, u"r_monthly_product_services_report"_s)
{
}
