#include "pallisand/other_menus/a_m_maintenance_disabled.h"

#include "ui/class_registry.h"

void a_m_maintenance_disabled::build()
{
    a_main_menu_maintenance::build();
    // Hidden but left enabled, with their actions: only the two visibility flags change.
    for (const char16_t *name : {u"m_insert", u"m_deleterow", u"m_save"}) {
        rt::MenuItem *command = findItem(QStringView(name));
        command->setVisible(false);
        command->setToolbarItemVisible(false);
    }
}

RT_REGISTER_MENU(a_m_maintenance_disabled)
