#pragma once
// The "Form Explorer" sheet: the forms the signed-in user may open, grouped as the main menu
// groups them (bar entry, then drop-down). It builds its own a_main_menu, lets the access
// filter adjust it for gs_user_name in gs_company_code, and lists every form entry (third
// level) that is then visible and enabled under a visible bar entry and drop-down. Activating
// a form (double-click or Enter) opens it through the frame's uf_open_window with the entry's
// tag, which is the form's class name.
//
// The frame finds this sheet by its title, which is exactly "Form Explorer".
#include "window/base/a_w.h"

#include <QList>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace rt {
class Menu;
}

class w_form_explorer : public a_w
{
    Q_OBJECT

public:
    struct Entry
    {
        QString bar;       // "Inventory"
        QString group;     // "Maintenance"
        QString caption;   // "Item Type"
        QString className; // "w_m_item_type"
        bool operator==(const Entry &) const = default;
    };

    w_form_explorer();

    long ue_open() override;

    // The form entries of a (filtered) menu, in menu order.
    static QList<Entry> formsOf(const rt::Menu &menu);

    // Lists the forms of a freshly filtered main menu.
    Q_INVOKABLE long uf_refresh();
    // Opens the class as a sheet of this sheet's frame; -1 without a frame.
    Q_INVOKABLE long uf_open_form(const QString &a_s_class_name);

    const QList<Entry> &entries() const { return m_entries; }
    QTreeWidget *tree() const { return m_tree; }

private:
    void activated(QTreeWidgetItem *item);

    QTreeWidget *m_tree;
    QList<Entry> m_entries;
};
