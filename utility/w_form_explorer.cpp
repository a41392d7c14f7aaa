/*
 * Turns the filtered main menu into a tree of bar entries, drop-downs and forms. Opening the sheet
 * runs uf_refresh, which builds a menu, filters it for the current user and company, and flattens
 * it with formsOf. The tree is then rebuilt from that flat list, and activating a leaf sends its
 * class name to the frame.
 */
#include "utility/w_form_explorer.h"

#include "core/events.h"
#include "services/app_globals.h"
#include "ui/class_registry.h"
#include "ui/mdi_frame.h"
#include "ui/menu.h"
#include "window/access/menu_access_filter.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_form_explorer)

namespace {

// Only form items carry this role; bar and group items leave it unset, which is how activated()
// tells them apart.
constexpr int kClassNameRole = Qt::UserRole + 1;

} // namespace

w_form_explorer::w_form_explorer() : m_tree(new QTreeWidget(this))
{
    setTitle(u"Form Explorer"_s);
    Resize(1400, 1600);
    m_tree->setObjectName(u"tv_forms"_s);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setExpandsOnDoubleClick(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_tree);
    connect(m_tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) { activated(item); });
}

long w_form_explorer::ue_open()
{
    a_w::ue_open();
    uf_refresh();
    return 0;
}

QList<w_form_explorer::Entry> w_form_explorer::formsOf(const rt::Menu &menu)
{
    QList<Entry> forms;
    for (const rt::MenuItem *bar : menu.items()) {
        if (!bar->isVisible())
            continue;
        for (const rt::MenuItem *group : bar->items()) {
            if (!group->isVisible() || group->isSeparator())
                continue;
            for (const rt::MenuItem *entry : group->items()) {
                // An entry without a tag names no class, and one with items of its own is a
                // submenu, so neither can be opened as a form.
                if (!entry->isVisible() || !entry->isEnabled() || entry->isSeparator() || entry->tag().isEmpty()
                    || entry->itemCount() > 0)
                    continue;
                // An entry whose tag is a shared menu code ("#hide#") names its class apart.
                const QVariant opens = entry->property("opensClass");
                forms << Entry{bar->plainCaption(), group->plainCaption(), entry->plainCaption().trimmed(),
                               opens.isValid() ? opens.toString() : entry->tag()};
            }
        }
    }
    return forms;
}

long w_form_explorer::uf_refresh()
{
    m_tree->clear();
    m_entries.clear();
    // The menu is private to this call and has no parent, so the unique_ptr frees it; the entries
    // are plain copies and outlive it.
    std::unique_ptr<rt::Menu> menu(rt::Menu::create(u"a_main_menu"_s, nullptr));
    if (!menu)
        return -1;
    window::MenuAccessFilter(sqlca, gs_user_name, gs_company_code).apply(menu.get());
    m_entries = formsOf(*menu);

    QTreeWidgetItem *barItem = nullptr;
    QTreeWidgetItem *groupItem = nullptr;
    for (const Entry &entry : std::as_const(m_entries)) {
        // Comparing with the latest item is enough because formsOf keeps menu order, so forms of
        // one group arrive together.
        if (!barItem || barItem->text(0) != entry.bar) {
            barItem = new QTreeWidgetItem(m_tree, {entry.bar});
            // Without this reset, a group with the same caption under the next bar would be added
            // to the previous bar's item.
            groupItem = nullptr;
        }
        if (!groupItem || groupItem->text(0) != entry.group)
            groupItem = new QTreeWidgetItem(barItem, {entry.group});
        auto *form = new QTreeWidgetItem(groupItem, {entry.caption});
        form->setData(0, kClassNameRole, entry.className);
        form->setToolTip(0, entry.className);
    }
    m_tree->expandAll();
    return long(m_entries.size());
}

long w_form_explorer::uf_open_form(const QString &a_s_class_name)
{
    rt::MdiFrame *host = frame();
    if (!host)
        return -1;
    rt::triggerEvent(host, "uf_open_window", a_s_class_name);
    return 1;
}

void w_form_explorer::activated(QTreeWidgetItem *item)
{
    // A missing item and a bar or group item both give an empty name, and nothing is opened.
    const QString className = item ? item->data(0, kClassNameRole).toString() : QString();
    if (!className.isEmpty())
        uf_open_form(className);
}
