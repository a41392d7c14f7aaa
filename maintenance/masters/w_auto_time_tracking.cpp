/*
 * Shows the time entries of one day and lets the user move to another. The day in m_day drives
 * everything: the constructor sets it to today, ue_browse() gets a new one from the chooser and
 * passes it to uf_show_day(), and ue_retrieve() turns it into the range to load.
 */
#include "maintenance/masters/w_auto_time_tracking.h"

#include "core/events.h"
#include "core/message.h"
#include "services/nv_misc.h"
#include "services/str_pass.h"
#include "ui/button_controls.h"
#include "ui/class_registry.h"
#include "ui/shape_controls.h"
#include "ui/window_open.h"
#include "window/sheet/sheet_control.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_auto_time_tracking)

namespace {

QString titleFor(const QDate &day)
{
    return w_auto_time_tracking::tr("Time Entries of %1").arg(day.toString(u"MM/dd/yyyy"_s));
}

} // namespace

w_auto_time_tracking::w_auto_time_tracking()
    : a_w_maintenance(u"a_m_maintenance_disabled"_s), cb_choose_day(new rt::CommandButton(u"cb_choose_day"_s, this))
{
    Resize(3300, 1500);
    cb_choose_day->setText(tr("Choose Day..."));
    cb_choose_day->place(27, 16, 500, 110);
    gb_1->place(27, 148, 3200, 960);
    dw_1->place(55, 196, 3146, 888);
    dw_1->setDataObject(u"dw_auto_time_tracking"_s);
    rt::setScript(cb_choose_day, "clicked",
                  [this](const rt::EventArgs &) -> long { return rt::triggerEvent(this, "ue_browse"); });
    // Without the service object the local clock supplies the day.
    m_day = gnv_misc ? gnv_misc->get_date_time().date() : QDate::currentDate();
    setTitle(titleFor(m_day));
}

void w_auto_time_tracking::uf_show_day(const QDate &day)
{
    // Set before retrieving, because ue_retrieve() takes the day from this field and ignores its
    // argument.
    m_day = day;
    setTitle(titleFor(day));
    ue_retrieve();
}

long w_auto_time_tracking::ue_retrieve(const QString &)
{
    // Passes two midnights: for 2007-01-02 these are 2007-01-02 00:00 and 2007-01-03 00:00.
    const QDateTime from(m_day, QTime(0, 0));
    dw_1->Retrieve({rt::Value(from), rt::Value(from.addDays(1))});
    return 0;
}

long w_auto_time_tracking::ue_browse()
{
    a_w_maintenance::ue_browse();
    const str_pass pass{u"dw_browse_time_tracking"_s, u"dt_date_hdr"_s, {}, {}};
    QPointer<rt::Window> chooser;
    rt::OpenWithParm(chooser, QVariant::fromValue(pass), u"w_browse_time_tracking"_s, this);
    const QString answer = rt::message().StringParm.trimmed();
    // An empty or null answer gives an invalid date, so leaving the chooser changes nothing.
    const QDate day = QDate::fromString(answer, u"yyyy-MM-dd"_s);
    if (day.isValid())
        uf_show_day(day);
    return 0;
}

// clang-format off
long w_auto_time_tracking::ue_insert() { return 0; }
long w_auto_time_tracking::ue_delete_row() { return 0; }
long w_auto_time_tracking::ue_update() { return 0; }
// clang-format on
