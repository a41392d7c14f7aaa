// Selling a saved time entry through the service sales form, whose posting closes it
// (time_tracking::closeSoldEntry).
#include "transaction/time_tracking/w_time_tracking.h"

#include "core/events.h"
#include "core/message.h"
#include "db/transaction.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "services/str_pass.h"
#include "ui/window_open.h"
#include "window/sheet/sheet_control.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString ServiceColumn = u"s_service_code"_s;

QString text(const rt::Value &value)
{
    return value.isNull() ? QString() : value.toString();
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
            showStored(row);
            if (gnv_misc)
                gnv_misc->msgbox_refusal(soldAlready(entry));
        }
        return 0;
    }

    if (rt::triggerEvent(this, "ue_open_sales") != 1) {
        // A sale refused because another program sold the entry first has said so.
        if (storedStatus(entry) == u"CL")
            showStored(row);
        return 0;
    }
    // The posting closed the entry and put its times on its day.
    showStored(row);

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

void w_time_tracking::showStored(int row)
{
    // The entry as it is stored, with nothing left to save: its sale closed it and put its times
    // on its day, or another program sold it.
    const QString entry = text(dw_1->GetItemString(row, u"s_tran_no"_s));
    QVariantList stored;
    const int found = sqlca.selectInto(u"SELECT c_status, s_service_code, dt_time_in, dt_time_out, dt_total_time, "
                                       u"d_amount FROM service_time_tracking_entry WHERE s_tran_no = ?"_s,
                                       {entry}, stored);
    if (found == -1 && gnv_misc)
        gnv_misc->msgbox(u"SYS0000001"_s, 0, sqlca.SQLErrText());
    if (found == 0) {
        const rt::Definition &definition = dw_1->store().definition();
        const QString columns[] = {u"c_status"_s,    u"s_service_code"_s, u"dt_time_in"_s,
                                   u"dt_time_out"_s, u"dt_total_time"_s,  u"d_amount"_s};
        for (int i = 0; i < 6; ++i) {
            const rt::ValueType type = definition.columns[size_t(definition.columnIndex(columns[i]))].type;
            if (const std::optional<rt::Value> value = rt::Value::fromVariant(stored.value(i), type))
                dw_1->SetItem(row, columns[i], *value);
        }
    } else {
        dw_1->SetItem(row, u"c_status"_s, u"CL"_s);
    }
    dw_1->store().setItemStatus(row, 0, rt::Buffer::Primary, rt::RowStatus::NotModified);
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
