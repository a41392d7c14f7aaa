#pragma once
// The form commands that sheet menus append under File. A command does no work of its own:
// choosing it (in File, on its toolbar button or in a sheet's right-click pop-up) triggers its
// event on the frame, which passes it to the active sheet.
#include "ui/menu.h"

#include <QString>
#include <initializer_list>

namespace pallisand {

struct SheetCommand
{
    QString name;        // the item's name under File
    QString caption;     // also its micro help and toolbar text
    QString picture;     // stock toolbar picture
    QString event;       // triggered on the frame
    bool tagged = false; // tag = caption, for sheets that switch commands by tag
};

// The menu's File drop-down (second on the bar in every menu built on a_main_menu).
rt::MenuItem &fileDropDown(rt::Menu &menu);

// File made visible and enabled, for the sheet menus that show their commands on the bar.
void showFile(rt::Menu &menu);

// Appends the commands after File's existing entries, in order.
void appendCommands(rt::Menu &menu, std::initializer_list<SheetCommand> commands);

} // namespace pallisand
