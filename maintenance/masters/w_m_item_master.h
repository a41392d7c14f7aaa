#pragma once
// Items, one at a time, numbered under "ITM". The amounts are shown but only postings and the
// markup sheet set them. Closing with unsaved changes asks "SYS0000002"; the closed sheet frees
// the "ITM" lock as every numbered sheet does.
//
// Tutorial: opened while the tutorial stands at "tutorial-index-part5.txt", the form moves it
// to "tutorial-index-part6.txt", comes to the front and tells the tutorial sheet to refresh
// and step right; closed at "tutorial-index-part6.txt", it activates the Form Explorer.
#include "maintenance/masters/numbered_master_form.h"

class w_m_item_master : public masters::NumberedMasterForm
{
    Q_OBJECT

public:
    w_m_item_master();

    long ue_open() override;
    long ue_close() override;

    uo_easy_bar *uo_1;
};
