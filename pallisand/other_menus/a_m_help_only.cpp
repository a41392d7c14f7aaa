#include "pallisand/other_menus/a_m_help_only.h"

#include "pallisand/entry_menus/sheet_command.h"
#include "pallisand/main_menu/menu_scripts.h"
#include "ui/class_registry.h"

using namespace Qt::StringLiterals;

void a_m_help_only::build()
{
    a_main_menu::build();
    // A help request rather than a form command: no event goes to the frame or the sheet.
    auto *tutorial = pallisand::fileDropDown(*this).addItem(u"m_systemtutorial"_s);
    tutorial->setText(u"System Tutorial"_s);
    tutorial->setToolbarItemName(u"Help!"_s);
    tutorial->setToolbarItemText(u"System Tutorial"_s);
    tutorial->setClicked(pallisand::showsHelp(u"System Tutorial"_s));
}

RT_REGISTER_MENU(a_m_help_only)
