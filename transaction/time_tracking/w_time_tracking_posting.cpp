// Selling a saved time entry through the service sales form, and closing it.
#include "transaction/time_tracking/w_time_tracking.h"

#include "core/events.h"
#include "core/message.h"
#include "db/transaction.h"
#include "gridex/control/unit_of_work.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "services/str_pass.h"
#include "ui/window_open.h"
#include "window/sheet/sheet_control.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString ServiceColumn = u"s_service_code"_s;
const QString TimeColumns[] = {u"dt_time_in"_s, u"dt_time_out"_s, u"dt_total_time"_s};

QString text(const rt::Value &value)
{
    return value.isNull() ? QString() : value.toString();
}

// The time of day of `time` put on `day`; null when either is missing.
rt::Value onDay(const rt::Value &day, const rt::Value &time)
{
    if (day.isNull() || time.isNull())
        return rt::Value::null(rt::ValueType::DateTime);
    return rt::Value(QDateTime(day.toDateTime().date(), time.toDateTime().time()));
}

void reportNotClosed(const QString &entry)
{
    if (gnv_misc)
        gnv_misc->msgbox(u"SYS0000001"_s, 0,
                         w_time_tracking::tr("The time entry %1 was sold but could not be closed.").arg(entry),
                         sqlca.SQLErrText());
}

} // namespace

long w_time_tracking::ue_post_form()
{
    a_w_maintenance::ue_post_form();
    // A value refused as it was typed is not sold over.
    if (!dw_1->uf_accept_all())
        return 0;
    const int row = dw_1->GetRow();
    if (statusOf(row) != u"SV")
        return 0;
    const rt::Value amount = dw_1->GetItemDecimal(row, u"d_amount"_s);
    const QString service = text(dw_1->GetItemString(row, ServiceColumn)).trimmed();
    if (service.isEmpty() || amount.isNull() || !(amount.toDecimal() > rt::Decimal()))
        return 0;

    // Only an entry stored as saved is sold: another sheet may have sold it since this one
    // read it.
    QVariantList stored;
    const QString entry = text(dw_1->GetItemString(row, u"s_tran_no"_s));
    if (sqlca.selectInto(u"SELECT c_status FROM service_time_tracking_entry WHERE s_tran_no = ?"_s, {entry}, stored)
            != 0
        || stored.value(0).toString() != u"SV") {
        if (sqlca.SQLCode() == -1 && gnv_misc)
            gnv_misc->msgbox(u"SYS0000001"_s, 0, sqlca.SQLErrText());
        return 0;
    }

    if (rt::triggerEvent(this, "ue_open_sales") != 1)
        return 0;
    if (!closeSoldEntry(row))
        return 0;

    const int last = dw_1->RowCount();
    const QString lastStatus = statusOf(last);
    if (!lastStatus.isEmpty() && lastStatus != u"OP") {
        rt::postEvent(this, "ue_insert");
        dw_1->SetFocus();
        dw_1->SetColumn(ServiceColumn);
    }
    return 0;
}

bool w_time_tracking::closeSoldEntry(int row)
{
    const QString entry = text(dw_1->GetItemString(row, u"s_tran_no"_s));
    const rt::Value day = dw_1->GetItemDateTime(row, u"dt_date"_s);
    rt::Value times[3];
    for (int i = 0; i < 3; ++i)
        times[i] = onDay(day, dw_1->GetItemDateTime(row, TimeColumns[i]));
    dw_1->SetItem(row, u"c_status"_s, u"CL"_s);

    bool closed = false;
    {
        gridex::UnitOfWork work(sqlca);
        const int code = sqlca.execute(u"UPDATE service_time_tracking_entry SET c_status = 'CL', dt_time_in = ?, "
                                       u"dt_time_out = ?, dt_total_time = ? WHERE s_tran_no = ? AND c_status = 'SV'"_s,
                                       {times[0].toVariant(), times[1].toVariant(), times[2].toVariant(), entry});
        const bool changed = code == 0 && sqlca.SQLNRows() == 1;
        if (changed)
            closed = work.commit();
        else
            work.rollback();
        if (!changed)
            reportNotClosed(entry);
    }
    if (!closed)
        // The row keeps its change to "CL", so the next save stores it.
        return false;
    // The row now holds what is stored and has nothing left to save.
    for (int i = 0; i < 3; ++i)
        dw_1->SetItem(row, TimeColumns[i], times[i]);
    dw_1->store().setItemStatus(row, 0, rt::Buffer::Primary, rt::RowStatus::NotModified);
    return true;
}

long w_time_tracking::ue_open_sales()
{
    const int row = dw_1->GetRow();
    str_pass pass;
    pass.s_param1 = text(dw_1->GetItemString(row, u"s_tran_no"_s));
    pass.s_param2 = text(dw_1->GetItemDecimal(row, u"d_amount"_s));
    pass.s_param3 = text(dw_1->GetItemString(row, ServiceColumn));
    const rt::Value day = dw_1->GetItemDateTime(row, u"dt_date"_s);
    pass.dt_param1 = day.isNull() ? QDateTime() : day.toDateTime();
    QPointer<rt::Window> form;
    rt::OpenWithParm(form, QVariant::fromValue(pass), u"w_sales_services_entry"_s, this);
    return long(std::trunc(rt::message().numberParm));
}
