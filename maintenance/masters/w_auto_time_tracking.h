#pragma once
// A read-only list of the time entries of one day, with their service, times, amount and
// status. It opens on today; Browse (F1, or the "Choose Day" button) offers the days that have
// entries (w_browse_time_tracking) and shows the day chosen. Nothing here changes an entry:
// the sheet's menu offers only Close, and the grid's insert, delete and save commands do
// nothing.
#include "window/maintenance/a_w_maintenance.h"

#include <QDate>

namespace rt {
class CommandButton;
}

class w_auto_time_tracking : public a_w_maintenance
{
    Q_OBJECT

public:
    w_auto_time_tracking();

    long ue_retrieve(const QString &a_s_value = QString()) override;
    long ue_browse() override;
    long ue_insert() override;
    long ue_delete_row() override;
    long ue_update() override;

    // Shows the entries of that day.
    void uf_show_day(const QDate &day);
    QDate shownDay() const { return m_day; }

    rt::CommandButton *cb_choose_day;

private:
    QDate m_day;
};
