#pragma once
// Test support: another program holds a lock on one table, past the watched transaction's
// wait. On the server it is a client of its own (outside this program's write lock, as psql can
// be) holding the table in `mode`: in EXCLUSIVE mode reads go on and every write to the table
// waits; in ACCESS EXCLUSIVE mode reads wait too. SQLite locks the whole file, so there it holds
// the database's write lock (which keeps no reader waiting). The watched transaction waits
// `timeoutMs` meanwhile; its own wait comes back when the object goes, and the lock with it.
//
//     rt::testing::HeldTableLock held(db.path(), sqlca, u"inventory"_s);
//     ASSERT_EQ(held.error(), QString());
#include "db/transaction.h"
#include "testing/test_server.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>

namespace rt::testing {

class HeldTableLock
{
public:
    HeldTableLock(const QString &databasePath, rt::Transaction &watched, const QString &table,
                  const QString &mode = QStringLiteral("EXCLUSIVE"), int timeoutMs = 200)
        : m_watched(watched), m_restoreTimeoutMs(watched.busyTimeoutMs)
    {
        using namespace Qt::StringLiterals;
        if (m_watched.setBusyTimeout(timeoutMs) != 0) {
            m_error = u"the wait cannot be set: "_s + m_watched.SQLErrText();
            return;
        }
        if (!rt::testing::onServer()) {
            m_other = std::make_unique<rt::Transaction>();
            rt::testing::pointAt(*m_other, databasePath);
            if (m_other->connect() != 0 || m_other->begin() != 0)
                m_error = m_other->SQLErrText();
            return;
        }
        m_client = QSqlDatabase::addDatabase(u"QPSQL"_s, connectionName());
        const QString server = rt::testing::testServer();
        const qsizetype colon = server.lastIndexOf(u':');
        m_client.setHostName(colon > 0 ? server.left(colon) : server);
        if (colon > 0)
            m_client.setPort(server.mid(colon + 1).toInt());
        m_client.setUserName(rt::testing::testServerUser());
        m_client.setDatabaseName(rt::testing::testServerDatabase());
        m_client.setConnectOptions(u"options='-c search_path=%1'"_s.arg(rt::testing::serverSchemaFor(databasePath)));
        if (!m_client.open()) {
            m_error = m_client.lastError().text();
            return;
        }
        QSqlQuery hold(m_client);
        if (!hold.exec(u"BEGIN"_s) || !hold.exec(u"LOCK TABLE %1 IN %2 MODE"_s.arg(table, mode)))
            m_error = hold.lastError().text();
    }

    ~HeldTableLock()
    {
        if (m_other) {
            m_other->rollback();
            m_other->disconnect();
        }
        if (m_client.isValid()) {
            if (m_client.isOpen())
                QSqlQuery(QStringLiteral("ROLLBACK"), m_client);
            m_client.close();
            m_client = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName());
        }
        m_watched.setBusyTimeout(m_restoreTimeoutMs);
    }
    HeldTableLock(const HeldTableLock &) = delete;
    HeldTableLock &operator=(const HeldTableLock &) = delete;

    // Empty when the lock is held; otherwise why it is not.
    QString error() const { return m_error; }

private:
    static QString connectionName() { return QStringLiteral("held_table_lock"); }
    rt::Transaction &m_watched;
    int m_restoreTimeoutMs;
    std::unique_ptr<rt::Transaction> m_other;
    QSqlDatabase m_client;
    QString m_error;
};

} // namespace rt::testing
