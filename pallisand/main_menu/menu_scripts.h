#pragma once
// What a menu entry can do when chosen. Every action is one call into the frame, the help
// viewer or the runtime; the menus hold no reference to the frame class and reach it by
// event name only, through the window that owns the menu.
#include "ui/menu_item.h"

#include <QString>

namespace rt {
class Window;
}

namespace pallisand {

// The help file the entries name; the viewer looks topics up by keyword.
inline constexpr char16_t kHelpFile[] = u"manual/help.hlp";

// The frame of the window that owns the item's menu: that window when it is the frame itself,
// otherwise the frame holding it as a sheet; null when there is none.
rt::Window *frameOf(const rt::MenuItem &item);

// Triggers `name` (with `className` as its argument when given) on the item's frame and
// returns the script's result; -1 with a warning when the menu has no frame.
long triggerOnFrame(const rt::MenuItem &item, const QString &name);
long openSheetFromMenu(const rt::MenuItem &item, const QString &className);

// The clicked scripts: open a sheet through the frame's uf_open_window; send a form command
// to the frame, which passes it to its active sheet; show a help topic; open the welcome
// screen as a window of its own (one instance at a time).
rt::MenuItem::ClickScript opensSheet(const QString &className);
rt::MenuItem::ClickScript sendsToFrame(const QString &eventName);
rt::MenuItem::ClickScript showsHelp(const QString &keyword);
rt::MenuItem::ClickScript opensWelcomeScreen();

// Appends a child named `name` with the given caption, and tag and micro help when not empty.
rt::MenuItem *addChild(rt::MenuItem &parent, const QString &name, const QString &text, const QString &tag = {},
                       const QString &microHelp = {});

} // namespace pallisand
