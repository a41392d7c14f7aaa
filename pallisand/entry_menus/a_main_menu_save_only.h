#pragma once
// The configuration sheet's menu: Save and Close under File, which stays hidden as the main
// menu builds it, so the commands are reached by their toolbar buttons and the sheet's
// right-click pop-up only.
#include "pallisand/main_menu/a_main_menu.h"

class a_main_menu_save_only : public a_main_menu
{
    Q_OBJECT

protected:
    void build() override;
};
