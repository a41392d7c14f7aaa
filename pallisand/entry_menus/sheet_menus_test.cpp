// Every menu class of the family in one table: what each puts under File, on the toolbar and
// in the right-click pop-up, and what reaches the active sheet when a command is chosen.
#include "pallisand/main_menu/menu_scripts.h"

#include "core/events.h"
#include "testing/temp_program_folder.h"
#include "ui/class_registry.h"
#include "ui/mdi_frame.h"
#include "ui/menu_popup.h"
#include "ui/stock_icons.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTextBrowser>
#include <QToolBar>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Readable failure messages for texts and lists of texts.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The frame and the recording sheets install a script for each of these. An event absent from the
// list would leave no trace in the log, so a menu command with a new event needs it added here, as
// ue_action_1 is for Fill User Access.
const QStringList kFormEvents = {
    u"ue_new_form"_s,
    u"ue_insert"_s,
    u"ue_delete_row"_s,
    u"ue_delete_form"_s,
    u"ue_update"_s,
    u"ue_post_form"_s,
    u"ue_browse"_s,
    u"ue_print"_s,
    u"ue_close"_s,
    u"ue_unlock_form"_s,
    u"ue_hide_show_more_fields"_s,
    u"ue_print_preview"_s,
    u"ue_action_1"_s,
};

// Whatever reaches the frame and the sheets, in order: "frame ue_update", "A ue_update".
QStringList g_log;

// Stands in for the application's frame: records every form command and passes it to the
// active sheet, and records the windows it is asked to open.
class t_forwarding_frame : public rt::MdiFrame
{
    Q_OBJECT

public:
    // Each script logs before it passes the event on, so a delivered Save reads "frame ue_update"
    // and then "A ue_update". With no active sheet the frame's entry stands alone.
    t_forwarding_frame()
    {
        for (const QString &name : kFormEvents) {
            rt::setScript(this, name, [this, name](const rt::EventArgs &) -> long {
                g_log << u"frame "_s + name;
                if (rt::Window *sheet = GetActiveSheet())
                    rt::triggerEvent(sheet, name);
                return 0;
            });
        }
    }
    // Q_INVOKABLE makes it callable by name through Qt's meta-object system, without knowledge of
    // this class. It logs the request and creates no window.
    Q_INVOKABLE long uf_open_window(const QString &className)
    {
        g_log << u"open "_s + className;
        return 1;
    }
};

// A sheet that records the form commands it receives under its title.
rt::Window *recordingSheet(const QString &title)
{
    // The scripts capture the title by value, so the log prefix is fixed here; a later setTitle
    // would not change it.
    auto *sheet = new rt::Window;
    sheet->setTitle(title);
    for (const QString &name : kFormEvents) {
        rt::setScript(sheet, name, [title, name](const rt::EventArgs &) -> long {
            g_log << title + u' ' + name;
            return 0;
        });
    }
    return sheet;
}

// Picks a pop-up entry by its text, as a user would; records the entries offered.
class ScriptedPopups : public rt::PopupDriver
{
public:
    QString pick;
    QStringList offered;

    // Installs itself as the pop-up driver for its own lifetime; the destructor puts the previous
    // driver back.
    ScriptedPopups() { m_previous = rt::setPopupDriver(this); }
    ~ScriptedPopups() override { rt::setPopupDriver(m_previous); }
    // Answers at once instead of showing the menu, so a test does not block waiting for a user.
    // Only visible entries are listed in offered, but pick is compared with hidden ones too. A
    // pick that matches nothing returns null, the same as a dismissed menu.
    QAction *exec(QMenu &menu, const QPoint &) override
    {
        QAction *chosen = nullptr;
        offered.clear();
        for (QAction *action : menu.actions()) {
            if (action->isVisible())
                offered << action->text();
            if (action->text() == pick)
                chosen = action;
        }
        return chosen;
    }

private:
    // The driver that was active before this one, restored on destruction.
    rt::PopupDriver *m_previous = nullptr;
};

// The expected state of one item under File, spelled out apart from SheetCommand so that the tests
// compare the built menu with independent values.
struct Command
{
    QString name;
    QString caption;
    QString tag;
    QString microHelp;
    QString picture;
    QString event;       // triggered on the frame; empty for a help command
    bool offered = true; // shown under File and on the toolbar
};

// One row of the table that the EveryMenu tests run over. The commands stand in File's order,
// inherited ones first, because items and buttons are compared by position.
struct MenuCase
{
    QString menuClass;
    QString ancestor;
    // Covers both visible and enabled: File is expected to have the two together or neither.
    bool fileShown;
    std::vector<Command> commands;
    // Entries a menu adds outside File, as "parent/child".
    QStringList elsewhere;
};

// Shows a failing case by its class name; without this GoogleTest would print the struct as raw
// bytes.
void PrintTo(const MenuCase &c, std::ostream *out)
{
    *out << c.menuClass.toStdString();
}

// Fills in the usual pattern, where the caption is also the micro help and the command is offered.
// Save in the save-only menu becomes {m_2, Save, empty tag, Save, Save!, ue_update, true}. A help
// command breaks the pattern and is written out in full.
Command cmd(const QString &name, const QString &caption, const QString &picture, const QString &event,
            const QString &tag = {})
{
    return {name, caption, tag, caption, picture, event, true};
}

// Works on its own copy, for a menu that inherits a command but does not offer it. The item is
// still expected under File with its text, picture and enabled state; just its visibility differs.
Command hidden(Command command)
{
    command.offered = false;
    return command;
}

// Returns a fresh vector on each call, so a menu derived from the header/detail one can append its
// own commands to the result.
std::vector<Command> headerDetailCommands()
{
    std::vector<Command> commands = {
        cmd(u"m_new_form"_s, u"New Form"_s, u"ScriptYes!"_s, u"ue_new_form"_s),
        cmd(u"m_6"_s, u"Insert Row"_s, u"Insert5!"_s, u"ue_insert"_s),
        cmd(u"m_delete_row"_s, u"Delete Row"_s, u"DeleteRow!"_s, u"ue_delete_row"_s),
        cmd(u"m_deleteform"_s, u"Delete Form"_s, u"Clear!"_s, u"ue_delete_form"_s),
        cmd(u"m_3"_s, u"Save"_s, u"Save!"_s, u"ue_update"_s),
        cmd(u"m_postform"_s, u"Post Form"_s, u"Layer!"_s, u"ue_post_form"_s),
        cmd(u"m_4"_s, u"Browse"_s, u"Preview!"_s, u"ue_browse"_s),
        cmd(u"m_print"_s, u"Print"_s, u"Print!"_s, u"ue_print"_s),
        cmd(u"m_5"_s, u"Close"_s, u"Exit!"_s, u"ue_close"_s),
        cmd(u"m_unlockform"_s, u"Unlock Form"_s, u"CreateForeignKey!"_s, u"ue_unlock_form"_s),
        cmd(u"m_hideshowmorefields"_s, u"Hide/Show More Fields"_s, u"SingletonReturn!"_s,
            u"ue_hide_show_more_fields"_s),
    };
    // Mirrors the tagged flag: in this menu each tag equals its caption.
    for (Command &c : commands)
        c.tag = c.caption;
    return commands;
}

// A new menu class needs one row here to go through all the EveryMenu tests. The plain a_main_menu
// is a row as well, with no commands, which checks that the base menu leaves File empty and
// hidden.
const std::vector<MenuCase> &menuCases()
{
    // Built on the first call, so the table is complete whenever the suite's instantiation asks
    // for it.
    static const std::vector<MenuCase> cases = {
        {u"a_main_menu"_s, u"a_menu"_s, false, {}, {}},
        {u"a_main_menu_header_detail"_s, u"a_main_menu"_s, true, headerDetailCommands(), {}},
        {u"a_main_menu_maintenance"_s,
         u"a_main_menu"_s,
         true,
         {cmd(u"m_insert"_s, u"Insert Row"_s, u"Insert5!"_s, u"ue_insert"_s),
          cmd(u"m_deleterow"_s, u"Delete Row"_s, u"DeleteRow!"_s, u"ue_delete_row"_s),
          cmd(u"m_save"_s, u"Save"_s, u"Save!"_s, u"ue_update"_s),
          cmd(u"m_close"_s, u"Close"_s, u"Exit!"_s, u"ue_close"_s)},
         {}},
        {u"a_main_menu_freeform"_s,
         u"a_main_menu"_s,
         true,
         {cmd(u"m_newform"_s, u"New Form"_s, u"ScriptYes!"_s, u"ue_insert"_s),
          cmd(u"m_deleteform"_s, u"Delete Form"_s, u"Clear!"_s, u"ue_delete_row"_s),
          cmd(u"m_save"_s, u"Save"_s, u"Save!"_s, u"ue_update"_s),
          cmd(u"m_browse"_s, u"Browse"_s, u"Preview!"_s, u"ue_browse"_s),
          cmd(u"m_close"_s, u"Close"_s, u"Exit!"_s, u"ue_close"_s)},
         {}},
        {u"a_main_menu_save_only"_s,
         u"a_main_menu"_s,
         false,
         {cmd(u"m_2"_s, u"Save"_s, u"Save!"_s, u"ue_update"_s), cmd(u"m_3"_s, u"Close"_s, u"Exit!"_s, u"ue_close"_s)},
         {}},
        {u"a_main_menu_report"_s,
         u"a_main_menu"_s,
         false,
         {cmd(u"m_preview"_s, u"Preview"_s, u"EditDataTabular!"_s, u"ue_print_preview"_s)},
         {u"m_reports_sales/m_salesreport"_s}},
        {u"a_m_beginning_inventory"_s,
         u"a_main_menu"_s,
         false,
         {cmd(u"m_3"_s, u"Insert Row"_s, u"Insert5!"_s, u"ue_insert"_s),
          cmd(u"m_4"_s, u"Delete Row"_s, u"DeleteRow!"_s, u"ue_delete_row"_s),
          cmd(u"m_5"_s, u"Save"_s, u"Save!"_s, u"ue_update"_s),
          cmd(u"m_2"_s, u"Post Form"_s, u"Layer!"_s, u"ue_post_form"_s, u"Post Form"_s),
          cmd(u"m_6"_s, u"Close"_s, u"Exit!"_s, u"ue_close"_s)},
         {}},
        {u"a_m_help_only"_s,
         u"a_main_menu"_s,
         false,
         {{u"m_systemtutorial"_s, u"System Tutorial"_s, {}, {}, u"Help!"_s, {}, true}},
         {}},
        {u"m_user_master_ludmox"_s,
         u"a_main_menu_header_detail"_s,
         true,
         [] {
             // The eleven inherited commands come first and Fill User Access is the twelfth, as
             // appending puts a derived menu's commands after those of its ancestor.
             std::vector<Command> commands = headerDetailCommands();
             commands.push_back(cmd(u"m_filluseraccess"_s, u"Fill User Access"_s, u"Browse!"_s, u"ue_action_1"_s,
                                    u"Fill User Access"_s));
             return commands;
         }(),
         {}},
        {u"a_m_maintenance_disabled"_s,
         u"a_main_menu_maintenance"_s,
         true,
         {hidden(cmd(u"m_insert"_s, u"Insert Row"_s, u"Insert5!"_s, u"ue_insert"_s)),
          hidden(cmd(u"m_deleterow"_s, u"Delete Row"_s, u"DeleteRow!"_s, u"ue_delete_row"_s)),
          hidden(cmd(u"m_save"_s, u"Save"_s, u"Save!"_s, u"ue_update"_s)),
          cmd(u"m_close"_s, u"Close"_s, u"Exit!"_s, u"ue_close"_s)},
         {}},
    };
    return cases;
}

// The captions a user can see, in File's order. They serve as the expected pop-up entries and, by
// their number, as the expected count of toolbar buttons.
QStringList offeredCaptions(const MenuCase &c)
{
    QStringList captions;
    for (const Command &command : c.commands) {
        if (command.offered)
            captions << command.caption;
    }
    return captions;
}

// An item's place and everything it carries, for comparing trees.
QString describe(const rt::MenuItem &item)
{
    // Climbs the parents and puts each name in front, giving a path such as
    // m_inventory/m_transactions/m_salesentry. Equal names in different branches therefore stay
    // distinct.
    QString path = item.objectName();
    for (const rt::MenuItem *up = item.parentItem(); up; up = up->parentItem())
        path = up->objectName() + u'/' + path;
    // Visibility and enabled state have to stay next to each other, in this order: the tree
    // comparison rewrites the text "| hidden | disabled |" in File's row.
    return QStringList{path,
                       item.text(),
                       item.tag(),
                       item.microHelp(),
                       item.shortcut().toString(),
                       item.toolbarItemName(),
                       item.isVisible() ? u"shown"_s : u"hidden"_s,
                       item.isEnabled() ? u"enabled"_s : u"disabled"_s,
                       QString::number(int(item.mergeOption())),
                       item.hasClickedScript() ? u"acts"_s : QString()}
        .join(u" | "_s);
}

// Gives each test a temporary program folder, a shown frame with the main menu, and a scripted
// pop-up driver. Sheets are opened through openSheet, and the finders below look at what the frame
// then presents.
class SheetMenuTest : public rt::testing::TempProgramFolder
{
protected:
    void SetUp() override
    {
        TempProgramFolder::SetUp();
        // The log is global and would otherwise carry entries over from the test before.
        g_log.clear();
        frame = new t_forwarding_frame;
        frame->setMenu(rt::Menu::create(u"a_main_menu"_s, frame));
        frame->resize(1200, 900);
        frame->show();
    }
    // Help windows are top-level widgets, so deleting the frame does not close them and they are
    // sought out separately. The folder goes last, once the windows are gone.
    void TearDown() override
    {
        delete frame;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QTextBrowser *>(w))
                w->close();
        }
        // deleteLater waits for an event loop, and none runs here; this carries out the pending
        // deletions now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TempProgramFolder::TearDown();
    }

    // The sheet joins the frame before it gets its menu, and has the menu by the time it is shown.
    // It ends up as the active sheet, so the toolbar and menu bar then reflect its menu.
    rt::Window *openSheet(const QString &title, const QString &menuClass)
    {
        rt::Window *sheet = recordingSheet(title);
        frame->addSheet(sheet);
        sheet->setMenu(rt::Menu::create(menuClass, sheet));
        frame->showSheet(sheet);
        return sheet;
    }

    // Matches the text exactly, ampersand included, and also returns hidden entries, so callers
    // check isVisible themselves. Null means there is no such entry.
    QAction *barEntry(const QString &caption) const
    {
        for (QAction *action : frame->menuBar()->actions()) {
            if (action->text() == caption)
                return action;
        }
        return nullptr;
    }
    // Null if File is not on the bar, has no drop-down or lacks the caption. A hidden command is
    // still returned, unlike in button(), which looks through visible buttons only.
    QAction *fileEntry(const QString &caption) const
    {
        QAction *file = barEntry(u"&File"_s);
        QMenu *dropDown = file ? QMenu::menuInAction(file) : nullptr;
        if (!dropDown)
            return nullptr;
        for (QAction *action : dropDown->actions()) {
            if (action->text() == caption)
                return action;
        }
        return nullptr;
    }
    // Keeps the toolbar's own order, which the tests compare with File's.
    QList<QAction *> shownButtons() const
    {
        QList<QAction *> shown;
        for (QAction *button : frame->toolBar()->actions()) {
            if (button->isVisible())
                shown << button;
        }
        return shown;
    }
    // Null covers both a missing button and a hidden one.
    QAction *button(const QString &text) const
    {
        for (QAction *b : shownButtons()) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }
    // The title of the first visible help window, or a null string when none is open.
    QString helpShown() const
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *b = qobject_cast<QTextBrowser *>(w); b && b->isVisible())
                return b->windowTitle();
        }
        return {};
    }
    // Used between two routes to the same help command, so that a window left by the first cannot
    // make the second appear to work.
    void closeHelp()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QTextBrowser *>(w))
                w->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Created in SetUp and deleted in TearDown, so it is valid throughout a test body.
    t_forwarding_frame *frame = nullptr;
    // Constructed with the fixture, before SetUp, and destroyed after TearDown, so the scripted
    // driver is in place for the whole test.
    ScriptedPopups popups;
};

// Each TEST_P on this class runs once for each row of menuCases().
class EveryMenu : public SheetMenuTest, public ::testing::WithParamInterface<MenuCase>
{
};

TEST_P(EveryMenu, IsRegisteredByNameUnderItsAncestor)
{
    const MenuCase &c = GetParam();
    // With no parent given, the unique_ptr is the sole owner of the menu.
    std::unique_ptr<rt::Menu> menu(rt::Menu::create(c.menuClass, nullptr));
    ASSERT_NE(menu, nullptr);
    // Fails if a menu class lacks Q_OBJECT, since metaObject() would then report its ancestor's
    // name.
    EXPECT_EQ(QString::fromLatin1(menu->metaObject()->className()), c.menuClass);
    EXPECT_TRUE(menu->inherits(c.ancestor.toLatin1().constData()));
}

TEST_P(EveryMenu, FileHoldsExactlyItsCommands)
{
    const MenuCase &c = GetParam();
    rt::Window *sheet = openSheet(u"A"_s, c.menuClass);
    // Menu items count from 1, so this is the second entry on the bar.
    rt::MenuItem *file = sheet->menu()->item(2);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->objectName(), u"m_file"_s) << "the pop-ups open entry 2";
    EXPECT_EQ(file->text(), u"&File"_s);
    EXPECT_EQ(file->tag(), u"m_file"_s);
    EXPECT_EQ(file->isVisible(), c.fileShown);
    EXPECT_EQ(file->isEnabled(), c.fileShown);

    // Has to stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(file->itemCount(), int(c.commands.size()));
    for (int i = 0; i < file->itemCount(); ++i) {
        // Items count from 1 and the table from 0: the first pass compares item(1) with
        // commands[0].
        const rt::MenuItem &item = *file->item(i + 1);
        const Command &want = c.commands[size_t(i)];
        SCOPED_TRACE(want.name.toStdString());
        EXPECT_EQ(item.objectName(), want.name);
        EXPECT_EQ(item.text(), want.caption);
        EXPECT_EQ(item.tag(), want.tag);
        EXPECT_EQ(item.microHelp(), want.microHelp);
        EXPECT_EQ(item.toolbarItemName(), want.picture);
        EXPECT_EQ(item.toolbarItemText(), want.caption);
        EXPECT_EQ(item.isVisible(), want.offered);
        EXPECT_EQ(item.isToolbarItemVisible(), want.offered);
        EXPECT_TRUE(item.isEnabled());
        EXPECT_FALSE(item.isToolbarItemDown());
        EXPECT_TRUE(item.shortcut().isEmpty());
        EXPECT_EQ(item.itemCount(), 0);
    }
    // What the frame shows: File on the bar only where the menu shows it, one button per
    // offered command in File's order, with the command's picture.
    EXPECT_EQ(barEntry(u"&File"_s)->isVisible(), c.fileShown);
    const QList<QAction *> buttons = shownButtons();
    // Also stops the test on a mismatch, since the loop below indexes buttons without a check of
    // its own.
    ASSERT_EQ(buttons.size(), offeredCaptions(c).size());
    // Advances for offered commands only. In a_m_maintenance_disabled the three hidden ones are
    // skipped, so Close is compared with buttons[0].
    int b = 0;
    for (const Command &want : c.commands) {
        if (!want.offered)
            continue;
        EXPECT_EQ(buttons[b]->text(), want.caption);
        // QIcon has no equality operator, so both icons are rendered at the same size and their
        // pixels compared.
        EXPECT_EQ(buttons[b]->icon().pixmap(16).toImage(), rt::stockIcon(want.picture).pixmap(16).toImage())
            << want.picture.toStdString();
        ++b;
    }
}

// Builds a plain main menu and the menu under test, describes both item by item and compares the
// lists, order included. A changed caption, tag, shortcut or position anywhere in the inherited
// tree shows up as a differing row.
TEST_P(EveryMenu, CarriesTheMainMenuTreeUnchanged)
{
    const MenuCase &c = GetParam();
    std::unique_ptr<rt::Menu> main(rt::Menu::create(u"a_main_menu"_s, nullptr));
    std::unique_ptr<rt::Menu> menu(rt::Menu::create(c.menuClass, nullptr));
    QStringList expected;
    for (const rt::MenuItem *item : main->allItems()) {
        QString row = describe(*item);
        // showFile changes just these two states, so the expected row for File is adjusted and the
        // rest of it still has to match.
        if (item->objectName() == u"m_file" && c.fileShown)
            row.replace(u"| hidden | disabled |"_s, u"| shown | enabled |"_s);
        expected << row;
    }
    QStringList actual;
    QStringList elsewhere;
    for (const rt::MenuItem *item : menu->allItems()) {
        const rt::MenuItem *parent = item->parentItem();
        // The commands directly under File are the subject of FileHoldsExactlyItsCommands and have
        // no counterpart in the plain main menu.
        if (parent && parent->objectName() == u"m_file")
            continue;
        if (parent && c.elsewhere.contains(parent->objectName() + u'/' + item->objectName())) {
            // Added without caption, tag or action.
            EXPECT_EQ(item->text(), QString());
            EXPECT_EQ(item->tag(), QString());
            EXPECT_FALSE(item->hasClickedScript());
            elsewhere << parent->objectName() + u'/' + item->objectName();
            continue;
        }
        actual << describe(*item);
    }
    EXPECT_EQ(actual, expected);
    // Catches an extra entry that was announced in the table but not built, which the loop alone
    // would miss.
    EXPECT_EQ(elsewhere, c.elsewhere);
}

TEST_P(EveryMenu, EveryRouteToACommandDeliversItOnce)
{
    const MenuCase &c = GetParam();
    // The page has to exist before a help command is chosen. Its title is what helpShown() is
    // later expected to return.
    write(u"manual/system-tutorial.html"_s, "<html><head><title>Tutorial</title></head></html>");
    rt::Window *sheet = openSheet(u"A"_s, c.menuClass);
    rt::MenuItem *file = sheet->menu()->item(2);

    // Matches no entry, so the pop-up records what it offers and nothing is chosen.
    popups.pick = u"(none)"_s;
    file->popMenu(10, 10);
    EXPECT_EQ(popups.offered, offeredCaptions(c)) << "the right-click pop-up";

    for (const Command &command : c.commands) {
        SCOPED_TRACE(command.caption.toStdString());
        // A hidden command cannot be chosen from the pop-up either.
        const QStringList delivered = command.event.isEmpty() || !command.offered
                                          ? QStringList()
                                          : QStringList{u"frame "_s + command.event, u"A "_s + command.event};
        // Compares the whole log, so a command delivered twice fails just as one not delivered
        // does. For Save the log must be exactly "frame ue_update", "A ue_update". It then clears
        // the log and closes any help window, leaving a clean start for the next route.
        const auto check = [&](const char *route) {
            EXPECT_EQ(g_log, delivered) << route;
            if (command.event.isEmpty() && command.offered) {
                EXPECT_EQ(helpShown(), u"Tutorial"_s) << route;
            }
            g_log.clear();
            closeHelp();
        };

        // Picked for hidden commands as well: the scripted driver may return the hidden entry, and
        // still nothing must be delivered.
        popups.pick = command.caption;
        file->popMenu(10, 10);
        check("pop-up");
        if (!command.offered) {
            EXPECT_EQ(button(command.caption), nullptr);
            continue;
        }
        QAction *onToolbar = button(command.caption);
        ASSERT_NE(onToolbar, nullptr);
        onToolbar->trigger();
        check("toolbar");
        // Where File is hidden, the drop-down is no route for a user, so the pop-up and the
        // toolbar are the two that count.
        if (c.fileShown) {
            QAction *entry = fileEntry(command.caption);
            ASSERT_NE(entry, nullptr);
            entry->trigger();
            check("File");
        }
    }
}

TEST_P(EveryMenu, InheritedFormEntryOpensThroughTheFrame)
{
    rt::Window *sheet = openSheet(u"A"_s, GetParam().menuClass);
    // Addresses the item by the names on its path and fires its clicked script directly, without
    // going through the bar.
    rt::triggerEvent(sheet->menu()->itemAt({u"m_inventory"_s, u"m_transactions"_s, u"m_salesentry"_s}), "clicked");
    EXPECT_EQ(g_log, QStringList{u"open w_sales_entry"_s}) << "nothing reaches the sheet";
}

// Two sheets share a menu class; a change to A's menu must not show while B is active, and must
// show once A comes to the front.
TEST_P(EveryMenu, EachSheetHasItsOwnInstance)
{
    const MenuCase &c = GetParam();
    rt::Window *a = openSheet(u"A"_s, c.menuClass);
    rt::Window *b = openSheet(u"B"_s, c.menuClass);
    ASSERT_NE(a->menu(), b->menu());
    // Takes the first command with a toolbar button: Close for a_m_maintenance_disabled, as the
    // three before it are hidden. The plain main menu has none, and its test ends early.
    const auto offered = std::find_if(c.commands.begin(), c.commands.end(),
                                      [](const Command &command) { return command.offered; });
    if (offered == c.commands.end())
        return; // nothing on the toolbar to tell the instances apart
    const Command &command = *offered;

    // A is changed while B, opened last, is the active sheet.
    a->menu()->item(2)->findItem(command.name)->setEnabled(false);
    ASSERT_EQ(frame->GetActiveSheet(), b);
    EXPECT_TRUE(button(command.caption)->isEnabled()) << "B's menu is untouched";
    a->bringToTop();
    EXPECT_FALSE(button(command.caption)->isEnabled()) << "the frame shows A's own instance";
    // Enabled again because the button is triggered below, and a disabled QAction ignores
    // trigger().
    a->menu()->item(2)->findItem(command.name)->setEnabled(true);

    // A help command sends no form event, so the log could not tell the two sheets apart.
    if (command.event.isEmpty())
        return;
    // A is in front for this click and B for the next, so the log must name A first and B second,
    // each after the frame's own entry.
    button(command.caption)->trigger();
    b->bringToTop();
    button(command.caption)->trigger();
    EXPECT_EQ(g_log, (QStringList{u"frame "_s + command.event, u"A "_s + command.event, u"frame "_s + command.event,
                                  u"B "_s + command.event}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Family, EveryMenu, ::testing::ValuesIn(menuCases()),
                         [](const ::testing::TestParamInfo<MenuCase> &row) {
                             // GoogleTest requires unique names of letters, digits and underscores
                             // here, which the class names satisfy.
                             return row.param.menuClass.toStdString();
                         });
// clang-format on

TEST_F(SheetMenuTest, HeaderDetailCommandsSwitchInMenuAndToolbarTogetherByTag)
{
    rt::Window *sheet = openSheet(u"A"_s, u"a_main_menu_header_detail"_s);
    rt::Menu &menu = *sheet->menu();
    const std::vector<Command> commands = headerDetailCommands();
    for (const Command &switched : commands) {
        SCOPED_TRACE(switched.tag.toStdString());
        // The result is the number of items with the tag. Two commands sharing one would give 2
        // and be switched together.
        ASSERT_EQ(menu.setEnabledByTag(switched.tag, false), 1) << "one entry per tag";
        for (const Command &command : commands) {
            // Compares addresses, which works because both loops refer to elements of the same
            // vector.
            const bool on = &command != &switched;
            EXPECT_EQ(fileEntry(command.caption)->isEnabled(), on) << command.caption.toStdString();
            EXPECT_EQ(button(command.caption)->isEnabled(), on) << command.caption.toStdString();
        }
        ASSERT_EQ(menu.setEnabledByTag(switched.tag, true), 1);
        EXPECT_TRUE(fileEntry(switched.caption)->isEnabled());
        EXPECT_TRUE(button(switched.caption)->isEnabled());
    }

    // Switched off as the document sheets do: gone from File and from the toolbar.
    menu.setEnabledByTag(u"Insert Row"_s, false);
    // The toolbar button has a visibility of its own, set through the item m_6, next to the two
    // switches by tag.
    menu.setVisibleByTag(u"Insert Row"_s, false);
    menu.findItem(u"m_6")->setToolbarItemVisible(false);
    EXPECT_FALSE(fileEntry(u"Insert Row"_s)->isVisible());
    EXPECT_EQ(button(u"Insert Row"_s), nullptr);
    // Eleven commands less Insert Row leaves ten buttons.
    EXPECT_EQ(shownButtons().size(), 10);
    // The commands that remain still work after one has been hidden.
    button(u"Save"_s)->trigger();
    EXPECT_EQ(g_log, (QStringList{u"frame ue_update"_s, u"A ue_update"_s}));
}

TEST_F(SheetMenuTest, CommandOfAWindowOutsideTheFrameSendsNothing)
{
    // This window is not added to the frame, though the fixture's frame exists, so its menu has no
    // frame above it to send to.
    rt::Window loose;
    loose.setMenu(rt::Menu::create(u"a_main_menu_maintenance"_s, &loose));
    rt::MenuItem *save = loose.menu()->findItem(u"m_save");
    // The direct call reports -1; the click below takes the same situation through the item's own
    // script, and neither may leave a log entry.
    EXPECT_EQ(pallisand::triggerOnFrame(*save, u"ue_update"_s), -1);
    rt::triggerEvent(save, "clicked");
    EXPECT_EQ(g_log, QStringList());

    rt::Window *sheet = openSheet(u"A"_s, u"a_main_menu_maintenance"_s);
    EXPECT_EQ(pallisand::frameOf(*sheet->menu()->findItem(u"m_save")), frame);
    // An item of the frame's own menu resolves to the frame just as a sheet's item does.
    EXPECT_EQ(pallisand::frameOf(*frame->menu()->findItem(u"m_file")), frame);
}

} // namespace

#include "sheet_menus_test.moc"
