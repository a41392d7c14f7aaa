/*
 * Tests DatabaseReset both with small scripts written on the spot and with the script shipped in
 * the source tree. SetUp commits a company with one user, one registered document and a locked
 * transaction_parameter row, so a test can tell what was emptied, what was kept and what was set
 * back. Results are read by count() through a second connection, which sees only committed data.
 * The failure tests each stop run() at a different step and then check that the data, and where it
 * matters the backup file, show no trace of it.
 */
#include "corvane/shell/database_reset.h"

#include "corvane/shell/database_backup.h"
#include "corvane/shell/testing/shell_test_database.h"
#include "db/sql_text.h"
#include "db/transaction.h"
#include "services/nv_misc.h"
#include "testing/test_database.h"
#include "testing/test_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using corvane::DatabaseReset;

namespace {

// Goes from this source file's folder, corvane/shell, two levels up and into app/program/sql. The
// path comes from __FILE__, so the source tree must still be in place when the test runs.
QString shippedScript()
{
    return QDir::cleanPath(QFileInfo(QString::fromUtf8(__FILE__)).absolutePath()
                           + u"/../../app/program/sql/deleteall.txt"_s);
}

class DatabaseResetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << qPrintable(db.error());
        ASSERT_TRUE(corvane::testing::pointAppIniAt(db.path()));
        ASSERT_TRUE(QDir(db.folder()).mkpath(u"sql"_s));
        // company, user_master and user_detail are there to survive the shipped script,
        // form_register to be emptied, and the SAL row of transaction_parameter to be unlocked and
        // cleared.
        ASSERT_TRUE(sqlca.executeImmediate(u"INSERT INTO company (s_company_code, s_company_name) "
                                           u"VALUES ('LUDMOX', 'Shop');"
                                           u"INSERT INTO user_master (s_company_code, s_user_name, s_password) "
                                           u"VALUES ('LUDMOX', 'clerk', 'x');"
                                           u"INSERT INTO user_detail (s_user_name, s_company_code, s_access_code) "
                                           u"VALUES ('clerk', 'LUDMOX', 'NOCOST');"
                                           u"INSERT INTO form_register (s_form_name, s_registered_tran_no, "
                                           u"c_register_type, i_no) VALUES ('SAL', 'SAL0000005', 'PR', 1);"
                                           u"UPDATE transaction_parameter SET s_last_tran_no = 'SAL0000005', "
                                           u"c_locked = 'Y', s_user_name = 'clerk' WHERE s_form_name = 'SAL'"_s)
                    != -1)
            << qPrintable(sqlca.SQLErrText());
        // Needed twice over: run() refuses while changes are pending, and count() would not see
        // uncommitted rows.
        ASSERT_EQ(sqlca.commit(), 0);
    }

    void useScript(const QByteArray &text)
    {
        QFile f(QDir(db.folder()).filePath(u"sql/deleteall.txt"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // Works on a copy in the test folder, because the reset reads its script by a relative path
    // and the shipped file must stay untouched.
    void useShippedScript()
    {
        QFile shipped(shippedScript());
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << qPrintable(shippedScript());
        useScript(shipped.readAll());
    }
    int count(const QString &sql)
    {
        // A fresh connection for each count. Read through sqlca, rows deleted but not committed
        // would look gone, and the tests could not tell a commit from an open transaction.
        auto other = db.connectAnother();
        QVariantList row;
        EXPECT_EQ(other->selectInto(sql, {}, row), 0) << qPrintable(other->SQLErrText());
        return row.value(0).toInt();
    }

    // Initialised in this order: sqlca refers into db, misc needs sqlca, and reset needs both.
    rt::testing::TestDatabase db;
    rt::Transaction &sqlca = db.transaction();
    nv_misc misc{sqlca, nv_misc::PasswordCost::Minimum};
    DatabaseReset reset{sqlca, misc};
    QStringList log;
    QString error;
};

TEST_F(DatabaseResetTest, ShippedScriptEmptiesTheBusinessAndKeepsCompanyUsersAndMessages)
{
    useShippedScript();
    // Taken before the reset and required to be above 0, so that the comparison afterwards cannot
    // pass as 0 equals 0.
    const int messages = count(u"SELECT count(*) FROM messages"_s);
    ASSERT_GT(messages, 0);

    ASSERT_TRUE(reset.run(&log, &error)) << qPrintable(error);
    EXPECT_FALSE(sqlca.inTransaction());
    EXPECT_EQ(count(u"SELECT count(*) FROM form_register"_s), 0);
    // SetUp gave the SAL row a last number, a lock and a user, so it can join this count only
    // after the script has cleared all three.
    EXPECT_EQ(count(u"SELECT count(*) FROM transaction_parameter WHERE s_last_tran_no IS NULL "
                    u"AND c_locked = 'N' AND s_user_name = ''"_s),
              11);
    EXPECT_EQ(count(u"SELECT count(*) FROM company"_s), 1);
    EXPECT_EQ(count(u"SELECT count(*) FROM user_master"_s), 1);
    EXPECT_EQ(count(u"SELECT count(*) FROM user_detail"_s), 1);
    EXPECT_EQ(count(u"SELECT count(*) FROM messages"_s), messages);

    EXPECT_TRUE(log.contains(u"DELETE FROM form_register"_s)) << qPrintable(log.join(u'\n'));
    // The log keeps the order of the script, so this also shows that the run reached the UPDATE at
    // its end.
    EXPECT_TRUE(log.last().startsWith(u"UPDATE transaction_parameter"_s));

    // The backup taken first still holds what the reset removed.
    EXPECT_EQ(corvane::testing::backupColumn(corvane::DatabaseBackup::backupPath(), u"form_register"_s,
                                             u"s_registered_tran_no"_s),
              QStringList{u"SAL0000005"_s});
}

TEST_F(DatabaseResetTest, ShippedScriptCoversEveryTableThatIsNotKept)
{
    QFile shipped(shippedScript());
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // Stricter than the pattern in the reset itself: a DELETE with a WHERE clause does not match,
    // since it might leave rows behind.
    static const QRegularExpression deleteFrom(u"^DELETE\\s+FROM\\s+(\\w+)$"_s,
                                               QRegularExpression::CaseInsensitiveOption);
    QSet<QString> emptied;
    const QString script = QString::fromUtf8(shipped.readAll());
    for (const QString &statement : rt::sql::splitStatements(script)) {
        const auto match = deleteFrom.match(statement);
        if (match.hasMatch())
            emptied.insert(match.captured(1).toLower());
    }
    // Tables the script may leave out. transaction_parameter is among them because its rows are
    // updated, not deleted. A new table has to be added either here or to the script, or the loop
    // below fails.
    const QSet<QString> kept = {u"company"_s,  u"user_master"_s,           u"user_detail"_s,   u"user_access"_s,
                                u"messages"_s, u"transaction_parameter"_s, u"schema_version"_s};
    const std::optional<QStringList> tables = sqlca.tableNames();
    ASSERT_TRUE(tables) << qPrintable(sqlca.SQLErrText());
    ASSERT_FALSE(tables->isEmpty());
    for (const QString &table : *tables) {
        // Names beginning with sqlite_ are reserved for SQLite's own tables, such as
        // sqlite_sequence.
        if (table.startsWith(u"sqlite_"_s))
            continue;
        EXPECT_TRUE(kept.contains(table.toLower()) || emptied.contains(table.toLower()))
            << "the reset script neither empties nor keeps the table " << qPrintable(table);
    }
}

TEST_F(DatabaseResetTest, TablesNotInstalledAreSkippedAndSaidSo)
{
    // A table of a part of the program this installation does not carry.
    useScript("-- comment only before the first statement\nDELETE FROM retired_ledger;\n"
              "DELETE FROM form_register;\n-- a closing remark\n");
    ASSERT_TRUE(reset.run(&log, &error)) << qPrintable(error);
    // Two lines for the whole script: the opening comment is dropped from the logged statement,
    // and the closing remark forms a piece without a statement, which adds no line.
    EXPECT_EQ(log, (QStringList{u"skipped (no table retired_ledger in this database): "
                                u"DELETE FROM retired_ledger"_s,
                                u"DELETE FROM form_register"_s}));
    EXPECT_EQ(count(u"SELECT count(*) FROM form_register"_s), 0);
}

TEST_F(DatabaseResetTest, FailingStatementStopsAndRollsEverythingBack)
{
    useScript("DELETE FROM form_register;\nUPDATE no_such_table SET x = 1;\n"
              "UPDATE transaction_parameter SET c_locked = 'N', s_user_name = '';\n");
    EXPECT_FALSE(reset.run(&log, &error));
    EXPECT_TRUE(error.contains(u"statement 2 of"_s)) << qPrintable(error);
    EXPECT_TRUE(error.contains(u"UPDATE no_such_table SET x = 1"_s)) << qPrintable(error);
    // The database's own words.
    const QString missing = rt::testing::onServer() ? u"relation \"no_such_table\" does not exist"_s
                                                    : u"no such table"_s;
    EXPECT_TRUE(error.contains(missing)) << qPrintable(error);
    // One line is the text of the DELETE that ran, the other the database's message for the UPDATE
    // that failed.
    ASSERT_EQ(log.size(), 2) << "the statements after the failing one do not run";
    EXPECT_EQ(log[0], u"DELETE FROM form_register"_s);
    EXPECT_TRUE(log[1].contains(missing));

    EXPECT_FALSE(sqlca.inTransaction());
    // The DELETE had succeeded inside the transaction, so the row is back only through the
    // rollback.
    EXPECT_EQ(count(u"SELECT count(*) FROM form_register"_s), 1);
    EXPECT_EQ(count(u"SELECT count(*) FROM transaction_parameter WHERE c_locked = 'Y'"_s), 1);
}

TEST_F(DatabaseResetTest, PendingWorkIsNeitherCommittedNorLost)
{
    useShippedScript();
    // Left uncommitted on purpose, so that sqlca is inside a transaction when run() is called.
    ASSERT_EQ(sqlca.execute(u"UPDATE company SET s_company_name = 'Unsaved'"_s), 0);
    EXPECT_FALSE(reset.run(&log, &error));
    EXPECT_TRUE(error.contains(u"pending"_s)) << qPrintable(error);
    // Still open, so run() neither committed nor rolled back the user's change; the caller can do
    // either.
    EXPECT_TRUE(sqlca.inTransaction());
    EXPECT_EQ(count(u"SELECT count(*) FROM form_register"_s), 1);
    // The test for pending changes stands before the backup in run(), so a refused reset leaves no
    // backup file.
    EXPECT_FALSE(QFile::exists(corvane::DatabaseBackup::backupPath()));
}

TEST_F(DatabaseResetTest, MissingScriptChangesNothing)
{
    // SetUp makes the sql folder but no script in it. The script is read ahead of the backup,
    // which is why no backup is expected below either.
    EXPECT_FALSE(reset.run(&log, &error));
    EXPECT_TRUE(error.contains(u"deleteall.txt"_s)) << qPrintable(error);
    EXPECT_EQ(log, QStringList());
    EXPECT_FALSE(QFile::exists(corvane::DatabaseBackup::backupPath()));
    EXPECT_EQ(count(u"SELECT count(*) FROM form_register"_s), 1);
}

TEST_F(DatabaseResetTest, FailedBackupStopsTheReset)
{
    useShippedScript();
    // A plain file named "backup" takes the place of the folder the backup needs, which makes the
    // backup fail.
    QFile blocker(QDir(db.folder()).filePath(u"backup"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(reset.run(&log, &error));
    EXPECT_TRUE(error.startsWith(u"the backup before the reset failed"_s)) << qPrintable(error);
    // The script itself is complete and would have emptied the table, so the surviving row shows
    // that no statement ran to effect after the failed backup.
    EXPECT_EQ(count(u"SELECT count(*) FROM form_register"_s), 1);
}

} // namespace
