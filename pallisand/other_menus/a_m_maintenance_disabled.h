#pragma once
// The maintenance menu with its editing commands withdrawn: Insert Row, Delete Row and Save
// are hidden in File and on the toolbar, so only Close is offered. No window names it yet.
#include "pallisand/entry_menus/a_main_menu_maintenance.h"

class a_m_maintenance_disabled : public a_main_menu_maintenance
{
    Q_OBJECT

protected:
    void build() override;
};
