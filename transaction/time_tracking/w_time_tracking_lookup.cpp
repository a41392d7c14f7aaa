// The service of an entry row, by search or typed code, and the row's elapsed time.
#include "transaction/time_tracking/w_time_tracking.h"

#include "core/events.h"
#include "core/message.h"
#include "db/transaction.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "transaction/time_tracking/elapsed_time.h"
#include "utility/pick_code.h"
#include "window/sheet/sheet_control.h"

using namespace Qt::StringLiterals;

namespace {

const QString ServiceColumn = u"s_service_code"_s;
const QString SearchPicture = u"p_search_s_service_code"_s;
// The date that a time of day typed into a date-and-time column carries; no reader uses it.
const QDate TimeOnlyDate(1900, 1, 1);

// The service's description by its code: SQLCode 0 found, 100 no such service, -1 failed.
long describeService(const QString &code, QString &description)
{
    QVariantList row;
    const int code_ = sqlca.selectInto(u"SELECT s_description FROM services WHERE s_service_code = ?"_s, {code}, row);
    description = code_ == 0 ? row.value(0).toString() : QString();
    return sqlca.SQLCode();
}

int reportDatabaseError()
{
    return gnv_misc ? gnv_misc->msgbox(u"SYS0000001"_s, 0, sqlca.SQLErrText()) : 0;
}

} // namespace

long w_time_tracking::ue_button_clicked(const QString &a_s_button_name)
{
    if (a_s_button_name != SearchPicture || dw_1->Describe(u"s_description.edit.displayonly"_s) != u"no")
        return 0;
    const int row = int(dw_1->i_l_clicked_row);
    const QString status = statusOf(row);
    if (status != u"OP" && status != u"SV")
        return 0;
    const QString code = pick::browse(*this, u"dw_browse_service"_s, ServiceColumn);
    if (code.isEmpty())
        return 0;
    QString description;
    if (describeService(code, description) == -1) {
        reportDatabaseError();
        return 0;
    }
    // A code deleted from the services meanwhile is still written, with no description.
    dw_1->SetItem(row, ServiceColumn, code);
    dw_1->SetItem(row, u"s_description"_s, description);
    return 0;
}

// Extends the control's item change: a typed service code must name a service.
long w_time_tracking::dw_1_itemchanged(long row, const QString &dwo, const QString &a_s_data)
{
    dw_1->itemchanged(row, dwo, a_s_data);
    if (dwo != ServiceColumn || a_s_data.isEmpty())
        return dw_1->i_i_ret_item_changed;
    QString description;
    switch (describeService(a_s_data, description)) {
    case -1:
        dw_1->i_i_ret_item_changed = 2;
        reportDatabaseError();
        return 2;
    case 100:
        dw_1->i_i_ret_item_changed = 2;
        if (gnv_misc)
            gnv_misc->msgbox(u"SYS0000007"_s, 0, u"Service code"_s);
        dw_1->SetColumn(ServiceColumn);
        // The move that accepted the text (Tab, Enter) goes on after this; the cursor comes
        // back to the code once it has.
        rt::postCall(dw_1, [grid = QPointer<uo_dw>(dw_1)] {
            if (grid)
                grid->SetColumn(ServiceColumn);
        });
        return 2;
    default:
        dw_1->SetItem(int(row), ServiceColumn, a_s_data);
        dw_1->SetItem(int(row), u"s_description"_s, description);
        return dw_1->i_i_ret_item_changed;
    }
}

// The elapsed time of the current row, from its time in and time out.
void w_time_tracking::dw_1_ue_after_item_changed()
{
    const int row = dw_1->GetRow();
    // A sold entry is never changed, its total neither (one sold without it stays so).
    if (row < 1 || statusOf(row) == u"CL")
        return;
    const rt::Value in = dw_1->GetItemDateTime(row, u"dt_time_in"_s);
    const rt::Value out = dw_1->GetItemDateTime(row, u"dt_time_out"_s);
    const QTime total = time_tracking::elapsedTime(in.isNull() ? QTime() : in.toDateTime().time(),
                                                   out.isNull() ? QTime() : out.toDateTime().time());
    // Writing the same time of day again would mark a row changed that is not, a closed one
    // included.
    const rt::Value shown = dw_1->GetItemDateTime(row, u"dt_total_time"_s);
    if (!shown.isNull() && shown.toDateTime().time() == total)
        return;
    dw_1->SetItem(row, u"dt_total_time"_s, rt::Value(QDateTime(TimeOnlyDate, total)));
}
