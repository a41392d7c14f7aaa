/*
 * Builds the base bar entry and registers the class for creation by name; the entry's child opens
 * w_configure through the frame's uf_open_window event.
 */
#include "pallisand/main_menu/a_menu.h"

#include "pallisand/main_menu/menu_scripts.h"
#include "ui/class_registry.h"

using namespace Qt::StringLiterals;
using pallisand::addChild;

void a_menu::build()
{
    auto *tools = addItem(u"m_admintools"_s);
    tools->setVisible(false);
    tools->setText(u"Admin Tools"_s);
    tools->setEnabled(false);
    addChild(*tools, u"m_companyinfo"_s, u"Configure"_s, u"Configure"_s, u"Configure"_s)
        ->setClicked(pallisand::opensSheet(u"w_configure"_s));
}

RT_REGISTER_MENU(a_menu)
