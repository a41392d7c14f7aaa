/*
 * Shows the rows of dw_sms_outbox in the maintenance sheet and overrides its insert, delete and
 * update commands to return 0 without touching a row.
 */
#include "maintenance/users/w_sms_monitor.h"

#include "ui/class_registry.h"
#include "window/sheet/sheet_control.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_sms_monitor)

w_sms_monitor::w_sms_monitor() : a_w_maintenance(u"a_m_maintenance_disabled"_s)
{
    setTitle(u"SMS Monitor"_s);
    dw_1->setDataObject(u"dw_sms_outbox"_s);
}

// clang-format off
long w_sms_monitor::ue_insert() { return 0; }
long w_sms_monitor::ue_delete_row() { return 0; }
long w_sms_monitor::ue_update() { return 0; }
// clang-format on
