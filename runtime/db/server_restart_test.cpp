// The server restarted while the program was idle: the connection is gone, and only the next
// step finds it so. A step with no write transaction open connects again once and goes on; one
// inside a write transaction is told the loss (its work went with the server). Each test runs a
// private server of its own (tools/pg/cluster), which it stops and starts again.
#include "db/transaction.h"
#include "db/unit_of_work.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;

namespace rt {
namespace {

class ServerRestart : public ::testing::Test
{
protected:
    // One server for the tests of the suite: made once, stopped once they are over.
    static void SetUpTestSuite()
    {
        if (!QFileInfo(QStringLiteral(LUDMOX_PG_CLUSTER)).isExecutable()
            || !QFileInfo::exists(u"/usr/lib/postgresql"_s))
            return;
        s_dir = std::make_unique<QTemporaryDir>();
        QString out;
        if (!s_dir->isValid() || !cluster(u"start"_s, &out)) {
            s_error = u"the private server does not start: "_s + out;
            return;
        }
        for (const QString &line : out.split(u'\n')) {
            if (line.startsWith(u"LUDMOX_TEST_PGSERVER="_s))
                s_server = line.section(u'=', 1);
            if (line.startsWith(u"LUDMOX_TEST_PGUSER="_s))
                s_user = line.section(u'=', 1);
        }
    }

    static void TearDownTestSuite()
    {
        if (s_dir)
            cluster(u"stop"_s, nullptr);
        s_dir.reset();
    }

    void SetUp() override
    {
        if (!s_dir)
            GTEST_SKIP() << "no PostgreSQL server is installed to restart";
        ASSERT_EQ(s_error, QString());
        m_tx.DBMS = u"PostgreSQL"_s;
        m_tx.ServerName = s_server;
        m_tx.LogID = s_user;
        m_tx.Database = u"ludmox_test"_s;
        ASSERT_EQ(m_tx.connect(), 0) << qPrintable(m_tx.SQLErrText());
        ASSERT_EQ(m_tx.executeImmediate(u"DROP TABLE IF EXISTS t; CREATE TABLE t (k INTEGER PRIMARY KEY)"_s), 0)
            << qPrintable(m_tx.SQLErrText());
        ASSERT_EQ(m_tx.commit(), 0);
    }

    static bool cluster(const QString &action, QString *out)
    {
        QProcess script;
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral(LUDMOX_PG_CLUSTER), {action, s_dir->path()});
        const bool ran = script.waitForFinished(60000) && script.exitStatus() == QProcess::NormalExit
                         && script.exitCode() == 0;
        if (out)
            *out = QString::fromLocal8Bit(script.readAll());
        return ran;
    }

    // Stops the server, which ends every session, and (with `back`) starts it again.
    void restart(bool back)
    {
        QString out;
        ASSERT_TRUE(cluster(u"stop"_s, &out)) << qPrintable(out);
        if (back) {
            ASSERT_TRUE(cluster(u"start"_s, &out)) << qPrintable(out);
        }
    }

    long long rows()
    {
        QVariantList row;
        EXPECT_EQ(m_tx.selectInto(u"SELECT count(*) FROM t"_s, {}, row), 0) << qPrintable(m_tx.SQLErrText());
        return row.value(0).toLongLong();
    }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline QString s_error;
    static inline QString s_server;
    static inline QString s_user;
    Transaction m_tx;
};

struct IdleStep
{
    const char *name;
    bool autoCommit;
    std::function<int(Transaction &)> run; // the first step after the restart
    long long rowsAfter;                   // once it is committed
};

void PrintTo(const IdleStep &step, std::ostream *out)
{
    *out << step.name;
}

class AnIdleStepAfterARestart : public ServerRestart, public ::testing::WithParamInterface<IdleStep>
{
};

TEST_P(AnIdleStepAfterARestart, ConnectsAgainOnceAndGoesOn)
{
    const IdleStep &c = GetParam();
    ASSERT_EQ(m_tx.setAutoCommit(c.autoCommit), 0);
    ASSERT_NO_FATAL_FAILURE(restart(true));
    EXPECT_EQ(c.run(m_tx), 0) << qPrintable(m_tx.SQLErrText());
    if (m_tx.inTransaction()) {
        EXPECT_EQ(m_tx.commit(), 0) << qPrintable(m_tx.SQLErrText());
    }
    EXPECT_EQ(rows(), c.rowsAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, AnIdleStepAfterARestart,
    ::testing::Values(IdleStep{"Read", false,
                               [](Transaction &tx) {
                                   QVariantList row;
                                   return tx.selectInto(u"SELECT count(*) FROM t"_s, {}, row);
                               },
                               0},
                      IdleStep{"RowsRead", false,
                               [](Transaction &tx) { return tx.query(u"SELECT k FROM t"_s) ? 0 : -1; }, 0},
                      IdleStep{"WriteOpeningItsTransaction", false,
                               [](Transaction &tx) { return tx.execute(u"INSERT INTO t (k) VALUES (1)"_s); }, 1},
                      IdleStep{"WriteOnItsOwn", true,
                               [](Transaction &tx) { return tx.execute(u"INSERT INTO t (k) VALUES (1)"_s); }, 1},
                      IdleStep{"Begin", false, [](Transaction &tx) { return tx.begin(); }, 0},
                      // A save's unit: its write lock taken once connected again was never refused,
                      // so the unit commits what it wrote.
                      IdleStep{"UnitOfWork", false,
                               [](Transaction &tx) {
                                   UnitOfWork unit(tx);
                                   if (!unit.begin() || tx.execute(u"INSERT INTO t (k) VALUES (1)"_s) != 0)
                                       return -1;
                                   return unit.commit() ? 0 : -1;
                               },
                               1}),
    [](const ::testing::TestParamInfo<IdleStep> &p) { return std::string(p.param.name); });

// The write transaction's work went with the server: the step is told so, as ever, and nothing of
// it is kept; the step after the rollback connects again.
TEST_F(ServerRestart, AStepInsideAWriteTransactionIsToldTheLoss)
{
    ASSERT_EQ(m_tx.execute(u"INSERT INTO t (k) VALUES (1)"_s), 0) << qPrintable(m_tx.SQLErrText());
    ASSERT_NO_FATAL_FAILURE(restart(true));
    EXPECT_EQ(m_tx.execute(u"INSERT INTO t (k) VALUES (2)"_s), -1);
    EXPECT_EQ(m_tx.databaseCode(), Transaction::ConnectionLostCode);
    EXPECT_TRUE(m_tx.SQLErrText().contains(u"was lost, so nothing of this step was saved. "_s))
        << qPrintable(m_tx.SQLErrText());
    EXPECT_EQ(m_tx.commit(), -1) << "the work before the loss is gone, never committed in part";
    EXPECT_EQ(m_tx.rollback(), 0);
    EXPECT_EQ(rows(), 0);
}

// Once only: a server still down is told as the loss it is, and the step after it, the server
// back, goes on.
TEST_F(ServerRestart, AnIdleStepWhileTheServerIsDownIsToldTheLoss)
{
    ASSERT_NO_FATAL_FAILURE(restart(false));
    QVariantList row;
    EXPECT_EQ(m_tx.selectInto(u"SELECT count(*) FROM t"_s, {}, row), -1);
    EXPECT_EQ(m_tx.databaseCode(), Transaction::ConnectionLostCode);
    EXPECT_TRUE(m_tx.SQLErrText().contains(u"was lost, so nothing of this step was saved. "_s))
        << qPrintable(m_tx.SQLErrText());
    QString out;
    ASSERT_TRUE(cluster(u"start"_s, &out)) << qPrintable(out);
    EXPECT_EQ(rows(), 0);
}

} // namespace
} // namespace rt
