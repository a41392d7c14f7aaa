/*
 * Extends the inherited main menu with five sheet commands, each pairing a caption and toolbar
 * picture with an event name.
 */
#include "pallisand/other_menus/a_m_beginning_inventory.h"

#include "pallisand/entry_menus/sheet_command.h"
#include "ui/class_registry.h"

using namespace Qt::StringLiterals;

void a_m_beginning_inventory::build()
{
    // The base tree must exist before commands are appended to it.
    a_main_menu::build();
    // Listed in command order, not by the number in the names: m_2 stands fourth.
    pallisand::appendCommands(*this, {
                                         {u"m_3"_s, u"Insert Row"_s, u"Insert5!"_s, u"ue_insert"_s},
                                         {u"m_4"_s, u"Delete Row"_s, u"DeleteRow!"_s, u"ue_delete_row"_s},
                                         {u"m_5"_s, u"Save"_s, u"Save!"_s, u"ue_update"_s},
                                         {u"m_2"_s, u"Post Form"_s, u"Layer!"_s, u"ue_post_form"_s, true},
                                         {u"m_6"_s, u"Close"_s, u"Exit!"_s, u"ue_close"_s},
                                     });
}

RT_REGISTER_MENU(a_m_beginning_inventory)
