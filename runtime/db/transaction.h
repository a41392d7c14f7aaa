#pragma once
// The transaction object (the type of the global sqlca): one database connection with embedded
// and dynamic SQL, to the embedded SQLite file or to a PostgreSQL server (DBMS). Every
// statement sets SQLCode (0 ok, 100 no row found or changed, -1 error), databaseCode, SQLErrText
// and SQLNRows; operations return the SQLCode they set.
//
// With AutoCommit off, the first writing statement opens a write transaction that lasts until
// commit() or rollback(): one writer at a time (SQLite: BEGIN IMMEDIATE; the server: BEGIN and
// an advisory lock), waiting at most busyTimeoutMs for another program's. Reads outside it run
// in autocommit mode and hold no snapshot, so they see what other connections have committed.
// On SQLite a failed statement changes nothing and leaves the transaction usable. On the server
// a failed statement ends its write transaction: all of the work is rolled back and the
// transaction stays aborted (isAborted) until rollback(), as an all-or-nothing unit wants; a
// caller that carries on after a failed statement asks for SQLite's way with a
// CarryOnAfterFailure (the server then runs each statement under a savepoint).
// On the server each statement is prepared once for the connection's life, so that running
// it again is one round trip; a batch of writes (executeBatch) goes in one round trip.
#include "db/own_changes.h"
#include "db/sql_binds.h"
#include "db/statement_cache.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

class QSqlError;

namespace rt {

class UnitOfWork;

namespace testing {
class BusyWriteLock;
class ConnectionLoss;
class FaultInjection;
class ServerTrace;
} // namespace testing

class Transaction
{
public:
    // databaseCode reported for a UNIQUE or PRIMARY KEY violation, whatever the database says.
    static constexpr long DuplicateKeyCode = 2627;
    // databaseCode reported when another program's lock was not released in time (SQLite's
    // SQLITE_BUSY; the server's lock timeout, serialization failure or deadlock).
    static constexpr long BusyCode = 5;
    // SQLErrText of a statement refused with BusyCode on SQLite, in SQLite's words; the server
    // tells it in its own (a lock timeout, a deadlock), without the statement that waited.
    static QString busyText();
    // databaseCode reported when the connection to the server, or to the file, was lost (the server
    // stopped or ended the session, the file became unreachable). The database has dropped the
    // open transaction, so its work is gone; the next operation connects again by itself.
    static constexpr long ConnectionLostCode = 8006;
    // Whether databaseCode says the database could not grow: its disk (or its size limit) is full.
    static bool isDiskFull(long code);
    // databaseCode of a write refused because a figure would be larger than the largest amount
    // both databases keep exactly (core/stored_figures.h), which neither would refuse itself:
    // the server's code for a number out of range.
    static constexpr long FigureTooLargeCode = 22003;

    // While one is alive, a failed statement changes nothing and leaves the write transaction
    // usable on the server too, at the cost of a savepoint (a round trip) before each statement.
    class CarryOnAfterFailure
    {
    public:
        explicit CarryOnAfterFailure(Transaction &transaction) : m_transaction(transaction)
        {
            ++m_transaction.m_carryOn;
        }
        ~CarryOnAfterFailure() { --m_transaction.m_carryOn; }
        CarryOnAfterFailure(const CarryOnAfterFailure &) = delete;
        CarryOnAfterFailure &operator=(const CarryOnAfterFailure &) = delete;

    private:
        Transaction &m_transaction;
    };

    Transaction();
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Connection properties, read by connect(). DBMS "PostgreSQL" (any case) connects to the
    // server ServerName ("host[:port]", a socket folder starting with '/', blank for the local
    // one), database Database, as LogID with LogPass; DBParm adds libpq options
    // ("sslmode=require connect_timeout=5"). Any other DBMS, blank included, opens the SQLite
    // file Database and leaves the login values unused, so settings written for another kind
    // of site still load.
    QString DBMS;
    QString Database;
    QString LogID;
    QString LogPass;
    QString ServerName;
    QString DBParm;
    int busyTimeoutMs = 5000; // how long a statement waits for another program's write lock
    // A connection that only reads: the file is opened read-only and as it is (its journal mode
    // is not switched), the server's transactions are read-only; every write fails.
    bool readOnly = false;
    // Sets busyTimeoutMs, and on a connected transaction applies it at once; not while a write
    // transaction is open. -1 when refused (busyTimeoutMs is then left as it was).
    int setBusyTimeout(int ms);

    // Takes the connection properties above from another transaction, so that connect()
    // opens a second connection to the same database (file or server).
    void useSettingsOf(const Transaction &other);

    bool AutoCommit() const { return m_autoCommit; }
    // Switching AutoCommit on commits an open transaction first; when that commit fails the
    // setting is left off and -1 is returned.
    int setAutoCommit(bool on);

    long SQLCode() const { return m_sqlCode; }
    long databaseCode() const { return m_databaseCode; }
    QString SQLErrText() const { return m_sqlErrText; }
    long SQLNRows() const { return m_sqlNRows; }

    // Opens Database, which must exist: a missing file is reported, never created. A failed
    // connection's SQLErrText names the database (and server) and the reason, never LogPass.
    int connect();
    // Rolls back an open transaction (unfinished work is never committed implicitly).
    int disconnect();
    // Stays true after the connection was lost: the next operation connects again.
    bool isConnected() const { return m_connected; }
    // A number no other connection made in this process has had: the same while this one
    // lasts, another once the connection is made again (after a loss too); 0 when not connected.
    quint64 connectionSerial() const { return m_connected && !m_lost ? m_connectionSerial : 0; }
    // Whether the connection is to a PostgreSQL server (false when not connected).
    bool isServer() const { return m_connected && m_server; }
    // The tables of the connected database (of the current schema on the server), by name;
    // nullopt when they cannot be read (SQLErrText says why).
    std::optional<QStringList> tableNames();

    // Opens the write transaction now, also with AutoCommit on; it lasts until commit() or
    // rollback(). Does nothing when one is open.
    // A save, posting or numbering step ends its work through a UnitOfWork (db/unit_of_work.h).
    // These three called by hand while a unit is open on the transaction, begin() with a write
    // transaction open, and commit() or rollback() with none, are programming faults: reported
    // (see core/programming_fault.h), and then done as before, quietly when there is nothing to do.
    int begin();
    // A failed COMMIT leaves the transaction open so that the caller can roll it back.
    int commit();
    int rollback();
    bool inTransaction() const { return m_inWriteTxn; }
    // A number no other write transaction made in this process has had, the same while this
    // one stays open; 0 when none is open. What was read inside one write transaction still
    // holds while the same number is returned: no other connection can write meanwhile.
    quint64 writeSerial() const { return m_inWriteTxn ? m_writeSerial : 0; }
    // How many times since the transaction object was made a lock could not be had: the write
    // lock not taken (a wait for another program that ran out, or any other failed begin), or a
    // statement that gave up waiting for another program's lock (BusyCode). A unit of work that
    // saw this grow did part of its work without the lock it needed and must not commit.
    long lockRefusals() const { return m_lockRefusals; }
    // The words of the last statement refused with BusyCode (busyText() before any).
    QString lastBusyText() const { return m_lastBusyText.isEmpty() ? busyText() : m_lastBusyText; }
    // When a failed statement made SQLite roll back the whole transaction (a full disk, an
    // INSERT OR ROLLBACK conflict), the work done so far is gone: until rollback() is called,
    // commit() and further writes fail rather than commit only the statements that follow.
    bool isAborted() const { return m_aborted; }

    // A mark that changes whenever what this connection reads may have changed: a write through
    // it, its rollback, a new connection, or another connection's commit (on the server, any
    // transaction's). Rows read when it was M are still what the database holds while it is M.
    // Given the statement that reads them, this connection's own writes to tables it does not
    // name leave the mark as it was (a statement naming a view, or anything in quotes, is
    // taken to read every table). nullopt when it cannot be had; the statement's result
    // (SQLCode and the rest) stays as it was.
    std::optional<QString> changeMark(const QString &reading = {});
    // How many changes this connection has made: taken with a change mark, the point to ask
    // rowsWrittenSince() about.
    quint64 ownChangeCount() const { return m_ownChanges.count(); }
    // The rows, of the tables `reading` reads, that this connection's own writes changed since
    // its count was `since` and its change mark for `reading` was `before`, `now` being the mark
    // now: read again, they make rows read then what the database holds now. nullopt when that
    // cannot be told: another connection committed meanwhile, a write did not name its rows
    // plainly (see sql::writtenRows), work was rolled back, or the statement reads a view.
    std::optional<std::vector<sql::WrittenRows>> rowsWrittenSince(quint64 since, const QString &before,
                                                                  const QString &now, const QString &reading);

    // A step of the caller's own work refused before (or instead of) a statement: the result
    // reads as a failed statement's (SQLCode -1, `dbCode`, `text`), so that whatever tells of
    // the work's failure says why. The caller rolls its work back. Returns -1.
    int refuse(const QString &text, long dbCode);
    // SELECT ... INTO: one row's column values into out. 100 when no row is found, -1 when
    // more than one is; out is left unchanged unless a row is delivered.
    int selectInto(const QString &sql, const SqlBinds &binds, QVariantList &out);
    // INSERT, UPDATE, DELETE (or any statement without a result). An UPDATE or DELETE that
    // changes no row gives 100.
    int execute(const QString &sql, const SqlBinds &binds = {});
    // One statement of executeBatch, with its host values.
    struct Write
    {
        QString sql;
        SqlBinds binds;
    };
    // What executeBatch ran, in the order given: each statement's code (0, or 100 for an UPDATE
    // or DELETE that changed no row) and the rows it changed; and the one that failed, if any.
    struct BatchOutcome
    {
        std::vector<int> codes;
        std::vector<long> rows;
        std::optional<qsizetype> failed; // SQLCode -1 and the rest describe its failure
    };
    // INSERTs, UPDATEs and DELETEs (or any statements), run as execute() runs each, in order up
    // to the first that fails or changes no row. On the server, when no CarryOnAfterFailure is
    // alive and the statements join a write transaction, they are sent together in one round
    // trip (each prepared once for the connection, as ever): a failure rolls the whole
    // transaction back, and the statements after one that changed no row have run too, so a
    // caller that takes that for a failure must not commit. Returns, and leaves in SQLCode, -1
    // when one failed, 100 when one changed no row, otherwise 0; SQLNRows is the rows changed.
    int executeBatch(const std::vector<Write> &writes, BatchOutcome *outcome);
    // Whether executeBatch would send INSERTs, UPDATEs and DELETEs together now; where it would
    // not, running each with execute() is the same, without gathering them first.
    bool sendsWritesTogether() const;
    // A multi-row read: the query is executed and positioned before the first row; the caller
    // reads it with next(). SQLNRows stays 0 (the row count is known only once read). The
    // open query holds a read snapshot until it is finished or destroyed.
    std::optional<QSqlQuery> query(const QString &sql, const SqlBinds &binds = {});
    // Dynamic SQL: script text of one or more statements, run in order up to the first
    // failure. COMMIT, ROLLBACK and BEGIN in the text act as commit(), rollback(), begin().
    int executeImmediate(const QString &sqlText);

    // Creates an empty database file (WAL journal). Fails when the file already exists. A
    // server database is created by its administrator; its tables by the SchemaInstaller.
    static bool createDatabase(const QString &path, QString *error);

private:
    friend class UnitOfWork;
    friend class testing::BusyWriteLock;
    friend class testing::ConnectionLoss;
    friend class testing::FaultInjection;
    friend class testing::ServerTrace;
    int takeWriteLock();
    int takeServerWriteLock();
    // begin(), commit() and rollback() as a unit of work (or the transaction itself) calls them.
    int beginWork();
    int beginOnce();
    int commitWork();
    int rollbackWork();
    void checkControlByHand(const char *call, bool nothingToDo);

    void resetResult();
    int fail(const QString &text, long dbCode = -1);
    int failWith(const QSqlError &error);
    int connectFile();
    int connectServer();
    int statementFailed(QSqlQuery &query);
    int statementFailed(const QSqlError &error);
    // Resolves the host variables and checks the statement may run now.
    bool readyToRun(const sql::ParsedSql &parsed, const QString &keyword, const SqlBinds &binds, QVariantList *values);
    bool exec(QSqlQuery &query, const StatementCache::Entry &statement, const QVariantList &values);
    bool prepare(StatementCache::Entry &statement);
    bool runOnServer(QSqlQuery &query, const QString &text);
    QString serverText(const QString &sql) const;
    QString serverCall(const StatementCache::Entry &statement, const QVariantList &values) const;
    bool enterStatement();
    void leaveStatement(bool succeeded);
    void abandonTransaction();
    // The database ended the transaction itself: its work is gone until rollback() is called.
    void markRolledBack();
    bool requireConnection();
    // Whether the error says the connection is gone rather than that the statement failed.
    bool connectionGone(const QSqlError &error);
    int connectionLost(const QString &reason);
    bool reconnect();
    // Runs one of the operations the caller asks for. The database may have dropped the
    // connection while the program was idle (a restarted server): that is found only as an
    // operation uses it. When the loss met it with no write transaction open and nothing of the
    // operation kept (`repeatable`: nothing it runs before the loss can have been committed), it
    // connects again once and runs again, so that the step goes on as if the connection had
    // never gone. Only the outermost operation does: one inside another is part of its step.
    template <typename Operation>
    auto asStep(bool repeatable, Operation operation);
    // Before a write: SQLite would go on writing to a file deleted or moved away meanwhile.
    bool fileGone();
    QString connectionLabel() const;
    QString abortedReason() const;
    bool parseStatement(const QString &sql, sql::ParsedSql *parsed);
    StatementCache::Entry *prepared(const QString &sql);
    bool run(QSqlQuery &query, const StatementCache::Entry &statement, const SqlBinds &binds);
    // On the server: whether query() reads the statement's rows through sql::runWithValues(),
    // which sends no EXECUTE (the server would store all of its rows before sending one).
    bool readsDirectly(StatementCache::Entry &statement);
    std::optional<QSqlQuery> readPrepared(const StatementCache::Entry &statement, const SqlBinds &binds);
    bool writeAllowed(const QString &keyword);
    int finishAutoCommit(int result);
    int executeOnce(const QString &sql, const SqlBinds &binds);
    int selectOnce(const QString &sql, const SqlBinds &binds, QVariantList &out);
    int executeBatchOnce(const std::vector<Write> &writes, BatchOutcome *outcome);
    std::optional<QSqlQuery> queryOnce(const QString &sql, const SqlBinds &binds);
    int executeImmediateOnce(const QStringList &statements);
    // The statements of a batch gathered for the server, not yet sent.
    struct Gathered
    {
        QStringList texts;
        std::vector<bool> mustChange; // an UPDATE or DELETE: no row changed gives 100
        QSet<QString> prepared;       // the server's names of their prepared statements
    };
    bool sendsTogether(const std::vector<Write> &writes) const;
    int executeTogether(const std::vector<Write> &writes, BatchOutcome *outcome);
    bool sendGathered(Gathered &gathered, BatchOutcome *outcome);
    int finishWrite(QSqlQuery &query, const QString &keyword);
    std::optional<int> runTransactionControl(const QString &statement, const QString &keyword);
    int runDynamic(const QString &statement);
    int runControl(std::optional<QSqlQuery> &query, const QString &text);
    bool runsAsText(const QString &keyword) const;
    void closeConnection();

    QString m_connectionName;
    QSqlDatabase m_db;
    StatementCache m_cache;
    // Transaction control: prepared on SQLite; on the server (which prepares no transaction
    // control) run as text, each on a query of its own kept for the connection.
    std::optional<QSqlQuery> m_begin;
    std::optional<QSqlQuery> m_writeLock; // the server's: serialises writers as BEGIN IMMEDIATE
    std::optional<QSqlQuery> m_commit;
    std::optional<QSqlQuery> m_rollback;
    std::optional<QSqlQuery> m_savepoint;
    std::optional<QSqlQuery> m_rollbackTo;
    bool m_connected = false;
    quint64 m_connectionSerial = 0;
    quint64 m_writeSerial = 0;
    bool m_server = false;
    bool m_savepointSet = false;    // the server's statement savepoint exists in this transaction
    int m_carryOn = 0;              // CarryOnAfterFailure objects alive
    quint64 m_serverStatements = 0; // statements prepared on the server by this connection
    bool m_autoTransaction = false; // the server's transaction of one AutoCommit write
    bool m_inWriteTxn = false;
    bool m_aborted = false; // the database rolled the transaction back itself after an error
    bool m_autoCommit = false;
    bool m_lost = false;     // the connection is gone; the next operation makes it again
    bool m_lostIdle = false; // the last loss met the connection with no write transaction open
    int m_stepDepth = 0;     // operations under way, one inside another (asStep)
    QString m_lostWork;      // why the transaction's work is gone, when the loss took it

    long m_sqlCode = 0;
    long m_databaseCode = 0;
    QString m_sqlErrText;
    long m_sqlNRows = 0;
    long m_lockRefusals = 0;
    QString m_lastBusyText;
    std::vector<UnitOfWork *> m_units; // the units of work open on this transaction, in the order opened
    // This connection's own changes: writes run, rollbacks, connections made; a write to one
    // named table is counted under that table's name only.
    quint64 m_changes = 0;
    QHash<QString, quint64> m_tableChanges;
    OwnChanges m_ownChanges;                  // the same changes in order, with the rows they wrote
    std::optional<QSet<QString>> m_viewNames; // read once per connection and schema change
    quint64 ownChanges(const QString &reading);
    // Set only by the testing support's fault injection: asked before each statement runs
    // (after the write transaction it needs is open) with its host values; false fails it.
    std::function<bool(const QString &sql, const QVariantList &values)> m_statementGate;
    // Set only by the testing support: called just before the write lock is asked for, and
    // just after the request has ended, whether it took the lock or not.
    std::function<void()> m_beforeWriteLock;
    std::function<void()> m_afterWriteLock;
};

} // namespace rt
