/*
 * Appends two commands to the File entry that the base build creates, and registers the class. The
 * items themselves stay visible and enabled, which keeps their toolbar buttons usable.
 */
#include "pallisand/entry_menus/a_main_menu_save_only.h"

#include "pallisand/entry_menus/sheet_command.h"
#include "ui/class_registry.h"

using namespace Qt::StringLiterals;

void a_main_menu_save_only::build()
{
    a_main_menu::build();
    pallisand::appendCommands(*this, {
                                         {u"m_2"_s, u"Save"_s, u"Save!"_s, u"ue_update"_s},
                                         {u"m_3"_s, u"Close"_s, u"Exit!"_s, u"ue_close"_s},
                                     });
    setText(u"a_main_menu_save_only"_s);
}

RT_REGISTER_MENU(a_main_menu_save_only)
