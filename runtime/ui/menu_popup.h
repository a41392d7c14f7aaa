#pragma once
// Pop-up menus: an item's children shown at a point (PopMenu). The item itself may be hidden
// or disabled; each child keeps its own visibility and enablement. Showing and choosing go
// through a PopupDriver, so forms that pop menus up can be driven headless.
#include <QHash>
#include <QPoint>
#include <memory>

class QAction;
class QMenu;

namespace rt {

class MenuItem;

// A pop-up made for one item: the QMenu and which item each of its actions stands for.
struct Popup
{
    std::unique_ptr<QMenu> menu;
    QHash<const QAction *, MenuItem *> entries;
};
Popup buildPopup(MenuItem &item);

// Shows a pop-up and returns the action chosen, or null when the user chose nothing.
class PopupDriver
{
public:
    virtual ~PopupDriver();
    virtual QAction *exec(QMenu &menu, const QPoint &globalPos) = 0;
};

// Installs `driver` (not owned) for every later pop-up; null restores the one that runs the
// QMenu's own event loop. Returns the driver it replaces (null for the built-in one).
PopupDriver *setPopupDriver(PopupDriver *driver);

// Shows the children of `item` at `globalPos` and runs the chosen entry's clicked once.
// Returns 1 when the pop-up was shown, -1 when the item has no children to show.
int popMenu(MenuItem &item, const QPoint &globalPos);

} // namespace rt
