#pragma once
// The payables sheet's menu: the main menu with twelve form commands under its File entry,
// which stays hidden, so the commands show as the frame's toolbar and in the sheet's
// right-click pop-up. Each command's tag is its caption, by which the sheet switches it on and
// off as the document changes state; Exit and Unlock Form are never switched.
#include "pallisand/main_menu/a_main_menu.h"

class m_misc_payables : public a_main_menu
{
    Q_OBJECT

protected:
    void build() override;
};
