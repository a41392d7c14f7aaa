/*
 * Runs Transaction through its public calls, on a SQLite file or on a test server, as onServer()
 * decides. The fixture commits two rows to table t through m_tx; the tests then write through m_tx
 * and often read through a connection from second(), because another connection shows what was
 * really committed. After a call they read the outcome kept in the transaction object: the SQL
 * code, the database's code, the message and the row count, which the next statement replaces.
 * ConnectTest starts unconnected and covers connect() itself, with SilentServer as a listening
 * socket that does not answer. Each test builds its own folder and database, so tests do not
 * depend on their order.
 */
#include "db/transaction.h"

#include "core/decimal.h"
#include "core/value.h"
#include "testing/held_table_lock.h"
#include "testing/programming_faults.h"
#include "testing/test_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace rt {
namespace {

using rt::testing::onServer;

// A database with table t (two rows), a file in a folder whose name needs URI escaping or a
// schema of its own on the test server, and a connected transaction on it with AutoCommit off.
class TransactionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // In a URI a '#' starts the fragment and a '%' an escape, so a path put into one unescaped
        // would end after "app " and a different file would be opened.
        m_path = m_dir.filePath(u"app #1.db"_s);
        QString error;
        ASSERT_TRUE(rt::testing::createTestDatabase(m_path, &error)) << error.toStdString();
        connectTo(m_tx);
        // Several tests lean on this schema: NOCASE with UNIQUE makes 'A' a duplicate of 'a', and
        // n has a default, so an insert may leave it out but may not set it to NULL. The script
        // holds two statements, which execute() would refuse.
        ASSERT_EQ(m_tx.executeImmediate(u"CREATE TABLE t (k INTEGER PRIMARY KEY, s TEXT COLLATE NOCASE UNIQUE, "
                                        u"d NUMERIC, n TEXT NOT NULL DEFAULT '');"
                                        u"INSERT INTO t (k, s) VALUES (1, 'a'), (2, 'b');"_s),
                  0)
            << m_tx.SQLErrText().toStdString();
        // AutoCommit is off, so without this commit the rows would stay invisible to second() and
        // the write lock would stay taken.
        ASSERT_EQ(m_tx.commit(), 0);
    }

    void connectTo(Transaction &tx, int busyTimeoutMs = 5000)
    {
        rt::testing::pointAt(tx, m_path);
        // Set before connect(); once connected, the wait is changed through setBusyTimeout().
        tx.busyTimeoutMs = busyTimeoutMs;
        ASSERT_EQ(tx.connect(), 0) << tx.SQLErrText().toStdString();
    }

    // Ends the server session `backend` from another connection, as a restart of the server
    // does, and waits until it is gone.
    void endSession(qint64 backend)
    {
        auto admin = second();
        ASSERT_TRUE(rt::testing::endServerSession(*admin, backend)) << admin->SQLErrText().toStdString();
    }

    // Another connection to the database, set up as a program would: from m_tx's settings.
    std::unique_ptr<Transaction> second(bool autoCommit = true, int busyTimeoutMs = 5000)
    {
        // Failures here are EXPECTs, because a fatal ASSERT needs a function that returns void. A
        // caller therefore gets an object even when connecting failed.
        auto tx = std::make_unique<Transaction>();
        tx->useSettingsOf(m_tx);
        // Comes after useSettingsOf(), so the argument has the last word over m_tx's own wait.
        tx->busyTimeoutMs = busyTimeoutMs;
        EXPECT_EQ(tx->connect(), 0) << tx->SQLErrText().toStdString();
        EXPECT_EQ(tx->isServer(), onServer());
        tx->setAutoCommit(autoCommit);
        return tx;
    }

    // The condition is pasted into the statement as it stands, and the default "1 = 1" keeps the
    // WHERE valid. When the SELECT fails, out stays empty and the result is 0 beside the failed
    // expectation. Being a statement itself, it replaces the codes and message of the one before,
    // so check those first.
    static long long rowCount(Transaction &tx, const QString &where = u"1 = 1"_s)
    {
        QVariantList out;
        EXPECT_EQ(tx.selectInto(u"SELECT count(*) FROM t WHERE "_s + where, {}, out), 0)
            << tx.SQLErrText().toStdString();
        return out.value(0).toLongLong();
    }

    // Declared before m_tx and so destroyed after it: the transaction is gone before its folder is
    // deleted. The '%' and the space in the name are there for the escaping.
    QTemporaryDir m_dir{QDir::tempPath() + u"/rt db %XXXXXX"_s};
    QString m_path;
    Transaction m_tx;
};

// The call a case goes through; only SelectInto delivers a row that can be compared.
enum class Run { SelectInto, Execute };

// One statement with the outcome expected of it. The database codes are SQLite's extended ones,
// such as 1299 for a missing NOT NULL value; the test adapts them for the server.
struct CodeCase
{
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in the list.
    const char *label;
    Run run;
    QString sql;
    // Either a list, bound to the '?' marks in order, or a map from name to value for marks such
    // as :k.
    SqlBinds binds;
    // 0 for success, 100 when no row was found or changed, -1 for a failure.
    long sqlCode;
    long sqlDbCode; // checked when the statement fails
    // Rows changed, or 1 for a row delivered by SELECT INTO; 0 goes with both 100 and -1.
    long nRows;
    QVariantList row = {}; // what SELECT INTO delivers when it finds the row
};

// The base fixture is set up anew for each case, so a case that updates or deletes rows leaves
// nothing behind for the next.
class SqlCodes : public TransactionTest, public ::testing::WithParamInterface<CodeCase>
{
};

TEST_P(SqlCodes, ReportsCodeDbCodeTextAndRowCount)
{
    const CodeCase &c = GetParam();
    // Put into out beforehand, so the test can tell an untouched result from an emptied one when
    // no row is delivered.
    const QVariantList sentinel = {u"unchanged"_s};
    QVariantList out = sentinel;
    const int returned = c.run == Run::SelectInto ? m_tx.selectInto(c.sql, c.binds, out) : m_tx.execute(c.sql, c.binds);
    EXPECT_EQ(returned, c.sqlCode);
    EXPECT_EQ(m_tx.SQLCode(), c.sqlCode);
    EXPECT_EQ(m_tx.SQLNRows(), c.nRows);
    // Example: a NULL for column n expects 1299 on SQLite but -1 on the server, while a duplicate
    // key expects DuplicateKeyCode on both.
    if (c.sqlCode == -1) {
        // The server's errors keep their SQLite code only where the runtime maps them.
        const long dbCode = onServer() && c.sqlDbCode != Transaction::DuplicateKeyCode ? -1 : c.sqlDbCode;
        EXPECT_EQ(m_tx.databaseCode(), dbCode) << m_tx.SQLErrText().toStdString();
        EXPECT_FALSE(m_tx.SQLErrText().isEmpty());
    } else {
        EXPECT_EQ(m_tx.databaseCode(), 0);
        EXPECT_TRUE(m_tx.SQLErrText().isEmpty()) << m_tx.SQLErrText().toStdString();
    }
    if (c.run == Run::SelectInto) {
        // A found row replaces the old content of out altogether; with 100 or -1 out must still
        // hold the sentinel.
        EXPECT_EQ(out, c.sqlCode == 0 ? c.row : sentinel);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Statements, SqlCodes,
    ::testing::Values(
        CodeCase{"row_found", Run::SelectInto, u"SELECT s, k FROM t WHERE k = ?"_s, {2}, 0, 0, 1,
                 {u"b"_s, 2LL}},
        CodeCase{"no_row", Run::SelectInto, u"SELECT s FROM t WHERE k = ?"_s, {99}, 100, 0, 0},
        CodeCase{"more_than_one_row", Run::SelectInto, u"SELECT s FROM t"_s, {}, -1, -1, 0},
        CodeCase{"update_one", Run::Execute, u"UPDATE t SET s = ? WHERE k = ?"_s, {u"z"_s, 1}, 0,
                 0, 1},
        CodeCase{"update_all", Run::Execute, u"UPDATE t SET d = 1"_s, {}, 0, 0, 2},
        CodeCase{"update_no_row", Run::Execute, u"UPDATE t SET s = ? WHERE k = ?"_s,
                 {u"z"_s, 99}, 100, 0, 0},
        CodeCase{"delete_no_row", Run::Execute, u"DELETE FROM t WHERE k = :k"_s,
                 QVariantMap{{u"k"_s, 99}}, 100, 0, 0},
        CodeCase{"insert", Run::Execute, u"INSERT INTO t (k, s) VALUES (?, ?)"_s, {3, u"c"_s}, 0,
                 0, 1},
        CodeCase{"duplicate_primary_key", Run::Execute, u"INSERT INTO t (k, s) VALUES (?, ?)"_s,
                 {1, u"new"_s}, -1, Transaction::DuplicateKeyCode, 0},
        CodeCase{"duplicate_unique_without_case", Run::Execute,
                 u"INSERT INTO t (k, s) VALUES (?, ?)"_s, {3, u"A"_s}, -1,
                 Transaction::DuplicateKeyCode, 0},
        CodeCase{"not_null_is_not_a_duplicate", Run::Execute,
                 u"INSERT INTO t (k, s, n) VALUES (?, ?, NULL)"_s, {3, u"c"_s}, -1,
                 1299 /* SQLITE_CONSTRAINT_NOTNULL */, 0},
        CodeCase{"syntax_error", Run::Execute, u"SELEC s FROM t"_s, {}, -1, 1 /* SQLITE_ERROR */,
                 0},
        CodeCase{"syntax_error_into", Run::SelectInto, u"SELECT s FROM t WHERE"_s, {}, -1, 1, 0},
        CodeCase{"missing_host_variable", Run::Execute, u"DELETE FROM t WHERE k = :k"_s,
                 QVariantMap{{u"key"_s, 1}}, -1, -1, 0},
        CodeCase{"two_statements_in_one", Run::Execute,
                 u"DELETE FROM t WHERE k = 1; DROP TABLE t"_s, {}, -1, -1, 0}),
    [](const auto &p) { return std::string(p.param.label); });
// clang-format on

TEST_F(TransactionTest, FailedStatementsChangeNothing)
{
    // On the server a failed statement otherwise costs the whole transaction. The guard works for
    // as long as it lives, so it needs a name: an unnamed temporary would be gone before the next
    // line.
    const Transaction::CarryOnAfterFailure carryOn(m_tx);
    // Two statements in one call are refused as a whole. Row 1 must survive, so the DELETE in
    // front may not have run before the refusal.
    m_tx.execute(u"DELETE FROM t WHERE k = 1; DROP TABLE t"_s);
    // The value is bound under "key" but the statement asks for :k, so it must fail rather than
    // run with an unbound mark.
    m_tx.execute(u"DELETE FROM t WHERE k = :k"_s, QVariantMap{{u"key"_s, 1}});
    m_tx.execute(u"INSERT INTO t (k, s) VALUES (?, ?)"_s, {1, u"dup"_s});
    ASSERT_EQ(m_tx.commit(), 0);
    // A count of 2 shows both that t was not dropped and that row 1 was not deleted.
    EXPECT_EQ(rowCount(m_tx), 2);
    EXPECT_EQ(rowCount(m_tx, u"s = 'a' AND k = 1"_s), 1);
}

TEST_F(TransactionTest, NextStatementClearsThePreviousError)
{
    // The misspelled statement fails with no write transaction open, so no rollback() is needed
    // before the next one.
    ASSERT_EQ(m_tx.execute(u"SELEC 1"_s), -1);
    QVariantList out;
    EXPECT_EQ(m_tx.selectInto(u"SELECT s FROM t WHERE k = 1"_s, {}, out), 0);
    EXPECT_EQ(m_tx.databaseCode(), 0);
    EXPECT_TRUE(m_tx.SQLErrText().isEmpty());
    EXPECT_EQ(m_tx.SQLNRows(), 1);
}

// One host variable is compared with one type: the server types it once, where SQLite
// would also compare an integer column with text.
TEST_F(TransactionTest, ReusedStatementBindsEachRunAfresh)
{
    // The same text is used for each run below, so a statement kept from an earlier run may be
    // used again; the values of that run must not come with it.
    const QString sql = u"SELECT s FROM t WHERE k = :k OR s = :s"_s;
    QVariantList out;
    ASSERT_EQ(m_tx.selectInto(sql, QVariantMap{{u"k"_s, 1}, {u"s"_s, u"none"_s}}, out), 0)
        << m_tx.SQLErrText().toStdString();
    EXPECT_EQ(out, QVariantList{u"a"_s});
    // Names may also carry their colon. 'B' finds row 2 without regard to case; were k still bound
    // to 1 from the first run, two rows would match and the call would return -1.
    ASSERT_EQ(m_tx.selectInto(sql, QVariantMap{{u":k"_s, 99}, {u":s"_s, u"B"_s}}, out), 0)
        << m_tx.SQLErrText().toStdString();
    EXPECT_EQ(out, QVariantList{u"b"_s});
    // Nothing matches, so out keeps the 'b' of the run before.
    EXPECT_EQ(m_tx.selectInto(sql, QVariantMap{{u"k"_s, 7}, {u"s"_s, u"x"_s}}, out), 100);
    EXPECT_EQ(out, QVariantList{u"b"_s});
    // With no values given the call has to fail, even though the statement ran a moment ago with
    // values for both names.
    EXPECT_EQ(m_tx.selectInto(sql, QVariantMap{}, out), -1);
}

TEST_F(TransactionTest, HostValuesAreStoredAsTyped)
{
    // Holds a quote, a double quote, a semicolon and a comment mark: pasted into the SQL text, it
    // would end the literal early and start another statement.
    const QString hostile = u"O'Brien \"x\"; DROP TABLE t;--"_s;
    ASSERT_EQ(m_tx.execute(u"INSERT INTO t (k, s) VALUES (?, ?)"_s, {3, hostile}), 0)
        << m_tx.SQLErrText().toStdString();
    // The insert bound the text by position, this one binds it by name, so both ways are covered.
    ASSERT_EQ(m_tx.execute(u"UPDATE t SET n = :v WHERE k = :k"_s, QVariantMap{{u"v"_s, hostile}, {u"k"_s, 3}}), 0);
    ASSERT_EQ(m_tx.commit(), 0);
    QVariantList out;
    // The text also serves as search value, so it must compare equal to what was stored. d was
    // left out of the insert and comes back as NULL.
    ASSERT_EQ(m_tx.selectInto(u"SELECT s, n, d FROM t WHERE s = ?"_s, {hostile}, out), 0);
    EXPECT_EQ(out.value(0).toString(), hostile);
    EXPECT_EQ(out.value(1).toString(), hostile);
    EXPECT_TRUE(out.value(2).isNull());
    EXPECT_EQ(rowCount(m_tx), 3);
}

TEST_F(TransactionTest, WritesOpenTheTransactionLazilyAndReadsDoNot)
{
    // The SELECT behind rowCount() must not open a write transaction: with AutoCommit off it would
    // stay open, and hold its lock, until a commit.
    EXPECT_EQ(rowCount(m_tx), 2);
    EXPECT_FALSE(m_tx.inTransaction());
    ASSERT_EQ(m_tx.execute(u"INSERT INTO t (k, s) VALUES (3, 'c')"_s), 0);
    EXPECT_TRUE(m_tx.inTransaction());
    ASSERT_EQ(m_tx.commit(), 0);
    EXPECT_FALSE(m_tx.inTransaction());
}

TEST_F(TransactionTest, OthersSeeCommittedRowsOnly)
{
    auto other = second();
    ASSERT_EQ(m_tx.execute(u"INSERT INTO t (k, s) VALUES (3, 'c')"_s), 0);
    EXPECT_EQ(rowCount(m_tx), 3);
    // The reader gets the last committed state at once, without waiting for the open write.
    EXPECT_EQ(rowCount(*other), 2);
    ASSERT_EQ(m_tx.commit(), 0);
    EXPECT_EQ(rowCount(*other), 3);
}

TEST_F(TransactionTest, RollbackDiscardsTheTransaction)
{
    auto other = second();
    ASSERT_EQ(m_tx.execute(u"DELETE FROM t"_s), 0);
    // Had the work been committed, t would hold the single row 3; the rollback has to undo the
    // delete as well as the insert.
    ASSERT_EQ(m_tx.execute(u"INSERT INTO t (k, s) VALUES (3, 'c')"_s), 0);
    ASSERT_EQ(m_tx.rollback(), 0);
    EXPECT_FALSE(m_tx.inTransaction());
    EXPECT_EQ(rowCount(m_tx), 2);
    EXPECT_EQ(rowCount(*other), 2);
    EXPECT_EQ(rowCount(m_tx, u"k = 3"_s), 0);
}

TEST_F(TransactionTest, ReadsOutsideTheWriteTransactionSeeLaterCommits)
{
    auto other = second();
    {
        std::optional<QSqlQuery> cursor = m_tx.query(u"SELECT k FROM t ORDER BY k"_s);
        ASSERT_TRUE(cursor);
        // The cursor is read past its last row and then destroyed. In SQLite an unfinished SELECT
        // keeps its read snapshot, and a count made under it would still be 2 after the other
        // connection's insert.
        while (cursor->next()) {
        }
    }
    EXPECT_EQ(rowCount(m_tx), 2);
    ASSERT_EQ(other->execute(u"INSERT INTO t (k, s) VALUES (3, 'c')"_s), 0);
    EXPECT_EQ(rowCount(m_tx), 3);
}

// A faulty call is reported, then does what it always did: nothing, successfully.
TEST_F(TransactionTest, CommitAndRollbackWithNothingOpenAreReportedAndChangeNothing)
{
    // Collects the reports of faulty calls made while it lives, so the test can compare their
    // texts.
    testing::CaughtFaults faults;
    // Leaves an error behind on purpose, so the commit() after it is seen to reset the code and
    // the message.
    ASSERT_EQ(m_tx.execute(u"SELEC 1"_s), -1);
    EXPECT_EQ(m_tx.commit(), 0);
    EXPECT_EQ(m_tx.SQLCode(), 0);
    EXPECT_TRUE(m_tx.SQLErrText().isEmpty());
    EXPECT_EQ(m_tx.rollback(), 0);
    EXPECT_EQ(m_tx.SQLCode(), 0);
    EXPECT_EQ(faults.take(), (QStringList{u"commit() with no write transaction open"_s,
                                          u"rollback() with no write transaction open"_s}));
}

TEST_F(TransactionTest, WriterWaitsForTheLockThenReportsBusy)
{
    constexpr int timeoutMs = 300;
    // AutoCommit is off here, so the insert has to open a write transaction first, and that is
    // where it waits for the lock held by m_tx.
    auto other = second(false, timeoutMs);
    ASSERT_EQ(m_tx.execute(u"UPDATE t SET d = 1 WHERE k = 1"_s), 0);
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(other->execute(u"INSERT INTO t (k, s) VALUES (3, 'c')"_s), -1);
    // The 20 ms are slack for the timers: with a wait of 300 ms, 280 measured is enough.
    EXPECT_GE(waited.elapsed(), timeoutMs - 20) << "the writer gave up without waiting";
    EXPECT_EQ(other->databaseCode(), Transaction::BusyCode);
    EXPECT_FALSE(other->SQLErrText().isEmpty());
    // The refused write leaves no transaction half open, which is why the same insert can be run
    // later without a rollback() before it.
    EXPECT_FALSE(other->inTransaction());
    EXPECT_EQ(rowCount(*other), 2); // reading is not blocked by the writer
    ASSERT_EQ(m_tx.commit(), 0);
    EXPECT_EQ(other->execute(u"INSERT INTO t (k, s) VALUES (3, 'c')"_s), 0);
    EXPECT_EQ(other->commit(), 0);
    EXPECT_EQ(rowCount(m_tx), 3);
}

// Another program's lock is told in the database's own words (SQLite's, or the server's as its
// lock timeout ends the wait), whatever step of the work met it, and never quotes the statement
// that waited.
TEST_F(TransactionTest, AnotherProgramsLockIsToldInTheDatabasesOwnWords)
{
    constexpr int timeoutMs = 200;
    // Pairs the code with the text, so one comparison checks both. An exact match also rules out
    // that the waiting statement is quoted.
    const auto busy = [](Transaction &tx) { return std::pair{tx.databaseCode(), tx.SQLErrText()}; };
    const std::pair expected{Transaction::BusyCode, rt::testing::busyWords()};
    auto other = second(false, timeoutMs);
    {
        // A writer holds the write lock: the other's begin, and its first write, wait it out.
        ASSERT_EQ(m_tx.execute(u"UPDATE t SET d = 1 WHERE k = 1"_s), 0);
        // First an explicit begin(), then the begin that a first write makes by itself: both have
        // to report the lock in the same words.
        EXPECT_EQ(other->begin(), -1);
        EXPECT_EQ(busy(*other), expected);
        EXPECT_EQ(other->execute(u"INSERT INTO t (k, s) VALUES (3, 'c')"_s), -1);
        EXPECT_EQ(busy(*other), expected);
        ASSERT_EQ(m_tx.commit(), 0);
    }
    {
        // A client outside the program holds the table: a statement on it, never run on the
        // connection before, waits as the server prepares it (SQLite: for the write lock).
        rt::testing::HeldTableLock held(m_path, *other, u"t"_s, u"EXCLUSIVE"_s, timeoutMs);
        // An empty error means that the lock is really held; without it the insert below would
        // simply succeed.
        ASSERT_EQ(held.error(), QString());
        EXPECT_EQ(other->execute(u"INSERT INTO t (k, s, n) VALUES (4, 'd', 'quoted never')"_s), -1);
        EXPECT_EQ(busy(*other), expected);
        if (other->isAborted()) { // the server's lock was taken before the statement waited
            EXPECT_EQ(other->rollback(), 0);
        }
    }
    // The lock ended with `held` at the close of the block, so the same statement text now goes
    // through.
    EXPECT_EQ(other->execute(u"INSERT INTO t (k, s, n) VALUES (4, 'd', 'quoted never')"_s), 0)
        << other->SQLErrText().toStdString();
    EXPECT_EQ(other->commit(), 0);
}

TEST_F(TransactionTest, RefusedCommitFailsAndKeepsTheTransactionForRollback)
{
    if (onServer())
        GTEST_SKIP() << "SQLite's PRAGMA foreign_keys; the server's refused COMMIT: "
                        "ServerTransactionTest.RefusedCommitEndsTheTransaction";
    ASSERT_EQ(m_tx.executeImmediate(u"PRAGMA foreign_keys = ON;"
                                    u"CREATE TABLE child (k INTEGER PRIMARY KEY, t_k INTEGER "
                                    u"REFERENCES t (k) DEFERRABLE INITIALLY DEFERRED)"_s),
              0)
        << m_tx.SQLErrText().toStdString();
    ASSERT_EQ(m_tx.commit(), 0);
    // Row 99 does not exist in t, yet the insert succeeds; the broken reference only comes up when
    // the commit checks it.
    ASSERT_EQ(m_tx.execute(u"INSERT INTO child (k, t_k) VALUES (1, 99)"_s), 0);
    EXPECT_EQ(m_tx.commit(), -1);
    EXPECT_EQ(m_tx.SQLCode(), -1);
    EXPECT_FALSE(m_tx.SQLErrText().isEmpty());
    // SQLite keeps the transaction open when it refuses a COMMIT for a deferred reference, so the
    // caller still has to roll back.
    EXPECT_TRUE(m_tx.inTransaction());
    ASSERT_EQ(m_tx.rollback(), 0);
    QVariantList out;
    EXPECT_EQ(m_tx.selectInto(u"SELECT count(*) FROM child"_s, {}, out), 0);
    EXPECT_EQ(out.value(0).toInt(), 0);
}

// The database's file cannot grow past the limit set here, as on a full disk.
TEST_F(TransactionTest, AFullDatabaseIsToldApartFromOtherErrors)
{
    if (onServer())
        GTEST_SKIP() << "fills the SQLite file up to PRAGMA max_page_count";
    QVariantList pages;
    ASSERT_EQ(m_tx.selectInto(u"PRAGMA page_count"_s, {}, pages), 0);
    // The limit is the number of pages the file has now, so only room left inside those pages can
    // be used.
    ASSERT_EQ(m_tx.executeImmediate(u"PRAGMA max_page_count = %1"_s.arg(pages.value(0).toLongLong())), 0);
    // Each insert stores the text twice, in the table and in the unique index on s. The key added
    // to it keeps the texts distinct, so the loop cannot end on a duplicate.
    const QString wide = QString(4000, u'x');
    int code = 0;
    // Starts above the keys 1 and 2 that exist already and stops at the first failure; the upper
    // bound ends the loop should the limit have no effect.
    for (int k = 10; k < 200 && code == 0; ++k)
        code = m_tx.execute(u"INSERT INTO t (k, s) VALUES (?, ?)"_s, {k, wide + QString::number(k)});
    ASSERT_EQ(code, -1);
    EXPECT_TRUE(Transaction::isDiskFull(m_tx.databaseCode()))
        << m_tx.databaseCode() << " " << m_tx.SQLErrText().toStdString();
    ASSERT_EQ(m_tx.rollback(), 0);

    // The counter-check: a failure of another kind must not be classed as a full disk.
    EXPECT_EQ(m_tx.execute(u"INSERT INTO t (k, s) VALUES (1, 'again')"_s), -1);
    EXPECT_FALSE(Transaction::isDiskFull(m_tx.databaseCode())) << "a duplicate key is no full disk";
    ASSERT_EQ(m_tx.rollback(), 0);
}

// SQLite rolls the whole transaction back for INSERT OR ROLLBACK; the server for any statement
// that fails while the caller does not carry on after failures.
TEST_F(TransactionTest, DatabaseRollbackAfterAnErrorIsNeverCommittedHalfway)
{
    // This row belongs to the work that the database itself takes back below.
    ASSERT_EQ(m_tx.execute(u"INSERT INTO t (k, s) VALUES (3, 'c')"_s), 0);
    EXPECT_EQ(m_tx.execute(onServer() ? u"INSERT INTO t (k, s) VALUES (1, 'x')"_s
                                      : u"INSERT OR ROLLBACK INTO t (k, s) VALUES (1, 'x')"_s),
              -1);
    EXPECT_EQ(m_tx.databaseCode(), Transaction::DuplicateKeyCode);
    EXPECT_TRUE(m_tx.isAborted());
    // Still refused although the database has no transaction any more: if this ran, it would be
    // saved without row 3, which belongs to the same work.
    EXPECT_EQ(m_tx.execute(u"INSERT INTO t (k, s) VALUES (4, 'd')"_s), -1);
    // Commit fails too, so the caller cannot take the lost work for saved. Only rollback() clears
    // the aborted state.
    EXPECT_EQ(m_tx.commit(), -1);
    EXPECT_FALSE(m_tx.SQLErrText().isEmpty());
    ASSERT_EQ(m_tx.rollback(), 0);
    EXPECT_FALSE(m_tx.isAborted());
    EXPECT_EQ(rowCount(m_tx), 2);
    EXPECT_EQ(m_tx.execute(u"INSERT INTO t (k, s) VALUES (4, 'd')"_s), 0);
    EXPECT_EQ(m_tx.commit(), 0);
    // The two first rows and row 4; row 3 went with the database's rollback.
    EXPECT_EQ(rowCount(m_tx), 3);
}

TEST_F(TransactionTest, AFailedStatementLeavesTheTransactionUsable)
{
    // Without the guard the first failure below would abort the transaction on the server, and row
    // 3 with it.
    const Transaction::CarryOnAfterFailure carryOn(m_tx);
    ASSERT_EQ(m_tx.execute(u"INSERT INTO t (k, s) VALUES (3, 'c')"_s), 0);
    // Three kinds of failure follow: a duplicate key, a table that does not exist, and a NULL
    // where none is allowed. Each has to leave row 3 in place.
    EXPECT_EQ(m_tx.execute(u"INSERT INTO t (k, s) VALUES (?, ?)"_s, {1, u"dup"_s}), -1);
    EXPECT_EQ(m_tx.databaseCode(), Transaction::DuplicateKeyCode);
    EXPECT_EQ(m_tx.execute(u"UPDATE nowhere SET x = 1"_s), -1) << "a statement that cannot be prepared";
    EXPECT_EQ(m_tx.execute(u"INSERT INTO t (k, s, n) VALUES (5, 'e', NULL)"_s), -1);
    QVariantList out;
    EXPECT_EQ(m_tx.selectInto(u"SELECT s FROM t WHERE k = 3"_s, {}, out), 0) << m_tx.SQLErrText().toStdString();
    EXPECT_EQ(out.value(0).toString(), u"c"_s);
    EXPECT_TRUE(m_tx.inTransaction());
    EXPECT_FALSE(m_tx.isAborted());
    ASSERT_EQ(m_tx.execute(u"INSERT INTO t (k, s) VALUES (4, 'd')"_s), 0) << m_tx.SQLErrText().toStdString();
    ASSERT_EQ(m_tx.commit(), 0) << m_tx.SQLErrText().toStdString();
    auto other = second();
    // Rows 1 and 2 plus the inserted 3 and 4; the refused row 5 is missing.
    EXPECT_EQ(rowCount(*other), 4);
    EXPECT_EQ(rowCount(*other, u"k IN (3, 4)"_s), 2);
}

// Decimals read back are the stored ones to the last digit, through the runtime's Value.
TEST_F(TransactionTest, DecimalsComeBackExact)
{
    // Bound as text. The longest, 99999999999.9999, has 15 significant digits, as many as a double
    // can give back unchanged, so SQLite's floating-point storage can meet the test too.
    const QStringList stored = {u"1234567.8912"_s, u"0.1"_s, u"-3.3333"_s, u"99999999999.9999"_s};
    for (int i = 0; i < stored.size(); ++i)
        ASSERT_EQ(m_tx.execute(u"INSERT INTO t (k, s, d) VALUES (?, ?, ?)"_s, {10 + i, u"d%1"_s.arg(i), stored.at(i)}),
                  0)
            << m_tx.SQLErrText().toStdString();
    ASSERT_EQ(m_tx.commit(), 0);
    // Reads one value the way a program would, through Value. A result that cannot be turned into
    // a decimal gives a text that matches none of the expected numbers.
    const auto decimalRead = [this](const QString &sql) {
        QVariantList out;
        EXPECT_EQ(m_tx.selectInto(sql, {}, out), 0) << m_tx.SQLErrText().toStdString();
        const std::optional<Value> value = Value::fromVariant(out.value(0), ValueType::Decimal);
        return value ? value->toDecimal().toString() : u"(not a decimal)"_s;
    };
    for (int i = 0; i < stored.size(); ++i)
        EXPECT_EQ(decimalRead(u"SELECT d FROM t WHERE k = %1"_s.arg(10 + i)), stored.at(i));
    // 1234567.8912 + 0.1 - 3.3333 = 1234564.6579. Added up as doubles, the sum may be off in its
    // last binary digits, which must not show in the decimal.
    EXPECT_EQ(decimalRead(u"SELECT SUM(d) FROM t WHERE k BETWEEN 10 AND 12"_s), u"1234564.6579"_s);
    // Row 11 holds 0.1; as doubles 0.1 * 3 gives 0.30000000000000004, which still has to read as
    // 0.3.
    EXPECT_EQ(decimalRead(u"SELECT d * 3 FROM t WHERE k = 11"_s), u"0.3"_s);
    if (onServer()) {
        // More digits than a double holds: exact only where NUMERIC is exact.
        const QString wide = u"12345678901234.5678"_s;
        ASSERT_EQ(m_tx.execute(u"UPDATE t SET d = ? WHERE k = 10"_s, {wide}), 0);
        ASSERT_EQ(m_tx.commit(), 0);
        EXPECT_EQ(decimalRead(u"SELECT d FROM t WHERE k = 10"_s), wide);
    }
}

TEST_F(TransactionTest, NullsEmptyTextAndIntegersRoundTrip)
{
    // An empty QVariant is bound as NULL, while the empty string for n has to stay a text: n is
    // NOT NULL and would refuse it otherwise.
    ASSERT_EQ(m_tx.execute(u"INSERT INTO t (k, s, d, n) VALUES (?, ?, ?, ?)"_s, {3, QVariant(), QVariant(), u""_s}), 0)
        << m_tx.SQLErrText().toStdString();
    ASSERT_EQ(m_tx.execute(u"UPDATE t SET d = ? WHERE k = ?"_s, {true, 2}), 0) << m_tx.SQLErrText().toStdString();
    ASSERT_EQ(m_tx.commit(), 0);
    QVariantList out;
    ASSERT_EQ(m_tx.selectInto(u"SELECT k, s, d, n FROM t WHERE k = ?"_s, {3}, out), 0);
    EXPECT_EQ(out.value(0).toLongLong(), 3);
    EXPECT_TRUE(out.value(1).isNull());
    EXPECT_TRUE(out.value(2).isNull());
    EXPECT_FALSE(out.value(3).isNull()) << "an empty text is not a null";
    EXPECT_EQ(out.value(3).toString(), u""_s);
    // Rows 1 and 2 have the column's default, row 3 the bound empty text; an equal comparison
    // finds them alike.
    EXPECT_EQ(rowCount(m_tx, u"n = ''"_s), 3);
    EXPECT_EQ(rowCount(m_tx, u"s IS NULL"_s), 1);
    EXPECT_EQ(rowCount(m_tx, u"d = 1"_s), 1) << "a bound bool is stored as 1";
}

TEST_F(TransactionTest, NocaseTextComparesMatchesAndSortsWithoutCase)
{
    ASSERT_EQ(m_tx.executeImmediate(u"INSERT INTO t (k, s) VALUES (3, 'Cab'), (4, 'cAd'), (5, 'B2')"_s), 0)
        << m_tx.SQLErrText().toStdString();
    ASSERT_EQ(m_tx.commit(), 0);
    EXPECT_EQ(rowCount(m_tx, u"s = 'A'"_s), 1);
    // Finds 'Cab' and 'cAd', although the pattern is in lower case and neither value is.
    EXPECT_EQ(rowCount(m_tx, u"s LIKE 'ca%'"_s), 2);
    // Finds 'B2', 'Cab' and 'cAd'. 'b' itself is not greater than 'b', and compared byte by byte
    // 'Cab' would sort before 'b' and drop out.
    EXPECT_EQ(rowCount(m_tx, u"s > 'b' AND s < 'CZ'"_s), 3);
    QVariantList out;
    ASSERT_EQ(m_tx.selectInto(u"SELECT k FROM t WHERE s = ?"_s, {u"CAB"_s}, out), 0) << m_tx.SQLErrText().toStdString();
    EXPECT_EQ(out.value(0).toLongLong(), 3);
    // The underscore stands for exactly one character: 'cAd' fits C_D, 'Cab' does not.
    ASSERT_EQ(m_tx.selectInto(u"SELECT count(*) FROM t WHERE s LIKE ?"_s, {u"C_D"_s}, out), 0)
        << m_tx.SQLErrText().toStdString();
    EXPECT_EQ(out.value(0).toLongLong(), 1);
    std::optional<QSqlQuery> rows = m_tx.query(u"SELECT s FROM t ORDER BY s"_s);
    ASSERT_TRUE(rows);
    QStringList order;
    while (rows->next())
        order << rows->value(0).toString();
    // Byte order would give B2, Cab, a, b, cAd instead, with the capitals in front.
    EXPECT_EQ(order, (QStringList{u"a"_s, u"b"_s, u"B2"_s, u"Cab"_s, u"cAd"_s}));
}

// A writer that had to wait for another's lock reads, after taking it, what the other
// committed: the forms re-read rows inside their write transaction and compare.
TEST_F(TransactionTest, AWriterThatWaitedReadsWhatTheFirstCommitted)
{
    // Tells the main thread that the first writer has made its update and holds the lock.
    std::promise<void> locked;
    // Starts at -2, a result none of the calls here gives, so a writer that did not finish cannot
    // pass for one that succeeded or failed.
    std::atomic<int> firstResult{-2};
    // Set just before the first commits: a second writer that waited sees it set once it has
    // the lock, however long connecting or the machine's load took.
    std::atomic<bool> committing{false};
    // Connected before the thread starts, so only the wait for the lock is left once the first
    // writer has it.
    auto other = second(false);
    // From here to join() the checks are EXPECTs: an ASSERT would return while the thread is still
    // joinable, and its destructor would then end the program.
    std::thread first([&] {
        // Made inside the thread, because a Qt database connection may be used only in the thread
        // that created it.
        Transaction writer;
        rt::testing::pointAt(writer, m_path);
        int rc = writer.connect();
        if (rc == 0)
            rc = writer.execute(u"UPDATE t SET n = 'first' WHERE k = 1"_s);
        // Set even when the connect or the update failed; otherwise the main thread would wait
        // here forever.
        locked.set_value();
        // Holds the lock long enough for the other connection to reach begin() and wait there,
        // well within its 5000 ms.
        QThread::msleep(300);
        committing = true;
        if (rc == 0)
            rc = writer.commit();
        firstResult = rc;
    });
    locked.get_future().wait();
    EXPECT_EQ(other->begin(), 0) << other->SQLErrText().toStdString();
    // begin() can return only once the lock is free, and the flag is set before the commit that
    // frees it. If it is still false, the two writers overlapped.
    EXPECT_TRUE(committing) << "the second writer did not wait for the first";
    QVariantList out;
    // A snapshot taken before the wait would still show the empty default here.
    EXPECT_EQ(other->selectInto(u"SELECT n FROM t WHERE k = 1"_s, {}, out), 0);
    EXPECT_EQ(out.value(0).toString(), u"first"_s);
    first.join();
    EXPECT_EQ(firstResult, 0);
    EXPECT_EQ(other->rollback(), 0);
}

// Rows read by a statement are still what the database holds while the statement's mark
// stands: this connection's writes move it unless they go to a table the statement does not
// name (one naming a view is taken to read every table).
TEST_F(TransactionTest, TheChangeMarkOfAStatementFollowsTheTablesItReads)
{
    if (onServer())
        GTEST_SKIP() << "the server's mark moves with every transaction on it";
    ASSERT_EQ(m_tx.executeImmediate(u"CREATE TABLE other (k INTEGER PRIMARY KEY);"
                                    u"CREATE VIEW seen AS SELECT k, s FROM t;"_s),
              0)
        << m_tx.SQLErrText().toStdString();
    ASSERT_EQ(m_tx.commit(), 0);
    // A statement with the mark it had at the last look; the mark is empty until the first one.
    struct Reader
    {
        QString sql;
        std::optional<QString> mark;
    };
    // The order fixes the letters compared below: a reader of t, a reader of other, a reader of
    // the view, and an empty statement, whose mark moves with any write.
    std::vector<Reader> readers = {{u"SELECT s FROM t ORDER BY s"_s, {}},
                                   {u"SELECT k FROM other"_s, {}},
                                   {u"SELECT s FROM seen"_s, {}},
                                   {QString(), {}}};
    // Gives one letter per reader, "M" for a mark that moved and "-" for one that did not, and
    // stores the new marks. Each call therefore compares with the call before, not with the start.
    const auto moved = [&] {
        std::string which;
        for (Reader &r : readers) {
            std::optional<QString> now = m_tx.changeMark(r.sql);
            EXPECT_TRUE(now);
            which += now != r.mark ? "M" : "-";
            r.mark = std::move(now);
        }
        return which;
    };
    // Only fills in the marks; as they were empty, this result says nothing.
    moved();
    EXPECT_EQ(moved(), "----") << "nothing written";
    ASSERT_EQ(m_tx.execute(u"INSERT INTO other VALUES (1)"_s), 0);
    EXPECT_EQ(moved(), "-MMM") << "a statement reading a view is taken to read every table";
    // Now t is written, so the reader of other alone keeps its mark; the view reads t in any case.
    ASSERT_EQ(m_tx.execute(u"UPDATE t SET d = 1 WHERE k = 1"_s), 0);
    EXPECT_EQ(moved(), "M-MM");
    ASSERT_EQ(m_tx.execute(u"UPDATE \"other\" SET k = 2"_s), 0);
    EXPECT_EQ(moved(), "MMMM") << "a table named in quotes is not told apart";
    ASSERT_EQ(m_tx.commit(), 0);
    // The writes moved the marks when they were made; committing them changes nothing this
    // connection had not seen already.
    EXPECT_EQ(moved(), "----");
    ASSERT_EQ(m_tx.execute(u"DELETE FROM other"_s), 0);
    // Takes the delete into the marks, so the next look shows the effect of the rollback alone.
    moved();
    ASSERT_EQ(m_tx.rollback(), 0);
    EXPECT_EQ(moved(), "MMMM") << "a rollback may give any table back what it had";
    auto other = second();
    ASSERT_EQ(other->execute(u"INSERT INTO other VALUES (5)"_s), 0);
    EXPECT_EQ(moved(), "MMMM") << "another connection's commit is not told apart";
}

TEST_F(TransactionTest, TellsWhatItIsConnectedTo)
{
    EXPECT_EQ(m_tx.isServer(), onServer());
    std::optional<QStringList> tables = m_tx.tableNames();
    ASSERT_TRUE(tables) << m_tx.SQLErrText().toStdString();
    EXPECT_EQ(*tables, QStringList{u"t"_s});
    ASSERT_EQ(m_tx.execute(u"CREATE TABLE numbered (i_id INTEGER PRIMARY KEY, s_x TEXT COLLATE NOCASE)"_s), 0)
        << m_tx.SQLErrText().toStdString();
    ASSERT_EQ(m_tx.execute(u"CREATE VIEW t_view AS SELECT k FROM t"_s), 0);
    ASSERT_EQ(m_tx.commit(), 0);
    tables = m_tx.tableNames();
    ASSERT_TRUE(tables);
    // The names come in alphabetical order, so a plain comparison of lists will do.
    EXPECT_EQ(*tables, (QStringList{u"numbered"_s, u"t"_s})) << "views are not tables";
    // The row id is given by the database when the insert leaves it out.
    ASSERT_EQ(m_tx.execute(u"INSERT INTO numbered (s_x) VALUES ('x')"_s), 0) << m_tx.SQLErrText().toStdString();
    ASSERT_EQ(m_tx.execute(u"INSERT INTO numbered (s_x) VALUES ('y')"_s), 0);
    // The two inserts get the ids 1 and 2. 'Y' finds the second row without regard to case, and
    // its id 2 is also a key in t, hence one row.
    EXPECT_EQ(rowCount(m_tx, u"k IN (SELECT i_id FROM numbered WHERE s_x = 'Y')"_s), 1);

    // With no connection there is nothing to ask: isServer() is false and tableNames() gives no
    // list at all, which is different from an empty one.
    Transaction idle;
    EXPECT_FALSE(idle.isServer());
    EXPECT_FALSE(idle.tableNames());
}

// Behaviour of the server only.
class ServerTransactionTest : public TransactionTest
{
protected:
    void SetUp() override
    {
        if (!onServer())
            GTEST_SKIP() << "needs LUDMOX_TEST_PGSERVER";
        // Called only after the check, so a skipped test creates no database. A skip in SetUp()
        // also keeps the test's body from running.
        TransactionTest::SetUp();
    }
};

TEST_F(ServerTransactionTest, RefusedCommitEndsTheTransaction)
{
    ASSERT_EQ(m_tx.executeImmediate(u"CREATE TABLE child (k INTEGER PRIMARY KEY, t_k INTEGER "
                                    u"REFERENCES t (k) DEFERRABLE INITIALLY DEFERRED)"_s),
              0)
        << m_tx.SQLErrText().toStdString();
    ASSERT_EQ(m_tx.commit(), 0);
    ASSERT_EQ(m_tx.execute(u"INSERT INTO child (k, t_k) VALUES (1, 99)"_s), 0);
    // Unlike SQLite, PostgreSQL ends the transaction when a deferred check makes COMMIT fail, so
    // there is nothing left to repair and commit again.
    EXPECT_EQ(m_tx.commit(), -1);
    EXPECT_FALSE(m_tx.SQLErrText().isEmpty());
    EXPECT_TRUE(m_tx.isAborted()) << "the server rolled the work back";
    // Refused until rollback() has acknowledged the loss; otherwise the insert would start new
    // work while the caller still believes in the old.
    EXPECT_EQ(m_tx.execute(u"INSERT INTO child (k, t_k) VALUES (2, 1)"_s), -1);
    ASSERT_EQ(m_tx.rollback(), 0);
    EXPECT_EQ(rowCount(m_tx, u"k IN (SELECT t_k FROM child)"_s), 0);
    // The same insert that was just refused; its reference to row 1 is valid, so this time the
    // commit goes through too.
    ASSERT_EQ(m_tx.execute(u"INSERT INTO child (k, t_k) VALUES (2, 1)"_s), 0);
    EXPECT_EQ(m_tx.commit(), 0);
}

TEST_F(ServerTransactionTest, FailedLoginNamesServerAndDatabaseButNotThePassword)
{
    Transaction tx;
    rt::testing::pointAt(tx, m_path);
    // Overrides what pointAt() has set while the server stays the same, so the refusal comes from
    // the server itself and its reason can be checked.
    tx.Database = u"ludmox_no_such_database"_s;
    tx.LogPass = u"Pa55-never-shown"_s;
    EXPECT_EQ(tx.connect(), -1);
    EXPECT_FALSE(tx.isConnected());
    const QString text = tx.SQLErrText();
    EXPECT_TRUE(text.contains(tx.ServerName)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"ludmox_no_such_database"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"does not exist"_s)) << "the server's reason: " << text.toStdString();
    EXPECT_FALSE(text.contains(u"Pa55-never-shown"_s)) << text.toStdString();
}

TEST_F(TransactionTest, AutoCommitCommitsEachStatement)
{
    // Connected separately, because m_tx would see its own row whether it was committed or not.
    auto other = second();
    ASSERT_EQ(m_tx.setAutoCommit(true), 0);
    ASSERT_EQ(m_tx.execute(u"INSERT INTO t (k, s) VALUES (3, 'c')"_s), 0);
    EXPECT_FALSE(m_tx.inTransaction());
    EXPECT_EQ(rowCount(*other), 3);
    testing::CaughtFaults faults;
    // The insert is committed already: the call returns 0 and is reported as faulty, and the row
    // stays.
    EXPECT_EQ(m_tx.rollback(), 0);
    EXPECT_EQ(faults.take().size(), 1) << "nothing is left open to roll back";
    EXPECT_EQ(rowCount(m_tx), 3);
}

// The wait for another program's lock can be changed on a connected transaction (not inside a
// write transaction), and every refused request for the lock is counted.
TEST_F(TransactionTest, TheBusyWaitChangesOnAConnectedTransactionAndRefusalsAreCounted)
{
    // Far from the new wait of 200 ms, so the bound of 10 seconds below tells clearly which of the
    // two was used.
    constexpr int oldTimeoutMs = 20000;
    constexpr int timeoutMs = 200;
    auto other = second(false, oldTimeoutMs);
    ASSERT_EQ(other->setBusyTimeout(timeoutMs), 0) << other->SQLErrText().toStdString();
    EXPECT_EQ(other->busyTimeoutMs, timeoutMs);
    ASSERT_EQ(m_tx.begin(), 0);
    // The refused change must also leave the field alone, so that busyTimeoutMs keeps telling the
    // wait in force.
    EXPECT_EQ(m_tx.setBusyTimeout(50), -1) << "not while its own write transaction is open";
    EXPECT_EQ(m_tx.busyTimeoutMs, 5000);
    // Compared with the count so far instead of zero, so earlier requests do not matter.
    const long refusedBefore = other->lockRefusals();
    QElapsedTimer waited;
    waited.start();
    // m_tx holds the lock through begin() alone, without having written anything.
    EXPECT_EQ(other->begin(), -1);
    EXPECT_LT(waited.elapsed(), oldTimeoutMs / 2) << "the new wait applies at once";
    EXPECT_EQ(other->databaseCode(), Transaction::BusyCode);
    EXPECT_EQ(other->lockRefusals(), refusedBefore + 1);
    ASSERT_EQ(m_tx.commit(), 0);
    EXPECT_EQ(other->begin(), 0);
    EXPECT_EQ(other->lockRefusals(), refusedBefore + 1) << "a lock taken is no refusal";
    EXPECT_EQ(other->rollback(), 0);
}

TEST_F(TransactionTest, AnAutoCommitWriteWaitsForTheWriterLockToo)
{
    // AutoCommit is on, with a short wait: the write has no transaction of its own to open first,
    // and must still wait and report the lock in the same way.
    auto other = second(true, 200);
    ASSERT_EQ(m_tx.execute(u"UPDATE t SET d = 1 WHERE k = 1"_s), 0);
    EXPECT_EQ(other->execute(u"INSERT INTO t (k, s) VALUES (3, 'c')"_s), -1);
    EXPECT_EQ(other->databaseCode(), Transaction::BusyCode) << other->SQLErrText().toStdString();
    ASSERT_EQ(m_tx.commit(), 0);
    EXPECT_EQ(other->execute(u"INSERT INTO t (k, s) VALUES (3, 'c')"_s), 0) << other->SQLErrText().toStdString();
    EXPECT_EQ(other->SQLNRows(), 1);
    EXPECT_FALSE(other->inTransaction());
    // 'C' duplicates the 'c' of row 3, as s ignores case. Under AutoCommit the failed statement
    // leaves nothing open, so no rollback() follows.
    EXPECT_EQ(other->execute(u"INSERT INTO t (k, s) VALUES (4, 'C')"_s), -1);
    EXPECT_EQ(other->databaseCode(), Transaction::DuplicateKeyCode);
    EXPECT_FALSE(other->inTransaction());
    EXPECT_EQ(rowCount(m_tx), 3);
}

TEST_F(TransactionTest, SwitchingAutoCommitOnCommitsPendingWork)
{
    auto other = second();
    ASSERT_EQ(m_tx.execute(u"INSERT INTO t (k, s) VALUES (3, 'c')"_s), 0);
    // The row was written while AutoCommit was off; if it were left pending, no later commit would
    // be due to save it.
    ASSERT_EQ(m_tx.setAutoCommit(true), 0);
    EXPECT_TRUE(m_tx.AutoCommit());
    EXPECT_FALSE(m_tx.inTransaction());
    EXPECT_EQ(rowCount(*other), 3);
}

TEST_F(TransactionTest, DisconnectRollsBackPendingWork)
{
    ASSERT_EQ(m_tx.execute(u"INSERT INTO t (k, s) VALUES (3, 'c')"_s), 0);
    ASSERT_EQ(m_tx.disconnect(), 0);
    EXPECT_FALSE(m_tx.isConnected());
    // Takes its settings from m_tx, which keeps them after the disconnect.
    auto other = second();
    EXPECT_EQ(rowCount(*other), 2);
}

TEST_F(TransactionTest, ExecuteImmediateRunsUpToTheFirstFailure)
{
    // Keeps the first insert alive on the server after the second one fails, so that the stop at
    // the failure can be seen in the rows.
    const Transaction::CarryOnAfterFailure carryOn(m_tx);
    EXPECT_EQ(m_tx.executeImmediate(u"INSERT INTO t (k, s) VALUES (3, 'c');"
                                    u"INSERT INTO t (k, s) VALUES (1, 'x');"
                                    u"INSERT INTO t (k, s) VALUES (4, 'd')"_s),
              -1);
    EXPECT_EQ(m_tx.databaseCode(), Transaction::DuplicateKeyCode);
    // The message counts statements from 1, and here the duplicate key is the second of three.
    EXPECT_TRUE(m_tx.SQLErrText().startsWith(u"statement 2 of 3"_s)) << m_tx.SQLErrText().toStdString();
    EXPECT_EQ(rowCount(m_tx, u"k = 3"_s), 1);
    // The script stops at the failure: the third statement was not run, though it would have
    // succeeded.
    EXPECT_EQ(rowCount(m_tx, u"k = 4"_s), 0);
}

TEST_F(TransactionTest, ExecuteImmediateTransactionControlActsOnTheTransaction)
{
    ASSERT_EQ(m_tx.setAutoCommit(true), 0);
    // BEGIN in the script holds AutoCommit off until ROLLBACK. If the DELETE were committed by
    // itself, the count below would be 0.
    ASSERT_EQ(m_tx.executeImmediate(u"BEGIN; DELETE FROM t; ROLLBACK;"_s), 0) << m_tx.SQLErrText().toStdString();
    EXPECT_FALSE(m_tx.inTransaction());
    EXPECT_EQ(rowCount(m_tx), 2);
    // The call takes no values, so a statement with a '?' is refused instead of run with an
    // unbound mark.
    EXPECT_EQ(m_tx.executeImmediate(u"DELETE FROM t WHERE k = ?"_s), -1);
    // A script of nothing but a comment has no statement to run, and that counts as a failure.
    EXPECT_EQ(m_tx.executeImmediate(u"  -- nothing\n"_s), -1);
}

TEST_F(TransactionTest, QueryReturnsAnOpenCursor)
{
    const QString sql = u"SELECT k, s FROM t WHERE k >= :from ORDER BY k"_s;
    // The cursor stands before the first row, so next() has to be called before a value is read.
    std::optional<QSqlQuery> cursor = m_tx.query(sql, QVariantMap{{u"from"_s, 1}});
    ASSERT_TRUE(cursor);
    EXPECT_EQ(m_tx.SQLCode(), 0);
    QStringList seen;
    while (cursor->next())
        seen << cursor->value(1).toString();
    EXPECT_EQ(seen, (QStringList{u"a"_s, u"b"_s}));

    // A statement that fails gives no cursor; the reason is in the transaction's code and message,
    // as with the other calls.
    EXPECT_FALSE(m_tx.query(u"SELECT nothing FROM t"_s));
    EXPECT_EQ(m_tx.SQLCode(), -1);
    EXPECT_FALSE(m_tx.SQLErrText().isEmpty());
}

// Queries of one statement held at the same time keep their own rows. On the server the
// statement stays prepared when its queries are gone, once for the connection.
TEST_F(TransactionTest, QueriesOfOneStatementKeepTheirOwnRows)
{
    const QString sql = u"SELECT s FROM t WHERE k >= ? ORDER BY k"_s;
    const auto rows = [](QSqlQuery &query) {
        QStringList seen;
        while (query.next())
            seen << query.value(0).toString();
        return seen;
    };
    // The second round comes after the queries of the first are destroyed, so it shows that the
    // statement can be used again.
    for (int round = 0; round < 2; ++round) {
        std::optional<QSqlQuery> all = m_tx.query(sql, {1});
        std::optional<QSqlQuery> last = m_tx.query(sql, {2});
        ASSERT_TRUE(all && last) << m_tx.SQLErrText().toStdString();
        // The later query is read first. If the two shared one result, `all` would now give the
        // rows of the later value, or none, instead of 'a' and 'b'.
        EXPECT_EQ(rows(*last), QStringList{u"b"_s});
        EXPECT_EQ(rows(*all), (QStringList{u"a"_s, u"b"_s}));
    }
    if (!onServer())
        return;
    QVariantList out;
    // PostgreSQL writes marks as $1, so the statement is looked up in that form. The view lists
    // this session's statements only, and the pattern is bound, so the lookup does not find its
    // own text. After four queries in two rounds the count must be 1.
    ASSERT_EQ(m_tx.selectInto(u"SELECT count(*) FROM pg_prepared_statements WHERE statement LIKE ?"_s, {u"%k >= $1%"_s},
                              out),
              0)
        << m_tx.SQLErrText().toStdString();
    EXPECT_EQ(out.value(0).toInt(), 1);
}

TEST_F(TransactionTest, OperationsNeedAConnection)
{
    Transaction idle;
    QVariantList out;
    EXPECT_EQ(idle.selectInto(u"SELECT 1"_s, {}, out), -1);
    EXPECT_FALSE(idle.SQLErrText().isEmpty());
    EXPECT_EQ(idle.execute(u"SELECT 1"_s), -1);
    // Without a connection commit() fails, whereas on a connected transaction with nothing open it
    // returns 0.
    EXPECT_EQ(idle.commit(), -1);
    EXPECT_EQ(idle.disconnect(), -1);
    EXPECT_EQ(m_tx.connect(), -1); // already connected
    EXPECT_TRUE(m_tx.isConnected());
}

// The connection goes while work is open: the server ends the session (as its restart does),
// or the file is moved away (as a share that drops out). The loss is told as such, the work is
// gone and never half saved, and the next step connects again by itself.
TEST_F(TransactionTest, ALostConnectionIsToldAndTheNextStepConnectsAgain)
{
    QVariantList row;
    qint64 backend = 0;
    if (onServer()) {
        // Asked on m_tx itself and before the loss, since the number belongs to the session that
        // is about to be ended.
        ASSERT_EQ(m_tx.selectInto(u"SELECT pg_backend_pid()"_s, {}, row), 0);
        backend = row.value(0).toLongLong();
    }
    ASSERT_EQ(m_tx.execute(u"INSERT INTO t (k, s) VALUES (3, 'c')"_s), 0) << m_tx.SQLErrText().toStdString();
    const QString away = m_path + u".away"_s;
    if (onServer()) {
        endSession(backend);
    } else {
        // On Unix an open file survives being renamed, so the commit could still be written into
        // the moved file; it has to be noticed that the path is gone.
        ASSERT_TRUE(QFile::rename(m_path, away));
    }

    // The transaction may not be carried over to a new connection: row 3 was known only to the
    // lost one, so the commit has to fail.
    EXPECT_EQ(m_tx.commit(), -1);
    EXPECT_EQ(m_tx.databaseCode(), Transaction::ConnectionLostCode);
    EXPECT_TRUE(m_tx.SQLErrText().contains(u"was lost"_s)) << m_tx.SQLErrText().toStdString();
    EXPECT_TRUE(m_tx.isConnected()) << "the next step connects again";
    EXPECT_EQ(m_tx.rollback(), 0) << "the lost connection took its transaction along";
    if (!onServer()) {
        // The step tries to connect again and fails, since no file is at the path. It must not
        // create an empty one there either, or the rename back would meet it.
        EXPECT_EQ(m_tx.execute(u"INSERT INTO t (k, s) VALUES (4, 'd')"_s), -1) << "the file is still away";
        EXPECT_EQ(m_tx.databaseCode(), Transaction::ConnectionLostCode);
        // The next step tries again: the loss is not said to be for good.
        EXPECT_TRUE(m_tx.SQLErrText().contains(u"was lost and is not back yet: "_s)) << m_tx.SQLErrText().toStdString();
        ASSERT_TRUE(QFile::rename(away, m_path));
    }

    // The path is valid again, and no connect() is called: the statement restores the connection
    // by itself.
    ASSERT_EQ(m_tx.execute(u"INSERT INTO t (k, s) VALUES (5, 'e')"_s), 0) << m_tx.SQLErrText().toStdString();
    ASSERT_EQ(m_tx.commit(), 0) << m_tx.SQLErrText().toStdString();
    auto reader = second();
    std::optional<QSqlQuery> rows = reader->query(u"SELECT k FROM t ORDER BY k"_s);
    ASSERT_TRUE(rows);
    QStringList keys;
    while (rows->next())
        keys << rows->value(0).toString();
    // Row 3 was lost with the connection and row 4 was refused while it was away; only row 5 came
    // after the return.
    EXPECT_EQ(keys, (QStringList{u"1"_s, u"2"_s, u"5"_s})) << "the lost work is gone, the later work saved";
}

// A statement that meets a dead connection outside any transaction has lost nothing: it
// connects again once and runs (server_restart_test.cpp restarts the server itself).
TEST_F(TransactionTest, AReadOnALostServerConnectionConnectsAgainAndRuns)
{
    if (!onServer())
        GTEST_SKIP() << "a file read outside a transaction needs no connection kept";
    QVariantList row;
    ASSERT_EQ(m_tx.selectInto(u"SELECT pg_backend_pid()"_s, {}, row), 0);
    const qint64 backend = row.value(0).toLongLong();
    endSession(backend);
    // No rollback() comes first and no error is shown: nothing was open when the session ended, so
    // the read can simply be run again.
    ASSERT_EQ(m_tx.selectInto(u"SELECT count(*) FROM t"_s, {}, row), 0) << m_tx.SQLErrText().toStdString();
    EXPECT_EQ(row.value(0).toInt(), 2);
}

// Whether a message reads as whole sentences: one line, each sentence begun with a capital
// letter, the last ended by a full stop, no empty brackets and no statement quoted.
::testing::AssertionResult wholeSentences(const QString &text)
{
    // Finds a small letter after the end of a sentence, as in "failed. the server". The very first
    // letter is not looked at, because the messages may begin in lower case, as "the connection
    // to" does.
    static const QRegularExpression lowerStart(u"[.!?] +[a-z]"_s);
    // "LINE " is how PostgreSQL introduces the piece of a statement it quotes, and "()" would be
    // left by a detail that turned out empty.
    if (text.contains(u'\n') || text.contains(u"()"_s) || text.contains(u"LINE "_s) || !text.endsWith(u'.')
        || text.contains(lowerStart))
        return ::testing::AssertionFailure() << text.toStdString();
    return ::testing::AssertionSuccess();
}

// The connection goes before a write: the server ends the session inside a write transaction
// (outside one the write would connect again and run), or the file is moved away. What was lost
// and why read as sentences, the database's own included, and never quote the statement that
// met the loss.
TEST_F(TransactionTest, ALostConnectionIsToldInWholeSentences)
{
    QVariantList row;
    qint64 backend = 0;
    if (onServer()) {
        ASSERT_EQ(m_tx.selectInto(u"SELECT pg_backend_pid()"_s, {}, row), 0);
        backend = row.value(0).toLongLong();
        // Opens the write transaction, so the UPDATE below is part of work that is lost and cannot
        // just be run again.
        ASSERT_EQ(m_tx.execute(u"INSERT INTO t (k, s) VALUES (3, 'c')"_s), 0) << m_tx.SQLErrText().toStdString();
    }
    const QString away = m_path + u".away"_s;
    if (onServer()) {
        endSession(backend);
    } else {
        ASSERT_TRUE(QFile::rename(m_path, away));
    }

    EXPECT_EQ(m_tx.execute(u"UPDATE t SET n = 'quoted never' WHERE k = 2"_s), -1);
    EXPECT_EQ(m_tx.databaseCode(), Transaction::ConnectionLostCode) << m_tx.SQLErrText().toStdString();
    // Copied now, because the next statement on m_tx replaces the message.
    const QString text = m_tx.SQLErrText();
    EXPECT_TRUE(text.startsWith(u"the connection to "_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"was lost, so nothing of this step was saved. "_s)) << text.toStdString();
    EXPECT_TRUE(wholeSentences(text));
    EXPECT_FALSE(text.contains(u"quoted never"_s)) << text.toStdString();
    if (!onServer()) {
        ASSERT_TRUE(QFile::rename(away, m_path));
    }
    // The count connects again first; it would be 1 if the UPDATE had been repeated on the new
    // connection.
    EXPECT_EQ(rowCount(m_tx, u"n = 'quoted never'"_s), 0) << "connected again, nothing of the step stored";
}

// Starts with an unconnected transaction and no database, whatever onServer() says; each test sets
// the fields that connect() reads. m_dir is declared first, so it outlives m_tx.
class ConnectTest : public ::testing::Test
{
protected:
    QTemporaryDir m_dir;
    Transaction m_tx;
};

TEST_F(ConnectTest, MissingFileIsReportedAndNotCreated)
{
    const QString path = m_dir.filePath(u"missing.db"_s);
    m_tx.Database = path;
    EXPECT_EQ(m_tx.connect(), -1);
    EXPECT_EQ(m_tx.SQLCode(), -1);
    EXPECT_TRUE(m_tx.SQLErrText().contains(path)) << m_tx.SQLErrText().toStdString();
    EXPECT_FALSE(m_tx.isConnected());
    // SQLite creates a missing file when it opens one in its default mode, which would turn a
    // mistyped path into an empty database.
    EXPECT_FALSE(QFile::exists(path));
}

// A reader looks at a file without changing it: its journal mode stays, a write is refused,
// and a file that is not a database is still told as such.
TEST_F(ConnectTest, AReadOnlyConnectionLeavesTheFileAsItIs)
{
    const QString path = m_dir.filePath(u"theirs.db"_s);
    {
        // Made with Qt directly, so the file has SQLite's own defaults and nothing that
        // Transaction would set up.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"theirs"_s);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery make(db);
        ASSERT_TRUE(make.exec(u"CREATE TABLE ledger (s_code TEXT)"_s));
        ASSERT_TRUE(make.exec(u"INSERT INTO ledger VALUES ('A')"_s));
        // The query is finished before the close, and both objects are gone at the end of the
        // block: Qt warns when removeDatabase() is called while a connection is still in use.
        make.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(u"theirs"_s);
    // The whole file is kept to compare byte for byte after the visit.
    const QByteArray before = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    m_tx.Database = path;
    m_tx.readOnly = true;
    ASSERT_EQ(m_tx.connect(), 0) << m_tx.SQLErrText().toStdString();
    QVariantList row;
    ASSERT_EQ(m_tx.selectInto(u"SELECT s_code FROM ledger"_s, {}, row), 0);
    EXPECT_EQ(row.value(0).toString(), u"A"_s);
    EXPECT_EQ(m_tx.execute(u"INSERT INTO ledger VALUES ('B')"_s), -1);
    EXPECT_EQ(m_tx.selectInto(u"PRAGMA journal_mode"_s, {}, row), 0);
    // "delete" is SQLite's default and what the file was made with, so connecting did not switch
    // it.
    EXPECT_EQ(row.value(0).toString(), u"delete"_s);
    // Disconnected before the comparison, so that anything written or left over on closing would
    // show as well.
    m_tx.disconnect();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{u"theirs.db"_s}) << "no journal beside it";

    const QString notes = m_dir.filePath(u"notes.db"_s);
    QFile text(notes);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // One block of the letter x has no SQLite header. SQLite opens such a file without complaint
    // and finds out at the first read, so connect() has to read in read-only mode too.
    text.write(QByteArray(4096, 'x'));
    text.close();
    Transaction reader;
    reader.Database = notes;
    reader.readOnly = true;
    EXPECT_EQ(reader.connect(), -1);
    EXPECT_TRUE(reader.SQLErrText().contains(notes)) << reader.SQLErrText().toStdString();
}

TEST_F(ConnectTest, FileThatIsNotADatabaseIsRefused)
{
    const QString path = m_dir.filePath(u"notes.db"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    m_tx.Database = path;
    EXPECT_EQ(m_tx.connect(), -1);
    EXPECT_TRUE(m_tx.SQLErrText().contains(path));
    EXPECT_FALSE(m_tx.isConnected());
    // The refused file keeps its size: connecting may not turn somebody's notes into a database.
    EXPECT_EQ(QFileInfo(path).size(), 4096);
}

TEST_F(ConnectTest, CreatedDatabaseConnectsWhateverTheLoginSettings)
{
    const QString path = m_dir.filePath(u"new.db"_s);
    QString error;
    ASSERT_TRUE(Transaction::createDatabase(path, &error)) << error.toStdString();
    EXPECT_TRUE(QFile::exists(path));
    // A second call for the same path has to fail instead of emptying or replacing the database
    // already there.
    EXPECT_FALSE(Transaction::createDatabase(path, &error));
    EXPECT_TRUE(error.contains(path));

    // Login settings as an older set-up might carry them; with a database file named in Database
    // they do not get in the way.
    m_tx.DBMS = u"ODBC"_s;
    m_tx.ServerName = u"server"_s;
    m_tx.LogID = u"user"_s;
    m_tx.LogPass = u"secret"_s;
    m_tx.DBParm = u"ConnectString='DSN=x'"_s;
    m_tx.Database = path;
    ASSERT_EQ(m_tx.connect(), 0) << m_tx.SQLErrText().toStdString();
    QVariantList out;
    ASSERT_EQ(m_tx.selectInto(u"PRAGMA journal_mode"_s, {}, out), 0);
    // In this mode readers go on while another connection writes, as the tests with two
    // connections expect. It is stored in the file itself.
    EXPECT_EQ(out.value(0).toString(), u"wal"_s);
}

// Checked before any connection is tried, and named without the password.
TEST_F(ConnectTest, ServerSettingsThatCannotBeUsedAreReported)
{
    struct Case
    {
        QString serverName;
        QString dbParm;
        QString named; // what the message must name
    };
    // In turn: a port above 65535, a password given among the parameters, an option without a
    // value, and a value whose quote is not closed.
    for (const Case &c : {Case{u"db.example.org:99999"_s, {}, u"db.example.org:99999"_s},
                          Case{u"db.example.org"_s, u"password=s3cret-Pa55"_s, u"password"_s},
                          Case{u"db.example.org"_s, u"sslmode"_s, u"sslmode"_s},
                          Case{u"db.example.org"_s, u"options='-c x=y"_s, u"options"_s}}) {
        Transaction tx;
        // Written in small letters here and as "PostgreSQL" elsewhere; both select the server.
        tx.DBMS = u"postgresql"_s;
        tx.ServerName = c.serverName;
        tx.Database = u"books"_s;
        tx.LogID = u"clerk"_s;
        tx.LogPass = u"s3cret-Pa55"_s;
        tx.DBParm = c.dbParm;
        EXPECT_EQ(tx.connect(), -1);
        const QString text = tx.SQLErrText();
        EXPECT_TRUE(text.contains(u"books"_s) && text.contains(c.named)) << text.toStdString();
        // Looks for the beginning of the password only, so a message that shows just a part of it
        // fails too. In the second case it is also in the parameters.
        EXPECT_FALSE(text.contains(u"s3cret"_s)) << text.toStdString();
        EXPECT_FALSE(tx.isConnected());
    }
    Transaction unnamed;
    unnamed.DBMS = u"PostgreSQL"_s;
    EXPECT_EQ(unnamed.connect(), -1);
    EXPECT_TRUE(unnamed.SQLErrText().contains(u"no database name"_s));
}

TEST_F(ConnectTest, UnreachableServerIsNamedWithItsDatabase)
{
    m_tx.DBMS = u"PostgreSQL"_s;
    // A server name that begins with a slash is the folder of a Unix socket for the PostgreSQL
    // client library, so the test needs no network and fails at once.
    m_tx.ServerName = m_dir.filePath(u"no-server-here"_s) + u":5999"_s;
    m_tx.Database = u"books"_s;
    m_tx.LogID = u"clerk"_s;
    m_tx.LogPass = u"s3cret-Pa55"_s;
    EXPECT_EQ(m_tx.connect(), -1);
    const QString text = m_tx.SQLErrText();
    EXPECT_TRUE(text.contains(m_tx.ServerName)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"books"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"no-server-here"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"s3cret"_s)) << text.toStdString();
    EXPECT_FALSE(m_tx.isConnected());
    // False although DBMS names the server: it tells what is connected, not what was asked for.
    EXPECT_FALSE(m_tx.isServer());
}

// A server socket that takes connections into its queue and never answers them.
class SilentServer
{
public:
    explicit SilentServer(const QString &folder, int port)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The PostgreSQL client library looks for a socket of exactly this name, built from the
        // port, in the folder given as host.
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(u".s.PGSQL.%1"_s.arg(port)));
        // The path must be shorter than the field, so that its closing zero fits; the zeros come
        // from the initialised structure. Leaving early keeps m_listening false, which the tests
        // check.
        if (m_fd < 0 || path.size() >= qsizetype(sizeof address.sun_path))
            return;
        std::copy(path.begin(), path.end(), address.sun_path);
        // The system completes connections into the queue of a listening socket without accept().
        // A client therefore gets through, sends its greeting and waits for an answer.
        m_listening = ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
                      && ::listen(m_fd, 8) == 0;
    }
    ~SilentServer()
    {
        // Closing leaves the socket's file in place; it goes with the temporary folder, which the
        // tests declare first and so destroy last.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool listening() const { return m_listening; }

private:
    int m_fd = -1;
    bool m_listening = false;
};

TEST_F(ConnectTest, AServerThatNeverAnswersIsGivenUpAfterABoundedWait)
{
    QTemporaryDir socketFolder(QDir::tempPath() + u"/pgs-XXXXXX"_s); // a socket path must be short
    ASSERT_TRUE(socketFolder.isValid());
    // The port has to be the one in ServerName below, since it is part of the socket's name.
    SilentServer server(socketFolder.path(), 5998);
    ASSERT_TRUE(server.listening());
    m_tx.DBMS = u"PostgreSQL"_s;
    m_tx.ServerName = socketFolder.path() + u":5998"_s;
    m_tx.Database = u"books"_s;
    m_tx.LogID = u"clerk"_s;
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(m_tx.connect(), -1);
    // Only a guard against waiting without end; the wait itself is the option checked in
    // the options' test.
    EXPECT_LT(waited.elapsed(), 60000);
    const QString text = m_tx.SQLErrText();
    EXPECT_TRUE(text.contains(m_tx.ServerName) && text.contains(u"books"_s)) << text.toStdString();
    EXPECT_FALSE(m_tx.isConnected());
}

// The password goes to the driver alone: a refused connection shows the server's own words
// whole, whatever letters the password shares with them ("x" in "expired", "on" in
// "connection"), and never a mask over them.
class ConnectRefusedWithPassword : public ConnectTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(ConnectRefusedWithPassword, ShowsTheServersTextWhole)
{
    QTemporaryDir socketFolder(QDir::tempPath() + u"/pgs-XXXXXX"_s);
    ASSERT_TRUE(socketFolder.isValid());
    // Serves the second case only; the first points to a folder that does not exist.
    SilentServer silent(socketFolder.path(), 5997);
    ASSERT_TRUE(silent.listening());
    struct Case
    {
        // `says` is a piece of the driver's own message that must come through unchanged.
        QString serverName, dbParm, says;
    };
    // The first case is refused at once, the second ends after the two seconds set by
    // connect_timeout. Between them the messages contain both passwords as ordinary letters.
    for (const Case &c : {Case{m_dir.filePath(u"no-server-here"_s) + u":5999"_s, {}, u"connection"_s},
                          Case{socketFolder.path() + u":5997"_s, u"connect_timeout=2"_s, u"timeout expired"_s}}) {
        Transaction tx;
        tx.DBMS = u"PostgreSQL"_s;
        tx.ServerName = c.serverName;
        tx.Database = u"books"_s;
        tx.LogID = u"clerk"_s;
        // If the password were masked in the text, "x" would turn "expired" into "e***pired" and
        // the expected words would be missing.
        tx.LogPass = QString::fromLatin1(GetParam());
        tx.DBParm = c.dbParm;
        EXPECT_EQ(tx.connect(), -1);
        const QString text = tx.SQLErrText();
        EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
        // Only the part before the colon is looked for, which is the folder without the port.
        EXPECT_TRUE(text.contains(c.serverName.section(u':', 0, 0))) << text.toStdString();
        EXPECT_FALSE(text.contains(u"***"_s)) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(ShortPasswords, ConnectRefusedWithPassword, ::testing::Values("x", "on"));

} // namespace
} // namespace rt
