/*
 * Checks which forms the explorer lists for users with different rights, and that activating one
 * reaches the frame. The fixture writes access codes and grants, connects sqlca and shows a frame
 * that only records open requests. openAs() sets the user and opens the explorer, which filters
 * the menu while it opens. The listing test runs once per user and compares both the entries and
 * the tree with the expected forms.
 */
#include "utility/w_form_explorer.h"

#include "core/events.h"
#include "db/transaction.h"
#include "services/app_globals.h"
#include "testing/test_database.h"
#include "testing/test_server.h"
#include "ui/class_registry.h"
#include "ui/window_open.h"
#include "window/access/menu_access_filter.h"
#include "window/frame/a_w_mdi.h"

#include "maintenance/testing/user_rights.h"
#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;

// GoogleTest finds this overload by the argument's type, so it stands in the global namespace like
// QString. Failed comparisons then print readable text rather than a list of characters.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// A frame that records what it is asked to open instead of opening it.
class t_explorer_frame : public a_w_mdi
{
    Q_OBJECT
public:
    // The explorer triggers this by name as an event, and the override stands in for the real
    // opening. The explorer itself is opened with rt::OpenSheet, so it does not appear in the
    // record.
    void uf_open_window(const QString &a_s_value) override { opened << a_s_value; }
    QStringList opened;
};

const QString kCompany = u"C1"_s;

// Every form that a_main_menu builds visible under a visible bar entry and drop-down: what
// "Admin" and the all-access user are offered.
const QStringList kAllForms = {u"Inventory/Maintenance/Item Type=w_m_item_type"_s,
                               u"Inventory/Maintenance/Class=w_m_class"_s,
                               u"Inventory/Maintenance/Item Master File=w_m_item_master"_s,
                               u"Inventory/Maintenance/Services=w_m_services"_s,
                               u"Inventory/Maintenance/Customer Type=w_m_customer_type"_s,
                               u"Inventory/Maintenance/Supplier Master File=w_m_supplier"_s,
                               u"Inventory/Maintenance/Customer Master File=w_m_customer"_s,
                               u"Inventory/Maintenance/Messages=w_messages"_s,
                               u"Inventory/Maintenance/User Acces=w_user_access"_s,
                               u"Inventory/Maintenance/User=w_m_user_master"_s,
                               u"Inventory/Maintenance/Set Markup=w_markup"_s,
                               u"Inventory/Transactions/Receiving Entry=w_receiving_entry"_s,
                               u"Inventory/Transactions/Issuance=w_issuance_entry"_s,
                               u"Inventory/Transactions/Other Services / Computer Rentals=w_time_tracking"_s,
                               u"Inventory/Transactions/Sales Entry=w_sales_entry"_s,
                               u"Inventory/Reports/Sales Report=w_sales_tran_report"_s,
                               u"Inventory/Reports/Receiving Summary Report=w_receiving_summary"_s,
                               u"Inventory/Reports/Products and Services Summary=w_product_service_summary"_s,
                               u"Inventory/Reports/Monthly Products and Services Summary=w_monthly_summary"_s,
                               u"Inventory/Reports/Inventory Ledger=w_inv_ledger"_s,
                               u"Inventory/Reports/Inventory Ledger Summary=w_inv_summary"_s};

// Writes entries in the form used by kAllForms, bar/group/caption=class, so a failed comparison
// shows whole lines.
QStringList describe(const QList<w_form_explorer::Entry> &entries)
{
    QStringList lines;
    for (const w_form_explorer::Entry &e : entries)
        lines << e.bar + u'/' + e.group + u'/' + e.caption + u'=' + e.className;
    return lines;
}

// Rights in company C1 unless noted:
//   clerk    SALES (w_sales_entry), RECV (w_receiving_entry), AP (w_m_accounts_master, whose
//            drop-down the main menu keeps hidden)
//   visitor  SALES, in C2 only
//   keeper   HIDDEN ("#hide#", the menu code several entries share)
class FormExplorerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << qPrintable(db.error());
        rt::Transaction &t = db.transaction();
        // Each code pairs a right with a menu tag, and the grants below hand codes to users per
        // company. AP and HIDDEN are there for the special cases: a form whose drop-down is
        // hidden, and a tag that is no class name.
        const QList<users_testing::AccessCode> codes = {{u"SALES"_s, u"w_sales_entry"_s},
                                                        {u"RECV"_s, u"w_receiving_entry"_s},
                                                        {u"AP"_s, u"w_m_accounts_master"_s},
                                                        {u"HIDDEN"_s, u"#hide#"_s}};
        const QList<users_testing::Grant> grants = {{u"clerk"_s, kCompany, u"SALES"_s},
                                                    {u"clerk"_s, kCompany, u"RECV"_s},
                                                    {u"clerk"_s, kCompany, u"AP"_s},
                                                    {u"visitor"_s, u"C2"_s, u"SALES"_s},
                                                    {u"keeper"_s, kCompany, u"HIDDEN"_s}};
        // An ASSERT inside writeRights leaves only that function; this wrapper makes SetUp stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(users_testing::writeRights(t, codes, grants));
        rt::testing::pointAt(sqlca, db.path());
        ASSERT_EQ(sqlca.connect(), 0) << qPrintable(sqlca.SQLErrText());
        // The menu filter reads the company from this global, so it must be set before an explorer
        // opens. Under C1 the visitor's grant for C2 gives nothing.
        gs_company_code = kCompany;
        frame = new t_explorer_frame;
        frame->resize(900, 700);
        frame->show();
    }
    void TearDown() override
    {
        // The frame goes first and the deferred deletions follow, so that windows are gone before
        // sqlca is disconnected and the globals are cleared.
        delete frame;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rt::Yield();
        sqlca.disconnect();
        gs_user_name.clear();
        gs_company_code.clear();
        // The open guard and the guarded classes belong to the process, not to this fixture, so
        // they are reset for the next test.
        rt::ClassRegistry::setOpenGuard({});
        window::clearGuardedClasses();
    }

    w_form_explorer *openAs(const QString &userName)
    {
        // The user has to be set before the sheet opens, because the list is built during opening
        // and is not rebuilt when the name changes.
        gs_user_name = userName;
        rt::Window *sheet = rt::OpenSheet(u"w_form_explorer"_s, frame);
        rt::Yield();
        // The cast gives null when no sheet was opened or it is of another class, so callers check
        // the result first.
        return qobject_cast<w_form_explorer *>(sheet);
    }

    rt::testing::TestDatabase db;
    QPointer<t_explorer_frame> frame;
};

// The forms are listed in menu order, since the comparison is sensitive to order; an empty list
// means the user is offered nothing.
struct ListingCase
{
    const char *user;
    QStringList forms;
};

// Names the user in test output instead of the raw bytes of the structure.
void PrintTo(const ListingCase &c, std::ostream *out)
{
    *out << c.user;
}

// Joins the database and frame setup with the parameter, so SetUp and TearDown run anew for every
// user.
class FormExplorerListing : public FormExplorerTest, public ::testing::WithParamInterface<ListingCase>
{
};

TEST_P(FormExplorerListing, ListsWhatTheUsersMenuShows)
{
    w_form_explorer *explorer = openAs(QString::fromLatin1(GetParam().user));
    ASSERT_NE(explorer, nullptr);
    EXPECT_EQ(explorer->Title(), u"Form Explorer"_s);
    // The class names are compared here; the tree check below covers only the captions.
    EXPECT_EQ(describe(explorer->entries()), GetParam().forms);

    // The tree shows the same forms under their groups, and only groups that have one.
    QStringList shown;
    QTreeWidget *tree = explorer->tree();
    for (int b = 0; b < tree->topLevelItemCount(); ++b) {
        QTreeWidgetItem *bar = tree->topLevelItem(b);
        // A bar or group item without children would mean the tree kept a heading for forms the
        // user may not open. For the visitor the tree has no items and the loop does not run.
        EXPECT_GT(bar->childCount(), 0);
        for (int g = 0; g < bar->childCount(); ++g) {
            QTreeWidgetItem *group = bar->child(g);
            EXPECT_GT(group->childCount(), 0);
            for (int f = 0; f < group->childCount(); ++f)
                shown << bar->text(0) + u'/' + group->text(0) + u'/' + group->child(f)->text(0);
        }
    }
    QStringList expected;
    // Cuts the class name off at the equals sign: "Inventory/Transactions/Sales
    // Entry=w_sales_entry" becomes "Inventory/Transactions/Sales Entry". The slash inside "Other
    // Services / Computer Rentals" does no harm, as nothing is split there.
    for (const QString &form : GetParam().forms)
        expected << form.section(u'=', 0, 0);
    EXPECT_EQ(shown, expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Users, FormExplorerListing,
    ::testing::Values(ListingCase{"Admin", kAllForms}, ListingCase{"vexa", kAllForms},
                      ListingCase{"clerk",
                                  {u"Inventory/Transactions/Receiving Entry=w_receiving_entry"_s,
                                   u"Inventory/Transactions/Sales Entry=w_sales_entry"_s}},
                      ListingCase{"visitor", {}},
                      // Entries sharing a menu code open each its own class.
                      ListingCase{"keeper",
                                  {u"Inventory/Maintenance/Location=w_m_location"_s,
                                   u"Inventory/Maintenance/Internet Rentals=w_auto_time_tracking"_s,
                                   u"Inventory/Maintenance/User Acces=w_user_access"_s,
                                   u"Inventory/Maintenance/User=w_m_user_master"_s,
                                   u"Inventory/Maintenance/Beginning Inventory=w_m_beg_inv"_s,
                                   u"Inventory/Transactions/Supplier P.O=w_supplier_po"_s,
                                   u"Inventory/Transactions/Supplier Delivery=w_supplier_delivery"_s}}),
    [](const ::testing::TestParamInfo<ListingCase> &param) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them to
        // be unique, so every user may appear once.
        return std::string(param.param.user);
    });
// clang-format on

TEST_F(FormExplorerTest, DoubleClickOpensTheFormThroughTheFrame)
{
    w_form_explorer *explorer = openAs(u"clerk"_s);
    ASSERT_NE(explorer, nullptr);
    QTreeWidget *tree = explorer->tree();
    // Forms sit on the third level, so the search must be recursive. The clerk sees only two forms
    // in one group, which makes each caption unique.
    const QList<QTreeWidgetItem *> found = tree->findItems(u"Sales Entry"_s, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    const QList<QTreeWidgetItem *> group = tree->findItems(u"Transactions"_s, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(group.size(), 1);

    const auto doubleClick = [tree](QTreeWidgetItem *item) {
        // visualItemRect is given in viewport coordinates, so the mouse events go to the viewport
        // and not to the tree.
        const QPoint at = tree->visualItemRect(item).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick(found.first());
    EXPECT_EQ(frame->opened, QStringList{u"w_sales_entry"_s});
    doubleClick(group.first());
    // The record still holds the one earlier entry, so the second double click added nothing.
    EXPECT_EQ(frame->opened, QStringList{u"w_sales_entry"_s}) << "a group is no form";
}

TEST_F(FormExplorerTest, WithoutAFrameNothingOpens)
{
    gs_user_name = u"Admin"_s;
    QPointer<rt::Window> explorer;
    // Opened with rt::Open, the explorer is no sheet of the fixture's frame, so its own frame()
    // finds no host.
    ASSERT_EQ(rt::Open(explorer, u"w_form_explorer"_s), 1);
    auto *w = qobject_cast<w_form_explorer *>(explorer.data());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->uf_open_form(u"w_sales_entry"_s), -1);
    // The fixture's frame exists all the same, and must not be used in place of the missing one.
    EXPECT_EQ(frame->opened, QStringList());
    explorer->closeWithoutQuery();
}

} // namespace

#include "w_form_explorer_test.moc"
