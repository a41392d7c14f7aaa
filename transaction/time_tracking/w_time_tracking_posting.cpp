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

void reportTimesNotStored(const QString &entry)
{
    if (gnv_misc)
        gnv_misc->msgbox(
            u"SYS0000001"_s, 0,
            w_time_tracking::tr("The time entry %1 was sold, but its times could not be put on its day.").arg(entry),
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

    // Only an entry stored as saved is sold: another sheet or program may have sold it since
    // this one read it. The sale itself makes sure of it under its write lock.
    const QString entry = text(dw_1->GetItemString(row, u"s_tran_no"_s));
    const QString stored = storedStatus(entry);
    if (stored != u"SV") {
        if (stored == u"CL") {
            showClosed(row);
            if (gnv_misc)
                gnv_misc->msgbox_refusal(soldAlready(entry));
        }
        return 0;
    }

    if (rt::triggerEvent(this, "ue_open_sales") != 1) {
        // A sale refused because another program sold the entry first has said so.
        if (storedStatus(entry) == u"CL")
            showClosed(row);
        return 0;
    }
    closeSoldEntry(row);

    const int last = dw_1->RowCount();
    const QString lastStatus = statusOf(last);
    if (!lastStatus.isEmpty() && lastStatus != u"OP") {
        rt::postEvent(this, "ue_insert");
        dw_1->SetFocus();
        dw_1->SetColumn(ServiceColumn);
    }
    return 0;
}

QString w_time_tracking::soldAlready(const QString &entry)
{
    return tr("The time entry %1 has already been sold: it is not sold again.").arg(entry);
}

QString w_time_tracking::storedStatus(const QString &entry)
{
    QVariantList stored;
    const int found = sqlca.selectInto(u"SELECT c_status FROM service_time_tracking_entry WHERE s_tran_no = ?"_s,
                                       {entry}, stored);
    if (found == -1 && gnv_misc)
        gnv_misc->msgbox(u"SYS0000001"_s, 0, sqlca.SQLErrText());
    return found == 0 ? stored.value(0).toString().trimmed() : QString();
}

void w_time_tracking::showClosed(int row)
{
    // The row was stored just before it was offered for sale: it holds nothing else to save.
    dw_1->SetItem(row, u"c_status"_s, u"CL"_s);
    dw_1->store().setItemStatus(row, 0, rt::Buffer::Primary, rt::RowStatus::NotModified);
}

void w_time_tracking::closeSoldEntry(int row)
{
    // The sale closed the entry in its own transaction; its times are put on its day here.
    const QString entry = text(dw_1->GetItemString(row, u"s_tran_no"_s));
    const rt::Value day = dw_1->GetItemDateTime(row, u"dt_date"_s);
    rt::Value times[3];
    for (int i = 0; i < 3; ++i)
        times[i] = onDay(day, dw_1->GetItemDateTime(row, TimeColumns[i]));
    bool stored = false;
    {
        gridex::UnitOfWork work(sqlca);
        const int code = sqlca.execute(u"UPDATE service_time_tracking_entry SET dt_time_in = ?, dt_time_out = ?, "
                                       u"dt_total_time = ? WHERE s_tran_no = ? AND c_status = 'CL'"_s,
                                       {times[0].toVariant(), times[1].toVariant(), times[2].toVariant(), entry});
        if (code == 0 && sqlca.SQLNRows() == 1)
            stored = work.commit();
        else
            work.rollback();
    }
    if (stored) {
        for (int i = 0; i < 3; ++i)
            dw_1->SetItem(row, TimeColumns[i], times[i]);
    } else {
        reportTimesNotStored(entry);
    }
    // Sold either way: the row holds nothing left to save, and is never offered again.
    showClosed(row);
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
