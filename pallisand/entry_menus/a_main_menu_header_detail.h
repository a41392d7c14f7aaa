#pragma once
// The menu of the header/detail document sheets: the main menu with eleven form commands
// under a visible File. Each command's tag is its caption, by which the document sheets switch
// commands on and off as the document changes state.
#include "pallisand/main_menu/a_main_menu.h"

class a_main_menu_header_detail : public a_main_menu
{
    Q_OBJECT

protected:
    void build() override;
};
