#include "ui/menu_popup.h"

#include "core/events.h"
#include "ui/menu_actions.h"
#include "ui/menu_item.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace rt {

namespace {

PopupDriver *g_driver = nullptr;

} // namespace

PopupDriver::~PopupDriver() = default;

PopupDriver *setPopupDriver(PopupDriver *driver)
{
    PopupDriver *previous = g_driver;
    g_driver = driver;
    return previous;
}

Popup buildPopup(MenuItem &item)
{
    Popup popup;
    popup.menu = std::make_unique<QMenu>();
    auto &entries = popup.entries;
    for (MenuItem *child : item.items()) {
        addEntry(*popup.menu, *child, [&entries](MenuItem &entry, QAction &action, QMenu *dropDown) {
            entries.insert(&action, &entry);
            // A drop-down's own script runs when it opens, as on the menu bar.
            if (dropDown)
                QObject::connect(dropDown, &QMenu::aboutToShow, &entry, [item = &entry] { raiseClicked(*item); });
        });
    }
    return popup;
}

int popMenu(MenuItem &item, const QPoint &globalPos)
{
    if (item.itemCount() == 0)
        return -1;
    Popup popup = buildPopup(item);
    // Only the returned choice runs a script, so a driver that triggers the action as well
    // cannot run it twice. Calls posted before the pop-up wait until it has closed.
    QAction *chosen = nullptr;
    {
        ModalScope modal;
        chosen = g_driver ? g_driver->exec(*popup.menu, globalPos) : popup.menu->exec(globalPos);
    }
    const auto found = popup.entries.constFind(chosen);
    if (found != popup.entries.cend()) {
        QPointer<MenuItem> entry = found.value();
        if (entry && entry->itemCount() == 0 && !entry->isSeparator() && entry->isVisible() && entry->isEnabled())
            raiseClicked(*entry);
    }
    return 1;
}

} // namespace rt
