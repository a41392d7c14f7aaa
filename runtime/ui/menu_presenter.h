#pragma once
// Shows one Menu in the frame's menu bar and toolbar, and keeps them in step with the items.
//
// The bar holds the top-level items and their drop-downs with each item's Visible and
// Enabled. The toolbar holds one button per item, at any depth, that names a toolbar picture,
// in menu order: shown iff the item's ToolbarItemVisible (even when the item or its drop-down
// is hidden), enabled iff the item is enabled, checked iff ToolbarItemDown. Choosing an entry,
// clicking its button or pressing its shortcut runs the item's clicked once; a drop-down's
// clicked runs when it opens. A shortcut is live while its entry could be chosen from the
// bar (the item and every drop-down above it visible and enabled), and only the presented
// menu's shortcuts are live.
//
// A property change updates the affected action in place; only an added or removed item, or
// an item turning into or out of a separator or a toolbar button, rebuilds the actions.
#include "ui/menu.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMenuBar;
class QToolBar;

namespace rt {

class MenuPresenter : public QObject
{
    Q_OBJECT

public:
    // Either widget may be null; the presenter then leaves that part out.
    MenuPresenter(QMenuBar *menuBar, QToolBar *toolBar, QObject *parent = nullptr);
    ~MenuPresenter() override;

    // Shows `menu` in place of the one shown before, whose actions and shortcuts go with it;
    // null leaves the bar and the toolbar empty. Presenting the shown menu again does nothing.
    void present(Menu *menu);
    Menu *menu() const { return m_menu; }

    // The item's action in the bar or a drop-down, and its toolbar button; null when the item
    // is not shown by this presenter or has no toolbar picture.
    QAction *entryAction(const MenuItem *item) const;
    QAction *toolbarAction(const MenuItem *item) const;

private:
    void build();
    void clear();
    void buildBar();
    void clearBar();
    void buildToolbar();
    void clearToolbar();
    void onItemChanged(MenuItem *item, MenuItem::Property property);
    static void applyButtonState(QAction &button, const MenuItem &item);

    QPointer<QMenuBar> m_menuBar;
    QPointer<QToolBar> m_toolBar;
    QPointer<Menu> m_menu;
    QList<QMetaObject::Connection> m_menuConnections;
    QList<QPointer<QAction>> m_barActions; // top level of the bar, owned by the bar
    QHash<const MenuItem *, QPointer<QAction>> m_entries;
    QHash<const MenuItem *, QPointer<QAction>> m_buttons;
    // A drop-down of the bar is closing in the event being handled: the entry chosen in it.
    bool m_menuClosing = false;
};

} // namespace rt
