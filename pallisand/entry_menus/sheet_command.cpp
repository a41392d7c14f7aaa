/*
 * Turns rows of SheetCommand into items under File, for the build() of each sheet menu. Both
 * showFile and appendCommands look File up by name, so they work only after a_main_menu::build()
 * has run.
 */
#include "pallisand/entry_menus/sheet_command.h"

#include "pallisand/main_menu/menu_scripts.h"

using namespace Qt::StringLiterals;

namespace pallisand {

rt::MenuItem &fileDropDown(rt::Menu &menu)
{
    // Built by a_main_menu; every sheet menu derives from it, so File is always there.
    rt::MenuItem *file = menu.findItem(u"m_file");
    Q_ASSERT(file);
    return *file;
}

void showFile(rt::Menu &menu)
{
    rt::MenuItem &file = fileDropDown(menu);
    file.setVisible(true);
    file.setEnabled(true);
}

void appendCommands(rt::Menu &menu, std::initializer_list<SheetCommand> commands)
{
    rt::MenuItem &file = fileDropDown(menu);
    for (const SheetCommand &command : commands) {
        auto *item = file.addItem(command.name);
        // Without the flag the tag stays empty, and by-tag switching passes the item by.
        if (command.tagged)
            item->setTag(command.caption);
        item->setText(command.caption);
        item->setMicroHelp(command.caption);
        item->setToolbarItemName(command.picture);
        item->setToolbarItemText(command.caption);
        // The item holds just the event's name; the frame is found when it is clicked.
        item->setClicked(sendsToFrame(command.event));
    }
}

} // namespace pallisand
