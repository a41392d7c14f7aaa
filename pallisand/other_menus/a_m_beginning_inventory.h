#pragma once
// The beginning-inventory sheet's menu: Insert Row, Delete Row, Save, Post Form and Close
// under File, which stays hidden; the commands are reached by the toolbar and the grid's
// right-click pop-up.
#include "pallisand/main_menu/a_main_menu.h"

class a_m_beginning_inventory : public a_main_menu
{
    Q_OBJECT

protected:
    void build() override;
};
