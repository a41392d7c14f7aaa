#pragma once
// Test support: access codes and users' grants written with bound statements and committed,
// for tests of what a user may see and open.
#include "db/transaction.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

namespace users_testing {

struct AccessCode
{
    QString code;
    QVariant menuCode; // a null QVariant stores NULL
};

struct Grant
{
    QString user;
    QString company;
    QString code;
};

// Use inside ASSERT_NO_FATAL_FAILURE: a failing statement fails the test with the database's text.
inline void writeRights(rt::Transaction &t, const QList<AccessCode> &codes, const QList<Grant> &grants)
{
    for (const AccessCode &c : codes) {
        ASSERT_EQ(t.execute(QStringLiteral("INSERT INTO user_access (s_access_code, s_short_description,"
                                           " s_menu_code) VALUES (?, ?, ?)"),
                            {c.code, c.code, c.menuCode}),
                  0)
            << qPrintable(t.SQLErrText());
    }
    for (const Grant &g : grants) {
        ASSERT_EQ(t.execute(QStringLiteral("INSERT INTO user_detail (s_user_name, s_company_code,"
                                           " s_access_code) VALUES (?, ?, ?)"),
                            {g.user, g.company, g.code}),
                  0)
            << qPrintable(t.SQLErrText());
    }
    ASSERT_EQ(t.commit(), 0) << qPrintable(t.SQLErrText());
}

} // namespace users_testing
