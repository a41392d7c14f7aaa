/*
 * Puts the grid commands under the main menu's File entry, after the base build has created it,
 * and registers the class for creation by name.
 */
#include "pallisand/entry_menus/a_main_menu_maintenance.h"

#include "pallisand/entry_menus/sheet_command.h"
#include "ui/class_registry.h"

using namespace Qt::StringLiterals;

void a_main_menu_maintenance::build()
{
    a_main_menu::build();
    pallisand::showFile(*this);
    // The tagged flag is left out, so these items have empty tags and cannot be switched by
    // caption.
    pallisand::appendCommands(*this, {
                                         {u"m_insert"_s, u"Insert Row"_s, u"Insert5!"_s, u"ue_insert"_s},
                                         {u"m_deleterow"_s, u"Delete Row"_s, u"DeleteRow!"_s, u"ue_delete_row"_s},
                                         {u"m_save"_s, u"Save"_s, u"Save!"_s, u"ue_update"_s},
                                         {u"m_close"_s, u"Close"_s, u"Exit!"_s, u"ue_close"_s},
                                     });
    setText(u"a_main_menu_maintenance"_s);
}

RT_REGISTER_MENU(a_main_menu_maintenance)
