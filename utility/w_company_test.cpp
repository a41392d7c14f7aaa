/*
 * Opens the company window as a sheet of a real frame, once on an empty table and once on a stored
 * row, and checks the load, the save and the close. Saved data is read back through a second
 * connection, so the tests see what was committed and not what the window merely holds.
 */
#include "utility/w_company.h"

#include "core/events.h"
#include "db/transaction.h"
#include "gridex/control/uo_dw.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "testing/data_window_driver.h"
#include "testing/scripted_answers.h"
#include "testing/test_database.h"
#include "testing/test_server.h"
#include "ui/menu.h"
#include "ui/window_open.h"
#include "window/access/menu_access_filter.h"
#include "window/frame/a_w_mdi.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The frame, sqlca, gnv_misc and the user name are set up before a window opens, because the
// windows work with these globals.
class CompanyWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << qPrintable(db.error());
        rt::testing::pointAt(sqlca, db.path());
        ASSERT_EQ(sqlca.connect(), 0) << qPrintable(sqlca.SQLErrText());
        gnv_misc = std::make_unique<nv_misc>(sqlca, nv_misc::PasswordCost::Minimum);
        gs_user_name = u"Admin"_s;
        frame = new a_w_mdi;
        frame->show();
        QApplication::setActiveWindow(frame);
    }
    void TearDown() override
    {
        delete frame.data();
        // Objects handed to deleteLater are destroyed here, while sqlca is still connected and the
        // globals still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rt::Yield();
        sqlca.disconnect();
        gnv_misc.reset();
        gs_user_name.clear();
        // The guard and the guarded classes are process-wide and would otherwise carry over into
        // the next test.
        rt::ClassRegistry::setOpenGuard({});
        window::clearGuardedClasses();
    }

    w_company *openCompany()
    {
        rt::Window *sheet = rt::OpenSheet(u"w_company"_s, frame);
        rt::Yield();
        return qobject_cast<w_company *>(sheet);
    }

    QVariantList committed(const QString &sql)
    {
        // A separate connection cannot see uncommitted changes of sqlca, so a save without its
        // commit would fail the comparison.
        auto other = db.connectAnother();
        QVariantList row;
        EXPECT_EQ(other->selectInto(sql, {}, row), 0) << qPrintable(other->SQLErrText());
        return row;
    }

    rt::testing::TestDatabase db;
    rt::ScriptedAnswers user;
    QPointer<a_w_mdi> frame;
};

TEST_F(CompanyWindowTest, OffersANewLudmoxRowAndCommitsItsSave)
{
    w_company *company = openCompany();
    ASSERT_NE(company, nullptr);
    EXPECT_EQ(company->Title(), u"Company"_s);
    EXPECT_EQ(company->dw_1->DataObject(), u"dw_company"_s);
    ASSERT_NE(company->menu(), nullptr);
    EXPECT_EQ(company->menu()->metaObject()->className(), QByteArray("a_main_menu_freeform"));
    ASSERT_EQ(company->dw_1->RowCount(), 1);
    EXPECT_EQ(company->dw_1->GetItemString(1, "s_company_code").toString(), u"LUDMOX"_s);

    // Typing goes to the current column, so the name has to be chosen first.
    ASSERT_EQ(company->dw_1->SetColumn(u"s_company_name"_s), 1);
    rt::testing::typeText(*company->dw_1, u"Harbor Goods"_s);
    EXPECT_EQ(rt::triggerEvent(company, "ue_update"), 1);
    EXPECT_FALSE(sqlca.inTransaction());
    EXPECT_EQ(committed(u"SELECT s_company_code, s_company_name FROM company"_s),
              (QVariantList{u"LUDMOX"_s, u"Harbor Goods"_s}));
    EXPECT_TRUE(user.prompter().asked().isEmpty());
}

TEST_F(CompanyWindowTest, LoadsTheFirstStoredRowAndClosesOnItsCommand)
{
    // The row must be stored before the window opens, since opening already retrieves.
    ASSERT_EQ(db.transaction().execute(u"INSERT INTO company (s_company_code, s_company_name) "
                                       u"VALUES ('ACME', 'Acme')"_s),
              0);
    ASSERT_EQ(db.transaction().commit(), 0);
    QPointer<w_company> company = openCompany();
    ASSERT_NE(company, nullptr);
    EXPECT_EQ(company->dw_1->GetItemString(1, "s_company_name").toString(), u"Acme"_s);
    // Loading must not mark the row as changed.
    EXPECT_EQ(company->dw_1->store().modifiedCount(), 0);

    // The command is sent to the frame, which has to pass it on to the open sheet.
    rt::triggerEvent(frame, "ue_close");
    rt::Yield();
    EXPECT_FALSE(rt::IsValid(company));
}

} // namespace
