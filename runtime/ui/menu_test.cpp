/*
 * Tests the menu item tree without showing it: how descendant menu classes build on their
 * ancestors, how clicked scripts are replaced or extended, how items are found, switched by tag
 * and reported as changed, and how the tree guards its structure. Three menu classes derived from
 * one another serve as the sample; each descendant calls its ancestor's build() before adding to
 * the tree. Recording scripts write to one global list, which the fixture empties before each of
 * its tests, so the order in which ancestor and descendant scripts ran can be compared directly.
 */
#include "ui/menu.h"

#include "core/events.h"
#include "ui/class_registry.h"

#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using rt::Menu;
using rt::MenuItem;

namespace {

// Every script writes "<item>:<menu class that wrote the script>" here.
QStringList g_clicks;

// Returns a script that carries writer by value, since the closure runs after build() is over. The
// entry for m_config written by the base class reads "m_config:base".
MenuItem::ClickScript record(const QString &writer)
{
    return [writer](MenuItem &self) { g_clicks << self.objectName() + u':' + writer; };
}

// An item class of its own that extends its clicked by overriding it.
class LoggingItem : public MenuItem
{
public:
    long clicked() override
    {
        // The base call runs the script given with setClicked(), so its entry comes before the
        // override's own.
        MenuItem::clicked();
        g_clicks << objectName() + u":override"_s;
        return 0;
    }
};

// Three generations, as menu classes descend from each other.
class t_base_menu : public Menu
{
protected:
    void build() override
    {
        auto *tools = addItem(u"m_tools"_s);
        tools->setText(u"Tools"_s);
        tools->setVisible(false);
        tools->setEnabled(false);
        // t_main_menu later changes only the tag of this item, so text, micro help and script must
        // survive from here.
        auto *config = tools->addItem(u"m_config"_s);
        config->setText(u"Configure"_s);
        config->setTag(u"Configure"_s);
        config->setMicroHelp(u"Configure"_s);
        config->setClicked(record(u"base"_s));
        tools->addItem(u"m_about"_s)->setClicked(record(u"base"_s));
        tools->addItem(u"m_plain"_s)->setText(u"No script"_s);
    }
};

class t_main_menu : public t_base_menu
{
protected:
    void build() override
    {
        // The ancestor's tree must exist first: findItem() below looks up items that it creates.
        t_base_menu::build();
        auto *tools = findItem(u"m_tools");
        tools->setText(u"&Tools"_s);
        tools->setVisible(true);
        tools->setEnabled(true);
        tools->addItem(u"m_password"_s)->setText(u"Password"_s);
        findItem(u"m_config")->setTag(u"w_company"_s);
        // Replaces the ancestor's script, whereas extendClicked() in t_sheet_menu keeps it and
        // runs its own afterwards.
        findItem(u"m_about")->setClicked(record(u"main"_s));
        auto *file = addItem(u"m_file"_s);
        file->setText(u"&File"_s);
        file->setTag(u"m_file"_s);
        file->setVisible(false);
        file->setEnabled(false);
        auto *inventory = addItem(u"m_inventory"_s);
        inventory->setText(u"&Inventory"_s);
        auto *transactions = inventory->addItem(u"m_transactions"_s);
        transactions->setText(u"&Transactions"_s);
        auto *sales = transactions->addItem(u"m_sales"_s);
        sales->setText(u"Sales Entry\tCtrl+1"_s);
        sales->setClicked(record(u"main"_s));
    }
};

class t_sheet_menu : public t_main_menu
{
protected:
    void build() override
    {
        t_main_menu::build();
        auto *file = findItem(u"m_file");
        file->setVisible(true);
        file->setEnabled(true);
        for (const QString &name : {u"m_new"_s, u"m_save"_s}) {
            auto *command = file->addItem(name);
            command->setText(name.mid(2));
            command->setTag(u"edit"_s);
            // The window is asked for at click time through the item itself, so one script serves
            // each window that has this menu. For m_save, mid(2) cuts "m_" and the event raised is
            // ue_save.
            command->setClicked([](MenuItem &self) {
                rt::triggerEvent(self.parentWindow(), u"ue_"_s + self.objectName().mid(2));
            });
        }
        findItem(u"m_config")->extendClicked(record(u"sheet"_s));
        // The type argument makes addItem() create this item class in place of a plain MenuItem;
        // setClicked() still supplies the script that the override runs first.
        file->addItem<LoggingItem>(u"m_logged"_s)->setClicked(record(u"sheet"_s));
    }
};

} // namespace

// Makes the class available to Menu::create() by name, which CreatedByRegisteredClassName relies
// on.
RT_REGISTER_MENU(t_sheet_menu)

namespace {

// A window with the events the sheet menu's commands raise.
class SheetWindow : public QObject
{
    Q_OBJECT
public:
    QStringList events;
    // Q_INVOKABLE makes the method known by name in the meta-object; the menu's script passes
    // triggerEvent() only the string "ue_new".
    Q_INVOKABLE long ue_new()
    {
        events << u"ue_new"_s;
        return 1;
    }
    Q_INVOKABLE long ue_save()
    {
        events << u"ue_save"_s;
        return 1;
    }
};

QStringList names(const QList<MenuItem *> &items)
{
    QStringList out;
    for (const MenuItem *item : items)
        out << item->objectName();
    return out;
}

class MenuTest : public ::testing::Test
{
protected:
    void SetUp() override { g_clicks.clear(); }
};

TEST_F(MenuTest, AncestorAloneHasOnlyItsOwnTree)
{
    std::unique_ptr<Menu> menu(Menu::create<t_base_menu>(nullptr));
    ASSERT_EQ(menu->itemCount(), 1);
    MenuItem *tools = menu->item(1);
    EXPECT_EQ(tools->objectName(), u"m_tools"_s);
    EXPECT_FALSE(tools->isVisible());
    EXPECT_FALSE(tools->isEnabled());
    EXPECT_EQ(names(tools->items()), (QStringList{u"m_config"_s, u"m_about"_s, u"m_plain"_s}));
    EXPECT_EQ(menu->findItem(u"m_config")->tag(), u"Configure"_s);
}

TEST_F(MenuTest, DescendantBuildsAncestorTreeThenAppendsAndChanges)
{
    std::unique_ptr<Menu> menu(Menu::create<t_sheet_menu>(nullptr));
    // The order follows the build: m_tools from the base class, then m_file and m_inventory from
    // t_main_menu. t_sheet_menu adds items below File only.
    EXPECT_EQ(names(menu->items()), (QStringList{u"m_tools"_s, u"m_file"_s, u"m_inventory"_s}));

    MenuItem *tools = menu->item(1);
    // Inherited children first, the descendant's additions after them.
    EXPECT_EQ(names(tools->items()), (QStringList{u"m_config"_s, u"m_about"_s, u"m_plain"_s, u"m_password"_s}));
    // A property both generations set ends with the descendant's value.
    EXPECT_EQ(tools->text(), u"&Tools"_s);
    EXPECT_TRUE(tools->isVisible());
    EXPECT_TRUE(tools->isEnabled());
    // A changed item keeps what the change did not touch.
    MenuItem *config = tools->item(1);
    EXPECT_EQ(config->tag(), u"w_company"_s);
    EXPECT_EQ(config->text(), u"Configure"_s);
    EXPECT_EQ(config->microHelp(), u"Configure"_s);

    MenuItem *file = menu->item(2);
    EXPECT_TRUE(file->isVisible());
    EXPECT_EQ(file->tag(), u"m_file"_s);
    EXPECT_EQ(names(file->items()), (QStringList{u"m_new"_s, u"m_save"_s, u"m_logged"_s}));
    EXPECT_EQ(file->item(2)->parentItem(), file);
    EXPECT_EQ(file->item(2)->menu(), menu.get());
    EXPECT_EQ(tools->parentItem(), nullptr);
}

struct ClickCase
{
    const char *menuClass;
    const char *item;
    // Entries of g_clicks in the order they must appear; empty when no script is to run.
    QStringList expected;
};

void PrintTo(const ClickCase &c, std::ostream *out)
{
    *out << c.menuClass << '.' << c.item;
}

std::unique_ptr<Menu> makeMenu(const char *menuClass)
{
    // The test cases hold the class as a string, while create<>() needs it as a type, so the name
    // is mapped by hand. Any other name yields a t_sheet_menu.
    const QString name = QString::fromLatin1(menuClass);
    if (name == u"t_base_menu")
        return std::unique_ptr<Menu>(Menu::create<t_base_menu>(nullptr));
    if (name == u"t_main_menu")
        return std::unique_ptr<Menu>(Menu::create<t_main_menu>(nullptr));
    return std::unique_ptr<Menu>(Menu::create<t_sheet_menu>(nullptr));
}

class ClickedInheritance : public MenuTest, public ::testing::WithParamInterface<ClickCase>
{
};

TEST_P(ClickedInheritance, RunsTheNearestScript)
{
    const ClickCase &c = GetParam();
    auto menu = makeMenu(c.menuClass);
    MenuItem *item = menu->findItem(QString::fromLatin1(c.item));
    ASSERT_NE(item, nullptr);
    // Raised by name, as the menu bar and the toolbar raise it.
    EXPECT_EQ(rt::triggerEvent(item, "clicked"), 0);
    EXPECT_EQ(g_clicks, c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    MenuClasses, ClickedInheritance,
    ::testing::Values(
        ClickCase{"t_base_menu", "m_config", {u"m_config:base"_s}},
        // Not touched by the descendant: the ancestor's script runs.
        ClickCase{"t_main_menu", "m_config", {u"m_config:base"_s}},
        // Replaced: only the descendant's.
        ClickCase{"t_main_menu", "m_about", {u"m_about:main"_s}},
        ClickCase{"t_sheet_menu", "m_about", {u"m_about:main"_s}},
        // Extended: ancestor first.
        ClickCase{"t_sheet_menu", "m_config", {u"m_config:base"_s, u"m_config:sheet"_s}},
        ClickCase{"t_sheet_menu", "m_plain", {}},
        ClickCase{"t_sheet_menu", "m_tools", {}},
        // An item class's override extends the script.
        ClickCase{"t_sheet_menu", "m_logged", {u"m_logged:sheet"_s, u"m_logged:override"_s}}));
// clang-format on

TEST_F(MenuTest, ItemScriptsReachTheirOwnWindow)
{
    SheetWindow first;
    SheetWindow second;
    // The menus are children of the two local windows and are deleted with them, hence no
    // unique_ptr here.
    auto *firstMenu = Menu::create<t_sheet_menu>(&first);
    auto *secondMenu = Menu::create<t_sheet_menu>(&second);
    ASSERT_NE(firstMenu, secondMenu);
    EXPECT_EQ(firstMenu->parentWindow(), &first);

    // Each script looks up the window of its own item, so the same menu class in two windows
    // raises its events separately.
    rt::triggerEvent(firstMenu->findItem(u"m_save"), "clicked");
    rt::triggerEvent(secondMenu->findItem(u"m_new"), "clicked");
    EXPECT_EQ(first.events, QStringList{u"ue_save"_s});
    EXPECT_EQ(second.events, QStringList{u"ue_new"_s});

    firstMenu->setEnabledByTag(u"edit"_s, false);
    EXPECT_FALSE(firstMenu->findItem(u"m_save")->isEnabled());
    EXPECT_TRUE(secondMenu->findItem(u"m_save")->isEnabled());
}

TEST_F(MenuTest, WindowOwnsItsMenu)
{
    auto window = std::make_unique<SheetWindow>();
    QPointer<Menu> menu = Menu::create<t_sheet_menu>(window.get());
    // A QPointer turns null when its object dies, so the two checks together show that the window
    // takes the menu with it, and the menu its items.
    QPointer<MenuItem> save = menu->findItem(u"m_save");
    window.reset();
    EXPECT_TRUE(menu.isNull());
    EXPECT_TRUE(save.isNull());
}

TEST_F(MenuTest, CreatedByRegisteredClassName)
{
    SheetWindow window;
    // The class was registered as t_sheet_menu; the different case here shows that the lookup
    // ignores case.
    Menu *menu = Menu::create(u"T_Sheet_Menu"_s, &window);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isBuilt());
    EXPECT_EQ(menu->parent(), &window);
    EXPECT_EQ(menu->itemCount(), 3);
    // Building twice would duplicate the tree.
    EXPECT_FALSE(menu->initialize(&window));
    EXPECT_EQ(menu->itemCount(), 3);
    EXPECT_EQ(Menu::create(u"t_no_such_menu"_s, &window), nullptr);
}

TEST_F(MenuTest, ItemsByPositionNameAndPath)
{
    std::unique_ptr<Menu> menu(Menu::create<t_sheet_menu>(nullptr));
    // Valid positions run from 1 to itemCount(), which is 3 here; 0, 4 and -1 give null.
    EXPECT_EQ(menu->item(0), nullptr);
    EXPECT_EQ(menu->item(4), nullptr);
    EXPECT_EQ(menu->item(-1), nullptr);
    EXPECT_EQ(menu->item(2)->item(0), nullptr);
    EXPECT_EQ(menu->item(2)->item(3)->objectName(), u"m_logged"_s);

    MenuItem *sales = menu->findItem(u"m_sales");
    ASSERT_NE(sales, nullptr);
    EXPECT_EQ(menu->findItem(u"m_nothing"), nullptr);
    // Names, texts and captions without mnemonics or shortcut labels all find it.
    EXPECT_EQ(menu->itemAt({u"m_inventory"_s, u"m_transactions"_s, u"m_sales"_s}), sales);
    EXPECT_EQ(menu->itemAt({u"&Inventory"_s, u"Transactions"_s, u"Sales Entry"_s}), sales);
    EXPECT_EQ(menu->itemAt({u"Inventory"_s, u"&Transactions"_s, u"Sales Entry\tCtrl+1"_s}), sales);
    // A path has to name each level, so skipping m_transactions finds nothing. findItem() searches
    // the whole subtree instead and finds m_sales from m_inventory two levels up.
    EXPECT_EQ(menu->itemAt({u"m_inventory"_s, u"m_sales"_s}), nullptr);
    EXPECT_EQ(menu->itemAt({}), nullptr);
    EXPECT_EQ(menu->item(3)->findItem(u"m_sales"), sales);
    EXPECT_EQ(menu->item(1)->findItem(u"m_sales"), nullptr);
}

struct TextCase
{
    // The raw value; the strings after it are what caption(), plainCaption() and shortcutLabel()
    // must make of it. From "Sales Entry\tCtrl+1" the caption is "Sales Entry" and the label
    // "Ctrl+1".
    QString text;
    QString caption;
    QString plain;
    QString label;
    bool separator;
};

void PrintTo(const TextCase &c, std::ostream *out)
{
    *out << '"' << c.text.toStdString() << '"';
}

class ItemText : public ::testing::TestWithParam<TextCase>
{
};

// The caption keeps its ampersands and loses only the part from the tab on. The plain caption also
// resolves them: a single one goes and a doubled one leaves one, so "Fish && Chips" becomes "Fish
// & Chips", and a trailing one is dropped. Only a text of exactly "-" is a separator; "- " with a
// space is an ordinary entry.
TEST_P(ItemText, SplitsCaptionMnemonicAndShortcutLabel)
{
    const TextCase &c = GetParam();
    MenuItem item;
    item.setText(c.text);
    EXPECT_EQ(item.caption(), c.caption);
    EXPECT_EQ(item.plainCaption(), c.plain);
    EXPECT_EQ(item.shortcutLabel(), c.label);
    EXPECT_EQ(item.isSeparator(), c.separator);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Texts, ItemText,
    ::testing::Values(TextCase{u"A&dmin Tools"_s, u"A&dmin Tools"_s, u"Admin Tools"_s, {}, false},
                      TextCase{u"Sales Entry\tCtrl+1"_s, u"Sales Entry"_s, u"Sales Entry"_s,
                               u"Ctrl+1"_s, false},
                      TextCase{u"Fish && Chips"_s, u"Fish && Chips"_s, u"Fish & Chips"_s, {}, false},
                      TextCase{u"Trailing&"_s, u"Trailing&"_s, u"Trailing"_s, {}, false},
                      TextCase{u"-"_s, u"-"_s, u"-"_s, {}, true},
                      TextCase{u"- "_s, u"- "_s, u"- "_s, {}, false},
                      TextCase{u"Miscellaneous Payables entry "_s, u"Miscellaneous Payables entry "_s,
                               u"Miscellaneous Payables entry "_s, {}, false}));
// clang-format on

TEST_F(MenuTest, SwitchingByTagTouchesExactlyThatTag)
{
    std::unique_ptr<Menu> menu(Menu::create<t_sheet_menu>(nullptr));
    // The trailing space makes this a different tag from "edit", so the comparison must be exact
    // and untrimmed.
    menu->findItem(u"m_plain")->setTag(u"edit "_s);
    QSignalSpy changes(menu.get(), &Menu::itemChanged);

    // Returns the number of items carrying the tag, here m_new and m_save. Each is reported by one
    // itemChanged.
    EXPECT_EQ(menu->setEnabledByTag(u"edit"_s, false), 2);
    EXPECT_FALSE(menu->findItem(u"m_new")->isEnabled());
    EXPECT_FALSE(menu->findItem(u"m_save")->isEnabled());
    EXPECT_TRUE(menu->findItem(u"m_plain")->isEnabled());
    EXPECT_EQ(changes.count(), 2);

    // Already disabled: counted, but no change to report.
    EXPECT_EQ(menu->setEnabledByTag(u"edit"_s, false), 2);
    EXPECT_EQ(changes.count(), 2);

    EXPECT_EQ(menu->setVisibleByTag(u"edit "_s, false), 1);
    EXPECT_FALSE(menu->findItem(u"m_plain")->isVisible());
    ASSERT_EQ(changes.count(), 3);
    // The spy records the signal's arguments in order: 0 is the item, 1 the property that changed.
    EXPECT_EQ(changes.last().at(0).value<MenuItem *>(), menu->findItem(u"m_plain"));
    EXPECT_EQ(changes.last().at(1).value<MenuItem::Property>(), MenuItem::Property::Visible);

    EXPECT_EQ(menu->setEnabledByTag(u"no such tag"_s, false), 0);
}

TEST_F(MenuTest, PropertiesWrittenByNameAreReported)
{
    std::unique_ptr<Menu> menu(Menu::create<t_sheet_menu>(nullptr));
    MenuItem *save = menu->findItem(u"m_save");
    QSignalSpy changes(menu.get(), &Menu::itemChanged);
    // setProperty() returns true only for a property declared in the class, so this also shows
    // that the names are declared. Writes by name are reported just like direct calls of the
    // setters.
    EXPECT_TRUE(save->setProperty("ToolbarItemDown", true));
    EXPECT_TRUE(save->setProperty("Shortcut", QKeySequence(u"Ctrl+S"_s)));
    EXPECT_TRUE(save->isToolbarItemDown());
    EXPECT_EQ(save->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(1).at(1).value<MenuItem::Property>(), MenuItem::Property::Shortcut);
}

TEST_F(MenuTest, NewItemDefaults)
{
    MenuItem item(u"m_new"_s);
    EXPECT_EQ(item.objectName(), u"m_new"_s);
    EXPECT_TRUE(item.isVisible());
    EXPECT_TRUE(item.isEnabled());
    // True from the start, yet the item has no button until it is given a picture, as
    // hasToolbarButton() shows below.
    EXPECT_TRUE(item.isToolbarItemVisible());
    EXPECT_FALSE(item.isToolbarItemDown());
    EXPECT_FALSE(item.hasToolbarButton());
    EXPECT_TRUE(item.shortcut().isEmpty());
    EXPECT_EQ(item.mergeOption(), MenuItem::MergeOption::NotSet);
    EXPECT_FALSE(item.hasClickedScript());
    EXPECT_EQ(item.menu(), nullptr);
    EXPECT_EQ(item.parentWindow(), nullptr);
}

TEST_F(MenuTest, AppendRefusesItemsThatWouldBreakTheTree)
{
    std::unique_ptr<Menu> menu(Menu::create<t_sheet_menu>(nullptr));
    MenuItem *file = menu->findItem(u"m_file");
    MenuItem *save = menu->findItem(u"m_save");
    MenuItem *tools = menu->findItem(u"m_tools");

    // Each refusal returns false and leaves the tree as it was; the parent of m_save and the item
    // count of m_tools, checked below, confirm it.
    EXPECT_FALSE(tools->appendItem(nullptr));
    EXPECT_FALSE(tools->appendItem(save)); // already in the tree
    EXPECT_FALSE(save->appendItem(file));  // its own ancestor
    EXPECT_FALSE(menu->appendItem(file));
    EXPECT_EQ(save->parentItem(), file);
    EXPECT_EQ(tools->itemCount(), 4);

    MenuItem loose;
    EXPECT_FALSE(loose.appendItem(&loose));

    // A free subtree joins the menu with every item in it.
    auto *extra = new MenuItem(u"m_extra"_s);
    auto *child = extra->addItem(u"m_extra_child"_s);
    EXPECT_EQ(child->menu(), nullptr);
    QSignalSpy structure(menu.get(), &Menu::structureChanged);
    // Two items join the menu but only one signal is sent, so a listener rebuilds once.
    EXPECT_TRUE(menu->appendItem(extra));
    EXPECT_EQ(structure.count(), 1);
    EXPECT_EQ(child->menu(), menu.get());
    EXPECT_EQ(menu->item(4), extra);
}

TEST_F(MenuTest, DeletedItemLeavesItsParentsList)
{
    std::unique_ptr<Menu> menu(Menu::create<t_sheet_menu>(nullptr));
    MenuItem *file = menu->findItem(u"m_file");
    QSignalSpy structure(menu.get(), &Menu::structureChanged);
    // Deleting an item is enough to take it out: the parent drops it from its list and the menu
    // signals once. No separate removal call is made.
    delete menu->findItem(u"m_new");
    EXPECT_EQ(names(file->items()), (QStringList{u"m_save"_s, u"m_logged"_s}));
    EXPECT_EQ(structure.count(), 1);

    // The children go with the item, so m_config can no longer be found.
    delete menu->findItem(u"m_tools");
    EXPECT_EQ(names(menu->items()), (QStringList{u"m_file"_s, u"m_inventory"_s}));
    EXPECT_EQ(menu->findItem(u"m_config"), nullptr);
}

} // namespace

#include "menu_test.moc"
