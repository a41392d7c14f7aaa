#pragma once
// Customers, one at a time, numbered under "CUS". Closing asks "SYS0000002" only when the user
// typed or changed something (a record proposed and left untouched closes quietly); the closed
// sheet frees the "CUS" lock when the signed-in user holds it.
#include "maintenance/masters/numbered_master_form.h"

class w_m_customer : public masters::NumberedMasterForm
{
    Q_OBJECT

public:
    w_m_customer();

    uo_easy_bar *uo_1;
};
