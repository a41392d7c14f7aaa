#include "db/transaction.h"

#include "core/programming_fault.h"

#include "db/lock_wait.h"
#include "db/server_batch.h"
#include "db/server_login.h"
#include "db/server_rows.h"
#include "db/server_statement.h"
#include "db/server_wait.h"
#include "db/sql_dialect.h"
#include "db/sqlite_statement.h"
#include "db/written_rows.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <utility>

using namespace Qt::StringLiterals;

namespace rt {
namespace {

// SQLite's extended result codes for the violations the forms treat as a duplicate key.
constexpr long SqliteConstraintPrimaryKey = 1555;
constexpr long SqliteConstraintUnique = 2067;
constexpr long SqliteBusy = 5;
constexpr long SqliteFull = 13;
constexpr long SqliteIoErr = 10;
constexpr long SqliteCantOpen = 14;
constexpr long SqliteDbMoved = 1032; // SQLITE_READONLY_DBMOVED

QString nextConnectionName()
{
    static std::atomic<quint64> counter{0};
    return u"rt_transaction_%1"_s.arg(++counter);
}

// SQLite's busy handler: waits for the lock at most the transaction's busyTimeoutMs in all, in
// short slices, telling the wait as it begins and after each slice.
int waitWhileBusy(void *transaction, int count)
{
    thread_local std::chrono::steady_clock::time_point since;
    const auto now = std::chrono::steady_clock::now();
    if (count == 0) {
        since = now;
        lockWaitBegins();
    }
    const int timeout = static_cast<const Transaction *>(transaction)->busyTimeoutMs;
    const int slice = lockWaitSliceMs(count, std::chrono::duration_cast<std::chrono::milliseconds>(now - since).count(),
                                      timeout);
    if (slice == 0)
        return 0;
    QThread::msleep(ulong(slice));
    lockWaitGoesOn();
    return 1;
}

// A URI so that the open mode is explicit: "rw" never creates the file, "rwc" does.
QString fileUri(const QString &absolutePath, const QString &mode)
{
    return QUrl::fromLocalFile(absolutePath).toString(QUrl::FullyEncoded) + u"?mode="_s + mode;
}

QString errorText(const QSqlError &error)
{
    const QString text = error.databaseText();
    return text.isEmpty() ? error.text() : text;
}

// SQLite reports these when the transaction it was asked to end no longer exists.
bool isNoActiveTransaction(const QString &text)
{
    return text.contains("no transaction is active"_L1);
}

// The server's transaction control. Writers take one advisory lock per schema (each schema
// is a set of books of its own), held until COMMIT or ROLLBACK, as BEGIN IMMEDIATE takes
// SQLite's write lock; lock_timeout (set at connect) bounds the wait.
const QString ServerBegin = u"BEGIN"_s;
// It also gives the transaction's number, by which a change mark tells this connection's commits
// from others'.
const QString ServerWriteLock =
    u"SELECT pg_advisory_xact_lock(1282762093, hashtext(coalesce(current_schema(), ''))), txid_current()"_s;
// The same lock tried first, without a wait: a wait for it is told as the program begins it.
const QString ServerTryWriteLock =
    u"SELECT pg_try_advisory_xact_lock(1282762093, hashtext(coalesce(current_schema(), ''))), txid_current()"_s;
const QString ServerCommit = u"COMMIT"_s;
const QString ServerRollback = u"ROLLBACK"_s;
// Under CarryOnAfterFailure each statement of a write transaction runs after a savepoint, so
// that a failed one can be undone alone (the server would otherwise refuse everything up to the
// ROLLBACK). The one before the previous statement is released in the same round trip.
const QString ServerSavepoint = u"SAVEPOINT rt_statement"_s;
const QString ServerNextSavepoint = u"RELEASE SAVEPOINT rt_statement; SAVEPOINT rt_statement"_s;
const QString ServerRollbackTo = u"ROLLBACK TO SAVEPOINT rt_statement"_s;

// Runs text of one or more statements; false when any of them failed (lastError says why).
bool execAll(QSqlQuery &query, const QString &text)
{
    if (!query.exec(text))
        return false;
    while (query.nextResult()) {
    }
    const bool ok = !query.lastError().isValid();
    query.finish();
    return ok;
}

// The server's message without the driver's additions, in whole sentences.
QString serverMessage(const QSqlError &error)
{
    const QString text = error.databaseText();
    if (text.isEmpty())
        return error.text();
    return sql::serverErrorText(text, error.nativeErrorCode());
}

// A database's reason as a sentence of its own: begun with a capital letter, ended by a stop.
QString asSentence(QString text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return text;
    text.front() = text.front().toUpper();
    if (!QStringView(u".!?").contains(text.back()))
        text += u'.';
    return text;
}

// The most statements sent to the server in one text: the server parses a text whole before
// it runs any of it.
constexpr qsizetype MostSentTogether = 1000;

bool mustChangeRows(const QString &keyword)
{
    return keyword == "UPDATE"_L1 || keyword == "DELETE"_L1;
}

const QString &abortedText()
{
    static const QString text = u"the database rolled the transaction back after an error; "
                                u"roll back before continuing"_s;
    return text;
}

} // namespace

Transaction::Transaction() : m_connectionName(nextConnectionName()) {}

QString Transaction::busyText()
{
    return u"database is locked"_s; // SQLite's own words
}

bool Transaction::isDiskFull(long code)
{
    return code == SqliteFull;
}

Transaction::~Transaction()
{
    if (m_connected)
        closeConnection();
}

void Transaction::resetResult()
{
    m_sqlCode = 0;
    m_databaseCode = 0;
    m_sqlErrText.clear();
    m_sqlNRows = 0;
}

int Transaction::refuse(const QString &text, long dbCode)
{
    return fail(text, dbCode);
}

int Transaction::fail(const QString &text, long dbCode)
{
    if (dbCode == BusyCode) {
        ++m_lockRefusals;
        m_lastBusyText = text;
    }
    m_sqlCode = -1;
    m_databaseCode = dbCode;
    m_sqlErrText = text;
    m_sqlNRows = 0;
    return -1;
}

bool Transaction::connectionGone(const QSqlError &error)
{
    if (!m_server) {
        // An I/O error, a file that cannot be opened any more, or one moved away while open.
        bool numeric = false;
        const long code = error.nativeErrorCode().toLong(&numeric);
        return numeric && ((code & 0xff) == SqliteIoErr || (code & 0xff) == SqliteCantOpen || code == SqliteDbMoved);
    }
    const QString state = error.nativeErrorCode();
    if (state.startsWith("08"_L1) || state == "57P01"_L1 || state == "57P02"_L1 || state == "57P03"_L1)
        return true;
    if (!state.isEmpty())
        return false;
    // The client's own errors carry no SQLSTATE; a server that still answers tells them apart
    // from a dead connection (any answer will do, a refusal included).
    QSqlQuery probe(m_db);
    return !probe.exec(u"SELECT 1"_s) && probe.lastError().nativeErrorCode().isEmpty();
}

QString Transaction::connectionLabel() const
{
    if (m_server)
        return u"the PostgreSQL server %1 (database %2)"_s.arg(sql::serverLabel(ServerName), Database.trimmed());
    return u"the database file %1"_s.arg(QFileInfo(Database).absoluteFilePath());
}

int Transaction::connectionLost(const QString &reason)
{
    m_lostIdle = !m_inWriteTxn && !m_aborted;
    if (m_inWriteTxn || m_aborted)
        m_lostWork = u"the connection to %1 was lost, so the work not yet saved is gone"_s.arg(connectionLabel());
    m_lost = true;
    m_aborted = !m_lostWork.isEmpty();
    m_inWriteTxn = false;
    m_savepointSet = false;
    m_autoTransaction = false;
    return fail(u"the connection to %1 was lost, so nothing of this step was saved. %2"_s.arg(connectionLabel(),
                                                                                              asSentence(reason)),
                ConnectionLostCode);
}

bool Transaction::reconnect()
{
    const bool aborted = m_aborted;
    const QString lostWork = m_lostWork;
    closeConnection();
    m_lost = false;
    const bool made = connect() == 0;
    m_aborted = aborted;
    m_lostWork = lostWork;
    if (made)
        return true;
    // Still lost: the step after this one tries again.
    const QString reason = m_sqlErrText;
    m_connected = true;
    m_lost = true;
    fail(u"the connection to %1 was lost and is not back yet: %2"_s.arg(connectionLabel(), reason), ConnectionLostCode);
    return false;
}

template <typename Operation>
auto Transaction::asStep(bool repeatable, Operation operation)
{
    const bool idle = m_stepDepth == 0 && repeatable && m_connected && !m_lost && !m_inWriteTxn && !m_aborted;
    const long refusals = m_lockRefusals;
    ++m_stepDepth;
    auto result = operation();
    --m_stepDepth;
    if (!idle || !m_lost || !m_lostIdle || m_sqlCode != -1 || m_databaseCode != ConnectionLostCode)
        return result;
    const QString lost = m_sqlErrText;
    if (!reconnect()) {
        // Not back yet: the step is told of the loss itself; the next one tries again.
        fail(lost, ConnectionLostCode);
        return result;
    }
    // The first try found the connection gone (a write lock it asked for was refused nothing):
    // only the try made once connected again counts for the unit of work that runs the step.
    m_lockRefusals = refusals;
    ++m_stepDepth;
    result = operation();
    --m_stepDepth;
    return result;
}

int Transaction::failWith(const QSqlError &error)
{
    if (connectionGone(error))
        return connectionLost(m_server ? serverMessage(error) : errorText(error));
    if (m_server) {
        long code = -1;
        if (const auto known = sql::serverError(error.nativeErrorCode())) {
            switch (*known) {
            case sql::ServerError::DuplicateKey: code = DuplicateKeyCode; break;
            case sql::ServerError::Busy: code = BusyCode; break;
            case sql::ServerError::DiskFull: code = SqliteFull; break;
            }
        }
        // Another program's lock in the server's own words (without the statement that waited).
        return fail(serverMessage(error), code);
    }
    bool numeric = false;
    long code = error.nativeErrorCode().toLong(&numeric);
    if (!numeric)
        code = -1;
    if (code == SqliteConstraintUnique || code == SqliteConstraintPrimaryKey)
        code = DuplicateKeyCode;
    // SQLITE_BUSY and its extended codes (a stale read snapshot, a recovery under way).
    if ((code & 0xff) == SqliteBusy)
        return fail(busyText(), BusyCode);
    return fail(errorText(error), code);
}

int Transaction::statementFailed(QSqlQuery &query)
{
    const QSqlError error = query.lastError();
    query.finish();
    return statementFailed(error);
}

int Transaction::statementFailed(const QSqlError &error)
{
    failWith(error);
    // On the server the statement's savepoint undoes it alone (leaveStatement).
    if (m_inWriteTxn && !m_server) {
        // Some errors make SQLite roll back the whole transaction. A plain BEGIN succeeds only
        // when none is open any more, which tells the two cases apart without a driver handle.
        QSqlQuery probe(m_db);
        if (probe.exec(u"BEGIN"_s)) {
            probe.exec(u"ROLLBACK"_s);
            markRolledBack();
        }
    }
    return -1;
}

bool Transaction::requireConnection()
{
    if (!m_connected) {
        fail(u"the transaction is not connected"_s);
        return false;
    }
    return !m_lost || reconnect();
}

bool Transaction::fileGone()
{
    if (m_server || !sqlite::fileHasMoved(m_db))
        return false;
    connectionLost(u"the file was deleted or moved away while open"_s);
    return true;
}

QString Transaction::abortedReason() const
{
    return m_lostWork.isEmpty() ? abortedText() : m_lostWork + u"; roll back before continuing"_s;
}

void Transaction::useSettingsOf(const Transaction &other)
{
    DBMS = other.DBMS;
    Database = other.Database;
    LogID = other.LogID;
    LogPass = other.LogPass;
    ServerName = other.ServerName;
    DBParm = other.DBParm;
    busyTimeoutMs = other.busyTimeoutMs;
    readOnly = other.readOnly;
}

int Transaction::setBusyTimeout(int ms)
{
    resetResult();
    ms = qMax(ms, 1); // 0 would mean no wait on SQLite and for ever on the server
    // The server undoes a setting made inside a transaction that is rolled back.
    if (m_inWriteTxn)
        return fail(u"the busy timeout cannot change while a write transaction is open"_s);
    // SQLite's busy handler reads busyTimeoutMs as it waits.
    if (m_connected && m_server) {
        QSqlQuery setting(m_db);
        if (!execAll(setting, u"SET lock_timeout = %1"_s.arg(ms)))
            return failWith(setting.lastError());
    }
    busyTimeoutMs = ms;
    return 0;
}

int Transaction::setAutoCommit(bool on)
{
    if (on && !m_autoCommit && m_connected && (m_inWriteTxn || m_aborted) && commitWork() != 0)
        return -1;
    m_autoCommit = on;
    return 0;
}

int Transaction::connect()
{
    const LockWaitScope waiting;
    resetResult();
    if (m_connected)
        return fail(u"the transaction is already connected"_s);
    const int connected = sql::dbmsNamed(DBMS) == sql::Dbms::PostgreSQL ? connectServer() : connectFile();
    if (connected != 0)
        return connected;
    static std::atomic<quint64> serials{0};
    m_connectionSerial = ++serials;
    m_connected = true;
    m_inWriteTxn = false;
    m_aborted = false;
    m_lostWork.clear();
    m_savepointSet = false;
    return 0;
}

int Transaction::connectFile()
{
    m_server = false;
    if (Database.trimmed().isEmpty())
        return fail(u"no database file is given"_s);
    const QFileInfo info(Database);
    const QString path = info.absoluteFilePath();
    if (!info.exists())
        return fail(u"the database file %1 does not exist"_s.arg(path));
    if (!info.isFile())
        return fail(u"%1 is not a database file"_s.arg(path));

    // DBMS is not consulted: whatever it names, the database here is the SQLite file.
    m_db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connectionName);
    if (!m_db.isValid()) {
        closeConnection();
        return fail(u"the SQLite driver (QSQLITE) is not available"_s);
    }
    m_db.setDatabaseName(fileUri(path, readOnly ? u"ro"_s : u"rw"_s));
    m_db.setConnectOptions(readOnly ? u"QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"_s : u"QSQLITE_OPEN_URI"_s);
    if (!m_db.open()) {
        const QSqlError error = m_db.lastError();
        closeConnection();
        failWith(error);
        m_sqlErrText = u"cannot open %1: %2"_s.arg(path, m_sqlErrText);
        return -1;
    }
    // Its own busy handler in place of SQLite's busy timeout, so that a wait is told as it begins.
    if (!sqlite::setBusyHandler(m_db, &waitWhileBusy, this)) {
        closeConnection();
        return fail(u"cannot open %1: the SQLite driver gives no connection to wait on"_s.arg(path));
    }

    QString journalError;
    {
        // WAL lets other programs read while this one writes; a reader leaves the file as it
        // is. This is also the first read of the file, so a file that is not a database is
        // reported here.
        QSqlQuery pragma(m_db);
        if (!pragma.exec(readOnly ? u"SELECT count(*) FROM sqlite_master"_s : u"PRAGMA journal_mode=WAL"_s)
            || !pragma.next()) {
            journalError = errorText(pragma.lastError());
        } else if (const QString mode = pragma.value(0).toString();
                   !readOnly && mode.compare("wal"_L1, Qt::CaseInsensitive) != 0) {
            journalError = u"the journal cannot be switched to WAL (it stays %1)"_s.arg(mode);
        }
    }
    if (!journalError.isEmpty()) {
        closeConnection();
        return fail(u"cannot open %1: %2"_s.arg(path, journalError));
    }

    const auto control = [this](const QString &sql) {
        QSqlQuery query(m_db);
        query.prepare(sql);
        return query;
    };
    m_begin = control(u"BEGIN IMMEDIATE"_s);
    m_commit = control(u"COMMIT"_s);
    m_rollback = control(u"ROLLBACK"_s);
    return 0;
}

int Transaction::connectServer()
{
    m_server = true;
    const QString server = sql::serverLabel(ServerName);
    const QString database = Database.trimmed();
    if (database.isEmpty())
        return fail(u"no database name is given for the PostgreSQL server %1"_s.arg(server));
    const QString where = u"database %1 on the PostgreSQL server %2"_s.arg(database, server);
    sql::ServerAddress address;
    QString options;
    QString problem;
    if (!sql::parseServerName(ServerName, &address, &problem) || !sql::serverConnectOptions(DBParm, &options, &problem))
        return fail(u"cannot connect to %1: %2"_s.arg(where, problem));

    m_db = QSqlDatabase::addDatabase(u"QPSQL"_s, m_connectionName);
    if (!m_db.isValid()) {
        closeConnection();
        return fail(u"the PostgreSQL driver (QPSQL, package libqt6sql6-psql) is not available"_s);
    }
    m_db.setHostName(address.host);
    m_db.setPort(address.port);
    m_db.setDatabaseName(database);
    m_db.setUserName(LogID);
    m_db.setPassword(LogPass);
    m_db.setConnectOptions(options);
    // NUMERIC comes back as its text, so that decimals stay exact.
    m_db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const bool opened = m_db.open();
    m_db.setPassword(QString()); // kept no longer than needed
    if (!opened) {
        // The server's own words, whole: the password went to the driver alone and is no part
        // of what the message is built from (masking its letters in them would garble the text
        // and spell the password out).
        const QString reason = serverMessage(m_db.lastError());
        closeConnection();
        return fail(u"cannot connect to %1: %2"_s.arg(where, reason));
    }
    {
        // A statement waits for another program's lock at most busyTimeoutMs (0 would mean
        // for ever); the server's notices (IF NOT EXISTS skipped) are not shown.
        QSqlQuery setup(m_db);
        const QString settings = u"SET lock_timeout = %1; SET client_min_messages = warning%2"_s
                                     .arg(qMax(busyTimeoutMs, 1))
                                     .arg(readOnly ? u"; SET default_transaction_read_only = on"_s : QString());
        if (!execAll(setup, settings)) {
            const QString reason = serverMessage(setup.lastError());
            setup = QSqlQuery();
            closeConnection();
            return fail(u"cannot connect to %1: %2"_s.arg(where, reason));
        }
    }
    for (auto *control : {&m_begin, &m_writeLock, &m_commit, &m_rollback, &m_savepoint, &m_rollbackTo})
        control->emplace(m_db);
    return 0;
}

void Transaction::closeConnection()
{
    if (m_inWriteTxn && m_rollback)
        m_server ? m_rollback->exec(ServerRollback) : m_rollback->exec();
    m_cache.clear();
    for (auto *control : {&m_begin, &m_writeLock, &m_commit, &m_rollback, &m_savepoint, &m_rollbackTo})
        control->reset();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    ++m_changes;
    m_ownChanges.noteOther();
    m_viewNames.reset();
    m_connected = false;
    m_connectionSerial = 0;
    m_inWriteTxn = false;
    m_aborted = false;
    m_savepointSet = false;
}

int Transaction::disconnect()
{
    resetResult();
    if (!m_connected) {
        fail(u"the transaction is not connected"_s);
        return -1;
    }
    closeConnection();
    m_lost = false;
    return 0;
}

int Transaction::runControl(std::optional<QSqlQuery> &query, const QString &text)
{
    if (!(m_server ? query->exec(text) : query->exec()))
        return statementFailed(*query);
    query->finish();
    return 0;
}

bool Transaction::runsAsText(const QString &keyword) const
{
    return m_server && !sql::serverPreparable(keyword);
}

// Table definitions are written for SQLite; the server takes them translated.
QString Transaction::serverText(const QString &sql) const
{
    return m_server ? sql::serverDdl(sql) : sql;
}

bool Transaction::enterStatement()
{
    if (!m_server || !m_inWriteTxn || m_carryOn == 0)
        return true;
    if (!execAll(*m_savepoint, m_savepointSet ? ServerNextSavepoint : ServerSavepoint)) {
        failWith(m_savepoint->lastError());
        abandonTransaction();
        return false;
    }
    m_savepointSet = true;
    return true;
}

void Transaction::leaveStatement(bool succeeded)
{
    if (succeeded || !m_server || !m_inWriteTxn)
        return;
    if (m_carryOn > 0 && m_savepointSet) {
        if (!execAll(*m_rollbackTo, ServerRollbackTo))
            abandonTransaction();
        return;
    }
    // Without a savepoint the server refuses everything up to the ROLLBACK: the work is gone
    // (an AutoCommit write's own transaction is rolled back as it ends).
    if (!m_autoTransaction)
        abandonTransaction();
}

void Transaction::abandonTransaction()
{
    m_rollback->exec(ServerRollback);
    m_rollback->finish();
    markRolledBack();
}

void Transaction::markRolledBack()
{
    m_inWriteTxn = false;
    m_aborted = true;
    m_savepointSet = false;
    // A busy database reads the same on both databases, and its message already says what
    // stays stored.
    if (m_databaseCode != BusyCode)
        m_sqlErrText += u" (the transaction was rolled back)"_s;
}

void Transaction::checkControlByHand(const char *call, bool nothingToDo)
{
    if (!m_units.empty())
        reportProgrammingFault(
            u"%1() called by hand while a unit of work is open on the transaction"_s.arg(QLatin1StringView(call)));
    else if (nothingToDo)
        reportProgrammingFault(u"%1() with %2"_s.arg(QLatin1StringView(call),
                                                     m_inWriteTxn ? u"a write transaction already open"_s
                                                                  : u"no write transaction open"_s));
}

int Transaction::begin()
{
    checkControlByHand("begin", m_connected && m_inWriteTxn);
    return beginWork();
}

int Transaction::commit()
{
    checkControlByHand("commit", m_connected && !m_lost && !m_inWriteTxn && !m_aborted);
    return commitWork();
}

int Transaction::rollback()
{
    checkControlByHand("rollback", m_connected && !m_lost && !m_inWriteTxn && !m_aborted);
    return rollbackWork();
}

int Transaction::beginWork()
{
    return asStep(true, [this] { return beginOnce(); });
}

int Transaction::beginOnce()
{
    const LockWaitScope waiting;
    resetResult();
    if (!requireConnection())
        return -1;
    if (m_aborted)
        return fail(abortedReason(), m_lostWork.isEmpty() ? -1 : ConnectionLostCode);
    if (m_inWriteTxn)
        return 0;
    if (fileGone())
        return -1;
    if (m_beforeWriteLock)
        m_beforeWriteLock();
    const int taken = takeWriteLock();
    if (taken != 0 && m_databaseCode != BusyCode) // a busy one is counted as it fails
        ++m_lockRefusals;
    if (m_afterWriteLock)
        m_afterWriteLock();
    return taken;
}

int Transaction::takeWriteLock()
{
    if (runControl(m_begin, ServerBegin) != 0)
        return -1;
    if (m_server && takeServerWriteLock() != 0)
        return -1;
    static std::atomic<quint64> writeSerials{0};
    m_writeSerial = ++writeSerials;
    m_inWriteTxn = true;
    m_savepointSet = false;
    return 0;
}

int Transaction::takeServerWriteLock()
{
    QSqlQuery &tried = *m_writeLock;
    bool taken = tried.exec(ServerTryWriteLock) && tried.next();
    QSqlError error = tried.lastError();
    std::optional<QSqlQuery> queued;
    if (taken && !tried.value(0).toBool()) {
        tried.finish();
        // Asked again in the server's queue, which serves the programs waiting in the order
        // they asked; the server's lock timeout ends the wait, in its own words, and the
        // connection is asked to cancel it only when the server has not answered well after.
        sql::ServerRows rows = sql::runAwaited(m_db, ServerWriteLock, busyTimeoutMs + 1000, [] {
            lockWaitBegins();
            lockWaitGoesOn();
        });
        taken = rows.rows && rows.rows->next();
        error = rows.error;
        queued = std::move(rows.rows);
    }
    const QSqlQuery &answer = queued ? *queued : tried;
    if (!taken) {
        tried.finish();
        m_rollback->exec(ServerRollback);
        m_rollback->finish();
        return failWith(error); // a lock timeout reports BusyCode, as SQLite's busy does
    }
    m_ownChanges.noteServerTransaction(answer.value(1).toULongLong());
    tried.finish();
    return 0;
}

int Transaction::commitWork()
{
    const LockWaitScope waiting;
    resetResult();
    if (!requireConnection())
        return -1;
    if (m_aborted)
        return fail(abortedReason(), m_lostWork.isEmpty() ? -1 : ConnectionLostCode);
    if (!m_inWriteTxn)
        return 0;
    if (fileGone())
        return -1;
    if (runControl(m_commit, ServerCommit) != 0) {
        if (m_lost) {
            // The COMMIT may have reached the database before the connection went.
            m_sqlErrText =
                u"the connection to %1 was lost while the work was being saved, so whether it "
                u"was saved cannot be told here; look for it before entering it again"_s.arg(connectionLabel());
            return -1;
        }
        if (m_server) {
            // The server ends the transaction on a refused COMMIT: the work is gone.
            markRolledBack();
        } else if (isNoActiveTransaction(m_sqlErrText)) {
            m_inWriteTxn = false;
        }
        // Otherwise a refused COMMIT (a deferred foreign key) leaves SQLite's transaction open.
        return -1;
    }
    m_inWriteTxn = false;
    m_savepointSet = false;
    return 0;
}

int Transaction::rollbackWork()
{
    const LockWaitScope waiting;
    resetResult();
    m_lostWork.clear();
    // A lost connection took its transaction with it: there is nothing left to roll back.
    if (m_connected && m_lost) {
        m_aborted = false;
        return 0;
    }
    if (!requireConnection())
        return -1;
    m_aborted = false;
    if (!m_inWriteTxn)
        return 0;
    ++m_changes;
    m_ownChanges.noteOther();
    if (runControl(m_rollback, ServerRollback) != 0) {
        if (!isNoActiveTransaction(m_sqlErrText))
            return -1;
        resetResult(); // already rolled back by SQLite: what was asked for holds
    }
    m_inWriteTxn = false;
    m_aborted = false;
    m_savepointSet = false;
    return 0;
}

bool Transaction::parseStatement(const QString &sql, sql::ParsedSql *parsed)
{
    // SQLite would run the first statement of several and ignore the rest without a word.
    if (sql::splitStatements(sql).size() > 1) {
        fail(u"embedded SQL takes one statement at a time"_s);
        return false;
    }
    QString error;
    if (!sql::parsePlaceholders(sql, parsed, &error)) {
        fail(error);
        return false;
    }
    return true;
}

StatementCache::Entry *Transaction::prepared(const QString &sql)
{
    if (StatementCache::Entry *entry = m_cache.find(sql))
        return entry;
    StatementCache::Entry statement;
    if (!parseStatement(sql, &statement.parsed))
        return nullptr;
    statement.keyword = sql::statementKeyword(sql);
    statement.query = QSqlQuery(m_db);
    // The server's driver reads a forward-only result row by row, and loses it when another
    // statement runs on the connection before it is read to its end.
    statement.query.setForwardOnly(!m_server);
    if (!prepare(statement))
        return nullptr;
    std::vector<StatementCache::Entry> dropped;
    StatementCache::Entry *entry = m_cache.insert(sql, std::move(statement), &dropped);
    // The server keeps a prepared statement until told to let it go.
    for (StatementCache::Entry &old : dropped) {
        if (!old.serverName.isEmpty() && !runOnServer(old.query, u"DEALLOCATE "_s + old.serverName))
            return nullptr;
    }
    return entry;
}

bool Transaction::prepare(StatementCache::Entry &statement)
{
    if (!m_server) {
        if (statement.query.prepare(statement.parsed.sql))
            return true;
        failWith(statement.query.lastError());
        return false;
    }
    if (runsAsText(statement.keyword)) {
        if (statement.parsed.count == 0)
            return true;
        fail(u"on the server only SELECT, INSERT, UPDATE and DELETE take host variables"_s);
        return false;
    }
    // Under a name of the connection's own, kept while the connection lasts: the driver would
    // prepare it again for every query object and let it go with the object.
    const QString name = u"rt_%1"_s.arg(++m_serverStatements);
    const QString numbered = sql::serverNumbered(serverText(statement.parsed.sql));
    if (!runOnServer(statement.query, u"PREPARE "_s + name + u" AS "_s + numbered))
        return false;
    statement.query.finish();
    statement.serverName = name;
    statement.serverText = numbered;
    return true;
}

// One statement's round trip to the server, which can fail as any statement.
bool Transaction::runOnServer(QSqlQuery &query, const QString &text)
{
    if (!enterStatement())
        return false;
    const bool succeeded = query.exec(text);
    if (!succeeded)
        statementFailed(query);
    leaveStatement(succeeded);
    return succeeded;
}

bool Transaction::writeAllowed(const QString &keyword)
{
    if (!sql::isWriteKeyword(keyword))
        return true;
    if (m_aborted) {
        fail(abortedReason(), m_lostWork.isEmpty() ? -1 : ConnectionLostCode);
        return false;
    }
    if (m_inWriteTxn)
        return true;
    if (m_autoCommit && !m_server)
        return !fileGone();
    // On the server a write with AutoCommit on takes the writers' lock for its own short
    // transaction, as SQLite's does; finishAutoCommit() ends it.
    if (beginWork() != 0)
        return false;
    m_autoTransaction = m_autoCommit;
    return true;
}

int Transaction::finishAutoCommit(int result)
{
    if (!m_autoTransaction)
        return result;
    m_autoTransaction = false;
    const long code = m_sqlCode;
    const long dbCode = m_databaseCode;
    const QString text = m_sqlErrText;
    const long rows = m_sqlNRows;
    if (result == -1) {
        rollbackWork();
    } else if (commitWork() != 0) {
        const QString refused = m_sqlErrText;
        const long refusedCode = m_databaseCode;
        rollbackWork();
        return fail(refused, refusedCode);
    }
    m_sqlCode = code;
    m_databaseCode = dbCode;
    m_sqlErrText = text;
    m_sqlNRows = rows;
    return result;
}

bool Transaction::readyToRun(const sql::ParsedSql &parsed, const QString &keyword, const SqlBinds &binds,
                             QVariantList *values)
{
    QString error;
    if (!binds.resolve(parsed, values, &error)) {
        fail(error);
        return false;
    }
    // Whatever is not a plain read may change what this connection reads.
    if (keyword != "SELECT"_L1 && keyword != "PRAGMA"_L1) {
        if (!parsed.writtenTable.isEmpty())
            ++m_tableChanges[parsed.writtenTable];
        else
            ++m_changes;
        m_ownChanges.noteWrite(parsed.writtenTable, sql::writtenRows(parsed, *values));
        if (keyword == "CREATE"_L1 || keyword == "DROP"_L1 || keyword == "ALTER"_L1)
            m_viewNames.reset();
    }
    if (!writeAllowed(keyword))
        return false;
    if (m_statementGate && !m_statementGate(parsed.sql, *values)) {
        fail(u"injected failure of: "_s + parsed.sql);
        return false;
    }
    return true;
}

bool Transaction::run(QSqlQuery &query, const StatementCache::Entry &statement, const SqlBinds &binds)
{
    QVariantList values;
    if (!readyToRun(statement.parsed, statement.keyword, binds, &values))
        return false;
    return exec(query, statement, values);
}

// Runs the statement on `query`: SQLite's prepared one, or the server's by its name (or its
// text, when the server prepares no such statement).
bool Transaction::exec(QSqlQuery &query, const StatementCache::Entry &statement, const QVariantList &values)
{
    if (m_server)
        return runOnServer(query, serverCall(statement, values));
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values.at(i));
    const bool succeeded = query.exec();
    if (!succeeded)
        statementFailed(query);
    return succeeded;
}

QString Transaction::serverCall(const StatementCache::Entry &statement, const QVariantList &values) const
{
    if (statement.serverName.isEmpty())
        return serverText(statement.parsed.sql);
    return sql::serverExecute(*m_db.driver(), statement.serverName, values);
}

int Transaction::finishWrite(QSqlQuery &query, const QString &keyword)
{
    m_sqlNRows = query.isSelect() ? 0 : query.numRowsAffected();
    query.finish();
    if (m_sqlNRows == 0 && (keyword == "UPDATE"_L1 || keyword == "DELETE"_L1))
        m_sqlCode = 100;
    return int(m_sqlCode);
}

std::optional<int> Transaction::runTransactionControl(const QString &statement, const QString &keyword)
{
    if (keyword != "BEGIN"_L1 && keyword != "COMMIT"_L1 && keyword != "END"_L1 && keyword != "ROLLBACK"_L1)
        return std::nullopt;
    // Only the plain forms; ROLLBACK TO a savepoint runs as written.
    static const QRegularExpression plain(u"^(BEGIN(\\s+(DEFERRED|IMMEDIATE|EXCLUSIVE))?|COMMIT|END|ROLLBACK)"
                                          u"(\\s+TRANSACTION)?\\s*$"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    if (!plain.match(statement.trimmed()).hasMatch())
        return std::nullopt;
    // A script's own transaction control is no fault, unless it would end a unit's work.
    if (!m_units.empty())
        reportProgrammingFault(u"%1 in dynamic SQL while a unit of work is open"_s.arg(keyword));
    if (keyword == "BEGIN"_L1)
        return beginWork();
    if (keyword == "ROLLBACK"_L1)
        return rollbackWork();
    return commitWork();
}

int Transaction::selectInto(const QString &sql, const SqlBinds &binds, QVariantList &out)
{
    return asStep(true, [&] { return selectOnce(sql, binds, out); });
}

int Transaction::selectOnce(const QString &sql, const SqlBinds &binds, QVariantList &out)
{
    const LockWaitScope waiting;
    resetResult();
    if (!requireConnection())
        return -1;
    StatementCache::Entry *entry = prepared(sql);
    if (!entry || !run(entry->query, *entry, binds))
        return -1;
    QSqlQuery &query = entry->query;
    if (!query.next()) {
        if (query.lastError().isValid())
            return statementFailed(query);
        query.finish();
        m_sqlCode = 100;
        return 100;
    }
    const int columns = query.record().count();
    QVariantList row;
    row.reserve(columns);
    for (int i = 0; i < columns; ++i)
        row.append(query.value(i));
    if (query.next()) {
        query.finish();
        return fail(u"SELECT INTO found more than one row"_s);
    }
    if (query.lastError().isValid())
        return statementFailed(query);
    query.finish();
    out = std::move(row);
    m_sqlNRows = 1;
    return 0;
}

quint64 Transaction::ownChanges(const QString &reading)
{
    quint64 all = m_changes;
    for (const quint64 n : std::as_const(m_tableChanges))
        all += n;
    const std::optional<QStringList> words = reading.isEmpty() ? std::nullopt : sql::unquotedWords(reading);
    if (!words)
        return all;
    if (!m_viewNames) {
        std::optional<QSqlQuery> views =
            query(sql::viewNamesQuery(m_server ? sql::Dbms::PostgreSQL : sql::Dbms::SQLite));
        if (!views)
            return all;
        m_viewNames.emplace();
        while (views->next())
            m_viewNames->insert(views->value(0).toString());
        if (views->lastError().isValid()) {
            m_viewNames.reset();
            return all;
        }
    }
    // The counts only grow, so their sum moves whenever one of them does.
    quint64 own = m_changes;
    for (const QString &word : QSet<QString>(words->begin(), words->end())) {
        if (m_viewNames->contains(word))
            return all;
        own += m_tableChanges.value(word);
    }
    return own;
}

std::optional<QString> Transaction::changeMark(const QString &reading)
{
    const LockWaitScope waiting;
    if (!m_connected || m_lost)
        return std::nullopt;
    const long code = m_sqlCode, dbCode = m_databaseCode, rows = m_sqlNRows;
    const QString text = m_sqlErrText;
    // SQLite's data version moves with every other connection's commit; the server's snapshot
    // (its running transactions and the next transaction number) with every transaction that
    // writes.
    const quint64 own = ownChanges(reading);
    QVariantList row;
    const int read = selectInto(m_server ? u"SELECT CAST(txid_current_snapshot() AS text)"_s : u"PRAGMA data_version"_s,
                                {}, row);
    m_sqlCode = code;
    m_databaseCode = dbCode;
    m_sqlNRows = rows;
    m_sqlErrText = text;
    if (read != 0)
        return std::nullopt;
    return QString::number(own) + u'/' + row.value(0).toString();
}

std::optional<std::vector<sql::WrittenRows>> Transaction::rowsWrittenSince(quint64 since, const QString &before,
                                                                           const QString &now, const QString &reading)
{
    const std::optional<QStringList> words = sql::unquotedWords(reading);
    // The views are those changeMark() read for the mark now.
    if (!words || !m_viewNames)
        return std::nullopt;
    const QSet<QString> tables(words->begin(), words->end());
    for (const QString &word : tables) {
        if (m_viewNames->contains(word))
            return std::nullopt;
    }
    return m_ownChanges.since(since, tables, before, now);
}

int Transaction::execute(const QString &sql, const SqlBinds &binds)
{
    return asStep(true, [&] {
        const LockWaitScope waiting;
        return finishAutoCommit(executeOnce(sql, binds));
    });
}

int Transaction::executeOnce(const QString &sql, const SqlBinds &binds)
{
    resetResult();
    if (!requireConnection())
        return -1;
    StatementCache::Entry *entry = prepared(sql);
    if (!entry)
        return -1;
    if (const auto control = runTransactionControl(sql, entry->keyword))
        return *control;
    QVariantList values;
    if (!readyToRun(entry->parsed, entry->keyword, binds, &values))
        return -1;
    // Writes run on the statement itself where they can: an update runs one per row.
    const QString &keyword = entry->keyword;
    if (!m_server
        && (keyword == "INSERT"_L1 || keyword == "UPDATE"_L1 || keyword == "DELETE"_L1 || keyword == "REPLACE"_L1)) {
        if (const auto written = sqlite::runWrite(sqlite::statementOf(entry->query), values)) {
            if (written->error.isValid())
                return statementFailed(written->error);
            m_sqlNRows = written->changes;
            if (m_sqlNRows == 0 && (keyword == "UPDATE"_L1 || keyword == "DELETE"_L1))
                m_sqlCode = 100;
            return int(m_sqlCode);
        }
    }
    if (!exec(entry->query, *entry, values))
        return -1;
    return finishWrite(entry->query, entry->keyword);
}

int Transaction::executeBatch(const std::vector<Write> &writes, BatchOutcome *outcome)
{
    // With AutoCommit on, each write before the one that met the loss is kept.
    return asStep(!m_autoCommit || writes.size() <= 1, [&] { return executeBatchOnce(writes, outcome); });
}

int Transaction::executeBatchOnce(const std::vector<Write> &writes, BatchOutcome *outcome)
{
    const LockWaitScope waiting;
    *outcome = {};
    resetResult();
    if (writes.empty())
        return 0;
    if (!requireConnection()) {
        outcome->failed = 0;
        return -1;
    }
    if (sendsTogether(writes))
        return executeTogether(writes, outcome);
    long changed = 0;
    for (qsizetype i = 0; i < qsizetype(writes.size()); ++i) {
        const int code = execute(writes[size_t(i)].sql, writes[size_t(i)].binds);
        if (code == -1) {
            outcome->failed = i;
            return -1;
        }
        outcome->codes.push_back(code);
        outcome->rows.push_back(m_sqlNRows);
        changed += m_sqlNRows;
        if (code == 100)
            break;
    }
    m_sqlNRows = changed;
    return int(m_sqlCode);
}

// Together only where a failure rolls back the whole transaction anyway: with a savepoint per
// statement, or with AutoCommit's transaction per statement, each goes alone.
bool Transaction::sendsWritesTogether() const
{
    return m_server && m_carryOn == 0 && !(m_autoCommit && !m_inWriteTxn);
}

bool Transaction::sendsTogether(const std::vector<Write> &writes) const
{
    if (!sendsWritesTogether())
        return false;
    return std::all_of(writes.begin(), writes.end(), [](const Write &write) {
        const QString keyword = sql::statementKeyword(write.sql);
        return keyword == "INSERT"_L1 || keyword == "UPDATE"_L1 || keyword == "DELETE"_L1;
    });
}

int Transaction::executeTogether(const std::vector<Write> &writes, BatchOutcome *outcome)
{
    Gathered gathered;
    for (qsizetype i = 0; i < qsizetype(writes.size()); ++i) {
        // Sent before the cache could let go of a statement a gathered text runs.
        if (gathered.prepared.size() >= m_cache.capacity() - 1 || gathered.texts.size() >= MostSentTogether) {
            if (!sendGathered(gathered, outcome))
                return -1;
        }
        resetResult();
        const Write &write = writes[size_t(i)];
        StatementCache::Entry *entry = prepared(write.sql);
        QVariantList values;
        if (!entry || !readyToRun(entry->parsed, entry->keyword, write.binds, &values)) {
            // Refused before it was sent: the statements before it still run, unless the
            // refusal ended the transaction they belong to.
            const long code = m_sqlCode, dbCode = m_databaseCode;
            const QString text = m_sqlErrText;
            if (m_inWriteTxn && !sendGathered(gathered, outcome))
                return -1;
            m_sqlCode = code;
            m_databaseCode = dbCode;
            m_sqlErrText = text;
            m_sqlNRows = 0;
            outcome->failed = i;
            return -1;
        }
        gathered.texts.append(serverCall(*entry, values));
        gathered.mustChange.push_back(mustChangeRows(entry->keyword));
        gathered.prepared.insert(entry->serverName);
    }
    if (!sendGathered(gathered, outcome))
        return -1;
    resetResult();
    for (size_t i = 0; i < outcome->codes.size(); ++i) {
        m_sqlNRows += outcome->rows[i];
        if (outcome->codes[i] == 100)
            m_sqlCode = 100;
    }
    return int(m_sqlCode);
}

bool Transaction::sendGathered(Gathered &gathered, BatchOutcome *outcome)
{
    if (gathered.texts.isEmpty())
        return true;
    const sql::ServerBatchResult sent = sql::runTogether(m_db, gathered.texts);
    for (size_t i = 0; i < sent.rows.size(); ++i) {
        outcome->rows.push_back(long(sent.rows[i]));
        outcome->codes.push_back(sent.rows[i] == 0 && gathered.mustChange[i] ? 100 : 0);
    }
    gathered = {};
    if (!sent.error)
        return true;
    resetResult();
    statementFailed(*sent.error);
    leaveStatement(false);
    outcome->failed = qsizetype(outcome->codes.size());
    return false;
}

std::optional<QSqlQuery> Transaction::query(const QString &sql, const SqlBinds &binds)
{
    return asStep(true, [&] { return queryOnce(sql, binds); });
}

std::optional<QSqlQuery> Transaction::queryOnce(const QString &sql, const SqlBinds &binds)
{
    const LockWaitScope waiting;
    resetResult();
    if (!requireConnection())
        return std::nullopt;
    // A query object of its own, since the caller holds it while running others: on SQLite a
    // statement prepared for it alone; the server's prepared statement is the cached one.
    StatementCache::Entry own;
    own.query = QSqlQuery(m_db);
    own.query.setForwardOnly(!m_server);
    const StatementCache::Entry *statement = &own;
    if (m_server) {
        StatementCache::Entry *entry = prepared(sql);
        if (!entry)
            return std::nullopt;
        if (readsDirectly(*entry))
            return readPrepared(*entry, binds);
        statement = entry;
    } else {
        if (!parseStatement(sql, &own.parsed))
            return std::nullopt;
        own.keyword = sql::statementKeyword(sql);
        if (!prepare(own))
            return std::nullopt;
    }
    if (!run(own.query, *statement, binds)) {
        finishAutoCommit(-1);
        return std::nullopt;
    }
    finishAutoCommit(0); // the server's rows are all read by now
    return std::move(own.query);
}

bool Transaction::readsDirectly(StatementCache::Entry &statement)
{
    using ServerRead = StatementCache::Entry::ServerRead;
    if (statement.serverName.isEmpty() || statement.keyword != "SELECT"_L1)
        return false;
    if (statement.serverRead == ServerRead::Unknown) {
        // Asked once; a statement whose columns cannot be told now goes through the driver
        // this time.
        const std::optional<std::vector<unsigned>> types = sql::preparedColumnTypes(m_db, statement.serverName);
        if (!types)
            return false;
        statement.serverRead = sql::readsDirectly(*types) ? ServerRead::Direct : ServerRead::Driver;
    }
    return statement.serverRead == ServerRead::Direct;
}

std::optional<QSqlQuery> Transaction::readPrepared(const StatementCache::Entry &statement, const SqlBinds &binds)
{
    QVariantList values;
    if (!readyToRun(statement.parsed, statement.keyword, binds, &values) || !enterStatement()) {
        finishAutoCommit(-1);
        return std::nullopt;
    }
    sql::ServerRows read = sql::runWithValues(m_db, statement.serverText, values);
    if (!read.rows)
        statementFailed(read.error);
    leaveStatement(read.rows.has_value());
    finishAutoCommit(read.rows ? 0 : -1);
    return std::move(read.rows);
}

int Transaction::runDynamic(const QString &statement)
{
    sql::ParsedSql parsed;
    QString error;
    if (!sql::parsePlaceholders(statement, &parsed, &error))
        return fail(error);
    if (parsed.count > 0)
        return fail(u"dynamic SQL takes no host variables"_s);
    StatementCache::Entry own{std::move(parsed), sql::statementKeyword(statement), QSqlQuery(m_db), {}};
    if (const auto control = runTransactionControl(statement, own.keyword))
        return *control;
    // Text run once: the server is sent it as it is, with nothing prepared.
    own.query.setForwardOnly(!m_server);
    if ((!m_server && !prepare(own)) || !run(own.query, own, {}))
        return -1;
    return finishWrite(own.query, own.keyword);
}

int Transaction::executeImmediate(const QString &sqlText)
{
    const QStringList statements = sql::splitStatements(sqlText);
    // With AutoCommit on, each statement before the one that met the loss is kept.
    return asStep(!m_autoCommit || statements.size() <= 1, [&] { return executeImmediateOnce(statements); });
}

int Transaction::executeImmediateOnce(const QStringList &statements)
{
    const LockWaitScope waiting;
    resetResult();
    if (!requireConnection())
        return -1;
    if (statements.isEmpty())
        return fail(u"no SQL statement is given"_s);
    for (qsizetype i = 0; i < statements.size(); ++i) {
        resetResult();
        if (finishAutoCommit(runDynamic(statements.at(i))) == -1) {
            if (statements.size() > 1)
                m_sqlErrText = u"statement %1 of %2: %3"_s.arg(i + 1).arg(statements.size()).arg(m_sqlErrText);
            return -1;
        }
    }
    return int(m_sqlCode);
}

std::optional<QStringList> Transaction::tableNames()
{
    const LockWaitScope waiting;
    std::optional<QSqlQuery> result = query(sql::tableNamesQuery(m_server ? sql::Dbms::PostgreSQL : sql::Dbms::SQLite));
    if (!result)
        return std::nullopt;
    QStringList names;
    while (result->next())
        names.append(result->value(0).toString());
    if (result->lastError().isValid()) {
        statementFailed(*result);
        return std::nullopt;
    }
    return names;
}

bool Transaction::createDatabase(const QString &path, QString *error)
{
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    if (path.trimmed().isEmpty()) {
        *error = u"no database file is given"_s;
        return false;
    }
    if (info.exists()) {
        *error = u"the file %1 already exists"_s.arg(absolute);
        return false;
    }
    const QString name = nextConnectionName();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(fileUri(absolute, u"rwc"_s));
        db.setConnectOptions(u"QSQLITE_OPEN_URI"_s);
        if (!db.open()) {
            *error = u"cannot create %1: %2"_s.arg(absolute, errorText(db.lastError()));
        } else {
            // SQLite writes the file at the first change; the journal mode is kept in it.
            QSqlQuery pragma(db);
            ok = pragma.exec(u"PRAGMA journal_mode=WAL"_s);
            if (!ok)
                *error = u"cannot create %1: %2"_s.arg(absolute, errorText(pragma.lastError()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace rt
