#pragma once
// Benchmark support: the databases a benchmark runs on, so that the two are reported side by
// side. SQLite always; the PostgreSQL server too when LUDMOX_TEST_PGSERVER names one (as for
// the tests, see test_server.h). A benchmark is registered once per database, its name ending
// in the database's ("BM_Post/sqlite", "BM_Post/postgresql"):
//
//     for (const rt::testing::BenchDbms dbms : rt::testing::benchDatabases())
//         benchmark::RegisterBenchmark(rt::testing::benchName("BM_Post", dbms), BM_Post, dbms);
//
//     rt::testing::BenchDatabase db(dbms);     // empty
//     db.pointAt(tx);
//
// Header-only, since the runtime layers' benchmarks link no test support.
#include "db/server_login.h"
#include "testing/test_server.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <string>
#include <vector>

namespace rt::testing {

enum class BenchDbms { SQLite, PostgreSQL };

inline std::vector<BenchDbms> benchDatabases()
{
    if (onServer())
        return {BenchDbms::SQLite, BenchDbms::PostgreSQL};
    return {BenchDbms::SQLite};
}

inline std::string benchName(const std::string &benchmark, BenchDbms dbms)
{
    return benchmark + (dbms == BenchDbms::PostgreSQL ? "/postgresql" : "/sqlite");
}

namespace detail {

// The server schemas of the benchmark databases still standing.
inline QStringList &benchSchemas()
{
    static QStringList schemas;
    return schemas;
}

inline void dropBenchSchema(const QString &schema)
{
    if (benchSchemas().removeOne(schema))
        dropSchema(schema);
}

// Those kept to the end of the program go with the application object, while a connection
// can still be made (the benchmarks' databases outlive it).
inline void dropBenchSchemasLeft()
{
    const QStringList left = benchSchemas();
    for (const QString &schema : left)
        dropBenchSchema(schema);
}

} // namespace detail

// An empty database of its own for a benchmark: a file in a temporary folder, or a schema on
// the server dropped with this object or at the end of the program, whichever comes first (a
// benchmark program runs no test environment to drop it). A database that cannot be made ends
// the program, as benchmarks' setup does.
class BenchDatabase
{
public:
    explicit BenchDatabase(BenchDbms dbms) : m_dbms(dbms)
    {
        if (!m_dir.isValid())
            qFatal("cannot create a temporary folder: %s", qPrintable(m_dir.errorString()));
        m_path = m_dir.filePath(QStringLiteral("bench.db"));
        QString error;
        const bool made = isServer() ? detail::makeEmptySchema(serverSchemaFor(m_path), &error)
                                     : Transaction::createDatabase(m_path, &error);
        if (!made)
            qFatal("cannot create the benchmark database: %s", qPrintable(error));
        if (isServer()) {
            static const bool dropAtExit = (qAddPostRoutine(detail::dropBenchSchemasLeft), true);
            Q_UNUSED(dropAtExit);
            detail::benchSchemas() << serverSchemaFor(m_path);
        }
    }
    ~BenchDatabase()
    {
        if (isServer() && QCoreApplication::instance())
            detail::dropBenchSchema(serverSchemaFor(m_path));
    }
    BenchDatabase(const BenchDatabase &) = delete;
    BenchDatabase &operator=(const BenchDatabase &) = delete;

    bool isServer() const { return m_dbms == BenchDbms::PostgreSQL; }
    // The SQLite file; on the server the path its schema stands for.
    QString path() const { return m_path; }

    // Sets t's connection properties so that connect() opens this database.
    void pointAt(Transaction &t) const
    {
        if (isServer()) {
            testing::pointAt(t, m_path);
            return;
        }
        t.DBMS.clear();
        t.Database = m_path;
    }

    // A plain QtSql connection named `name` to this database, set up as the transaction sets up
    // its own (WAL and the busy timeout on SQLite; exact numerics, the schema and no notices on
    // the server), for weighing the runtime against the driver alone. The caller removes it by
    // name.
    QSqlDatabase openPlain(const QString &name) const
    {
        QSqlDatabase db;
        if (isServer()) {
            const ServerTarget server = serverTarget();
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(server.address.host);
            db.setPort(server.address.port);
            db.setDatabaseName(server.database);
            db.setUserName(server.user);
            db.setConnectOptions(server.options);
            db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_path);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        }
        if (!db.open())
            qFatal("cannot open the benchmark database: %s", qPrintable(db.lastError().text()));
        QSqlQuery(isServer() ? QStringLiteral("SET client_min_messages = warning")
                             : QStringLiteral("PRAGMA journal_mode=WAL"),
                  db);
        return db;
    }

    // The server's connection string for the client library itself (PQconnectdb), naming what
    // openPlain() names: for weighing the runtime against a bare client of the server.
    QByteArray serverConnectionString() const
    {
        auto [address, options, database, user] = serverTarget();
        const auto quoted = [](QString value) {
            value.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
            return QLatin1Char('\'') + value + QLatin1Char('\'');
        };
        QString info = QStringLiteral("dbname=") + quoted(database) + QStringLiteral(" user=") + quoted(user);
        if (!address.host.isEmpty())
            info += QStringLiteral(" host=") + quoted(address.host);
        if (address.port > 0)
            info += QStringLiteral(" port=") + QString::number(address.port);
        // The driver's options are pairs joined by ';', which it hands on joined by spaces.
        return (info + QLatin1Char(' ') + options.replace(QLatin1Char(';'), QLatin1Char(' '))).toUtf8();
    }

    // The statement that opens a write transaction on a plain connection.
    QString beginWrite() const { return isServer() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"); }

private:
    // Where the benchmark server is and who signs in, as a transaction pointed at it would read.
    struct ServerTarget
    {
        sql::ServerAddress address;
        QString options;
        QString database;
        QString user;
    };

    ServerTarget serverTarget() const
    {
        Transaction t;
        pointAt(t);
        ServerTarget server{{}, {}, t.Database, t.LogID};
        QString error;
        if (!sql::parseServerName(t.ServerName, &server.address, &error)
            || !sql::serverConnectOptions(t.DBParm, &server.options, &error))
            qFatal("cannot reach the benchmark server: %s", qPrintable(error));
        return server;
    }

    BenchDbms m_dbms;
    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace rt::testing
