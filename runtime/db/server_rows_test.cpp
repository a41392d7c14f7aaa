#include "db/server_rows.h"

#include "db/transaction.h"
#include "testing/server_trace.h"
#include "testing/test_server.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTime>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace rt {
namespace {

// A schema of its own on the test server with table t (two rows) and a connected transaction.
// A query's rows are read by the runtime itself; selectInto() reads the same statement through
// the driver, which is what they must agree with.
class ServerRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!rt::testing::onServer())
            GTEST_SKIP() << "the server's rows only";
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(u"rows.db"_s);
        QString error;
        ASSERT_TRUE(rt::testing::createTestDatabase(m_path, &error)) << error.toStdString();
        rt::testing::pointAt(m_tx, m_path);
        ASSERT_EQ(m_tx.connect(), 0) << m_tx.SQLErrText().toStdString();
        ASSERT_EQ(m_tx.executeImmediate(u"CREATE TABLE t (k INTEGER PRIMARY KEY, s TEXT COLLATE NOCASE, d NUMERIC);"
                                        u"INSERT INTO t VALUES (1, 'a', 2.5), (2, 'Gr\u00fc\u00dfe', NULL);"_s),
                  0)
            << m_tx.SQLErrText().toStdString();
        ASSERT_EQ(m_tx.commit(), 0);
    }

    // The first row of `sql` as query() gives it, its values as the driver types them.
    QVariantList firstRow(const QString &sql, const QVariantList &values, bool *direct = nullptr)
    {
        std::optional<QSqlQuery> rows = m_tx.query(sql, values);
        EXPECT_TRUE(rows) << m_tx.SQLErrText().toStdString();
        if (!rows || !rows->next())
            return {};
        if (direct)
            *direct = sql::resultOf(*rows) != nullptr;
        QVariantList row;
        for (int i = 0; i < rows->record().count(); ++i)
            row << rows->value(i);
        return row;
    }

    // The same row read through the driver.
    QVariantList driverRow(const QString &sql, const QVariantList &values)
    {
        QVariantList row;
        EXPECT_EQ(m_tx.selectInto(sql, values, row), 0) << m_tx.SQLErrText().toStdString();
        return row;
    }

    static std::string shown(const QVariantList &row)
    {
        QStringList cells;
        for (const QVariant &v : row)
            cells << u"%1 %2"_s.arg(QString::fromLatin1(v.metaType().name()), v.isNull() ? u"null"_s : v.toString());
        return cells.join(u", "_s).toStdString();
    }

    QTemporaryDir m_dir{QDir::tempPath() + u"/rt server rows XXXXXX"_s};
    QString m_path;
    Transaction m_tx;
};

struct ReadCase
{
    const char *label;
    QString sql;
    bool direct; // read by the runtime itself, not by the driver
};

void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.label;
}

class ServerRowsRead : public ServerRowsTest, public ::testing::WithParamInterface<ReadCase>
{
};

// Each value comes back as the driver gives it: the same type, the same value, nulls typed.
TEST_P(ServerRowsRead, ValuesAreTheDriversOwn)
{
    const ReadCase &c = GetParam();
    bool direct = false;
    const QVariantList read = firstRow(c.sql, {1}, &direct);
    const QVariantList expected = driverRow(c.sql, {1});
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(shown(read), shown(expected));
    EXPECT_EQ(read, expected);
    EXPECT_EQ(direct, c.direct);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Columns, ServerRowsRead,
    ::testing::Values(
        ReadCase{"whole numbers of every width, either sign",
                 u"SELECT k, CAST(-7 AS smallint), CAST(-9000000000 AS bigint), CAST(9000000000 AS bigint),"
                 u" count(*) FROM t WHERE k = ? GROUP BY k"_s, true},
        ReadCase{"numerics and texts, one without case, one not ASCII",
                 u"SELECT d, CAST('-0.0001' AS numeric), s, CAST('Gr\u00fc\u00dfe' AS text), '' FROM t WHERE k = ?"_s,
                 true},
        ReadCase{"nulls of each type", u"SELECT CAST(NULL AS integer), CAST(NULL AS bigint), CAST(NULL AS numeric),"
                                       u" CAST(NULL AS text) FROM t WHERE k = ?"_s, true},
        ReadCase{"a flag, a double and dates go through the driver",
                 u"SELECT k > 0, CAST(d AS double precision), CAST('2024-02-29' AS date),"
                 u" CAST('2024-02-29 10:15:00' AS timestamp) FROM t WHERE k = ?"_s, false}),
    [](const auto &p) { return "case" + std::to_string(p.index); });
// clang-format on

// Host values are sent as the driver's literals say them: each kind picks the same row, and
// reads back the same text.
TEST_F(ServerRowsTest, HostValuesMeanWhatTheDriversLiteralsMean)
{
    const QVariantList values = {u"it's a \\ back"_s,
                                 QString(),
                                 u""_s,
                                 qlonglong(-9000000000),
                                 2,
                                 2.5,
                                 true,
                                 QDate(2024, 2, 29),
                                 QDateTime(QDate(2024, 2, 29), QTime(10, 15, 30, 250)),
                                 QTime(23, 59, 1),
                                 QByteArray("\x00\x7f", 2),
                                 QVariant()};
    for (const QVariant &value : values) {
        const QString label = u"%1 %2"_s.arg(QString::fromLatin1(value.metaType().name()), value.toString());
        EXPECT_EQ(firstRow(u"SELECT CAST(? AS text), 1 FROM t WHERE k = 1"_s, {value}),
                  driverRow(u"SELECT CAST(? AS text), 1 FROM t WHERE k = 1"_s, {value}))
            << label.toStdString();
    }
    EXPECT_EQ(firstRow(u"SELECT k FROM t WHERE k = ?"_s, {2.0}), QVariantList{2});
    EXPECT_EQ(firstRow(u"SELECT k FROM t WHERE k = ?"_s, {u"2"_s}), QVariantList{2});
    EXPECT_EQ(firstRow(u"SELECT k FROM t WHERE s = ?"_s, {u"GR\u00dc\u00dfE"_s}), QVariantList{2});
    EXPECT_EQ(firstRow(u"SELECT k FROM t WHERE d = ?"_s, {u"2.50"_s}), QVariantList{1});
}

// A read goes without an EXECUTE statement, which the server would run to its end into a store
// before sending its first row; its rows are all there, each once.
TEST_F(ServerRowsTest, AReadIsSentWithoutAnExecuteStatement)
{
    const QString sql = u"SELECT k FROM t WHERE k >= ? ORDER BY k"_s;
    ASSERT_TRUE(m_tx.query(sql, {0})) << "prepared and its columns known";
    rt::testing::ServerTrace trace(m_tx);
    ASSERT_TRUE(trace.tracing());
    std::optional<QSqlQuery> rows = m_tx.query(sql, {0});
    ASSERT_TRUE(rows) << m_tx.SQLErrText().toStdString();
    EXPECT_EQ(trace.queries(), QStringList()) << trace.queries().join(u'\n').toStdString();
    QStringList keys;
    while (rows->next())
        keys << rows->value(0).toString();
    EXPECT_EQ(keys, (QStringList{u"1"_s, u"2"_s}));
    EXPECT_EQ(rows->size(), 2);
    EXPECT_FALSE(rows->next());
}

// A read the server refuses is told as the driver tells it, and the transaction goes on.
TEST_F(ServerRowsTest, ARefusedReadIsToldAsTheDriverTellsIt)
{
    const QString sql = u"SELECT 10 / (k - ?) FROM t ORDER BY k"_s;
    QVariantList row;
    ASSERT_EQ(m_tx.selectInto(sql, {1}, row), -1);
    const QString driverText = m_tx.SQLErrText();
    const long driverCode = m_tx.databaseCode();
    EXPECT_FALSE(m_tx.query(sql, {1}));
    EXPECT_EQ(m_tx.SQLCode(), -1);
    EXPECT_EQ(m_tx.SQLErrText(), driverText);
    EXPECT_EQ(m_tx.databaseCode(), driverCode);
    EXPECT_TRUE(driverText.contains(u"division by zero"_s)) << driverText.toStdString();
    EXPECT_EQ(firstRow(sql, {0}), QVariantList{10});
}

// A read that meets a dead connection with no write transaction open has lost nothing: it
// connects again once and reads.
TEST_F(ServerRowsTest, AReadOnALostConnectionConnectsAgainAndReads)
{
    const QString sql = u"SELECT k FROM t WHERE k = ?"_s;
    ASSERT_EQ(firstRow(sql, {1}), QVariantList{1});
    QVariantList row;
    ASSERT_EQ(m_tx.selectInto(u"SELECT pg_backend_pid()"_s, {}, row), 0);
    Transaction admin;
    admin.useSettingsOf(m_tx);
    ASSERT_EQ(admin.connect(), 0) << admin.SQLErrText().toStdString();
    ASSERT_TRUE(rt::testing::endServerSession(admin, row.value(0).toLongLong())) << admin.SQLErrText().toStdString();

    EXPECT_EQ(firstRow(sql, {2}), QVariantList{2}) << m_tx.SQLErrText().toStdString();
}

} // namespace
} // namespace rt
