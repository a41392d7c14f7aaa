/*
 * Adds the document commands to the main menu's tree and registers the result for creation by
 * name. The base build runs first, since showing File and appending to it both need the File entry
 * it creates.
 */
#include "pallisand/entry_menus/a_main_menu_header_detail.h"

#include "pallisand/entry_menus/sheet_command.h"
#include "ui/class_registry.h"

using namespace Qt::StringLiterals;

void a_main_menu_header_detail::build()
{
    a_main_menu::build();
    pallisand::showFile(*this);
    // The trailing true sets the tag, so setEnabledByTag with "Save" reaches m_3. List order is
    // also the order of the toolbar buttons. Delete Row and Delete Form send separate events here,
    // as a document has both rows and a whole form.
    pallisand::appendCommands(
        *this, {
                   {u"m_new_form"_s, u"New Form"_s, u"ScriptYes!"_s, u"ue_new_form"_s, true},
                   {u"m_6"_s, u"Insert Row"_s, u"Insert5!"_s, u"ue_insert"_s, true},
                   {u"m_delete_row"_s, u"Delete Row"_s, u"DeleteRow!"_s, u"ue_delete_row"_s, true},
                   {u"m_deleteform"_s, u"Delete Form"_s, u"Clear!"_s, u"ue_delete_form"_s, true},
                   {u"m_3"_s, u"Save"_s, u"Save!"_s, u"ue_update"_s, true},
                   {u"m_postform"_s, u"Post Form"_s, u"Layer!"_s, u"ue_post_form"_s, true},
                   {u"m_4"_s, u"Browse"_s, u"Preview!"_s, u"ue_browse"_s, true},
                   {u"m_print"_s, u"Print"_s, u"Print!"_s, u"ue_print"_s, true},
                   {u"m_5"_s, u"Close"_s, u"Exit!"_s, u"ue_close"_s, true},
                   {u"m_unlockform"_s, u"Unlock Form"_s, u"CreateForeignKey!"_s, u"ue_unlock_form"_s, true},
                   {u"m_hideshowmorefields"_s, u"Hide/Show More Fields"_s, u"SingletonReturn!"_s,
                    u"ue_hide_show_more_fields"_s, true},
               });
    setText(u"a_main_menu_header_detail"_s);
}

RT_REGISTER_MENU(a_main_menu_header_detail)
