/*
 * Lets the user pick a day from the lookup list and hands it back as text, or as a null string
 * when no row is current.
 */
#include "maintenance/masters/w_browse_time_tracking.h"

#include "core/message.h"
#include "gridex/control/uo_dw.h"
#include "ui/class_registry.h"
#include "ui/window_open.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_browse_time_tracking)

w_browse_time_tracking::w_browse_time_tracking() = default;

long w_browse_time_tracking::ue_select()
{
    const int row = dw_1->GetRow();
    QString day;
    if (row > 0) {
        const rt::Value value = dw_1->GetItemDateTime(row, i_s_column);
        if (!value.isNull())
            day = value.toDateTime().date().toString(u"yyyy-MM-dd"_s);
    }
    // Both fields are set before closing, because close_() reads them to restore the answer after
    // the base class has overwritten it.
    m_selected = true;
    m_day = day;
    return rt::CloseWithReturn(this, day);
}

long w_browse_time_tracking::close_()
{
    w_browse::close_();
    // The lookup answers "" for anything it did not choose itself; the day chosen here stands.
    if (m_selected)
        rt::message().setParm(m_day);
    return 0;
}
