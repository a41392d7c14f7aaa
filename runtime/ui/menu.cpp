/*
 * Makes a menu's item tree once for its window and answers lookups in it. Creation by class name
 * runs through the registry, then initialize(), then the class's own build(). Appended entries get
 * a pointer back to this menu, through which they report later changes. Searches and tag switches
 * walk down from m_items, parents before their children.
 */
#include "ui/menu.h"

#include "ui/class_registry.h"

namespace rt {

namespace {

void collect(const QList<MenuItem *> &items, QList<MenuItem *> &out)
{
    for (MenuItem *entry : items) {
        out.append(entry);
        collect(entry->items(), out);
    }
}

} // namespace

Menu::Menu() = default;

Menu::~Menu()
{
    // QObject deletes the entries only after this body, when m_items is already gone, so their
    // menu pointer is cleared first; otherwise ~MenuItem would reach into the destroyed list.
    for (MenuItem *entry : std::as_const(m_items))
        entry->attachTo(nullptr);
}

Menu *Menu::create(const QString &className, QObject *window)
{
    Menu *menu = ClassRegistry::createAs<Menu>(className);
    if (menu)
        menu->initialize(window);
    return menu;
}

bool Menu::initialize(QObject *window)
{
    if (m_built)
        return false;
    // Set before build(), so a nested initialize() call returns false instead of building twice.
    m_built = true;
    setParent(window);
    m_window = window;
    build();
    return true;
}

void Menu::build() {}

MenuItem *Menu::item(int n) const
{
    return n >= 1 && n <= itemCount() ? m_items[n - 1] : nullptr;
}

bool Menu::appendItem(MenuItem *entry)
{
    if (!entry || entry->m_parentItem || entry->m_menu)
        return false;
    entry->setParent(this);
    m_items.append(entry);
    entry->attachTo(this);
    emit structureChanged();
    return true;
}

MenuItem *Menu::findItem(QStringView name) const
{
    return findItemIn(m_items, name);
}

MenuItem *Menu::itemAt(const QStringList &path) const
{
    if (path.isEmpty())
        return nullptr;
    const QList<MenuItem *> *level = &m_items;
    MenuItem *found = nullptr;
    for (const QString &segment : path) {
        found = nullptr;
        for (MenuItem *entry : *level) {
            if (entry->matches(segment)) {
                found = entry;
                break;
            }
        }
        if (!found)
            return nullptr;
        // The first match on a level is final: for {"m_file", "m_save"} only that m_file's
        // children are searched, with no return to a later match.
        level = &found->items();
    }
    return found;
}

QList<MenuItem *> Menu::allItems() const
{
    QList<MenuItem *> out;
    collect(m_items, out);
    return out;
}

int Menu::setEnabledByTag(const QString &tag, bool enabled)
{
    int count = 0;
    for (MenuItem *entry : allItems()) {
        if (entry->tag() == tag) {
            entry->setEnabled(enabled);
            ++count;
        }
    }
    return count;
}

int Menu::setVisibleByTag(const QString &tag, bool visible)
{
    int count = 0;
    for (MenuItem *entry : allItems()) {
        if (entry->tag() == tag) {
            entry->setVisible(visible);
            ++count;
        }
    }
    return count;
}

} // namespace rt
