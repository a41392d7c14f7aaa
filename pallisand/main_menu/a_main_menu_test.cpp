#include "pallisand/main_menu/a_main_menu.h"
#include "pallisand/main_menu/a_m.h"
#include "pallisand/main_menu/a_menu.h"

#include "core/events.h"
#include "testing/temp_program_folder.h"
#include "ui/class_registry.h"
#include "ui/mdi_frame.h"
#include "ui/window_open.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Readable failure messages for texts and lists of texts.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Stands in for the application's frame: records what the menu asks it to open.
class t_recording_frame : public rt::MdiFrame
{
    Q_OBJECT

public:
    // Class names in the order they were requested, duplicates included. Tests clear it between
    // steps to look at one step alone.
    QStringList opened;
    // Q_INVOKABLE makes the method callable by name through Qt's meta-object system. It creates no
    // window, so the requested class need not exist in the test program.
    Q_INVOKABLE long uf_open_window(const QString &className)
    {
        opened << className;
        return 1;
    }
};

// The welcome screen, for runs in which no library defines one.
class t_welcome_screen : public rt::Window
{
    Q_OBJECT
};

// One item as compiled: its level (dots), name, caption, tag, state, micro help, shortcut and
// what else it carries (a merge option, a clicked script, a toolbar picture).
struct Row
{
    // Carries the level as leading dots, so a wrong parent depth shows up as a wrong name.
    QString name;
    QString text;
    QString tag;
    // "hidden", "disabled", both in that order with a blank between, or empty for an ordinary
    // entry.
    QString state;
    QString microHelp;
    QString shortcut;
    QString extra;
    // Compares every member, so a field added to Row is checked without further code.
    bool operator==(const Row &) const = default;
};

// GoogleTest finds this overload by its name and uses it in failure messages. The tab in captions
// such as "Sales Entry\tCtrl+1" is written as \t to keep it readable in the output.
void PrintTo(const Row &r, std::ostream *out)
{
    *out << QStringList{r.name, r.text, r.tag, r.state, r.microHelp, r.shortcut, r.extra}
                .join(u" | "_s)
                .replace(u'\t', u"\\t"_s)
                .toStdString();
}

// Turns a live item into the same form as the expected table, so one comparison covers all its
// properties.
Row rowOf(const rt::MenuItem &item)
{
    // Counts the ancestors: a bar entry has no parent item and gets 0 dots, while m_itemtype lies
    // under m_maintenance and m_inventory and becomes "..m_itemtype".
    int depth = 0;
    for (const rt::MenuItem *up = item.parentItem(); up; up = up->parentItem())
        ++depth;
    QStringList state;
    // Reports the item's own flags, not those of its parents. That is why m_maintenance_ap is
    // expected with an empty state although m_accountspayables above it is hidden.
    if (!item.isVisible())
        state << u"hidden"_s;
    if (!item.isEnabled())
        state << u"disabled"_s;
    // Anything unexpected that an item carries ends up here. A toolbar button would add a
    // "toolbar" part, which no expected row contains, so it would fail the comparison.
    QStringList extra;
    if (item.mergeOption() != rt::MenuItem::MergeOption::NotSet)
        extra << u"merge %1"_s.arg(int(item.mergeOption()));
    if (item.hasToolbarButton())
        extra << u"toolbar "_s + item.toolbarItemName();
    if (item.hasClickedScript())
        extra << u"acts"_s;
    // The values must follow the order of Row's members. All are QStrings, so two swapped values
    // would still compile and only show up as failing rows.
    return {QString(depth, u'.') + item.objectName(),
            item.text(),
            item.tag(),
            state.join(u' '),
            item.microHelp(),
            item.shortcut().toString(QKeySequence::PortableText),
            extra.join(u' ')};
}

// The whole tree, parents before their children, in the order allItems() returns it. The columns
// are those of Row. The list is built on the first call and then shared, so the returned reference
// stays valid for the whole run. An entry added to, removed from or moved in the menu needs the
// same change here.
const std::vector<Row> &compiledMainMenu()
{
    // clang-format off
    static const std::vector<Row> rows = {
        {u"m_admintools"_s, u"A&dmin Tools"_s, {}, {}, {}, {}, {}},
        {u".m_companyinfo"_s, u"Configure"_s, u"w_company"_s, {}, u"Configure"_s, {}, u"acts"_s},
        {u".m_formexplorer"_s, u"Form Explorer"_s, {}, {}, {}, {}, u"acts"_s},
        {u".m_password"_s, u"Password"_s, u"w_change_password"_s, {}, {}, {}, u"acts"_s},
        {u".m_smssender"_s, u"SMS Sender"_s, {}, u"hidden"_s, {}, {}, u"acts"_s},
        {u".m_smsmonitor"_s, u"SMS Monitor"_s, u"w_sms_monitor"_s, u"hidden"_s, u"SMS Monitor"_s, {}, u"acts"_s},
        {u"m_file"_s, u"&File"_s, u"m_file"_s, u"hidden disabled"_s, {}, {}, {}},
        {u"m_inventory"_s, u"&Inventory"_s, u"always_show"_s, {}, {}, {}, {}},
        {u".m_maintenance"_s, u"&Maintenance"_s, u"Maintenance"_s, {}, {}, {}, {}},
        {u"..m_itemtype"_s, u"Item Type"_s, u"w_m_item_type"_s, {}, u"Item Type"_s, {}, u"acts"_s},
        {u"..m_class"_s, u"Class"_s, u"w_m_class"_s, {}, u"Class"_s, {}, u"acts"_s},
        {u"..m_location"_s, u"Location"_s, u"#hide#"_s, u"hidden"_s, u"Location"_s, {}, u"acts"_s},
        {u"..m_itemmaster_file"_s, u"Item Master File"_s, u"w_m_item_master"_s, {}, u"Item Master File"_s, {}, u"acts"_s},
        {u"..m_services"_s, u"Services"_s, u"w_m_services"_s, {}, u"Services"_s, {}, u"acts"_s},
        {u"..m_customertype"_s, u"Customer Type"_s, u"w_m_customer_type"_s, {}, u"Customer Type"_s, {}, u"acts"_s},
        {u"..m_suppliermasterfile"_s, u"Supplier Master File"_s, u"w_m_supplier"_s, {}, u"Supplier Master File"_s, {}, u"acts"_s},
        {u"..m_internetrentals"_s, u"Internet Rentals"_s, u"#hide#"_s, u"hidden"_s, u"Internet Rentals"_s, {}, u"acts"_s},
        {u"..m_customermasterfile"_s, u"Customer Master File"_s, u"w_m_customer"_s, {}, u"Customer Master File"_s, {}, u"acts"_s},
        {u"..m_-"_s, u"-"_s, {}, {}, {}, {}, {}},
        {u"..m_messages"_s, u"Messages"_s, u"w_messages"_s, {}, {}, {}, u"acts"_s},
        {u"..m_useracces"_s, u"User Acces"_s, u"#hide#"_s, {}, {}, {}, u"acts"_s},
        {u"..m_user"_s, u"User"_s, u"#hide#"_s, {}, {}, {}, u"acts"_s},
        {u"..m_beginninginventory"_s, u"Beginning Inventory"_s, u"#hide#"_s, u"hidden"_s, {}, {}, u"acts"_s},
        {u"..m_setmarkup"_s, u"Set Markup"_s, u"w_markup"_s, {}, u"Set Markup"_s, {}, u"acts"_s},
        {u".m_transactions"_s, u"&Transactions"_s, u"Transaction"_s, {}, u"Transactions"_s, {}, {}},
        {u"..m_receivingentry"_s, u"Receiving Entry\tCtrl+2"_s, u"w_receiving_entry"_s, {}, u"Receiving Entry"_s, u"Ctrl+2"_s, u"acts"_s},
        {u"..m_supplierpo"_s, u"Supplier P.O"_s, u"#hide#"_s, u"hidden disabled"_s, u"Supplier P.O"_s, {}, u"acts"_s},
        {u"..m_issuance"_s, u"Issuance"_s, u"w_issuance_entry"_s, {}, u"Issuance"_s, {}, u"acts"_s},
        {u"..m_supplierdelivery"_s, u"Supplier Delivery"_s, u"#hide#"_s, u"hidden disabled"_s, u"Supplier Delivery"_s, {}, u"acts"_s},
        {u"..m_internetcafe"_s, u"Other Services / Computer Rentals\tCtrl+3"_s, u"w_time_tracking"_s, {}, u"Other Services / Computer Rentals"_s, u"Ctrl+3"_s, u"acts"_s},
        {u"..m_salesentry"_s, u"Sales Entry\tCtrl+1"_s, u"w_sales_entry"_s, {}, u"Sales Entry"_s, u"Ctrl+1"_s, u"acts"_s},
        {u".m_reports"_s, u"&Reports"_s, u"Reports"_s, {}, {}, {}, {}},
        {u"..m_salesreport1"_s, u"Sales Report"_s, u"w_sales_tran_report"_s, {}, u"Sales Report"_s, {}, u"acts"_s},
        {u"..m_receiving_summary_report"_s, u"Receiving Summary Report"_s, u"w_receiving_summary"_s, {}, u"Receiving Summary Report"_s, {}, u"acts"_s},
        {u"..m_products_and_services_summary"_s, u"Products and Services Summary"_s, u"w_product_service_summary"_s, {}, u"Products and Services Summary"_s, {}, u"acts"_s},
        {u"..m_monthlyproductsandservicessummary"_s, u"Monthly Products and Services Summary"_s, u"w_monthly_summary"_s, {}, u"Monthly Products and Services Summary"_s, {}, u"acts"_s},
        {u"..m_inventoryledger"_s, u"Inventory Ledger"_s, u"w_inv_ledger"_s, {}, u"Inventory Ledger"_s, {}, u"acts"_s},
        {u"..m_inventoryledgersummary"_s, u"Inventory Ledger Summary"_s, u"w_inv_summary"_s, {}, u"Inventory Ledger Summary"_s, {}, u"acts"_s},
        {u"m_accountspayables"_s, u"&Accounts Payables"_s, {}, u"hidden"_s, {}, {}, {}},
        {u".m_maintenance_ap"_s, u"Maintenance"_s, u"Maintenance"_s, {}, {}, {}, {}},
        {u"..m_accounts_master_file"_s, u"Accounts Master File"_s, u"w_m_accounts_master"_s, {}, u"Accounts Master File"_s, {}, u"acts"_s},
        {u"..m_misc_payables_master_file"_s, u"Miscellaneous Payables Master File"_s, u"w_m_misc_payables_master_file"_s, {}, u"Miscellaneous Payables Master File"_s, {}, u"acts"_s},
        {u".m_transactions_ap"_s, u"Transactions"_s, u"Transaction"_s, {}, {}, {}, {}},
        {u"..m_misc_payables_entry"_s, u"Miscellaneous Payables entry "_s, u"w_misc_payables_entry"_s, {}, u"Miscellaneous Payables entry "_s, {}, u"acts"_s},
        {u".m_ap_reports"_s, u"Reports"_s, u"Reports"_s, {}, {}, {}, {}},
        {u"m_salesar"_s, u"Sales / AR"_s, u"always_show"_s, u"hidden"_s, {}, {}, {}},
        {u".m_maint_sales"_s, u"Maintenance"_s, u"Maintenance"_s, {}, {}, {}, {}},
        {u".m_transaction_sales"_s, u"Transaction"_s, u"Transaction"_s, {}, {}, {}, {}},
        {u".m_reports_sales"_s, u"Reports"_s, u"Reports"_s, {}, {}, {}, {}},
        {u"m_help"_s, u"Help"_s, {}, {}, {}, {}, u"merge 3"_s},
        {u".m_searchhelp"_s, u"Search Help"_s, {}, {}, {}, {}, u"acts"_s},
        {u".m_tutorial"_s, u"Tutorial"_s, {}, {}, {}, {}, u"acts"_s},
        {u".m_1"_s, u"Welcome Screen"_s, {}, {}, u"Welcome Screen"_s, {}, u"acts"_s},
        {u"m_contactus"_s, u"Contact Us"_s, {}, {}, {}, {}, u"acts"_s},
    };
    // clang-format on
    return rows;
}

// Lists what a user would see in a bar or drop-down, in order. Hidden actions are left out, and a
// separator becomes "-", matching the caption it has in the menu tree.
QStringList visibleTexts(const QList<QAction *> &actions)
{
    QStringList texts;
    for (const QAction *action : actions) {
        if (action->isVisible())
            texts << (action->isSeparator() ? u"-"_s : action->text());
    }
    return texts;
}

// Matches the full text, including "&" and anything after a tab, so "Sales Entry" alone would not
// find "Sales Entry\tCtrl+1". Hidden actions are found too. Returns null when nothing matches,
// which callers have to check.
QAction *actionNamed(const QList<QAction *> &actions, const QString &text)
{
    for (QAction *action : actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Gives each test a fresh frame showing a_main_menu, inside the temporary folder set up by the
// base class. The helpers look things up at the time of the call and keep nothing, so a test may
// change the menu or open windows midway.
class MainMenuTest : public rt::testing::TempProgramFolder
{
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the frame and help windows exist only
        // while the temporary folder is in place.
        TempProgramFolder::SetUp();
        frame = new t_recording_frame;
        // Created by class name, which also checks that the class is registered under that name.
        frame->setMenu(rt::Menu::create(u"a_main_menu"_s, frame));
        frame->resize(1200, 900);
        // Qt delivers a shortcut only to a visible window that is active. Without showing and
        // activating the frame, the key sequences in the shortcut test would reach nothing.
        frame->show();
        QApplication::setActiveWindow(frame);
    }
    void TearDown() override
    {
        delete frame;
        closeHelp();
        // Objects released with deleteLater() are normally freed by the event loop, which does not
        // run between tests. This frees them now, so that none is left over for the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TempProgramFolder::TearDown();
    }

    // Asks the frame each time, so after a test calls setMenu() the helpers work on the new menu.
    rt::Menu &menu() const { return *frame->menu(); }
    // Finds an entry at any level by its object name. A misspelt name has to be looked for here
    // first when a test fails on a missing entry.
    rt::MenuItem *item(const char *name) const { return menu().findItem(QString::fromLatin1(name)); }
    // Returns null both when no action has this text and when the action has no drop-down. Nested
    // menus are reached by passing the actions of the menu returned before.
    QMenu *dropDown(const QList<QAction *> &actions, const QString &text) const
    {
        QAction *action = actionNamed(actions, text);
        return action ? QMenu::menuInAction(action) : nullptr;
    }
    // A sheet of the frame showing its own instance of `menuClass`.
    rt::Window *openSheet(const QString &menuClass)
    {
        // A plain window is enough, since only its menu matters. It joins the frame before its
        // menu is created and is shown last, so the menu is already in place when the sheet
        // appears.
        auto *sheet = new rt::Window;
        frame->addSheet(sheet);
        sheet->setMenu(rt::Menu::create(menuClass, sheet));
        frame->showSheet(sheet);
        return sheet;
    }

    // Recognises help by its widget type: every visible top-level QTextBrowser counts. Closed ones
    // that still await deletion are skipped by the visibility check.
    static QList<QTextBrowser *> helpWindows()
    {
        QList<QTextBrowser *> found;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *b = qobject_cast<QTextBrowser *>(w); b && b->isVisible())
                found << b;
        }
        return found;
    }
    // Loops over the list that helpWindows() returned, so closing a window does not disturb the
    // iteration. Deferred deletions are then carried out at once.
    static void closeHelp()
    {
        for (QTextBrowser *b : helpWindows())
            b->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Created in SetUp() and deleted in TearDown(); tests use it but must not delete it.
    t_recording_frame *frame = nullptr;
};

// Compares the tree item by item with the expected rows, then checks separately that m_file sits
// in second place.
TEST_F(MainMenuTest, TreeAsCompiled)
{
    const QList<rt::MenuItem *> items = menu().allItems();
    const std::vector<Row> &expected = compiledMainMenu();
    // Stops here on a different count, because the loop indexes both lists with the same number.
    ASSERT_EQ(items.size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rowOf(*items[qsizetype(i)]), expected[i]) << "item " << i + 1;
    // item() counts from 1, unlike allItems() above, so 2 is the entry after m_admintools.
    EXPECT_EQ(menu().item(2)->objectName(), u"m_file"_s) << "the sheets pop up entry 2";
}

// Follows the tree through to the QActions that Qt shows. Of the seven bar entries, m_file,
// m_accountspayables and m_salesar are hidden, which leaves four.
TEST_F(MainMenuTest, FrameShowsTheCompiledBarAndNoToolbarButton)
{
    const QList<QAction *> bar = frame->menuBar()->actions();
    EXPECT_EQ(visibleTexts(bar), (QStringList{u"A&dmin Tools"_s, u"&Inventory"_s, u"Help"_s, u"Contact Us"_s}));
    // The two SMS entries exist but are hidden, so only three of the five appear.
    EXPECT_EQ(visibleTexts(dropDown(bar, u"A&dmin Tools"_s)->actions()),
              (QStringList{u"Configure"_s, u"Form Explorer"_s, u"Password"_s}));

    QMenu *inventory = dropDown(bar, u"&Inventory"_s);
    ASSERT_NE(inventory, nullptr);
    // The two "#hide#" entries in this list, "User Acces" and "User", are visible: the tag by
    // itself hides nothing until the access filter is applied, and no filter runs here.
    EXPECT_EQ(visibleTexts(dropDown(inventory->actions(), u"&Maintenance"_s)->actions()),
              (QStringList{u"Item Type"_s, u"Class"_s, u"Item Master File"_s, u"Services"_s, u"Customer Type"_s,
                           u"Supplier Master File"_s, u"Customer Master File"_s, u"-"_s, u"Messages"_s, u"User Acces"_s,
                           u"User"_s, u"Set Markup"_s}));
    QMenu *transactions = dropDown(inventory->actions(), u"&Transactions"_s);
    ASSERT_NE(transactions, nullptr);
    EXPECT_EQ(visibleTexts(transactions->actions()),
              (QStringList{u"Receiving Entry\tCtrl+2"_s, u"Issuance"_s, u"Other Services / Computer Rentals\tCtrl+3"_s,
                           u"Sales Entry\tCtrl+1"_s}));
    // Checks the key bound to the action itself, as the caption only displays it.
    EXPECT_EQ(actionNamed(transactions->actions(), u"Sales Entry\tCtrl+1"_s)->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_1));
    EXPECT_EQ(visibleTexts(frame->toolBar()->actions()), QStringList());
}

// Sends real key presses to the frame, so the binding, the action and the click are tested
// together.
TEST_F(MainMenuTest, ShortcutsOpenTheirFormsOnlyWhileTheEntryIsEnabled)
{
    QTest::keySequence(frame, QKeySequence(Qt::CTRL | Qt::Key_1));
    QTest::keySequence(frame, QKeySequence(Qt::CTRL | Qt::Key_2));
    QTest::keySequence(frame, QKeySequence(Qt::CTRL | Qt::Key_3));
    // The order is that of the keys pressed, 1, 2, 3, not that of the menu, where Receiving Entry
    // comes first.
    EXPECT_EQ(frame->opened, (QStringList{u"w_sales_entry"_s, u"w_receiving_entry"_s, u"w_time_tracking"_s}));

    // As the access filter leaves an entry the user has no right to.
    frame->opened.clear();
    // Changed after the frame has built its actions, so this also checks that a later state change
    // reaches the shortcut.
    item("m_salesentry")->setEnabled(false);
    item("m_salesentry")->setVisible(false);
    QTest::keySequence(frame, QKeySequence(Qt::CTRL | Qt::Key_1));
    EXPECT_EQ(frame->opened, QStringList());
}

// Sends the clicked event straight to entries without a form behind them, including the separator
// and the disabled m_file. None may ask the frame for a window.
TEST_F(MainMenuTest, ChoosingADropDownOpensNothing)
{
    for (const char *name : {"m_admintools", "m_inventory", "m_transactions", "m_reports", "m_maintenance", "m_help",
                             "m_file", "m_-", "m_ap_reports", "m_reports_sales"})
        rt::triggerEvent(item(name), "clicked");
    EXPECT_EQ(frame->opened, QStringList());
}

// An entry and the class it must open. The item name also becomes the name of the test case.
struct Opener
{
    const char *item;
    const char *window;
};

void PrintTo(const Opener &o, std::ostream *out)
{
    *out << o.item << " -> " << o.window;
}

// Runs the fixture once per row of the table below, each time with a new frame and an empty list.
class FormEntry : public MainMenuTest, public ::testing::WithParamInterface<Opener>
{
};

// Reached the way the menu bar and a shortcut reach it; hidden entries act as well when the
// access filter shows them.
TEST_P(FormEntry, AsksTheFrameToOpenItsWindowOnce)
{
    const QString window = QString::fromLatin1(GetParam().window);
    // The event goes straight to the item, so entries that are hidden or disabled at the start,
    // such as m_supplierpo, are tested as well.
    rt::triggerEvent(item(GetParam().item), "clicked");
    // Comparing the whole list, not just looking for the name, also fails when the window is
    // requested twice.
    EXPECT_EQ(frame->opened, QStringList{window});

    // The same entry inherited by a sheet menu reaches the same frame from the sheet.
    frame->opened.clear();
    // A descendant menu class with its own copy of the entry; the request must still arrive at the
    // frame although the menu belongs to the sheet.
    rt::Window *sheet = openSheet(u"a_main_menu_header_detail"_s);
    rt::triggerEvent(sheet->menu()->findItem(QString::fromLatin1(GetParam().item)), "clicked");
    EXPECT_EQ(frame->opened, QStringList{window});
}

// The windows are written out here and not read from the menu, so a wrong class name in the menu
// cannot confirm itself. The item names serve as test names, so each may occur only once and may
// contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    AllForms, FormEntry,
    ::testing::Values(
        Opener{"m_companyinfo", "w_configure"}, Opener{"m_formexplorer", "w_form_explorer"},
        Opener{"m_password", "w_change_password"}, Opener{"m_smssender", "w_sms_send"},
        Opener{"m_smsmonitor", "w_sms_monitor"}, Opener{"m_itemtype", "w_m_item_type"}, Opener{"m_class", "w_m_class"},
        Opener{"m_location", "w_m_location"}, Opener{"m_itemmaster_file", "w_m_item_master"},
        Opener{"m_services", "w_m_services"}, Opener{"m_customertype", "w_m_customer_type"},
        Opener{"m_suppliermasterfile", "w_m_supplier"}, Opener{"m_internetrentals", "w_auto_time_tracking"},
        Opener{"m_customermasterfile", "w_m_customer"}, Opener{"m_messages", "w_messages"},
        Opener{"m_useracces", "w_user_access"}, Opener{"m_user", "w_m_user_master"},
        Opener{"m_beginninginventory", "w_m_beg_inv"}, Opener{"m_setmarkup", "w_markup"},
        Opener{"m_receivingentry", "w_receiving_entry"}, Opener{"m_supplierpo", "w_supplier_po"},
        Opener{"m_issuance", "w_issuance_entry"}, Opener{"m_supplierdelivery", "w_supplier_delivery"},
        Opener{"m_internetcafe", "w_time_tracking"}, Opener{"m_salesentry", "w_sales_entry"},
        Opener{"m_salesreport1", "w_sales_tran_report"}, Opener{"m_receiving_summary_report", "w_receiving_summary"},
        Opener{"m_products_and_services_summary", "w_product_service_summary"},
        Opener{"m_monthlyproductsandservicessummary", "w_monthly_summary"}, Opener{"m_inventoryledger", "w_inv_ledger"},
        Opener{"m_inventoryledgersummary", "w_inv_summary"}, Opener{"m_accounts_master_file", "w_m_accounts_master"},
        Opener{"m_misc_payables_master_file", "w_m_misc_payables_master_file"},
        // The class name has no trailing blank, whatever the caption has.
        Opener{"m_misc_payables_entry", "w_misc_payables_entry"}),
    [](const ::testing::TestParamInfo<Opener> &row) { return std::string(row.param.item); });

// The entry's tag is w_company while its click opens w_configure, so this guards against taking
// the window from the tag. Two choices must give two requests: the menu itself does not remember
// that it has already asked.
TEST_F(MainMenuTest, ConfigureOpensTheConfigurationSheetEveryTime)
{
    QAction *configure = actionNamed(dropDown(frame->menuBar()->actions(), u"A&dmin Tools"_s)->actions(),
                                     u"Configure"_s);
    ASSERT_NE(configure, nullptr);
    configure->trigger();
    configure->trigger();
    EXPECT_EQ(frame->opened, (QStringList{u"w_configure"_s, u"w_configure"_s})) << "not w_company, which its tag names";
}

// A help entry and the title of the manual page it must bring up.
struct HelpCase
{
    const char *item;
    const char *shownTitle;
};

void PrintTo(const HelpCase &c, std::ostream *out)
{
    *out << c.item;
}

class HelpEntry : public MainMenuTest, public ::testing::WithParamInterface<HelpCase>
{
};

// Each page gets a different title, so the window title tells which one was opened. The file name
// is the topic in lower case with a hyphen for the blank: "System Tutorial" leads to
// system-tutorial.html.
TEST_P(HelpEntry, ShowsItsTopic)
{
    write(u"manual/index.html"_s, "<html><head><title>Index</title></head></html>");
    write(u"manual/system-tutorial.html"_s, "<html><head><title>Tutorial</title></head></html>");
    write(u"manual/contact-us.html"_s, "<html><head><title>Contact</title></head></html>");
    rt::triggerEvent(item(GetParam().item), "clicked");
    const QList<QTextBrowser *> shown = helpWindows();
    // Exactly one window is required before shown[0] is read.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0]->windowTitle(), QString::fromLatin1(GetParam().shownTitle));
    // Help must not go through the frame's window opening.
    EXPECT_EQ(frame->opened, QStringList());
}

INSTANTIATE_TEST_SUITE_P(Topics, HelpEntry,
                         ::testing::Values(HelpCase{"m_searchhelp", "Index"}, // empty keyword
                                           HelpCase{"m_tutorial", "Tutorial"}, HelpCase{"m_contactus", "Contact"}),
                         [](const ::testing::TestParamInfo<HelpCase> &row) { return std::string(row.param.item); });

// Goes through the bar's QAction, where the parameterised test above triggers the item directly.
// An entry with a drop-down would open its menu instead of acting, hence the check that it has
// none.
TEST_F(MainMenuTest, ContactUsOnTheBarShowsItsTopicAtOnce)
{
    write(u"manual/contact-us.html"_s, "<html><head><title>Contact</title></head></html>");
    QAction *contact = actionNamed(frame->menuBar()->actions(), u"Contact Us"_s);
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(QMenu::menuInAction(contact), nullptr) << "no drop-down";
    contact->trigger();
    ASSERT_EQ(helpWindows().size(), 1);
    EXPECT_EQ(helpWindows()[0]->windowTitle(), u"Contact"_s);
}

// Checks that the welcome entry opens a free-standing window, and that choosing it twice still
// leaves only one.
TEST_F(MainMenuTest, WelcomeScreenOpensOnceAsAWindowOfItsOwn)
{
    if (!rt::ClassRegistry::isRegistered(u"w_splash"_s))
        rt::ClassRegistry::add(u"w_splash"_s, [] { return new t_welcome_screen; });
    // Collects visible top-level windows other than the frame and its sheets. It is a lambda so
    // that it can be evaluated both before and after the clicks.
    const auto welcomeWindows = [this] {
        QList<rt::Window *> found;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<rt::Window *>(w);
            if (window && window != frame && window->isVisible() && !window->isSheet())
                found << window;
        }
        return found;
    };
    // Makes sure that no window from elsewhere is counted as the welcome screen.
    ASSERT_EQ(welcomeWindows().size(), 0);
    rt::triggerEvent(item("m_1"), "clicked");
    rt::triggerEvent(item("m_1"), "clicked");
    const QList<rt::Window *> opened = welcomeWindows();
    ASSERT_EQ(opened.size(), 1) << "a second request brings the open one forward";
    EXPECT_TRUE(frame->sheets().isEmpty());
    EXPECT_EQ(frame->opened, QStringList()) << "not through the frame";
    // TearDown() handles only the frame and the help windows, so this test closes its own window.
    opened[0]->Close();
}

// Shows what a_main_menu starts from, and so which settings buildAdminTools() has to change: the
// caption gains a mnemonic, the entry becomes visible and enabled, and the tag of m_companyinfo
// changes from "Configure" to "w_company".
TEST_F(MainMenuTest, AncestorMenuAloneHasAHiddenAdminToolsWithConfigure)
{
    frame->setMenu(rt::Menu::create(u"a_menu"_s, frame));
    // itemCount() counts only the bar entries, while allItems() below includes the child and gives
    // 2.
    ASSERT_EQ(menu().itemCount(), 1);
    const std::vector<Row> expected = {
        {u"m_admintools"_s, u"Admin Tools"_s, {}, u"hidden disabled"_s, {}, {}, {}},
        {u".m_companyinfo"_s, u"Configure"_s, u"Configure"_s, {}, u"Configure"_s, {}, u"acts"_s},
    };
    const QList<rt::MenuItem *> items = menu().allItems();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(rowOf(*items[0]), expected[0]);
    EXPECT_EQ(rowOf(*items[1]), expected[1]);
    // The child acts although its parent is hidden and disabled, so a_main_menu can inherit the
    // click unchanged.
    rt::triggerEvent(items[1], "clicked");
    EXPECT_EQ(frame->opened, QStringList{u"w_configure"_s});
}

// Creates the menu without a frame, so the unique_ptr is its only owner. The cast proves that the
// registered name yields a_m itself and not just some other empty menu.
TEST_F(MainMenuTest, EmptyMenuClassHasNoEntries)
{
    std::unique_ptr<rt::Menu> empty(rt::Menu::create(u"a_m"_s, nullptr));
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(qobject_cast<a_m *>(empty.get()), nullptr);
    EXPECT_EQ(empty->itemCount(), 0);
}

} // namespace

#include "a_main_menu_test.moc"
