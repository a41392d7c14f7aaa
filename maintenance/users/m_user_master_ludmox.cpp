/*
 * Appends one command to the inherited header/detail menu, once the base has built it, and
 * registers the class as a menu.
 */
#include "maintenance/users/m_user_master_ludmox.h"

#include "pallisand/entry_menus/sheet_command.h"
#include "ui/class_registry.h"

using namespace Qt::StringLiterals;

void m_user_master_ludmox::build()
{
    a_main_menu_header_detail::build();
    pallisand::appendCommands(*this,
                              {{u"m_filluseraccess"_s, u"Fill User Access"_s, u"Browse!"_s, u"ue_action_1"_s, true}});
}

RT_REGISTER_MENU(m_user_master_ludmox)
