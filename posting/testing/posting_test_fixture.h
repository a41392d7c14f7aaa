#pragma once
// Shared by the posting tests: a database with the ledger and master tables, sqlca connected
// to it as the sign-in connects it, the utility object, and helpers that lay down cost layers
// and read back what is stored on a connection of its own.
#include "db/transaction.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "testing/qt_printers.h"
#include "testing/scripted_answers.h"
#include "testing/test_database.h"
#include "testing/test_server.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace postingtest {

using namespace Qt::StringLiterals;

class PostingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << qPrintable(db.error());
        rt::testing::pointAt(sqlca, db.path());
        ASSERT_EQ(sqlca.connect(), 0) << qPrintable(sqlca.SQLErrText());
        gnv_misc = std::make_unique<nv_misc>(sqlca, nv_misc::PasswordCost::Minimum);
        reader = db.connectAnother();
        ASSERT_TRUE(reader) << qPrintable(db.error());
    }

    void TearDown() override
    {
        gnv_misc.reset();
        sqlca.disconnect(); // rolls back what a test left open
    }

    // Runs SQL on the test's own connection and commits it.
    void given(const QString &sql)
    {
        ASSERT_NE(db.transaction().executeImmediate(sql), -1) << qPrintable(db.transaction().SQLErrText());
        ASSERT_EQ(db.transaction().commit(), 0);
    }

    // An incoming cost layer of `qty` units, `remaining` of them still open.
    void layer(const QString &system, int line, const QString &item, const QString &date, const QString &qty,
               const QString &remaining, const QString &location = u"MAIN"_s)
    {
        given(u"INSERT INTO inventory (s_system_tran_no, i_no, s_item_code, s_location_code, dt_date, "
              u"s_ref_tran_no, c_type, c_in_out, d_qty, d_remaining_qty, d_unit_cost, d_amount, s_ref_rcv_no) "
              u"VALUES ('%1', %2, '%3', '%4', '%5 00:00:00', 'REM0000001', 'RCV', 'I', %6, %7, 5, %6 * 5, 'R1')"_s
                  .arg(system)
                  .arg(line)
                  .arg(item, location, date, qty, remaining));
    }

    // Every row of a query on the reader connection as "a|b|c", in the query's order.
    QStringList rows(const QString &sql)
    {
        const std::optional<QStringList> found = rt::testing::queryRows(*reader, sql);
        EXPECT_TRUE(found.has_value()) << qPrintable(reader->SQLErrText());
        return found.value_or(QStringList());
    }
    static QString systemNo(int n) { return u"SYS"_s + QString::number(n).rightJustified(7, u'0'); }
    QString value(const QString &sql)
    {
        const QStringList r = rows(sql);
        return r.isEmpty() ? u"<none>"_s : r.first();
    }

    rt::testing::TestDatabase db;
    std::unique_ptr<rt::Transaction> reader;
    rt::ScriptedAnswers user;
};

} // namespace postingtest
