#pragma once
// The report parameter sheets' menu: Preview under File, which stays hidden, so Preview is
// reached by its toolbar button and the sheet's right-click pop-up. Sales / AR > Reports gets
// an empty entry, which the hidden Sales / AR never shows.
#include "pallisand/main_menu/a_main_menu.h"

class a_main_menu_report : public a_main_menu
{
    Q_OBJECT

protected:
    void build() override;
};
