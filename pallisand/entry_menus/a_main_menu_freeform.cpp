/*
 * Builds the menu in layers: the main menu's tree, then File shown, then the commands appended to
 * it. Registration lets rt::Menu::create make the class from its name.
 */
#include "pallisand/entry_menus/a_main_menu_freeform.h"

#include "pallisand/entry_menus/sheet_command.h"
#include "ui/class_registry.h"

using namespace Qt::StringLiterals;

void a_main_menu_freeform::build()
{
    // Has to come first: it creates m_file, which the two calls after it look up by name.
    a_main_menu::build();
    pallisand::showFile(*this);
    pallisand::appendCommands(*this, {
                                         {u"m_newform"_s, u"New Form"_s, u"ScriptYes!"_s, u"ue_insert"_s},
                                         {u"m_deleteform"_s, u"Delete Form"_s, u"Clear!"_s, u"ue_delete_row"_s},
                                         {u"m_save"_s, u"Save"_s, u"Save!"_s, u"ue_update"_s},
                                         {u"m_browse"_s, u"Browse"_s, u"Preview!"_s, u"ue_browse"_s},
                                         {u"m_close"_s, u"Close"_s, u"Exit!"_s, u"ue_close"_s},
                                     });
    setText(u"a_main_menu_freeform"_s);
}

RT_REGISTER_MENU(a_main_menu_freeform)
