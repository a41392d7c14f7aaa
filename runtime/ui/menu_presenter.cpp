/*
 * Mirrors one tree of menu items as actions in a menu bar and a toolbar. Presenting a menu
 * connects to its signals and builds both halves from the items' current state. Later property
 * changes are written to the existing actions where possible, while structural changes tear both
 * halves down and build them again. Two hashes keyed by item lead from a changed item to its
 * actions. The items own the state: a user's choice raises the item's clicked, and whatever that
 * changes comes back through the same signals.
 */
#include "ui/menu_presenter.h"

#include "core/events.h"
#include "ui/menu_actions.h"
#include "ui/stock_icons.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

namespace rt {

namespace {

// Actions go with deleteLater: the script that leads to a rebuild may be running from one of
// them.
void retire(QAction *action)
{
    // Deletion waits for the event loop, so the action outlives this call. Without its shortcut
    // and enabled state it can neither fire nor clash with a new action that has the same key.
    action->setShortcut({});
    action->setEnabled(false);
    // A drop-down owns its menu action, so deleting the QMenu takes the action with it.
    if (QMenu *dropDown = QMenu::menuInAction(action))
        dropDown->deleteLater();
    else
        action->deleteLater();
}

} // namespace

MenuPresenter::MenuPresenter(QMenuBar *menuBar, QToolBar *toolBar, QObject *parent)
    : QObject(parent), m_menuBar(menuBar), m_toolBar(toolBar)
{
}

MenuPresenter::~MenuPresenter()
{
    clear();
}

void MenuPresenter::present(Menu *menu)
{
    if (menu && menu == m_menu)
        return;
    clear();
    m_menu = menu;
    if (!menu)
        return;
    // Kept so that clear() can cut these links before another menu is shown; changes to a menu
    // left behind then no longer reach the bar.
    m_menuConnections = {
        connect(menu, &Menu::itemChanged, this, &MenuPresenter::onItemChanged),
        connect(menu, &Menu::structureChanged, this,
                [this] {
                    // Not clear(): that would also drop these connections, and the next change to
                    // the menu would go unseen.
                    clearBar();
                    clearToolbar();
                    build();
                }),
        connect(menu, &QObject::destroyed, this,
                [this] {
                    clear();
                    m_menu = nullptr;
                }),
    };
    build();
}

QAction *MenuPresenter::entryAction(const MenuItem *item) const
{
    return m_entries.value(item);
}

QAction *MenuPresenter::toolbarAction(const MenuItem *item) const
{
    return m_buttons.value(item);
}

void MenuPresenter::build()
{
    buildBar();
    buildToolbar();
}

void MenuPresenter::clear()
{
    for (const auto &connection : std::as_const(m_menuConnections))
        disconnect(connection);
    m_menuConnections.clear();
    clearBar();
    clearToolbar();
}

void MenuPresenter::buildBar()
{
    if (!m_menuBar || !m_menu)
        return;
    const auto made = [this](MenuItem &item, QAction &action, QMenu *dropDown) {
        m_entries.insert(&item, &action);
        if (dropDown) {
            // The item is the context object, so the connection ends with it and the lambda does
            // not run with a dangling pointer.
            connect(dropDown, &QMenu::aboutToShow, &item, [entry = &item] { raiseClicked(*entry); });
            connect(dropDown, &QMenu::aboutToHide, this, [this] {
                // The drop-down hides before the chosen entry's triggered arrives, within one
                // event, so the flag is still set then. The zero timer drops it once control is
                // back in the event loop, and a later shortcut runs directly.
                m_menuClosing = true;
                QTimer::singleShot(0, this, [this] { m_menuClosing = false; });
            });
        } else if (!action.isSeparator()) {
            action.setShortcut(item.shortcut());
            // An entry chosen in a drop-down runs once the drop-down has gone: as it goes, the
            // window system gives the keyboard back to the frame, after a window the entry
            // showed (the help) had it, which would be left behind the frame without it. A
            // shortcut runs at once.
            connect(&action, &QAction::triggered, &item, [this, entry = &item] {
                if (m_menuClosing)
                    postCall(entry, [entry] { raiseClicked(*entry); });
                else
                    raiseClicked(*entry);
            });
        }
    };
    for (MenuItem *item : m_menu->items())
        m_barActions.append(addEntry(*m_menuBar, *item, made));
}

void MenuPresenter::clearBar()
{
    // Covers the nested entries too, which retire() below does not touch one by one. Their
    // drop-downs live on until the event loop deletes them, and a shortcut left there could be
    // ambiguous with the rebuilt entry's.
    for (const QPointer<QAction> &action : std::as_const(m_entries)) {
        if (action)
            action->setShortcut({});
    }
    for (const QPointer<QAction> &action : std::as_const(m_barActions)) {
        if (!action)
            continue;
        if (m_menuBar)
            m_menuBar->removeAction(action);
        retire(action);
    }
    m_barActions.clear();
    m_entries.clear();
}

void MenuPresenter::buildToolbar()
{
    if (!m_toolBar || !m_menu)
        return;
    for (MenuItem *item : m_menu->allItems()) {
        if (!item->hasToolbarButton())
            continue;
        auto *button = new QAction(m_toolBar);
        button->setCheckable(true);
        applyButtonState(*button, *item);
        QPointer<MenuItem> target = item;
        // Running clicked may delete the item or rebuild the toolbar, so both are held weakly and
        // checked again after the call.
        connect(button, &QAction::triggered, item, [target, button = QPointer<QAction>(button)] {
            if (!target)
                return;
            raiseClicked(*target);
            // A click toggles a checkable action; the pressed state is the item's to decide.
            if (target && button)
                button->setChecked(target->isToolbarItemDown());
        });
        m_toolBar->addAction(button);
        m_buttons.insert(item, button);
    }
}

void MenuPresenter::clearToolbar()
{
    for (const QPointer<QAction> &button : std::as_const(m_buttons)) {
        if (!button)
            continue;
        if (m_toolBar)
            m_toolBar->removeAction(button);
        retire(button);
    }
    m_buttons.clear();
}

void MenuPresenter::applyButtonState(QAction &button, const MenuItem &item)
{
    button.setIcon(stockIcon(item.toolbarItemName()));
    const QString text = item.toolbarItemText().isEmpty() ? item.plainCaption() : item.toolbarItemText();
    button.setText(text);
    button.setToolTip(text);
    button.setStatusTip(item.microHelp());
    button.setVisible(item.isToolbarItemVisible());
    button.setEnabled(item.isEnabled());
    button.setChecked(item.isToolbarItemDown());
}

void MenuPresenter::onItemChanged(MenuItem *item, MenuItem::Property property)
{
    using P = MenuItem::Property;
    QAction *entry = m_entries.value(item);
    QAction *button = m_buttons.value(item);
    switch (property) {
    case P::Tag:
    case P::MergeOption:
    case P::Clicked: return;
    case P::Text:
        // An entry cannot become a separator in place, or the reverse, because buildBar() wires
        // triggered and the shortcut only for non-separators.
        if (entry && entry->isSeparator() != item->isSeparator()) {
            clearBar();
            buildBar();
            return;
        }
        break;
    case P::ToolbarItemName:
        // Only gaining or losing a picture changes which buttons exist; swapping one picture for
        // another goes on to applyButtonState().
        if (bool(button) != item->hasToolbarButton()) {
            clearToolbar();
            buildToolbar();
            return;
        }
        break;
    case P::Shortcut:
        // Separators and drop-downs got no shortcut in buildBar(), so they get none here.
        if (entry && !entry->isSeparator() && !QMenu::menuInAction(entry))
            entry->setShortcut(item->shortcut());
        return;
    default: break;
    }
    if (entry)
        applyEntryState(*entry, *item);
    if (button)
        applyButtonState(*button, *item);
}

} // namespace rt
