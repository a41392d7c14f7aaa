/*
 * Turns a menu item and its subtree into Qt actions: addEntry() picks the kind of action, copies
 * the item's state onto it and reports it through `made`.
 */
#include "ui/menu_actions.h"

#include "core/events.h"

#include <QAction>
#include <QMenu>

namespace rt {

void applyEntryState(QAction &action, const MenuItem &item)
{
    if (!action.isSeparator())
        action.setText(item.text());
    action.setVisible(item.isVisible());
    action.setEnabled(item.isEnabled());
    action.setStatusTip(item.microHelp());
}

void raiseClicked(MenuItem &item)
{
    triggerEvent(&item, "clicked");
}

QAction *addEntry(QWidget &container, MenuItem &item, const EntryMade &made)
{
    QAction *action = nullptr;
    QMenu *dropDown = nullptr;
    if (item.isSeparator()) {
        action = new QAction(&container);
        action->setSeparator(true);
    } else if (item.itemCount() > 0) {
        dropDown = new QMenu(&container);
        action = dropDown->menuAction();
        // The recursion finishes the children first, so `made` hears of them before it hears of
        // their drop-down.
        for (MenuItem *child : item.items())
            addEntry(*dropDown, *child, made);
    } else {
        action = new QAction(&container);
    }
    applyEntryState(*action, item);
    // Added only once its state is set and its drop-down filled.
    container.addAction(action);
    made(item, *action, dropDown);
    return action;
}

} // namespace rt
