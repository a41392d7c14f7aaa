// The main menu as the access filter leaves it for each kind of user, on its own and shown by
// the frame, with rights stored the way the user sheet stores them.
#include "core/events.h"
#include "db/transaction.h"
#include "services/app_globals.h"
#include "testing/test_database.h"
#include "testing/test_server.h"
#include "ui/class_registry.h"
#include "ui/menu.h"
#include "ui/window_open.h"
#include "window/access/menu_access_filter.h"
#include "window/frame/a_w_mdi.h"

#include "maintenance/testing/user_rights.h"
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;

static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString kCompany = u"C1"_s;

// Every third-level entry that a_main_menu builds visible and enabled, in menu order: what
// "Admin" and the all-access user are offered.
const QStringList kCompiledShown = {u"m_itemtype"_s,
                                    u"m_class"_s,
                                    u"m_itemmaster_file"_s,
                                    u"m_services"_s,
                                    u"m_customertype"_s,
                                    u"m_suppliermasterfile"_s,
                                    u"m_customermasterfile"_s,
                                    u"m_-"_s,
                                    u"m_messages"_s,
                                    u"m_useracces"_s,
                                    u"m_user"_s,
                                    u"m_setmarkup"_s,
                                    u"m_receivingentry"_s,
                                    u"m_issuance"_s,
                                    u"m_internetcafe"_s,
                                    u"m_salesentry"_s,
                                    u"m_salesreport1"_s,
                                    u"m_receiving_summary_report"_s,
                                    u"m_products_and_services_summary"_s,
                                    u"m_monthlyproductsandservicessummary"_s,
                                    u"m_inventoryledger"_s,
                                    u"m_inventoryledgersummary"_s,
                                    u"m_accounts_master_file"_s,
                                    u"m_misc_payables_master_file"_s,
                                    u"m_misc_payables_entry"_s};

struct ItemState
{
    QString name;
    int level = 0; // 1: the bar
    bool visible = false;
    bool enabled = false;
    bool operator==(const ItemState &) const = default;
};

void PrintTo(const ItemState &s, std::ostream *out)
{
    *out << s.name.toStdString() << " (level " << s.level << ')' << (s.visible ? " visible" : " hidden")
         << (s.enabled ? " enabled" : " disabled");
}

std::vector<ItemState> statesOf(const rt::Menu &menu)
{
    std::vector<ItemState> states;
    for (const rt::MenuItem *item : menu.allItems()) {
        int level = 1;
        for (const rt::MenuItem *up = item->parentItem(); up; up = up->parentItem())
            ++level;
        states.push_back({item->objectName(), level, item->isVisible(), item->isEnabled()});
    }
    return states;
}

QStringList shownThirdLevel(const std::vector<ItemState> &states)
{
    QStringList shown;
    for (const ItemState &s : states) {
        if (s.level == 3 && s.visible && s.enabled)
            shown << s.name;
    }
    return shown;
}

// Rights in company C1 unless noted:
//   clerk    SALES (w_sales_entry) and RECV (w_receiving_entry); TIME (w_time_tracking) in C2
//   visitor  SALES and ITEMS (w_m_item_type), both in C2 only
//   nobody   NOCOST, an access code that names no menu code (NULL)
class MainMenuAccessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << qPrintable(db.error());
        rt::Transaction &t = db.transaction();
        const QList<users_testing::AccessCode> codes = {{u"SALES"_s, u"w_sales_entry"_s},
                                                        {u"RECV"_s, u"w_receiving_entry"_s},
                                                        {u"TIME"_s, u"w_time_tracking"_s},
                                                        {u"ITEMS"_s, u"w_m_item_type"_s},
                                                        {u"NOCOST"_s, QVariant()}};
        const QList<users_testing::Grant> grants = {
            {u"clerk"_s, kCompany, u"SALES"_s},  {u"clerk"_s, kCompany, u"RECV"_s},
            {u"clerk"_s, u"C2"_s, u"TIME"_s},    {u"visitor"_s, u"C2"_s, u"SALES"_s},
            {u"visitor"_s, u"C2"_s, u"ITEMS"_s}, {u"nobody"_s, kCompany, u"NOCOST"_s}};
        ASSERT_NO_FATAL_FAILURE(users_testing::writeRights(t, codes, grants));
    }
    void TearDown() override
    {
        rt::ClassRegistry::setOpenGuard({});
        window::clearGuardedClasses();
        sqlca.disconnect();
        gs_user_name.clear();
        gs_company_code.clear();
        gs_company_name.clear();
        gs_back_color.clear();
    }

    rt::testing::TestDatabase db;
};

// A null user is the configured all-access name.
QString userOf(const char16_t *user)
{
    return user ? QString::fromUtf16(user) : window::allAccessUserName();
}

struct TreeCase
{
    const char *label;
    const char16_t *user;
    bool asCompiled;   // the whole tree keeps its compiled state
    QStringList shown; // third-level entries visible and enabled, in menu order
};

void PrintTo(const TreeCase &c, std::ostream *out)
{
    *out << c.label;
}

class MainMenuTree : public MainMenuAccessTest, public ::testing::WithParamInterface<TreeCase>
{
};

TEST_P(MainMenuTree, FilterLeavesOnlyTheGrantedFormEntries)
{
    const TreeCase &c = GetParam();
    std::unique_ptr<rt::Menu> compiled(rt::Menu::create(u"a_main_menu"_s, nullptr));
    std::unique_ptr<rt::Menu> menu(rt::Menu::create(u"a_main_menu"_s, nullptr));
    ASSERT_NE(menu, nullptr);
    window::MenuAccessFilter filter(db.transaction(), userOf(c.user), kCompany);
    EXPECT_EQ(filter.isRestricted(), !c.asCompiled);
    filter.apply(menu.get());

    const std::vector<ItemState> before = statesOf(*compiled);
    const std::vector<ItemState> after = statesOf(*menu);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        ItemState expected = before[i];
        // A restricted user's form entries follow the rights alone, whatever they were built
        // as; the bar and the drop-downs stay as built even when nothing under them is left.
        if (!c.asCompiled && expected.level == 3)
            expected.visible = expected.enabled = c.shown.contains(expected.name);
        EXPECT_EQ(after[i], expected);
    }
    EXPECT_EQ(shownThirdLevel(after), c.shown);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Users, MainMenuTree,
    ::testing::Values(
        TreeCase{"Admin", u"Admin", true, kCompiledShown},
        TreeCase{"AllAccessUser", nullptr, true, kCompiledShown},
        // Two rights in the company: exactly their entries, the Ctrl+1 and Ctrl+2 forms; the
        // right held in another company (w_time_tracking) counts for nothing here.
        TreeCase{"TwoRightsInTheCompany", u"clerk", false,
                 {u"m_receivingentry"_s, u"m_salesentry"_s}},
        TreeCase{"RightsInAnotherCompany", u"visitor", false, {}},
        // A code without a menu code does not open the separator's empty tag either.
        TreeCase{"Ungranted", u"nobody", false, {}}),
    [](const ::testing::TestParamInfo<TreeCase> &row) { return std::string(row.param.label); });
// clang-format on

// The frame with the main menu; records what the menu asks it to open instead of opening it.
class t_access_frame : public a_w_mdi
{
    Q_OBJECT

public:
    t_access_frame() { setMenu(rt::Menu::create(u"a_main_menu"_s, this)); }

    void uf_open_window(const QString &a_s_value) override { opened << a_s_value; }

    QStringList opened;
};

QStringList visibleTexts(const QMenu *menu)
{
    QStringList texts;
    if (!menu)
        return {u"(no drop-down)"_s};
    for (const QAction *action : menu->actions()) {
        if (action->isVisible())
            texts << (action->isSeparator() ? u"-"_s : action->text());
    }
    return texts;
}

QStringList visibleTexts(const QMenuBar *bar)
{
    QStringList texts;
    for (const QAction *action : bar->actions()) {
        if (action->isVisible())
            texts << action->text();
    }
    return texts;
}

QAction *actionNamed(const QList<QAction *> &actions, const QString &text)
{
    for (QAction *action : actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

QMenu *dropDown(const QList<QAction *> &actions, const QString &text)
{
    QAction *action = actionNamed(actions, text);
    return action ? QMenu::menuInAction(action) : nullptr;
}

// The entry action carrying `shortcut` anywhere under the bar; null when there is none.
QAction *actionWithShortcut(const QList<QAction *> &actions, const QKeySequence &shortcut)
{
    for (QAction *action : actions) {
        if (QMenu *sub = QMenu::menuInAction(action)) {
            if (QAction *found = actionWithShortcut(sub->actions(), shortcut))
                return found;
        } else if (action->shortcut() == shortcut) {
            return action;
        }
    }
    return nullptr;
}

struct FrameCase
{
    const char *label;
    const char16_t *user;
    QStringList transactions; // visible entries of Inventory > Transactions
    QStringList opened;       // what Ctrl+1, Ctrl+2, Ctrl+3 open, in that order
};

void PrintTo(const FrameCase &c, std::ostream *out)
{
    *out << c.label;
}

class MainMenuFrame : public MainMenuAccessTest, public ::testing::WithParamInterface<FrameCase>
{
protected:
    void TearDown() override
    {
        if (frame)
            frame->closeWithoutQuery();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rt::Yield();
        MainMenuAccessTest::TearDown();
    }

    // Signs in on the application's transaction and opens the frame, whose opening filters
    // its menu.
    void openFrameAs(const QString &user)
    {
        rt::testing::pointAt(sqlca, db.path());
        ASSERT_EQ(sqlca.connect(), 0) << qPrintable(sqlca.SQLErrText());
        gs_user_name = user;
        gs_company_code = kCompany;
        ASSERT_EQ(rt::Open(frame), 1);
        rt::Yield();
        ASSERT_NE(frame->menu(), nullptr);
        ASSERT_EQ(frame->presentedMenu(), frame->menu());
        QApplication::setActiveWindow(frame);
    }

    QPointer<t_access_frame> frame;
};

TEST_P(MainMenuFrame, BarShowsTheFilteredMenuAndOnlyGrantedShortcutsOpenForms)
{
    const FrameCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(openFrameAs(userOf(c.user)));

    const QList<QAction *> bar = frame->menuBar()->actions();
    EXPECT_EQ(visibleTexts(frame->menuBar()),
              (QStringList{u"A&dmin Tools"_s, u"&Inventory"_s, u"Help"_s, u"Contact Us"_s}));
    EXPECT_EQ(visibleTexts(dropDown(bar, u"A&dmin Tools"_s)),
              (QStringList{u"Configure"_s, u"Form Explorer"_s, u"Password"_s}))
        << "second-level entries are never filtered";
    QMenu *inventory = dropDown(bar, u"&Inventory"_s);
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(visibleTexts(inventory), (QStringList{u"&Maintenance"_s, u"&Transactions"_s, u"&Reports"_s}));

    QMenu *transactions = dropDown(inventory->actions(), u"&Transactions"_s);
    EXPECT_EQ(visibleTexts(transactions), c.transactions);
    // An entry the filter (or the build) hides is kept in the drop-down, only not shown.
    ASSERT_NE(transactions, nullptr);
    QAction *supplierPo = actionNamed(transactions->actions(), u"Supplier P.O"_s);
    ASSERT_NE(supplierPo, nullptr);
    EXPECT_FALSE(supplierPo->isVisible());

    const QKeySequence keys[] = {QKeySequence(Qt::CTRL | Qt::Key_1), QKeySequence(Qt::CTRL | Qt::Key_2),
                                 QKeySequence(Qt::CTRL | Qt::Key_3)};
    for (const QKeySequence &key : keys) {
        QAction *action = actionWithShortcut(bar, key);
        ASSERT_NE(action, nullptr) << qPrintable(key.toString());
        EXPECT_EQ(action->isEnabled(), c.transactions.contains(action->text())) << qPrintable(action->text());
    }
    QTest::keyClick(frame, Qt::Key_1, Qt::ControlModifier);
    QTest::keyClick(frame, Qt::Key_2, Qt::ControlModifier);
    QTest::keyClick(frame, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(frame->opened, c.opened);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Users, MainMenuFrame,
    ::testing::Values(
        FrameCase{"Admin",
                  u"Admin",
                  {u"Receiving Entry\tCtrl+2"_s, u"Issuance"_s,
                   u"Other Services / Computer Rentals\tCtrl+3"_s, u"Sales Entry\tCtrl+1"_s},
                  {u"w_sales_entry"_s, u"w_receiving_entry"_s, u"w_time_tracking"_s}},
        FrameCase{"AllAccessUser",
                  nullptr,
                  {u"Receiving Entry\tCtrl+2"_s, u"Issuance"_s,
                   u"Other Services / Computer Rentals\tCtrl+3"_s, u"Sales Entry\tCtrl+1"_s},
                  {u"w_sales_entry"_s, u"w_receiving_entry"_s, u"w_time_tracking"_s}},
        FrameCase{"TwoRightsInTheCompany",
                  u"clerk",
                  {u"Receiving Entry\tCtrl+2"_s, u"Sales Entry\tCtrl+1"_s},
                  {u"w_sales_entry"_s, u"w_receiving_entry"_s}},
        FrameCase{"RightsInAnotherCompany", u"visitor", {}, {}},
        FrameCase{"Ungranted", u"nobody", {}, {}}),
    [](const ::testing::TestParamInfo<FrameCase> &row) { return std::string(row.param.label); });
// clang-format on

} // namespace

#include "main_menu_access_test.moc"
