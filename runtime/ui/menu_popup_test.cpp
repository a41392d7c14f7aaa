/*
 * Checks pop-ups with a scripted driver in place of a user. The fixture gives each test a fresh
 * menu and installs the driver; popMenu() passes the built QMenu to it, and the action it returns
 * decides whether a script runs. Scripts add their item's name to `clicks`, while the driver
 * records what it was offered, where and at which modal level. One test skips the driver and
 * inspects the result of buildPopup() directly.
 */
#include "ui/menu_popup.h"

#include "core/events.h"
#include "core/units.h"
#include "ui/menu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using rt::Menu;
using rt::MenuItem;

namespace {

// A right-click menu: its drop-down is hidden and disabled, as a sheet's File may be.
class t_popup_menu : public Menu
{
public:
    QStringList clicks;

protected:
    void build() override
    {
        auto *file = addItem(u"m_file"_s);
        file->setText(u"&File"_s);
        file->setVisible(false);
        file->setEnabled(false);
        entry(file, u"m_insert"_s, u"Insert"_s);
        entry(file, u"m_delete"_s, u"Delete"_s)->setEnabled(false);
        entry(file, u"m_secret"_s, u"Secret"_s)->setVisible(false);
        // Added without entry(), so the separator has no script.
        file->addItem(u"m_-"_s)->setText(u"-"_s);
        // This drop-down does have a script, so the "More" case below shows that choosing a
        // drop-down doesn't run it.
        auto *more = entry(file, u"m_more"_s, u"More"_s);
        entry(more, u"m_print"_s, u"Print"_s);
        // A bar entry without children, for the case where no pop-up is shown.
        addItem(u"m_empty"_s)->setText(u"Empty"_s);
    }

private:
    MenuItem *entry(MenuItem *parent, const QString &name, const QString &text)
    {
        auto *item = parent->addItem(name);
        item->setText(text);
        // One script body serves every entry, because the item passed in supplies the name.
        item->setClicked([this](MenuItem &self) { clicks << self.objectName(); });
        return item;
    }
};

struct Offered
{
    QString text;
    bool visible;
    bool enabled;
    bool separator;
    bool dropDown;
    // Lets EXPECT_EQ compare whole vectors of entries, order included.
    bool operator==(const Offered &) const = default;
};

// GoogleTest finds this by argument type and uses it to print an entry when a comparison fails.
void PrintTo(const Offered &o, std::ostream *out)
{
    *out << '"' << o.text.toStdString() << "\" visible " << o.visible << " enabled " << o.enabled << " separator "
         << o.separator << " drop-down " << o.dropDown;
}

// Answers a pop-up as a user would, by the text of an entry; records what it was offered,
// where, and the modal level while it was open.
class ScriptedPopups : public rt::PopupDriver
{
public:
    QString pick;
    std::vector<Offered> offered;
    QPoint where;
    int level = -1;
    int calls = 0;

    // The driver is global to the process, so the earlier one is kept and put back by the
    // destructor; otherwise later pop-ups would call a destroyed object.
    ScriptedPopups() { m_previous = rt::setPopupDriver(this); }
    ~ScriptedPopups() override { rt::setPopupDriver(m_previous); }

    QAction *exec(QMenu &menu, const QPoint &globalPos) override
    {
        ++calls;
        where = globalPos;
        level = rt::modalLevel();
        QAction *chosen = nullptr;
        // Looks at the top level only: m_print, inside the "More" drop-down, is neither recorded
        // nor picked. If texts repeat, the last match is returned.
        for (QAction *action : menu.actions()) {
            offered.push_back({action->text(), action->isVisible(), action->isEnabled(), action->isSeparator(),
                               QMenu::menuInAction(action) != nullptr});
            if (action->text() == pick)
                chosen = action;
        }
        return chosen;
    }

private:
    rt::PopupDriver *m_previous = nullptr;
};

class MenuPopupTest : public ::testing::Test
{
protected:
    // With no window the menu has no QObject parent, which leaves the unique_ptr as its only
    // owner.
    void SetUp() override { menu.reset(Menu::create<t_popup_menu>(nullptr)); }
    MenuItem *item(const char *name) { return menu->findItem(QString::fromLatin1(name)); }
    QStringList &clicks() { return static_cast<t_popup_menu &>(*menu).clicks; }

    std::unique_ptr<Menu> menu;
    // Declared after the menu, so it is destroyed first and the earlier driver is back before the
    // menu goes.
    ScriptedPopups popups;
};

TEST_F(MenuPopupTest, HiddenDisabledItemShowsItsChildrenWithTheirOwnState)
{
    popups.pick = u"Insert"_s;
    // m_file is itself hidden and disabled, yet 1 is expected: popMenu() tests only whether it has
    // children.
    EXPECT_EQ(rt::popMenu(*item("m_file"), QPoint(40, 50)), 1);
    const std::vector<Offered> expected = {
        {u"Insert"_s, true, true, false, false},
        {u"Delete"_s, true, false, false, false},
        {u"Secret"_s, false, false, false, false}, // a hidden entry cannot be chosen
        {{}, true, true, true, false},
        {u"More"_s, true, true, false, true},
    };
    EXPECT_EQ(popups.offered, expected);
    EXPECT_EQ(popups.where, QPoint(40, 50));
    EXPECT_EQ(clicks(), QStringList{u"m_insert"_s});
}

struct ChoiceCase
{
    const char *pick;
    QStringList clicked;
};

void PrintTo(const ChoiceCase &c, std::ostream *out)
{
    *out << '"' << c.pick << '"';
}

class PopupChoice : public MenuPopupTest, public ::testing::WithParamInterface<ChoiceCase>
{
};

// The driver returns a matching action even when it is hidden or disabled, so it is popMenu() that
// must refuse it. The result is still 1, because the pop-up was shown.
TEST_P(PopupChoice, RunsOnlyAChoosableEntry)
{
    popups.pick = QString::fromLatin1(GetParam().pick);
    EXPECT_EQ(rt::popMenu(*item("m_file"), {}), 1);
    EXPECT_EQ(clicks(), GetParam().clicked);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Choices, PopupChoice,
                         ::testing::Values(ChoiceCase{"Insert", {u"m_insert"_s}},
                                           ChoiceCase{"Delete", {}},  // disabled
                                           ChoiceCase{"Secret", {}},  // hidden
                                           ChoiceCase{"", {}},        // the separator
                                           ChoiceCase{"More", {}},    // a drop-down
                                           ChoiceCase{"nothing", {}}));
// clang-format on

TEST_F(MenuPopupTest, NestedEntriesAreChosenThroughTheirDropDown)
{
    rt::Popup popup = rt::buildPopup(*item("m_file"));
    // build() appends m_more to m_file last, so its action is the last one.
    QAction *more = popup.menu->actions().last();
    QMenu *sub = QMenu::menuInAction(more);
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->actions().size(), 1);
    // The map covers nested entries too, since addEntry() passes the same callback down to the
    // children.
    EXPECT_EQ(popup.entries.value(sub->actions().first()), item("m_print"));
}

TEST_F(MenuPopupTest, ItemWithoutChildrenShowsNothing)
{
    EXPECT_EQ(rt::popMenu(*item("m_empty"), {}), -1);
    // A nested leaf gives -1 as well, this time through the item's own popMenu().
    EXPECT_EQ(item("m_print")->popMenu(0, 0), -1);
    EXPECT_EQ(popups.calls, 0);
}

TEST_F(MenuPopupTest, PostedCallsWaitWhileThePopupIsOpen)
{
    const int before = rt::modalLevel();
    rt::popMenu(*item("m_file"), {});
    // Compared with the level before the call, so the test doesn't depend on a starting value: one
    // higher while the driver runs, back again afterwards.
    EXPECT_EQ(popups.level, before + 1);
    EXPECT_EQ(rt::modalLevel(), before);
}

TEST_F(MenuPopupTest, PositionIsInLayoutUnitsFromTheParentWindow)
{
    QWidget window;
    window.move(100, 200);
    window.resize(400, 300);
    window.show();
    menu.reset(Menu::create<t_popup_menu>(&window));
    // initialize() made the window the parent. The window dies at the end of this body and would
    // delete the menu, which the fixture's unique_ptr would then delete again. parentWindow()
    // still works, as it reads a separate pointer.
    menu->setParent(nullptr); // the fixture deletes it
    EXPECT_EQ(item("m_file")->popMenu(110, 80), 1);
    // Computed from the window's actual place, because a window manager may not honour the
    // requested position.
    EXPECT_EQ(popups.where, window.mapToGlobal(QPoint(rt::units::toPixelsX(110), rt::units::toPixelsY(80))));
}

} // namespace
