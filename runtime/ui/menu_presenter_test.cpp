/*
 * Drives a presenter over a real main window and checks the resulting actions, buttons and
 * shortcuts against the items of a sample menu. The fixture creates two menus of the same class,
 * so the tests can swap them and see that neither state nor shortcuts leak from one to the other.
 * Scripts set on the commands write each click to the list of the menu they belong to. Two
 * parameterised suites cover hidden and disabled items, one for the state of the actions and one
 * for whether a shortcut fires.
 */
#include "ui/menu_presenter.h"

#include "core/events.h"
#include "ui/menu_popup.h"
#include "ui/stock_icons.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using rt::Menu;
using rt::MenuItem;

namespace {

// A sheet menu: a visible bar entry, a hidden and disabled File drop-down holding commands
// with toolbar pictures, a drop-down with shortcut entries two levels down, and a toolbar
// picture on an entry at the third level.
class t_command_menu : public Menu
{
public:
    // Object names of the commands run, oldest first. Each menu has its own list, so a click that
    // reaches the wrong menu shows up.
    QStringList clicks;

protected:
    void build() override
    {
        auto *tools = addItem(u"m_tools"_s);
        tools->setText(u"A&dmin Tools"_s);
        command(tools, u"m_config"_s, u"Configure"_s, {});

        auto *file = addItem(u"m_file"_s);
        file->setText(u"&File"_s);
        file->setVisible(false);
        file->setEnabled(false);
        command(file, u"m_new"_s, u"New"_s, u"Insert5!"_s)->setTag(u"New"_s);
        command(file, u"m_save"_s, u"Save"_s, u"Save!"_s)->setTag(u"Save"_s);
        // Carries the same tag as m_save, so switching the tag Save affects two items and leaves
        // m_new alone.
        command(file, u"m_delete"_s, u"Delete"_s, u"DeleteRow!"_s)->setTag(u"Save"_s);
        command(file, u"m_quiet"_s, u"Quiet"_s, u"Layer!"_s)->setToolbarItemVisible(false);
        file->addItem(u"m_-"_s)->setText(u"-"_s);
        command(file, u"m_close"_s, u"Close"_s, u"Exit!"_s);

        auto *inventory = addItem(u"m_inventory"_s);
        inventory->setText(u"&Inventory"_s);
        auto *transactions = inventory->addItem(u"m_transactions"_s);
        transactions->setText(u"&Transactions"_s);
        command(transactions, u"m_receiving"_s, u"Receiving Entry\tCtrl+2"_s, {})
            ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_2));
        auto *po = command(transactions, u"m_po"_s, u"Supplier P.O"_s, {});
        po->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_4));
        po->setVisible(false);
        po->setEnabled(false);
        // The only third-level item with a picture, and later in menu order than File, so its
        // button comes after those of File's commands.
        command(transactions, u"m_sales"_s, u"Sales Entry\tCtrl+1"_s, u"Help!"_s)
            ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));

        command(this, u"m_contact"_s, u"Contact Us"_s, {});
    }

private:
    template <class Parent>
    MenuItem *command(Parent *parent, const QString &name, const QString &text, const QString &picture)
    {
        auto *item = parent->addItem(name);
        item->setText(text);
        // The caption without shortcut label and mnemonic: "Sales Entry\tCtrl+1" gives the status
        // tip and button text "Sales Entry".
        item->setMicroHelp(item->plainCaption());
        item->setToolbarItemName(picture);
        item->setToolbarItemText(item->plainCaption());
        item->setClicked([this](MenuItem &self) { clicks << self.objectName(); });
        return item;
    }
};

QStringList texts(const QList<QAction *> &actions)
{
    QStringList out;
    for (const QAction *action : actions)
        out << (action->isSeparator() ? u"-"_s : action->text());
    return out;
}

// Picks the entry with a given text, as a user would; records what the pop-up offered.
class PickByText : public rt::PopupDriver
{
public:
    explicit PickByText(QString pick) : m_pick(std::move(pick)) {}
    QStringList offered;

    // Stands in for the user's choice without opening a window. Null means nothing was chosen,
    // which is also the result when no entry has the text.
    QAction *exec(QMenu &menu, const QPoint &) override
    {
        offered = texts(menu.actions());
        for (QAction *action : menu.actions()) {
            if (action->text() == m_pick)
                return action;
        }
        return nullptr;
    }

private:
    QString m_pick;
};

// The frame: a main window with a menu bar and a toolbar, shown and active so that
// shortcuts reach it.
class MenuPresenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        toolBar = frame.addToolBar(u"commands"_s);
        presenter = std::make_unique<rt::MenuPresenter>(frame.menuBar(), toolBar);
        sheet = Menu::create<t_command_menu>(nullptr);
        other = Menu::create<t_command_menu>(nullptr);
    }
    void TearDown() override
    {
        // The presenter goes first, while the menus and the frame still exist, so its destructor
        // can disconnect and clear the bar. The menus were created without a parent and have to be
        // deleted here.
        presenter.reset();
        delete sheet;
        delete other;
    }

    void showFrame()
    {
        // Qt delivers a shortcut only in the active window, so tests that press keys must wait for
        // activation first.
        frame.show();
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    }

    QAction *entry(Menu *menu, const char *name)
    {
        // Looked up anew at each call, because a rebuild replaces the actions and a pointer kept
        // from before refers to a retired one.
        return presenter->entryAction(menu->findItem(QString::fromLatin1(name)));
    }
    QAction *button(Menu *menu, const char *name)
    {
        return presenter->toolbarAction(menu->findItem(QString::fromLatin1(name)));
    }
    void pressButton(QAction *action)
    {
        // The click goes to the QToolButton, so it meets the button's enabled state and toggling
        // as a user's click would. QAction::trigger() would bypass the widget.
        auto *widget = qobject_cast<QToolButton *>(toolBar->widgetForAction(action));
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    QMainWindow frame;
    QToolBar *toolBar = nullptr;
    std::unique_ptr<rt::MenuPresenter> presenter;
    t_command_menu *sheet = nullptr;
    t_command_menu *other = nullptr;
};

TEST_F(MenuPresenterTest, BarShowsTopLevelItemsAndTheirDropDowns)
{
    presenter->present(sheet);
    const QList<QAction *> bar = frame.menuBar()->actions();
    EXPECT_EQ(texts(bar), (QStringList{u"A&dmin Tools"_s, u"&File"_s, u"&Inventory"_s, u"Contact Us"_s}));
    EXPECT_TRUE(bar[0]->isVisible());
    EXPECT_FALSE(bar[1]->isVisible());
    EXPECT_FALSE(bar[1]->isEnabled());
    EXPECT_EQ(QMenu::menuInAction(bar[3]), nullptr);

    // File is hidden, yet its drop-down is built in full, so showing it later needs no rebuild.
    QMenu *file = QMenu::menuInAction(bar[1]);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(texts(file->actions()), (QStringList{u"New"_s, u"Save"_s, u"Delete"_s, u"Quiet"_s, u"-"_s, u"Close"_s}));
    EXPECT_TRUE(file->actions()[4]->isSeparator());

    QMenu *transactions = QMenu::menuInAction(entry(sheet, "m_transactions"));
    ASSERT_NE(transactions, nullptr);
    EXPECT_EQ(texts(transactions->actions()),
              (QStringList{u"Receiving Entry\tCtrl+2"_s, u"Supplier P.O"_s, u"Sales Entry\tCtrl+1"_s}));
    EXPECT_FALSE(entry(sheet, "m_po")->isVisible());
    EXPECT_EQ(entry(sheet, "m_sales")->statusTip(), u"Sales Entry"_s);
}

TEST_F(MenuPresenterTest, ToolbarHasOneButtonPerPictureInMenuOrder)
{
    presenter->present(sheet);
    const QList<QAction *> buttons = toolBar->actions();
    EXPECT_EQ(texts(buttons),
              (QStringList{u"New"_s, u"Save"_s, u"Delete"_s, u"Quiet"_s, u"Close"_s, u"Sales Entry"_s}));
    // File is hidden and disabled; its commands' buttons follow the commands alone.
    QAction *save = button(sheet, "m_save");
    EXPECT_TRUE(save->isVisible());
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(button(sheet, "m_quiet")->isVisible());
    EXPECT_EQ(save->toolTip(), u"Save"_s);
    // Equal cache keys mean that both icons share the same data. This needs stockIcon() to give
    // the same icon for repeated calls with one name, not an equal-looking copy.
    EXPECT_EQ(save->icon().cacheKey(), rt::stockIcon(u"Save!"_s).cacheKey());
    EXPECT_EQ(button(sheet, "m_contact"), nullptr);
}

// One change to the menu, and how the menu entry, the toolbar button and the pop-up entry of
// File show m_save afterwards. (Qt reports a hidden action as disabled: it cannot be chosen.)
struct StateCase
{
    const char *name;
    // Applied after present(), so the flags below show what onItemChanged() made of the change.
    // The case that changes nothing checks the first build.
    std::function<void(Menu &)> change;
    // Expected values as QAction reports them. ItemHidden, for one, expects the entry disabled
    // too, but the button visible and enabled, because a button follows ToolbarItemVisible instead
    // of Visible.
    bool entryVisible, entryEnabled;
    bool buttonVisible, buttonEnabled, buttonChecked;
};

void PrintTo(const StateCase &c, std::ostream *out)
{
    *out << c.name;
}

std::string stateCaseName(const ::testing::TestParamInfo<StateCase> &c)
{
    return c.param.name;
}

class PresentedState : public MenuPresenterTest, public ::testing::WithParamInterface<StateCase>
{
};

TEST_P(PresentedState, EntryButtonAndPopupFollowTheItem)
{
    const StateCase &c = GetParam();
    presenter->present(sheet);
    QAction *entryBefore = entry(sheet, "m_save");
    QAction *buttonBefore = button(sheet, "m_save");

    c.change(*sheet);

    // Updated in place, not rebuilt.
    ASSERT_EQ(entry(sheet, "m_save"), entryBefore);
    ASSERT_EQ(button(sheet, "m_save"), buttonBefore);
    EXPECT_EQ(entryBefore->isVisible(), c.entryVisible);
    EXPECT_EQ(entryBefore->isEnabled(), c.entryEnabled);
    EXPECT_EQ(buttonBefore->isVisible(), c.buttonVisible);
    EXPECT_EQ(buttonBefore->isEnabled(), c.buttonEnabled);
    EXPECT_EQ(buttonBefore->isChecked(), c.buttonChecked);

    // Built after the change, so the pop-up reads the current item state. Index 1 in File is
    // m_save, after m_new; entries maps the offered action back to its item.
    rt::Popup popup = rt::buildPopup(*sheet->findItem(u"m_file"));
    QAction *offered = popup.menu->actions().at(1);
    EXPECT_EQ(popup.entries.value(offered), sheet->findItem(u"m_save"));
    EXPECT_EQ(offered->isVisible(), c.entryVisible);
    EXPECT_EQ(offered->isEnabled(), c.entryEnabled);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Changes, PresentedState,
    ::testing::Values(
        StateCase{"Unchanged", [](Menu &) {}, true, true, true, true, false},
        StateCase{"ItemHidden",
                  [](Menu &m) { m.findItem(u"m_save")->setVisible(false); },
                  false, false, true, true, false},
        StateCase{"ItemDisabled",
                  [](Menu &m) { m.findItem(u"m_save")->setEnabled(false); },
                  true, false, true, false, false},
        StateCase{"DisabledByTag",
                  [](Menu &m) { m.setEnabledByTag(u"Save"_s, false); },
                  true, false, true, false, false},
        StateCase{"HiddenByTag",
                  [](Menu &m) { m.setVisibleByTag(u"Save"_s, false); },
                  false, false, true, true, false},
        StateCase{"ButtonHidden",
                  [](Menu &m) { m.findItem(u"m_save")->setToolbarItemVisible(false); },
                  true, true, false, false, false},
        StateCase{"ButtonDown",
                  [](Menu &m) { m.findItem(u"m_save")->setToolbarItemDown(true); },
                  true, true, true, true, true},
        StateCase{"DropDownShownAndEnabled",
                  [](Menu &m) {
                      // Showing File makes no difference to m_save: its action carries the item's
                      // own flags, not those of the drop-down above it.
                      m.findItem(u"m_file")->setVisible(true);
                      m.findItem(u"m_file")->setEnabled(true);
                  },
                  true, true, true, true, false}),
    stateCaseName);
// clang-format on

TEST_F(MenuPresenterTest, TagSwitchesEveryItemCarryingIt)
{
    presenter->present(sheet);
    EXPECT_EQ(sheet->setEnabledByTag(u"Save"_s, false), 2);
    EXPECT_FALSE(button(sheet, "m_delete")->isEnabled());
    EXPECT_FALSE(entry(sheet, "m_delete")->isEnabled());
    EXPECT_TRUE(button(sheet, "m_new")->isEnabled());
    sheet->setEnabledByTag(u"Save"_s, true);
    EXPECT_TRUE(button(sheet, "m_save")->isEnabled());
    EXPECT_TRUE(entry(sheet, "m_delete")->isEnabled());
}

TEST_F(MenuPresenterTest, ToolbarClickRunsClickedOnce)
{
    showFrame();
    presenter->present(sheet);
    // The press toggles the checkable action to checked; the handler then sets it back to
    // isToolbarItemDown(), which is false here.
    pressButton(button(sheet, "m_save"));
    EXPECT_EQ(sheet->clicks, QStringList{u"m_save"_s});
    // The click does not leave the button pressed: that is the item's ToolbarItemDown.
    EXPECT_FALSE(button(sheet, "m_save")->isChecked());

    sheet->findItem(u"m_save")->setEnabled(false);
    // A disabled button ignores the click, so the list still has its single entry.
    pressButton(button(sheet, "m_save"));
    EXPECT_EQ(sheet->clicks, QStringList{u"m_save"_s});
}

TEST_F(MenuPresenterTest, ScriptDecidesThePressedState)
{
    showFrame();
    presenter->present(sheet);
    MenuItem *save = sheet->findItem(u"m_save");
    // The first press turns the item's state from up to down, the second back again. Qt toggles
    // the action before the script runs, so the final check mark has to come from the item.
    save->setClicked([](MenuItem &self) { self.setToolbarItemDown(!self.isToolbarItemDown()); });
    pressButton(button(sheet, "m_save"));
    EXPECT_TRUE(save->isToolbarItemDown());
    EXPECT_TRUE(button(sheet, "m_save")->isChecked());
    pressButton(button(sheet, "m_save"));
    EXPECT_FALSE(button(sheet, "m_save")->isChecked());
}

TEST_F(MenuPresenterTest, MenuChoiceRunsClickedOnceAndDropDownRunsItsOwnOnOpening)
{
    presenter->present(sheet);
    // No aboutToHide came before this trigger(), so m_menuClosing is false and clicked runs within
    // the call; no event loop is needed before the list is checked.
    entry(sheet, "m_contact")->trigger();
    entry(sheet, "m_receiving")->trigger();
    EXPECT_EQ(sheet->clicks, (QStringList{u"m_contact"_s, u"m_receiving"_s}));

    bool opened = false;
    sheet->findItem(u"m_transactions")->setClicked([&opened](MenuItem &) { opened = true; });
    emit QMenu::menuInAction(entry(sheet, "m_transactions"))->aboutToShow();
    EXPECT_TRUE(opened);
}

TEST_F(MenuPresenterTest, ClickedIsRaisedByNameSoAnInstanceScriptWins)
{
    showFrame();
    presenter->present(sheet);
    MenuItem *save = sheet->findItem(u"m_save");
    int scriptRuns = 0;
    // A script set on this one item takes the place of the one given with setClicked(), which is
    // why sheet->clicks stays empty below. The button and the entry each add one run.
    rt::setScript(save, "clicked", [&scriptRuns](const rt::EventArgs &) {
        ++scriptRuns;
        return 0L;
    });
    pressButton(button(sheet, "m_save"));
    entry(sheet, "m_save")->trigger();
    EXPECT_EQ(scriptRuns, 2);
    EXPECT_TRUE(sheet->clicks.isEmpty());
    // Removed before scriptRuns goes out of scope, since the script holds a reference to it and
    // the item lives until TearDown().
    rt::setScript(save, "clicked", {});
}

TEST_F(MenuPresenterTest, OnlyThePresentedMenusShortcutsAreLive)
{
    showFrame();
    presenter->present(sheet);
    // Both menus define Ctrl+1 and Ctrl+2. If the other menu's entries had live shortcuts as well,
    // Qt would treat the key as ambiguous and trigger neither.
    QTest::keyClick(&frame, Qt::Key_1, Qt::ControlModifier);
    QTest::keyClick(&frame, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(sheet->clicks, (QStringList{u"m_sales"_s, u"m_receiving"_s}));
    EXPECT_TRUE(other->clicks.isEmpty());

    // The old menu's shortcuts must be gone as soon as this returns, although its actions are only
    // deleted later; otherwise the next key press would be ambiguous.
    presenter->present(other);
    QTest::keyClick(&frame, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(other->clicks, QStringList{u"m_sales"_s});
    EXPECT_EQ(sheet->clicks.size(), 2);

    presenter->present(nullptr);
    QTest::keyClick(&frame, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(other->clicks.size(), 1);
    EXPECT_EQ(sheet->clicks.size(), 2);
    EXPECT_TRUE(frame.menuBar()->actions().isEmpty());
    EXPECT_TRUE(toolBar->actions().isEmpty());
}

// A shortcut is live while its entry could be chosen from the bar.
struct ShortcutCase
{
    const char *name;
    const char *item; // switched off
    bool hide;        // hidden rather than disabled
    bool fires;
};

class ShortcutReach : public MenuPresenterTest, public ::testing::WithParamInterface<ShortcutCase>
{
};

void PrintTo(const ShortcutCase &c, std::ostream *out)
{
    *out << c.name;
}

std::string shortcutCaseName(const ::testing::TestParamInfo<ShortcutCase> &c)
{
    return c.param.name;
}

// The key is that of m_sales throughout. Switching off m_sales, m_transactions or m_inventory
// silences it, since they lie on the path from the bar to the entry; hiding m_file does not, since
// it is elsewhere.
TEST_P(ShortcutReach, FiresOnlyWhenTheEntryCanBeChosen)
{
    const ShortcutCase &c = GetParam();
    showFrame();
    presenter->present(sheet);
    if (MenuItem *off = sheet->findItem(QString::fromLatin1(c.item))) {
        if (c.hide)
            off->setVisible(false);
        else
            off->setEnabled(false);
    }
    QTest::keyClick(&frame, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(sheet->clicks, c.fires ? QStringList{u"m_sales"_s} : QStringList{});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    States, ShortcutReach,
    ::testing::Values(ShortcutCase{"AllShown", "", false, true},
                      ShortcutCase{"OtherDropDownHidden", "m_file", true, true},
                      ShortcutCase{"ItemDisabled", "m_sales", false, false},
                      ShortcutCase{"ItemHidden", "m_sales", true, false},
                      ShortcutCase{"DropDownDisabled", "m_transactions", false, false},
                      ShortcutCase{"DropDownHidden", "m_transactions", true, false},
                      ShortcutCase{"BarEntryHidden", "m_inventory", true, false}),
    shortcutCaseName);
// clang-format on

TEST_F(MenuPresenterTest, ShortcutReturnsWithItsItem)
{
    showFrame();
    presenter->present(sheet);
    // This press must have no effect. The single click expected at the end proves it, as a second
    // one would show in the list.
    QTest::keyClick(&frame, Qt::Key_4, Qt::ControlModifier); // m_po: hidden and disabled
    MenuItem *po = sheet->findItem(u"m_po");
    // Both properties are needed: either alone leaves the entry out of reach.
    po->setVisible(true);
    po->setEnabled(true);
    QTest::keyClick(&frame, Qt::Key_4, Qt::ControlModifier);
    EXPECT_EQ(sheet->clicks, QStringList{u"m_po"_s});
}

TEST_F(MenuPresenterTest, ChangedShortcutTakesEffectAtOnce)
{
    showFrame();
    presenter->present(sheet);
    // Handled in place by the Shortcut case of onItemChanged(). One click in the list covers both
    // halves: the old key is dead and the new one works.
    sheet->findItem(u"m_sales")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_9));
    QTest::keyClick(&frame, Qt::Key_1, Qt::ControlModifier);
    QTest::keyClick(&frame, Qt::Key_9, Qt::ControlModifier);
    EXPECT_EQ(sheet->clicks, QStringList{u"m_sales"_s});
}

TEST_F(MenuPresenterTest, EachWindowsMenuKeepsItsOwnState)
{
    presenter->present(sheet);
    sheet->findItem(u"m_save")->setEnabled(false);
    sheet->findItem(u"m_new")->setToolbarItemVisible(false);

    presenter->present(other);
    EXPECT_TRUE(button(other, "m_save")->isEnabled());
    EXPECT_TRUE(button(other, "m_new")->isVisible());
    // The hash holds only the items of the shown menu, so this lookup gives null although the item
    // still has a picture.
    EXPECT_EQ(button(sheet, "m_save"), nullptr);
    // Changes to a menu that is not shown do not reach the bar.
    sheet->findItem(u"m_save")->setEnabled(true);
    other->findItem(u"m_close")->setEnabled(false);
    EXPECT_FALSE(button(other, "m_close")->isEnabled());

    // Building reads the items' current state: m_save, enabled again while its menu was not shown,
    // has an enabled button, and m_new still hides its own.
    presenter->present(sheet);
    EXPECT_TRUE(button(sheet, "m_save")->isEnabled());
    EXPECT_FALSE(button(sheet, "m_new")->isVisible());
    EXPECT_TRUE(button(sheet, "m_close")->isEnabled());
}

TEST_F(MenuPresenterTest, StructureChangesRebuildInMenuOrder)
{
    presenter->present(sheet);
    MenuItem *file = sheet->findItem(u"m_file");
    // Adding the item rebuilds both halves. The text then updates the new entry in place, and
    // naming a picture rebuilds the toolbar, as the item gains a button.
    auto *print = file->addItem(u"m_print"_s);
    print->setText(u"Print"_s);
    print->setToolbarItemName(u"Print!"_s);
    print->setToolbarItemText(u"Print"_s);
    EXPECT_EQ(texts(QMenu::menuInAction(entry(sheet, "m_file"))->actions()).last(), u"Print"_s);
    // Sales Entry, two levels further down but later in the menu, keeps the last button.
    EXPECT_EQ(texts(toolBar->actions()),
              (QStringList{u"New"_s, u"Save"_s, u"Delete"_s, u"Quiet"_s, u"Close"_s, u"Print"_s, u"Sales Entry"_s}));

    sheet->findItem(u"m_new")->setToolbarItemName({});
    EXPECT_EQ(button(sheet, "m_new"), nullptr);
    EXPECT_EQ(toolBar->actions().size(), 6);

    // Turning into a separator makes the presenter rebuild the bar, so the entry has to be looked
    // up again.
    sheet->findItem(u"m_close")->setText(u"-"_s);
    EXPECT_TRUE(entry(sheet, "m_close")->isSeparator());

    delete sheet->findItem(u"m_file");
    EXPECT_EQ(texts(frame.menuBar()->actions()), (QStringList{u"A&dmin Tools"_s, u"&Inventory"_s, u"Contact Us"_s}));
    EXPECT_EQ(texts(toolBar->actions()), QStringList{u"Sales Entry"_s});
}

TEST_F(MenuPresenterTest, DestroyedMenuLeavesTheBarEmpty)
{
    presenter->present(sheet);
    delete sheet;
    // TearDown() deletes this pointer, so it must not keep the old address.
    sheet = nullptr;
    EXPECT_EQ(presenter->menu(), nullptr);
    EXPECT_TRUE(frame.menuBar()->actions().isEmpty());
    EXPECT_TRUE(toolBar->actions().isEmpty());
    presenter->present(other);
    EXPECT_EQ(frame.menuBar()->actions().size(), 4);
}

TEST_F(MenuPresenterTest, PopupOfHiddenDropDownChoosesOneCommand)
{
    presenter->present(sheet);
    PickByText pick(u"Delete"_s);
    // The driver is a local of this test, so the previous one has to be back in place before the
    // test ends.
    rt::PopupDriver *previous = rt::setPopupDriver(&pick);
    const int shown = sheet->findItem(u"m_file")->popMenu(10, 10);
    rt::setPopupDriver(previous);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(pick.offered, (QStringList{u"New"_s, u"Save"_s, u"Delete"_s, u"Quiet"_s, u"-"_s, u"Close"_s}));
    EXPECT_EQ(sheet->clicks, QStringList{u"m_delete"_s});
}

} // namespace
