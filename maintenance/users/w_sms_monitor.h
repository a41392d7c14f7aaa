#pragma once
// "SMS Monitor": the outbox of text messages (sms_outbox.h) as a read-only list, newest
// first: when each was queued and by whom, its number and text, and whether whatever sends
// them has sent it. Nothing on the sheet changes a row; it only offers Close.
#include "window/maintenance/a_w_maintenance.h"

class w_sms_monitor : public a_w_maintenance
{
    Q_OBJECT

public:
    w_sms_monitor();

    // The list can only be read: these commands do nothing here.
    long ue_insert() override;
    long ue_delete_row() override;
    long ue_update() override;
};
