#pragma once
// Qt actions that mirror menu items, shared by the frame's menu bar and by pop-up menus: a
// separator line, a drop-down (a QMenu holding the children) or a plain entry.
#include "ui/menu_item.h"

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace rt {

// Text, visibility, enablement and micro-help of the entry; the shortcut is left to the caller
// (only the presented menu carries live shortcuts).
void applyEntryState(QAction &action, const MenuItem &item);

// Called once per entry made; `dropDown` is null unless the item has children.
using EntryMade = std::function<void(MenuItem &item, QAction &action, QMenu *dropDown)>;

// Raises the item's "clicked" event, as choosing it does.
void raiseClicked(MenuItem &item);

// Adds an entry for `item` to `container` (a QMenuBar or QMenu), owned by the container, with
// the item's children below it in a drop-down; returns the entry's action.
QAction *addEntry(QWidget &container, MenuItem &item, const EntryMade &made);

} // namespace rt
