/*
 * Keeps one menu entry's state, children and click script, and reports changes to the owning menu.
 * The value setters pass through assign(), which ignores equal values, and notify(), which stays
 * silent until the item belongs to a menu. attachTo() hands the menu pointer to a whole subtree,
 * so a branch can be put together loose and appended later. Choosing an entry ends in clicked(),
 * which runs the stored script.
 */
#include "ui/menu_item.h"

#include "core/units.h"
#include "ui/menu.h"
#include "ui/menu_popup.h"

#include <QWidget>

namespace rt {

MenuItem::MenuItem(const QString &name)
{
    setObjectName(name);
}

MenuItem::~MenuItem()
{
    // The children outlive this body (QObject deletes them later): cut them loose first.
    for (MenuItem *child : std::as_const(m_items)) {
        child->m_parentItem = nullptr;
        child->attachTo(nullptr);
    }
    // A nested item has both a parent item and a menu but is listed only by its parent, so the
    // parent is tested first; only a bar entry is in the menu's own list.
    if (m_parentItem)
        m_parentItem->m_items.removeOne(this);
    else if (m_menu)
        m_menu->m_items.removeOne(this);
    // Sent after the removal, so listeners see the list without this item. The children have lost
    // their menu by now, so deleting them sends no further signals.
    if (m_menu)
        emit m_menu->structureChanged();
}

template <class T>
bool MenuItem::assign(T &field, const T &value, Property property)
{
    if (field == value)
        return false;
    // Stored before the signal goes out, so a slot that reads the item sees the new value.
    field = value;
    notify(property);
    return true;
}

// clang-format off
void MenuItem::setText(const QString &text) { assign(m_text, text, Property::Text); }
void MenuItem::setTag(const QString &tag) { assign(m_tag, tag, Property::Tag); }
void MenuItem::setVisible(bool visible) { assign(m_visible, visible, Property::Visible); }
void MenuItem::setEnabled(bool enabled) { assign(m_enabled, enabled, Property::Enabled); }
void MenuItem::setMicroHelp(const QString &help) { assign(m_microHelp, help, Property::MicroHelp); }
// clang-format on

void MenuItem::setShortcut(const QKeySequence &shortcut)
{
    assign(m_shortcut, shortcut, Property::Shortcut);
}

void MenuItem::setToolbarItemName(const QString &stockName)
{
    assign(m_toolbarName, stockName, Property::ToolbarItemName);
}

void MenuItem::setToolbarItemText(const QString &text)
{
    assign(m_toolbarText, text, Property::ToolbarItemText);
}

void MenuItem::setToolbarItemVisible(bool visible)
{
    assign(m_toolbarVisible, visible, Property::ToolbarItemVisible);
}

void MenuItem::setToolbarItemDown(bool down)
{
    assign(m_toolbarDown, down, Property::ToolbarItemDown);
}

void MenuItem::setMergeOption(MergeOption option)
{
    assign(m_mergeOption, option, Property::MergeOption);
}

bool MenuItem::isSeparator() const
{
    return m_text == u"-";
}

QString MenuItem::caption() const
{
    const qsizetype tab = m_text.indexOf(u'\t');
    // "Save\tCtrl+S" gives "Save" here and "Ctrl+S" in shortcutLabel(); without a tab the whole
    // text is the caption.
    return tab < 0 ? m_text : m_text.left(tab);
}

QString MenuItem::shortcutLabel() const
{
    const qsizetype tab = m_text.indexOf(u'\t');
    return tab < 0 ? QString() : m_text.mid(tab + 1);
}

QString MenuItem::plainCaption() const
{
    const QString source = caption();
    QString plain;
    plain.reserve(source.size());
    for (qsizetype i = 0; i < source.size(); ++i) {
        // "&Save && Close" becomes "Save & Close"; a lone "&" at the very end is dropped too.
        if (source[i] == u'&') {
            // "&&" is a literal ampersand; a single one only marks the next letter.
            if (i + 1 < source.size() && source[i + 1] == u'&') {
                plain += u'&';
                ++i;
            }
            continue;
        }
        plain += source[i];
    }
    return plain;
}

MenuItem *MenuItem::item(int n) const
{
    return n >= 1 && n <= itemCount() ? m_items[n - 1] : nullptr;
}

QObject *MenuItem::parentWindow() const
{
    return m_menu ? m_menu->parentWindow() : nullptr;
}

bool MenuItem::appendItem(MenuItem *child)
{
    if (!child || child->m_parentItem || child->m_menu)
        return false;
    // The root of a loose tree has neither parent nor menu and so passes the test above. Walking
    // up from this item catches it, and also the item itself; a cycle would make attachTo() and
    // the searches recurse forever.
    for (const MenuItem *up = this; up; up = up->m_parentItem) {
        if (up == child)
            return false;
    }
    child->setParent(this);
    child->m_parentItem = this;
    m_items.append(child);
    // In a loose tree nothing is announced; the branch gets its menu when its root is appended to
    // one.
    if (m_menu) {
        child->attachTo(m_menu);
        emit m_menu->structureChanged();
    }
    return true;
}

void MenuItem::attachTo(Menu *menu)
{
    m_menu = menu;
    for (MenuItem *child : std::as_const(m_items))
        child->attachTo(menu);
}

MenuItem *findItemIn(const QList<MenuItem *> &items, QStringView name)
{
    for (MenuItem *entry : items) {
        // An item is tested before its children and a branch before its next sibling, so with
        // duplicate names the earliest in menu order wins.
        if (entry->objectName() == name)
            return entry;
        if (MenuItem *found = findItemIn(entry->items(), name))
            return found;
    }
    return nullptr;
}

MenuItem *MenuItem::findItem(QStringView name) const
{
    return findItemIn(m_items, name);
}

bool MenuItem::matches(QStringView segment) const
{
    return objectName() == segment || m_text == segment || plainCaption() == segment;
}

void MenuItem::setClicked(ClickScript script)
{
    m_clicked = std::move(script);
    // Function objects can't be compared, so unlike the value setters this notifies on every call.
    notify(Property::Clicked);
}

void MenuItem::extendClicked(ClickScript script)
{
    if (!script)
        return;
    // Calling an empty std::function throws, so without an ancestor script the new one is stored
    // alone.
    if (!m_clicked) {
        setClicked(std::move(script));
        return;
    }
    // The old script moves into the closure before setClicked() overwrites m_clicked. Extending A
    // with B and then C nests the closures and runs A, B, C.
    setClicked([ancestor = std::move(m_clicked), own = std::move(script)](MenuItem &self) {
        ancestor(self);
        own(self);
    });
}

long MenuItem::clicked()
{
    if (m_clicked) {
        // A copy: the script may replace the item's script while it runs.
        const ClickScript script = m_clicked;
        script(*this);
    }
    return 0;
}

int MenuItem::popMenu(int x, int y)
{
    // Kept as given when the parent window is missing or is no QWidget.
    QPoint at(x, y);
    if (auto *window = qobject_cast<QWidget *>(parentWindow()))
        at = window->mapToGlobal(QPoint(units::toPixelsX(x), units::toPixelsY(y)));
    return rt::popMenu(*this, at);
}

void MenuItem::notify(Property property)
{
    if (m_menu)
        emit m_menu->itemChanged(this, property);
}

} // namespace rt
