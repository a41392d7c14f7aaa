#pragma once
// The menu of the single-grid maintenance sheets: the main menu with Insert Row, Delete Row,
// Save and Close under a visible File.
#include "pallisand/main_menu/a_main_menu.h"

class a_main_menu_maintenance : public a_main_menu
{
    Q_OBJECT

protected:
    void build() override;
};
