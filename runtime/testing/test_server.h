#pragma once
// Test support: where a test's database lives. Without LUDMOX_TEST_PGSERVER a test's database
// is an SQLite file at the path the test chose. With it (host or socket folder, optionally
// ":port"; user LUDMOX_TEST_PGUSER, database LUDMOX_TEST_PGDATABASE, default "ludmox_test") the
// same tests run on that PostgreSQL server instead: each path stands for a schema of its own
// there, made empty on creation and dropped when the test program ends.
//
//     ASSERT_TRUE(rt::testing::createTestDatabase(path, &error)) << qPrintable(error);
//     rt::testing::pointAt(sqlca, path);
//     ASSERT_EQ(sqlca.connect(), 0);
//
// Header-only so that the runtime layers' own tests can use it.
#include "db/transaction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

namespace rt::testing {

inline QString testServer()
{
    return qEnvironmentVariable("LUDMOX_TEST_PGSERVER");
}

// Whether this run's database tests use the PostgreSQL server.
inline bool onServer()
{
    return !testServer().isEmpty();
}

inline QString testServerUser()
{
    const QString user = qEnvironmentVariable("LUDMOX_TEST_PGUSER");
    return user.isEmpty() ? qEnvironmentVariable("USER") : user;
}

inline QString testServerDatabase()
{
    const QString name = qEnvironmentVariable("LUDMOX_TEST_PGDATABASE");
    return name.isEmpty() ? QStringLiteral("ludmox_test") : name;
}

// The schema that stands for a database file's path on the server.
inline QString serverSchemaFor(const QString &path)
{
    const QByteArray hash = QCryptographicHash::hash(QDir::cleanPath(QDir(path).absolutePath()).toUtf8(),
                                                     QCryptographicHash::Sha1);
    return QStringLiteral("t_") + QString::fromLatin1(hash.toHex().left(24));
}

// Sets t's connection properties so that connect() opens the database made for path.
inline void pointAt(Transaction &t, const QString &path)
{
    if (!onServer()) {
        t.DBMS.clear();
        t.Database = path;
        return;
    }
    t.DBMS = QStringLiteral("PostgreSQL");
    t.ServerName = testServer();
    t.LogID = testServerUser();
    t.LogPass.clear();
    t.Database = testServerDatabase();
    t.DBParm = QStringLiteral("options='-c search_path=%1,public'").arg(serverSchemaFor(path));
}

// app.ini's [database] lines (without the section line) that open the database made for path:
// its file name on SQLite, which the program resolves against its folder, or the server's.
inline QString databaseIniLines(const QString &path)
{
    if (!onServer())
        return QStringLiteral("servername=local\ndefaultservername=local\ndbms=SQLite\ndatabase=%1\n"
                              "logid= \nlogpassword= \ndbparm= \n")
            .arg(QDir(path).dirName());
    Transaction t;
    pointAt(t, path);
    return QStringLiteral("servername=%1\ndefaultservername=%1\ndbms=%2\ndatabase=%3\nlogid=%4\n"
                          "logpassword= \ndbparm=%5\n")
        .arg(t.ServerName, t.DBMS, t.Database, t.LogID, t.DBParm);
}

namespace detail {

// A plain connection to the test database for making and dropping schemas.
class ServerAdmin
{
public:
    ServerAdmin() : m_name(QStringLiteral("ludmox_test_admin"))
    {
        m_db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                              : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        if (m_db.isOpen())
            return;
        const QString server = testServer();
        const qsizetype colon = server.lastIndexOf(u':');
        if (colon > 0) {
            m_db.setHostName(server.left(colon));
            m_db.setPort(server.mid(colon + 1).toInt());
        } else {
            m_db.setHostName(server);
        }
        m_db.setUserName(testServerUser());
        m_db.setDatabaseName(testServerDatabase());
        // The server's notices (IF EXISTS skipped) would only clutter the tests' output.
        if (m_db.open())
            QSqlQuery(QStringLiteral("SET client_min_messages = warning"), m_db);
    }

    QString error() const { return m_db.lastError().text(); }

    bool run(const QString &sql, QString *error)
    {
        if (!m_db.isOpen()) {
            *error = QStringLiteral("cannot reach the test server %1: %2").arg(testServer(), this->error());
            return false;
        }
        QSqlQuery query(m_db);
        if (query.exec(sql))
            return true;
        *error = query.lastError().text();
        return false;
    }

private:
    QString m_name;
    QSqlDatabase m_db;
};

// Makes schema on the test server, empty (what an earlier run left in it is dropped).
inline bool makeEmptySchema(const QString &schema, QString *error)
{
    ServerAdmin admin;
    // Made once per cluster by its start script; a racing creation here changes nothing.
    QString ignored;
    admin.run(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext SCHEMA public"), &ignored);
    return admin.run(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema), error)
           && admin.run(QStringLiteral("CREATE SCHEMA %1").arg(schema), error);
}

inline void dropSchema(const QString &schema)
{
    ServerAdmin admin;
    QString ignored;
    admin.run(QStringLiteral("SET lock_timeout = '2s'"), &ignored);
    admin.run(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema), &ignored);
}

// Drops the schemas this test program made once its tests have run.
class DropSchemas : public ::testing::Environment
{
public:
    static DropSchemas &instance()
    {
        static DropSchemas *env = [] {
            auto *created = new DropSchemas;
            ::testing::AddGlobalTestEnvironment(created); // gtest owns it
            return created;
        }();
        return *env;
    }

    void add(const QString &schema)
    {
        if (!m_schemas.contains(schema))
            m_schemas << schema;
    }

    void TearDown() override
    {
        for (const QString &schema : std::as_const(m_schemas))
            dropSchema(schema);
        m_schemas.clear();
    }

private:
    QStringList m_schemas;
};

} // namespace detail

// Ends the server session `backend` (its pg_backend_pid()) through `admin`, another connection
// to the server, as a restart of the server would end it, and waits until it is gone. False
// with admin's SQLErrText when it cannot.
inline bool endServerSession(Transaction &admin, qint64 backend)
{
    QVariantList row;
    if (admin.selectInto(QStringLiteral("SELECT pg_terminate_backend(?)"), {backend}, row) != 0)
        return false;
    // The session ends a moment after it is told to.
    for (int wait = 0; wait < 1000; ++wait) {
        if (admin.selectInto(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ?"), {backend}, row)
            != 0)
            return false;
        if (row.value(0).toInt() == 0)
            return true;
        QThread::msleep(10);
    }
    return false;
}

// What a statement that waited in vain for another program's lock reads as (its SQLErrText) on
// this run's database: SQLite's words, or the server's own as its lock timeout ends the wait.
inline QString busyWords()
{
    return onServer() ? QStringLiteral("canceling statement due to lock timeout") : Transaction::busyText();
}

// Makes an empty database for path: the SQLite file (which must not exist yet), or on the
// server an empty schema of its own.
inline bool createTestDatabase(const QString &path, QString *error)
{
    if (!onServer())
        return Transaction::createDatabase(path, error);
    const QString schema = serverSchemaFor(path);
    if (!detail::makeEmptySchema(schema, error))
        return false;
    detail::DropSchemas::instance().add(schema);
    return true;
}

} // namespace rt::testing
