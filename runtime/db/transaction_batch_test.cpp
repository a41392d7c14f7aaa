// A batch of writes: each statement's outcome, where it stops, what a failure leaves behind, and
// on the server how many round trips it takes.
#include "db/transaction.h"

#include "testing/server_trace.h"
#include "testing/test_server.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace rt {
namespace {

using rt::testing::onServer;
using Write = Transaction::Write;

// Table t with keys 1 and 2, and a connected transaction on it with AutoCommit off.
class BatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(u"batch.db"_s);
        QString error;
        ASSERT_TRUE(rt::testing::createTestDatabase(m_path, &error)) << error.toStdString();
        rt::testing::pointAt(m_tx, m_path);
        ASSERT_EQ(m_tx.connect(), 0) << m_tx.SQLErrText().toStdString();
        ASSERT_EQ(m_tx.executeImmediate(u"CREATE TABLE t (k INTEGER PRIMARY KEY, s TEXT NOT NULL);"
                                        u"INSERT INTO t (k, s) VALUES (1, 'a'), (2, 'b');"_s),
                  0)
            << m_tx.SQLErrText().toStdString();
        ASSERT_EQ(m_tx.commit(), 0);
    }

    // The keys of t as `tx` reads them, in order, as "1 2 3".
    static QString keys(Transaction &tx)
    {
        std::optional<QSqlQuery> rows = tx.query(u"SELECT k FROM t ORDER BY k"_s);
        EXPECT_TRUE(rows) << tx.SQLErrText().toStdString();
        QStringList out;
        while (rows && rows->next())
            out << rows->value(0).toString();
        return out.join(u' ');
    }

    // t as another connection reads it: what was committed.
    QString committedKeys()
    {
        Transaction other;
        other.useSettingsOf(m_tx);
        EXPECT_EQ(other.connect(), 0) << other.SQLErrText().toStdString();
        return keys(other);
    }

    static Write insert(int k, const QString &s = u"x"_s) { return {u"INSERT INTO t (k, s) VALUES (?, ?)"_s, {k, s}}; }
    static Write rename(const QString &where, const QString &s = u"y"_s)
    {
        return {u"UPDATE t SET s = ? WHERE "_s + where, {s}};
    }

    QTemporaryDir m_dir{QDir::tempPath() + u"/rt batch XXXXXX"_s};
    QString m_path;
    Transaction m_tx;
};

TEST_F(BatchTest, EachStatementTellsTheRowsItChanged)
{
    Transaction::BatchOutcome outcome;
    ASSERT_EQ(m_tx.executeBatch(
                  {insert(3), rename(u"k = 1"_s), rename(u"k >= 2"_s, u"z"_s), {u"DELETE FROM t WHERE k = ?"_s, {2}}},
                  &outcome),
              0)
        << m_tx.SQLErrText().toStdString();
    EXPECT_EQ(outcome.codes, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(outcome.rows, (std::vector<long>{1, 1, 2, 1}));
    EXPECT_FALSE(outcome.failed);
    EXPECT_EQ(m_tx.SQLCode(), 0);
    EXPECT_EQ(m_tx.SQLNRows(), 5);
    ASSERT_EQ(m_tx.commit(), 0) << m_tx.SQLErrText().toStdString();
    EXPECT_EQ(committedKeys(), u"1 3"_s);
    QVariantList row;
    ASSERT_EQ(m_tx.selectInto(u"SELECT s FROM t WHERE k = 3"_s, {}, row), 0);
    EXPECT_EQ(row.value(0).toString(), u"z"_s) << "run in the order given";
}

TEST_F(BatchTest, AnUpdateThatChangesNoRowGives100AtItsStatement)
{
    Transaction::BatchOutcome outcome;
    EXPECT_EQ(m_tx.executeBatch({rename(u"k = 1"_s), rename(u"k = 99"_s), insert(4)}, &outcome), 100);
    EXPECT_EQ(m_tx.SQLCode(), 100);
    EXPECT_FALSE(outcome.failed);
    ASSERT_GE(outcome.codes.size(), 2u);
    EXPECT_EQ(outcome.codes[0], 0);
    EXPECT_EQ(outcome.codes[1], 100);
    EXPECT_EQ(outcome.rows[1], 0);
    // Sent together, the server has run the statement after it too; one at a time, it stops.
    EXPECT_EQ(outcome.codes.size(), onServer() ? 3u : 2u);
    EXPECT_EQ(keys(m_tx), onServer() ? u"1 2 4"_s : u"1 2"_s);
    EXPECT_TRUE(m_tx.inTransaction()) << "changing no row is no failure";
}

// A failure names its statement and nothing after it runs. On SQLite the failed statement
// changes nothing and the work before it stays; on the server the whole transaction is rolled
// back, as a caller that does not carry on after a failure wants.
TEST_F(BatchTest, AFailureInTheMiddleNamesItsStatementAndRunsNothingAfterIt)
{
    Transaction::BatchOutcome outcome;
    EXPECT_EQ(m_tx.executeBatch({insert(3), rename(u"k = 2"_s), insert(1, u"dup"_s), insert(4)}, &outcome), -1);
    ASSERT_TRUE(outcome.failed);
    EXPECT_EQ(*outcome.failed, 2);
    EXPECT_EQ(outcome.codes, (std::vector<int>{0, 0}));
    EXPECT_EQ(m_tx.SQLCode(), -1);
    EXPECT_EQ(m_tx.databaseCode(), Transaction::DuplicateKeyCode) << m_tx.SQLErrText().toStdString();
    EXPECT_FALSE(m_tx.SQLErrText().isEmpty());
    EXPECT_EQ(m_tx.SQLNRows(), 0);
    if (onServer()) {
        EXPECT_TRUE(m_tx.isAborted());
        EXPECT_FALSE(m_tx.inTransaction());
        EXPECT_EQ(m_tx.commit(), -1) << "the work is gone: nothing of it may be committed";
        ASSERT_EQ(m_tx.rollback(), 0);
        EXPECT_EQ(keys(m_tx), u"1 2"_s);
    } else {
        EXPECT_EQ(keys(m_tx), u"1 2 3"_s);
        ASSERT_EQ(m_tx.commit(), 0);
    }
    EXPECT_EQ(committedKeys(), onServer() ? u"1 2"_s : u"1 2 3"_s);
}

// A statement refused before it reaches the database (its host values do not fit) fails alone,
// as execute() would: the statements before it run, those after it do not.
TEST_F(BatchTest, AStatementRefusedBeforeItIsSentLetsTheOnesBeforeItRun)
{
    Transaction::BatchOutcome outcome;
    EXPECT_EQ(m_tx.executeBatch({insert(3), {u"INSERT INTO t (k, s) VALUES (?, ?)"_s, {5}}, insert(4)}, &outcome), -1);
    ASSERT_TRUE(outcome.failed);
    EXPECT_EQ(*outcome.failed, 1);
    EXPECT_EQ(outcome.codes, std::vector<int>{0});
    EXPECT_EQ(m_tx.SQLCode(), -1);
    EXPECT_FALSE(m_tx.isAborted());
    ASSERT_EQ(m_tx.commit(), 0) << m_tx.SQLErrText().toStdString();
    EXPECT_EQ(committedKeys(), u"1 2 3"_s);
}

// A caller that carries on after a failure gets SQLite's way on the server too: the failed
// statement alone is undone and the transaction stays usable.
TEST_F(BatchTest, CarryingOnAFailedStatementChangesNothing)
{
    const Transaction::CarryOnAfterFailure carryOn(m_tx);
    Transaction::BatchOutcome outcome;
    EXPECT_EQ(m_tx.executeBatch({insert(3), insert(1, u"dup"_s), insert(4)}, &outcome), -1);
    ASSERT_TRUE(outcome.failed);
    EXPECT_EQ(*outcome.failed, 1);
    EXPECT_EQ(m_tx.databaseCode(), Transaction::DuplicateKeyCode);
    EXPECT_FALSE(m_tx.isAborted());
    EXPECT_TRUE(m_tx.inTransaction());
    EXPECT_EQ(keys(m_tx), u"1 2 3"_s);
    ASSERT_EQ(m_tx.execute(u"INSERT INTO t (k, s) VALUES (5, 'e')"_s), 0) << m_tx.SQLErrText().toStdString();
    ASSERT_EQ(m_tx.commit(), 0) << m_tx.SQLErrText().toStdString();
    EXPECT_EQ(committedKeys(), u"1 2 3 5"_s);
}

// With AutoCommit each statement is its own transaction, batch or not: those before a failure
// stay committed.
TEST_F(BatchTest, WithAutoCommitEachStatementIsCommittedAlone)
{
    ASSERT_EQ(m_tx.setAutoCommit(true), 0);
    Transaction::BatchOutcome outcome;
    EXPECT_EQ(m_tx.executeBatch({insert(3), insert(1, u"dup"_s), insert(4)}, &outcome), -1);
    ASSERT_TRUE(outcome.failed);
    EXPECT_EQ(*outcome.failed, 1);
    EXPECT_FALSE(m_tx.inTransaction());
    EXPECT_FALSE(m_tx.isAborted());
    EXPECT_EQ(committedKeys(), u"1 2 3"_s);
}

// The statements are sent in one round trip, each prepared once for the connection; with a
// savepoint per statement they go one by one.
TEST_F(BatchTest, TheServerIsSentTheBatchInOneRoundTrip)
{
    if (!onServer())
        GTEST_SKIP() << "SQLite runs in the program: there are no round trips";
    ASSERT_EQ(m_tx.execute(u"DELETE FROM t WHERE k = 2"_s), 0) << "the write transaction is open";
    const std::vector<Write> writes = {insert(3), rename(u"k = 3"_s), insert(4), insert(5), rename(u"k = 1"_s)};
    Transaction::BatchOutcome outcome;
    {
        rt::testing::ServerTrace trace(m_tx);
        ASSERT_TRUE(trace.tracing());
        ASSERT_EQ(m_tx.executeBatch(writes, &outcome), 0) << m_tx.SQLErrText().toStdString();
        const QStringList sent = trace.queries();
        ASSERT_EQ(sent.size(), 4) << sent.join(u'\n').toStdString();
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(sent.at(i).startsWith(u"\"PREPARE "_s)) << sent.at(i).toStdString();
        EXPECT_EQ(sent.at(3).count(u"EXECUTE "_s), 5) << sent.at(3).toStdString();
    }
    ASSERT_EQ(m_tx.rollback(), 0);
    ASSERT_EQ(m_tx.execute(u"DELETE FROM t WHERE k = 2"_s), 0);
    {
        rt::testing::ServerTrace trace(m_tx);
        ASSERT_EQ(m_tx.executeBatch(writes, &outcome), 0) << m_tx.SQLErrText().toStdString();
        EXPECT_EQ(trace.queries().size(), 1) << trace.queries().join(u'\n').toStdString();
    }
    EXPECT_EQ(keys(m_tx), u"1 3 4 5"_s);
    {
        const Transaction::CarryOnAfterFailure carryOn(m_tx);
        rt::testing::ServerTrace trace(m_tx);
        ASSERT_EQ(m_tx.executeBatch({insert(6), insert(7)}, &outcome), 0) << m_tx.SQLErrText().toStdString();
        EXPECT_EQ(trace.queries().size(), 4) << "a savepoint and the statement, each\n"
                                             << trace.queries().join(u'\n').toStdString();
    }
}

// The connection goes before the batch is sent: told as a loss, the work is gone, and the next
// step connects again.
TEST_F(BatchTest, ALostConnectionFailsTheBatchAndTheNextStepConnectsAgain)
{
    if (!onServer())
        GTEST_SKIP() << "the file's loss is found before a write, as for any statement";
    QVariantList row;
    Transaction::BatchOutcome outcome;
    ASSERT_EQ(m_tx.executeBatch({insert(3)}, &outcome), 0) << "its statement is prepared: the batch goes at once";
    ASSERT_EQ(m_tx.selectInto(u"SELECT pg_backend_pid()"_s, {}, row), 0);
    Transaction admin;
    admin.useSettingsOf(m_tx);
    ASSERT_EQ(admin.connect(), 0) << admin.SQLErrText().toStdString();
    ASSERT_TRUE(rt::testing::endServerSession(admin, row.value(0).toLongLong())) << admin.SQLErrText().toStdString();

    EXPECT_EQ(m_tx.executeBatch({insert(4), insert(5)}, &outcome), -1);
    ASSERT_TRUE(outcome.failed);
    EXPECT_EQ(*outcome.failed, 0);
    EXPECT_EQ(m_tx.databaseCode(), Transaction::ConnectionLostCode) << m_tx.SQLErrText().toStdString();
    EXPECT_EQ(m_tx.rollback(), 0);
    ASSERT_EQ(m_tx.executeBatch({insert(6)}, &outcome), 0) << m_tx.SQLErrText().toStdString();
    ASSERT_EQ(m_tx.commit(), 0);
    EXPECT_EQ(committedKeys(), u"1 2 6"_s);
}

} // namespace
} // namespace rt
