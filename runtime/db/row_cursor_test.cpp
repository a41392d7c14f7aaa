/*
 * Runs RowCursor over a small SQLite table and checks the writes of Transaction that fill such a
 * table. The fixture makes a new database file for each test, connects m_tx and commits three
 * rows. The reading tests pass a query from m_tx to a cursor and step it to its end; the writing
 * test stores values, reads them back with selectInto() and rolls back. On the server the tests
 * are skipped.
 */
#include "db/row_cursor.h"
#include "db/transaction.h"
#include "testing/test_server.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace rt {
namespace {

// Table t with three rows: an integer, a real, text (one non-ASCII) and a null.
class RowCursorTest : public ::testing::Test
{
protected:
    // GoogleTest does not run a test's body after a skip or a fatal failure here, so the tests can
    // count on a connected m_tx and the three rows.
    void SetUp() override
    {
        // The cursor's own reading here is of SQLite's statement (BLOBs, typeof, the storage
        // classes); the server's result is read through the data store's tests.
        if (rt::testing::onServer())
            GTEST_SKIP() << "reads SQLite's statement itself";
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(u"rows.db"_s);
        QString error;
        ASSERT_TRUE(Transaction::createDatabase(path, &error)) << error.toStdString();
        m_tx.Database = path;
        ASSERT_EQ(m_tx.connect(), 0) << m_tx.SQLErrText().toStdString();
        ASSERT_EQ(
            m_tx.executeImmediate(u"CREATE TABLE t (k INTEGER PRIMARY KEY, d NUMERIC, s TEXT, b BLOB);"
                                  u"INSERT INTO t VALUES (1, 2.5, 'plain', NULL), (2, 3, 'Gr\u00fc\u00dfe', x'0102'),"
                                  u" (3, NULL, NULL, NULL);"_s),
            0)
            << m_tx.SQLErrText().toStdString();
        // Committed, so that a rollback() in a test undoes that test's writes and leaves these
        // rows.
        ASSERT_EQ(m_tx.commit(), 0);
    }

    // Declared before m_tx and so destroyed after it: the folder is removed once the transaction
    // object is gone.
    QTemporaryDir m_dir{QDir::tempPath() + u"/rt rows XXXXXX"_s};
    Transaction m_tx;
};

TEST_F(RowCursorTest, ReadsEveryRowOnceWithItsCellsAsStored)
{
    std::optional<QSqlQuery> query = m_tx.query(u"SELECT k, d, s, b FROM t ORDER BY k"_s);
    ASSERT_TRUE(query);
    // The cursor keeps a reference to the query inside the optional, which must stay in place
    // while rows is used.
    RowCursor rows(*query);
    ASSERT_EQ(rows.columnCount(), 4);
    QStringList seen;
    while (rows.next()) {
        seen << QString::number(rows.integer(0));
        if (rows.integer(0) == 1) {
            EXPECT_EQ(rows.kind(1), RowCursor::Kind::Real);
            EXPECT_EQ(rows.real(1), 2.5);
            EXPECT_EQ(rows.text(2), u"plain"_s);
            EXPECT_EQ(rows.kind(3), RowCursor::Kind::Null);
        } else if (rows.integer(0) == 2) {
            EXPECT_EQ(rows.kind(1), RowCursor::Kind::Integer); // NUMERIC keeps a whole number as one
            EXPECT_EQ(rows.text(2), u"Gr\u00fc\u00dfe"_s);
            EXPECT_EQ(rows.variant(3), QVariant(QByteArray("\x01\x02")));
        } else {
            EXPECT_EQ(rows.kind(1), RowCursor::Kind::Null);
            EXPECT_TRUE(rows.variant(2).isNull());
        }
    }
    EXPECT_EQ(seen, QStringList({u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_FALSE(rows.error().isValid());
    EXPECT_FALSE(rows.next()) << "a cursor at its end stays there";
}

TEST_F(RowCursorTest, AnEmptyResultHasNoRowsAndTheStatementRunsAgain)
{
    // Round 0 asks for k > 3 and finds nothing, round 1 for k > 2 and finds row 3, so the round is
    // also the expected count.
    for (int round = 0; round < 2; ++round) {
        std::optional<QSqlQuery> query = m_tx.query(u"SELECT k FROM t WHERE k > :k"_s,
                                                    QVariantMap{{u"k"_s, 3 - round}});
        ASSERT_TRUE(query);
        RowCursor rows(*query);
        int count = 0;
        while (rows.next())
            ++count;
        EXPECT_EQ(count, round) << "round " << round;
    }
}

TEST_F(RowCursorTest, AnErrorPartWayEndsTheRowsWithTheError)
{
    // abs() of the smallest integer overflows when the third row is reached.
    ASSERT_EQ(m_tx.executeImmediate(u"UPDATE t SET d = -9223372036854775808 WHERE k = 3"_s), 0);
    // k is the table's key, so the rows come in its order without a sort and abs() is worked out
    // one step at a time.
    std::optional<QSqlQuery> query = m_tx.query(u"SELECT abs(d) FROM t ORDER BY k"_s);
    ASSERT_TRUE(query);
    RowCursor rows(*query);
    int count = 0;
    while (rows.next())
        ++count;
    // The values 2.5 and 3 are handed out before the step to the third row fails.
    EXPECT_EQ(count, 2);
    // next() returns false for an error just as for the end; error() is what tells them apart.
    EXPECT_TRUE(rows.error().isValid());
    EXPECT_TRUE(rows.error().text().contains(u"overflow"_s, Qt::CaseInsensitive)) << rows.error().text().toStdString();
}

// Writes bind their values on the statement; values of other types still go through the driver.
TEST_F(RowCursorTest, WritesStoreEveryKindOfValueAndCountTheirRows)
{
    const QString insert = u"INSERT INTO t (k, d, s, b) VALUES (?, ?, ?, ?)"_s;
    // The size is given because the first byte is zero, where QByteArray would otherwise stop and
    // hold nothing.
    ASSERT_EQ(m_tx.execute(insert, {10, 1.25, u"x\u00e9"_s, QByteArray("\x00\x07", 2)}), 0)
        << m_tx.SQLErrText().toStdString();
    EXPECT_EQ(m_tx.SQLNRows(), 1);
    ASSERT_EQ(m_tx.execute(insert, {11, QVariant(), QDate(2024, 2, 29), true}), 0) << m_tx.SQLErrText().toStdString();
    ASSERT_EQ(m_tx.execute(u"UPDATE t SET s = ? WHERE k >= ?"_s, {u"z"_s, 10}), 0);
    // Rows 10 and 11 match; the fixture's keys end at 3.
    EXPECT_EQ(m_tx.SQLNRows(), 2);
    EXPECT_EQ(m_tx.execute(u"DELETE FROM t WHERE k = ?"_s, {99}), 100) << "nothing deleted";
    // Key 10 is still there from the insert above, not yet rolled back, so this one breaks the
    // primary key.
    EXPECT_EQ(m_tx.execute(insert, {10, 0, u""_s, QVariant()}), -1);
    EXPECT_EQ(m_tx.databaseCode(), Transaction::DuplicateKeyCode);
    EXPECT_TRUE(m_tx.SQLErrText().contains(u"UNIQUE"_s)) << m_tx.SQLErrText().toStdString();
    ASSERT_EQ(m_tx.rollback(), 0);

    ASSERT_EQ(m_tx.execute(insert, {12, 1.25, u"x\u00e9"_s, QByteArray("\x00\x07", 2)}), 0);
    QVariantList out;
    // typeof() reports how SQLite holds the value, which the value read back would not show by
    // itself.
    ASSERT_EQ(m_tx.selectInto(u"SELECT d, s, b, typeof(d) FROM t WHERE k = 12"_s, {}, out), 0);
    EXPECT_EQ(out, QVariantList({1.25, u"x\u00e9"_s, QByteArray("\x00\x07", 2), u"real"_s}));
    ASSERT_EQ(m_tx.execute(insert, {13, QVariant(), QDate(2024, 2, 29), true}), 0);
    ASSERT_EQ(m_tx.selectInto(u"SELECT d, s, b FROM t WHERE k = 13"_s, {}, out), 0);
    EXPECT_TRUE(out.value(0).isNull());
    // SQLite has no storage class for dates or booleans: the date comes back as ISO text and true
    // as the number 1.
    EXPECT_EQ(out.value(1), QVariant(u"2024-02-29"_s));
    EXPECT_EQ(out.value(2).toLongLong(), 1);
    ASSERT_EQ(m_tx.rollback(), 0);
}

} // namespace
} // namespace rt
