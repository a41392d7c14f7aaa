#pragma once
// A menu class: its build() makes the item tree. A descendant menu class builds its
// ancestor's whole tree by calling the ancestor's build() first, then appends its own items
// (to the bar or to an inherited item's children) and changes inherited items:
//
//     class a_menu : public rt::Menu {
//     protected:
//         void build() override { auto *tools = addItem(u"m_admintools"_s); ... }
//     };
//     class a_main_menu : public a_menu {
//     protected:
//         void build() override { a_menu::build(); findItem(u"m_admintools")->setVisible(true); ... }
//     };
//
// Every window gets its own instance from Menu::create, owned by the window; item scripts
// reach that window through parentWindow(). Menu classes register by class name
// (RT_REGISTER_MENU in ui/class_registry.h) so a window can name its menu.
#include "ui/menu_item.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace rt {

class Menu : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)

public:
    Menu();
    ~Menu() override;

    // A new, built instance of menu class M owned by `window` (unowned when it is null).
    template <class M>
    static M *create(QObject *window)
    {
        auto *menu = new M();
        menu->initialize(window);
        return menu;
    }
    // The same by registered class name; null when no menu class has that name.
    static Menu *create(const QString &className, QObject *window);

    // Makes this the menu of `window` (its owner; unowned when null) and builds the tree.
    // Once only: false, and nothing changes, when the menu is already built.
    bool initialize(QObject *window);
    bool isBuilt() const { return m_built; }

    QObject *parentWindow() const { return m_window; }
    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

    // The bar entries, 1-based; item(n) is null outside 1..itemCount().
    int itemCount() const { return int(m_items.size()); }
    MenuItem *item(int n) const;
    const QList<MenuItem *> &items() const { return m_items; }

    template <class T = MenuItem>
    T *addItem(const QString &name)
    {
        auto *entry = new T();
        entry->setObjectName(name);
        appendItem(entry);
        return entry;
    }
    // Takes ownership of a free item (no parent item, no menu) and appends it to the bar;
    // false and nothing changes otherwise.
    bool appendItem(MenuItem *item);

    // The first item of that object name, depth first in menu order; null when none.
    MenuItem *findItem(QStringView name) const;
    template <class T>
    T *findItemAs(QStringView name) const
    {
        return qobject_cast<T *>(findItem(name));
    }
    // Follows a path from the bar down; each segment is an object name, a text or a plain
    // caption ("m_inventory", "&Transactions", "Sales Entry"). Null when a segment matches no
    // child.
    MenuItem *itemAt(const QStringList &path) const;
    // Every item, parents before their children, in menu order.
    QList<MenuItem *> allItems() const;

    // Switch every item whose tag equals `tag` exactly; returns how many carry the tag.
    int setEnabledByTag(const QString &tag, bool enabled);
    int setVisibleByTag(const QString &tag, bool visible);

signals:
    void itemChanged(rt::MenuItem *item, rt::MenuItem::Property property);
    // An item was added somewhere in the tree.
    void structureChanged();

protected:
    // The menu class's creation; the base menu has no items.
    virtual void build();

private:
    friend class MenuItem;

    QList<MenuItem *> m_items;
    QPointer<QObject> m_window;
    QString m_text;
    bool m_built = false;
};

} // namespace rt
