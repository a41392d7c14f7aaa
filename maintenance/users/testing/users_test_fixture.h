#pragma once
// Shared by the user administration tests: the sheet fixture's database, frame and scripted
// user, with the company row, three access codes and helpers that type into a form, store
// accounts and read back what is stored.
#include "core/events.h"
#include "db/transaction.h"
#include "gridex/control/uo_dw.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "testing/data_window_driver.h"
#include "testing/test_database.h"
#include "ui/data_window.h"
#include "ui/menu.h"
#include "window/sheet/testing/sheet_test_fixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace userstest {

using namespace Qt::StringLiterals;

inline const QString kCompany = u"LUDMOX"_s;

class UsersFixture : public window::testing::SheetFixture
{
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        gs_back_color = u"14408667"_s;
        gs_company_code = kCompany;
        exec({u"INSERT INTO company (s_company_code, s_company_name) VALUES ('LUDMOX', 'Ludmox Trading')"_s,
              u"INSERT INTO user_access (s_access_code, s_short_description, s_menu_code) VALUES"
              " ('SALES', 'Sales entry', 'w_sales_entry'),"
              " ('RECV', 'Receiving', 'w_receiving_entry'),"
              " ('SALESRPT', 'Sales report', 'w_sales_tran_report')"_s});
    }
    void TearDown() override
    {
        SheetFixture::TearDown();
        gs_back_color.clear();
        gb_nocost = false;
        gb_hasreverse = false;
    }

    // An account as the user sheet would have stored it.
    void addAccount(const QString &name, const QString &password, const QString &activated = u"Y"_s,
                    const QString &company = kCompany)
    {
        rt::Transaction &t = db.transaction();
        ASSERT_EQ(t.execute(u"INSERT INTO user_master (s_company_code, s_user_name, s_password, c_activated)"
                            " VALUES (?, ?, ?, ?)"_s,
                            {company, name, gnv_misc->encrypt(password), activated}),
                  0)
            << qPrintable(t.SQLErrText());
        ASSERT_EQ(t.commit(), 0);
    }
    void grant(const QString &name, const QString &code, const QString &company = kCompany)
    {
        rt::Transaction &t = db.transaction();
        ASSERT_EQ(t.execute(u"INSERT INTO user_detail (s_user_name, s_company_code, s_access_code)"
                            " VALUES (?, ?, ?)"_s,
                            {name, company, code}),
                  0)
            << qPrintable(t.SQLErrText());
        ASSERT_EQ(t.commit(), 0);
    }

    // Types `text` into the column of the row and leaves the field with Tab, as a user does.
    static void type(rt::DataWindow &control, int row, const QString &column, const QString &text)
    {
        control.SetFocus();
        control.SetRow(row);
        control.SetColumn(column);
        rt::testing::typeText(control, text);
        rt::testing::pressKey(control, Qt::Key_Tab);
        rt::Yield();
    }

    // Every row of a query on a connection of the test's own, as "a|b|c".
    QStringList rows(const QString &sql)
    {
        const std::optional<QStringList> found = rt::testing::queryRows(db.transaction(), sql);
        EXPECT_TRUE(found.has_value()) << qPrintable(db.transaction().SQLErrText());
        return found.value_or(QStringList());
    }
    // The stored hash of an account; "<none>" without the account.
    QString hashOf(const QString &name, const QString &company = kCompany)
    {
        const QStringList found = rows(u"SELECT s_password FROM user_master WHERE s_user_name = '%1'"
                                       " AND s_company_code = '%2'"_s.arg(name, company));
        return found.isEmpty() ? u"<none>"_s : found.first();
    }
    bool passwordIs(const QString &name, const QString &password, const QString &company = kCompany)
    {
        return gnv_misc->verify_password(password, hashOf(name, company));
    }
    // An account's access codes, sorted, as "code".
    QStringList codesOf(const QString &name, const QString &company = kCompany)
    {
        return rows(u"SELECT s_access_code FROM user_detail WHERE s_user_name = '%1'"
                    " AND s_company_code = '%2' ORDER BY s_access_code"_s.arg(name, company));
    }

    // The texts of the message boxes shown, as "title: text" or the message code with its
    // extra texts.
    QStringList shown()
    {
        QStringList out;
        for (const rt::Question &q : user.prompter().asked())
            out << (q.code.isEmpty() ? q.title + u": "_s + q.text : (QStringList{q.code} + q.extras).join(u' '));
        return out;
    }
};

} // namespace userstest
