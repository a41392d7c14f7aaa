#pragma once
// The menu of the one-record (free-form) sheets: the main menu with New Form, Delete Form,
// Save, Browse and Close under a visible File. New Form and Delete Form send the row events
// (ue_insert, ue_delete_row), which those sheets answer for the whole record.
#include "pallisand/main_menu/a_main_menu.h"

class a_main_menu_freeform : public a_main_menu
{
    Q_OBJECT

protected:
    void build() override;
};
