#pragma once
// One entry of a menu: a bar entry, a drop-down or a command. An item is known by its object
// name (m_file, m_save) and holds its children in display order. Every property change is
// reported through the owning Menu, so whatever shows the menu can update one action in place.
//
// Script inheritance follows the menu class hierarchy: a descendant menu class builds its
// ancestor's tree first and then changes items of it. An item therefore keeps the clicked
// script that the nearest ancestor menu class gave it unless a descendant replaces it
// (setClicked) or extends it (extendClicked: the ancestor's script runs first). Item classes
// of their own may instead override clicked() and call the base class to extend it.
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>
#include <functional>

namespace rt {

class Menu;

class MenuItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(QString Tag READ tag WRITE setTag)
    Q_PROPERTY(bool Visible READ isVisible WRITE setVisible)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(QString MicroHelp READ microHelp WRITE setMicroHelp)
    Q_PROPERTY(QKeySequence Shortcut READ shortcut WRITE setShortcut)
    Q_PROPERTY(QString ToolbarItemName READ toolbarItemName WRITE setToolbarItemName)
    Q_PROPERTY(QString ToolbarItemText READ toolbarItemText WRITE setToolbarItemText)
    Q_PROPERTY(bool ToolbarItemVisible READ isToolbarItemVisible WRITE setToolbarItemVisible)
    Q_PROPERTY(bool ToolbarItemDown READ isToolbarItemDown WRITE setToolbarItemDown)
    Q_PROPERTY(rt::MenuItem::MergeOption MergeOption READ mergeOption WRITE setMergeOption)

public:
    // Where a drop-down goes when another menu is merged into the bar; only carried.
    enum class MergeOption { NotSet = -1, File = 0, Edit = 1, Window = 2, Help = 3, Merge = 4, Exclude = 5 };
    Q_ENUM(MergeOption)

    enum class Property {
        Text,
        Tag,
        Visible,
        Enabled,
        MicroHelp,
        Shortcut,
        ToolbarItemName,
        ToolbarItemText,
        ToolbarItemVisible,
        ToolbarItemDown,
        MergeOption,
        Clicked
    };
    Q_ENUM(Property)

    using ClickScript = std::function<void(MenuItem &self)>;

    explicit MenuItem(const QString &name = {});
    ~MenuItem() override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    QString tag() const { return m_tag; }
    void setTag(const QString &tag);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QString microHelp() const { return m_microHelp; }
    void setMicroHelp(const QString &help);
    QKeySequence shortcut() const { return m_shortcut; }
    void setShortcut(const QKeySequence &shortcut);
    QString toolbarItemName() const { return m_toolbarName; }
    void setToolbarItemName(const QString &stockName);
    QString toolbarItemText() const { return m_toolbarText; }
    void setToolbarItemText(const QString &text);
    bool isToolbarItemVisible() const { return m_toolbarVisible; }
    void setToolbarItemVisible(bool visible);
    bool isToolbarItemDown() const { return m_toolbarDown; }
    void setToolbarItemDown(bool down);
    MergeOption mergeOption() const { return m_mergeOption; }
    void setMergeOption(MergeOption option);

    // Text "-" makes a separator line; text after a tab is the shortcut's label.
    bool isSeparator() const;
    QString caption() const;       // up to the tab, "&" kept
    QString shortcutLabel() const; // after the tab
    QString plainCaption() const;  // caption without mnemonic marks ("&&" stays one "&")
    bool hasToolbarButton() const { return !m_toolbarName.isEmpty(); }

    // Children, 1-based as the scripts count them; item(n) is null outside 1..itemCount().
    int itemCount() const { return int(m_items.size()); }
    MenuItem *item(int n) const;
    const QList<MenuItem *> &items() const { return m_items; }
    MenuItem *parentItem() const { return m_parentItem; }
    Menu *menu() const { return m_menu; }
    QObject *parentWindow() const;

    // Creates a child of class T named `name` and appends it after the existing children.
    template <class T = MenuItem>
    T *addItem(const QString &name)
    {
        auto *child = new T();
        child->setObjectName(name);
        appendItem(child);
        return child;
    }
    // Takes ownership and appends; false (and nothing changes) when `child` is null, this item
    // itself or one of its ancestors, or already the child of an item or a menu.
    bool appendItem(MenuItem *child);

    // The first item named `name` below this one, depth first in menu order.
    MenuItem *findItem(QStringView name) const;
    // Whether `segment` names this item: its object name, its text or its plain caption.
    bool matches(QStringView segment) const;

    // The script replaces the ancestor's; extendClicked runs the ancestor's first. A null
    // script leaves the item without one (choosing it then does nothing).
    void setClicked(ClickScript script);
    void extendClicked(ClickScript script);
    bool hasClickedScript() const { return bool(m_clicked); }
    // The item's action when chosen: the event "clicked", which the menu bar, the toolbar and
    // pop-ups raise through rt::triggerEvent (so an instance script set with rt::setScript
    // takes precedence). Runs the item's script; returns 0.
    Q_INVOKABLE virtual long clicked();

    // Shows the children as a pop-up at (x, y) in layout units from the parent window's
    // top-left (screen pixels when the menu has no window widget). See rt::popMenu.
    Q_INVOKABLE int popMenu(int x, int y);

private:
    friend class Menu;
    void notify(Property property);
    void attachTo(Menu *menu);
    template <class T>
    bool assign(T &field, const T &value, Property property);

    QString m_text;
    QString m_tag;
    bool m_visible = true;
    bool m_enabled = true;
    QString m_microHelp;
    QKeySequence m_shortcut;
    QString m_toolbarName;
    QString m_toolbarText;
    bool m_toolbarVisible = true;
    bool m_toolbarDown = false;
    MergeOption m_mergeOption = MergeOption::NotSet;
    ClickScript m_clicked;
    QList<MenuItem *> m_items;
    MenuItem *m_parentItem = nullptr;
    Menu *m_menu = nullptr;
};

// Shared by Menu and MenuItem: depth-first search of a child list in menu order.
MenuItem *findItemIn(const QList<MenuItem *> &items, QStringView name);

} // namespace rt
