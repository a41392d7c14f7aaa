#pragma once
// The user sheet's menu: the header/detail menu with one more command at the end of File,
// "Fill User Access", which gives the account shown every access code (ue_action_1 through the
// frame, like every command).
#include "pallisand/entry_menus/a_main_menu_header_detail.h"

class m_user_master_ludmox : public a_main_menu_header_detail
{
    Q_OBJECT

protected:
    void build() override;
};
