#pragma once
// Customers, one at a time, numbered under "CUS". Closing with unsaved changes asks
// "SYS0000002", as the supplier and item forms do; the "CUS" lock is freed when the signed-in
// user holds it.
#include "maintenance/masters/numbered_master_form.h"

class w_m_customer : public masters::NumberedMasterForm
{
    Q_OBJECT

public:
    w_m_customer();

    uo_easy_bar *uo_1;
};
