#pragma once
// Suppliers, one at a time, numbered under "SUP". Its record control is bound without the
// data control's first-column rule: the code of a new supplier can be typed over (Save still
// stores the drawn code), while a stored supplier's code, which its documents and payables
// name, cannot be changed. Closing with unsaved changes asks "SYS0000002"; the closed sheet
// frees the "SUP" lock when the signed-in user holds it.
#include "maintenance/masters/numbered_master_form.h"

class w_m_supplier : public masters::NumberedMasterForm
{
    Q_OBJECT

public:
    w_m_supplier();

    uo_easy_bar *uo_easybar;
};
