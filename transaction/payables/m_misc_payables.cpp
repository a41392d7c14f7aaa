/*
 * Builds the payables sheet's menu on top of the main menu. The inherited build() runs first, then
 * the twelve commands are appended to the File drop-down, each naming the event it raises, and
 * last the toolbar look is adjusted. The registration at the end makes the class known to the menu
 * registry.
 */
#include "transaction/payables/m_misc_payables.h"

#include "pallisand/entry_menus/sheet_command.h"
#include "ui/class_registry.h"

using namespace Qt::StringLiterals;

void m_misc_payables::build()
{
    a_main_menu::build();
    // The order here is the order in the drop-down, and m_misc_payables_test.cpp compares it
    // position by position, so a command added or moved here needs the same change in its table.
    pallisand::appendCommands(
        *this, {
                   {u"m_new_form"_s, u"New Form"_s, u"ScriptYes!"_s, u"ue_new_form"_s, true},
                   {u"m_insertrow"_s, u"Insert Row"_s, u"Insert5!"_s, u"ue_insert"_s, true},
                   {u"m_deleterow"_s, u"Delete Row"_s, u"DeleteRow!"_s, u"ue_delete_row"_s, true},
                   {u"m_insertexplanation"_s, u"Insert Explanation"_s, u"Custom072!"_s, u"ue_action_1"_s, true},
                   {u"m_deleteexplanation"_s, u"Delete Explanation"_s, u"Custom094!"_s, u"ue_action_2"_s, true},
                   {u"m_deleteform"_s, u"Delete Form"_s, u"Clear!"_s, u"ue_delete_form"_s, true},
                   {u"m_save"_s, u"Save"_s, u"Save!"_s, u"ue_update"_s, true},
                   {u"m_postform"_s, u"Post Form"_s, u"Layer!"_s, u"ue_post_form"_s, true},
                   {u"m_browse"_s, u"Browse"_s, u"Preview!"_s, u"ue_browse"_s, true},
                   {u"m_print"_s, u"Print"_s, u"Print!"_s, u"ue_print_preview"_s, true},
                   {u"m_exit"_s, u"Exit"_s, u"Exit!"_s, u"ue_close"_s, true},
                   {u"m_unlockform"_s, u"Unlock Form"_s, u"CreateForeignKey!"_s, u"ue_unlock_form"_s, true},
               });
    // The buttons carry no text of their own; their captions name them.
    for (rt::MenuItem *command : pallisand::fileDropDown(*this).items())
        command->setToolbarItemText(QString());
    // Delete Row is the one command whose toolbar button is shown pressed.
    if (rt::MenuItem *deleteRow = findItem(u"m_deleterow"))
        deleteRow->setToolbarItemDown(true);
    setText(u"m_misc_payables"_s);
}

RT_REGISTER_MENU(m_misc_payables)
