#pragma once
// The transaction object (the type of the global sqlca): one SQLite connection with embedded
// and dynamic SQL. Every statement sets SQLCode (0 ok, 100 no row found or changed, -1 error),
// SQLDBCode, SQLErrText and SQLNRows; operations return the SQLCode they set.
//
// With AutoCommit off, the first writing statement opens a write transaction (BEGIN IMMEDIATE)
// that lasts until commit() or rollback(); reads outside it run in SQLite's autocommit mode and
// hold no snapshot, so they see what other connections have committed.
#include "db/sql_binds.h"
#include "db/statement_cache.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

class QSqlError;

namespace rt {

namespace testing {
class FaultInjection;
}

class Transaction
{
public:
    // SQLDBCode reported for a UNIQUE or PRIMARY KEY violation, whatever the database says.
    static constexpr long DuplicateKeyCode = 2627;
    // Whether SQLDBCode says the database could not grow: its disk (or its size limit) is full.
    static bool isDiskFull(long sqldbcode);

    Transaction();
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Connection properties, read by connect(). Database is the path of the SQLite file. Any
    // DBMS is accepted and the login values are kept but unused: the file is the database
    // here, and settings written for a server-based site still load.
    QString DBMS;
    QString Database;
    QString LogID;
    QString LogPass;
    QString ServerName;
    QString DBParm;
    int busyTimeoutMs = 5000; // how long a statement waits for another program's write lock

    bool AutoCommit() const { return m_autoCommit; }
    // Switching AutoCommit on commits an open transaction first; when that commit fails the
    // setting is left off and -1 is returned.
    int setAutoCommit(bool on);

    long SQLCode() const { return m_sqlCode; }
    long SQLDBCode() const { return m_sqlDbCode; }
    QString SQLErrText() const { return m_sqlErrText; }
    long SQLNRows() const { return m_sqlNRows; }

    // Opens Database, which must exist: a missing file is reported, never created.
    int connect();
    // Rolls back an open transaction (unfinished work is never committed implicitly).
    int disconnect();
    bool isConnected() const { return m_connected; }

    // Opens the write transaction now, also with AutoCommit on; it lasts until commit() or
    // rollback(). Does nothing when one is open.
    int begin();
    // Both succeed quietly when no transaction is open. A failed COMMIT leaves the transaction
    // open so that the caller can roll it back.
    int commit();
    int rollback();
    bool inTransaction() const { return m_inWriteTxn; }
    // When a failed statement made SQLite roll back the whole transaction (a full disk, an
    // INSERT OR ROLLBACK conflict), the work done so far is gone: until rollback() is called,
    // commit() and further writes fail rather than commit only the statements that follow.
    bool isAborted() const { return m_aborted; }

    // SELECT ... INTO: one row's column values into out. 100 when no row is found, -1 when
    // more than one is; out is left unchanged unless a row is delivered.
    int selectInto(const QString &sql, const SqlBinds &binds, QVariantList &out);
    // INSERT, UPDATE, DELETE (or any statement without a result). An UPDATE or DELETE that
    // changes no row gives 100.
    int execute(const QString &sql, const SqlBinds &binds = {});
    // A multi-row read: the query is executed and positioned before the first row; the caller
    // reads it with next(). SQLNRows stays 0 (the row count is known only once read). The
    // open query holds a read snapshot until it is finished or destroyed.
    std::optional<QSqlQuery> query(const QString &sql, const SqlBinds &binds = {});
    // Dynamic SQL: script text of one or more statements, run in order up to the first
    // failure. COMMIT, ROLLBACK and BEGIN in the text act as commit(), rollback(), begin().
    int executeImmediate(const QString &sqlText);

    // Creates an empty database file (WAL journal). Fails when the file already exists.
    static bool createDatabase(const QString &path, QString *error);

private:
    friend class testing::FaultInjection;

    void resetResult();
    int fail(const QString &text, long dbCode = -1);
    int failWith(const QSqlError &error);
    int statementFailed(QSqlQuery &query);
    int statementFailed(const QSqlError &error);
    // Resolves the host variables and checks the statement may run now.
    bool readyToRun(const sql::ParsedSql &parsed, const QString &keyword, const SqlBinds &binds,
                    QVariantList *values);
    bool exec(QSqlQuery &query, const QVariantList &values);
    bool requireConnection();
    bool parseStatement(const QString &sql, sql::ParsedSql *parsed);
    StatementCache::Entry *prepared(const QString &sql);
    bool run(QSqlQuery &query, const sql::ParsedSql &parsed, const QString &keyword,
             const SqlBinds &binds);
    bool writeAllowed(const QString &keyword);
    int finishWrite(QSqlQuery &query, const QString &keyword);
    std::optional<int> runTransactionControl(const QString &statement, const QString &keyword);
    int runDynamic(const QString &statement);
    int runControl(QSqlQuery &query);
    void closeConnection();

    QString m_connectionName;
    QSqlDatabase m_db;
    StatementCache m_cache;
    std::optional<QSqlQuery> m_begin;
    std::optional<QSqlQuery> m_commit;
    std::optional<QSqlQuery> m_rollback;
    bool m_connected = false;
    bool m_inWriteTxn = false;
    bool m_aborted = false; // SQLite rolled the transaction back itself after an error
    bool m_autoCommit = false;

    long m_sqlCode = 0;
    long m_sqlDbCode = 0;
    QString m_sqlErrText;
    long m_sqlNRows = 0;
    // Set only by the testing support's fault injection: asked before each statement runs
    // (after the write transaction it needs is open); false fails the statement.
    std::function<bool(const QString &sql)> m_statementGate;
};

} // namespace rt
