/*
 * Extends the inherited menu with the sheet's commands and sets the texts that differ from the
 * defaults, then registers the class with the menu registry.
 */
#include "transaction/time_tracking/a_m_time_tracking.h"

#include "pallisand/entry_menus/sheet_command.h"
#include "ui/class_registry.h"
#include "ui/menu_item.h"

using namespace Qt::StringLiterals;

void a_m_time_tracking::build()
{
    // The base build comes first, so the commands below are appended to a File menu that already
    // exists.
    a_main_menu::build();
    pallisand::appendCommands(*this, {
                                         {u"m_3"_s, u"Insert Row"_s, u"Insert5!"_s, u"ue_insert"_s},
                                         {u"m_4"_s, u"Delete Row"_s, u"DeleteRow!"_s, u"ue_delete_row"_s},
                                         {u"m_5"_s, u"Save"_s, u"Save!"_s, u"ue_update"_s},
                                         {u"m_saveall"_s, u"Save All"_s, u"Update!"_s, u"ue_action_1"_s},
                                         {u"m_7"_s, u"Browse"_s, u"Preview!"_s, u"ue_browse"_s},
                                         {u"m_2"_s, u"Post Form"_s, u"Layer!"_s, u"ue_post_form"_s, true},
                                         {u"m_6"_s, u"Close"_s, u"Exit!"_s, u"ue_close"_s},
                                     });
    // The lookup goes by the name given in the list above, so it must follow appendCommands and
    // the two spellings must stay the same.
    pallisand::fileDropDown(*this).findItem(u"m_saveall")->setToolbarItemText(QString());
    setText(u"a_m_time_tracking"_s);
}

RT_REGISTER_MENU(a_m_time_tracking)
