/*
 * Runs pg_dump and pg_restore as child processes to write, check and restore backups of the schema
 * the program works in. dump(), listing() and restore() go through run(), which sets the child's
 * environment and turns a failed start, a bad exit or a stop for a lock into a message. For a tool
 * that connects, waitUnlessHeldUp() watches the tool's session over a second connection. check()
 * and restore() both start from the archive's text listing: the first reads names from it, the
 * second filters it into the list pg_restore follows.
 */
#include "corvane/shell/server_dump.h"

#include "corvane/shell/server_database.h"
#include "corvane/shell/shell_settings.h"
#include "db/server_login.h"
#include "db/transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <utility>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// One entry of pg_restore's listing: "<id>; <oid> <oid> <kind> <schema> <name> <owner>".
const QRegularExpression tableEntry(u"^\\d+;\\s+\\d+\\s+\\d+\\s+TABLE\\s+(\\S+)\\s+(\\S+)\\s"_s);
// Anchored at the start of the line so that SCHEMA counts only in the place of the kind; a table
// whose name contains the word does not match.
const QRegularExpression schemaEntry(u"^\\d+;\\s+\\d+\\s+\\d+\\s+SCHEMA\\s"_s);

// Not a constant, since setLockWaitLimitMs() replaces it for every later look in
// waitUnlessHeldUp(). run() reports it in seconds: 30000 reads as 30, 1500 as 1.5.
int lockWaitLimitMs = 30000;
constexpr int watchStepMs = 200;  // how often the tool's session is looked at
constexpr int stopWaitMs = 10000; // how long a cancelled tool is given to stop

QString conninfoValue(QString value)
{
    // Backslashes go first; the other way round, the backslash put before a quote would itself be
    // doubled. The value a'b\c becomes 'a\'b\\c'.
    value.replace(u'\\', u"\\\\"_s);
    value.replace(u'\'', u"\\'"_s);
    return u'\'' + value + u'\'';
}

// The program's login, for a child: the password only in its environment.
QProcessEnvironment childEnvironment()
{
    rt::Transaction login;
    settings::configureConnection(login);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With no password set, the child keeps a PGPASSWORD that this process itself inherited.
    if (!login.LogPass.isEmpty())
        environment.insert(u"PGPASSWORD"_s, login.LogPass);
    return environment;
}

} // namespace

QString ServerDump::missingTool(const QStringList &tools)
{
    for (const QString &tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return u"the PostgreSQL client tool %1 is not installed (it comes with the package "
                   u"postgresql-client); install it, then try again"_s.arg(tool);
    }
    return {};
}

bool ServerDump::connectionArguments(QStringList *arguments, QString *error)
{
    rt::Transaction login;
    settings::configureConnection(login);
    rt::sql::ServerAddress address;
    QString options;
    if (!rt::sql::parseServerName(login.ServerName, &address, error)
        || !rt::sql::serverConnectOptions(login.DBParm, &options, error))
        return false;
    // Joined below into one connection string, such as host='db1' port=5433 dbname='main'. Parts
    // that are not set are left out, so the client library's own defaults apply to them. The
    // password is not among them, as childEnvironment() carries it.
    QStringList pairs;
    if (!address.host.isEmpty())
        pairs << u"host="_s + conninfoValue(address.host);
    if (address.port > 0)
        pairs << u"port="_s + QString::number(address.port);
    pairs << u"dbname="_s + conninfoValue(login.Database);
    if (!login.LogID.isEmpty())
        pairs << u"user="_s + conninfoValue(login.LogID);
    if (!options.isEmpty())
        pairs << options;
    // Never ask on a terminal: a missing password is an error, not a wait.
    *arguments << u"--no-password"_s << u"--dbname="_s + pairs.join(u' ');
    return true;
}

int ServerDump::setLockWaitLimitMs(int ms)
{
    return std::exchange(lockWaitLimitMs, ms);
}

bool ServerDump::run(const QString &program, const QStringList &arguments, QByteArray *output, QString *error,
                     bool connects)
{
    QProcess process;
    QProcessEnvironment environment = childEnvironment();
    // The tool's session is found on the server by this name.
    static int runs = 0;
    // Program, process id and a running number keep sessions apart, as in "ludmox pg_dump 4711.1".
    // Keep the name short: a standard server cuts application_name to 63 bytes, and a cut name
    // would no longer match the query in waitUnlessHeldUp().
    const QString session = u"ludmox %1 %2.%3"_s.arg(program).arg(QCoreApplication::applicationPid()).arg(++runs);
    if (connects)
        environment.insert(u"PGAPPNAME"_s, session);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        *error = u"%1 could not be started (%2); it comes with the PostgreSQL client tools "
                 u"(the package postgresql-client)"_s.arg(program, process.errorString());
        return false;
    }
    // The child sees the end of its input at once, so it cannot sit waiting for something to be
    // typed.
    process.closeWriteChannel();
    bool stoppedForLock = false;
    // Only a connected tool can be held up by a lock. The other kind is waited for without a
    // limit, because the default of waitForFinished() would give up after 30 seconds.
    if (connects)
        stoppedForLock = !waitUnlessHeldUp(process, session);
    else
        process.waitForFinished(-1);
    const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    // Comes before the exit check: a cancelled tool has failed too, and its own message would hide
    // the real cause.
    if (stoppedForLock) {
        *error = u"%1 waited more than %2 seconds for a lock another program holds on the database's tables, "
                 u"and was stopped; the database is as it was. Let the other programs save or close, then "
                 u"try again"_s.arg(program)
                     .arg(lockWaitLimitMs / 1000.0);
        return false;
    }
    // Both are tested because the exit code means nothing after a crash. A tool that fails without
    // a word is reported by its exit code.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = u"%1 failed: %2"_s.arg(program, said.isEmpty() ? u"exit code %1"_s.arg(process.exitCode()) : said);
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

bool ServerDump::waitUnlessHeldUp(QProcess &process, const QString &session)
{
    // A connection of its own, since the tool's session is busy with the very statement that may
    // be waiting.
    rt::Transaction watcher;
    QString ignored;
    // Without a connection of its own the tool is not watched; it still ends as the server
    // lets it.
    if (!ServerDatabase::connect(watcher, &ignored)) {
        process.waitForFinished(-1);
        return true;
    }
    // Starts out invalid, which stands for "not waiting now"; it runs only from the first look
    // that finds the session held.
    QElapsedTimer waiting;
    // A tool that has ended, or failed, is waited for no longer.
    while (!process.waitForFinished(watchStepMs) && process.state() != QProcess::NotRunning) {
        QVariantList row;
        const bool held = watcher.selectInto(u"SELECT pid FROM pg_stat_activity "
                                             u"WHERE application_name = ? AND wait_event_type = 'Lock'"_s,
                                             {session}, row)
                          == 0;
        // A query that fails counts as not held, so a trouble of the watcher alone does not stop
        // the tool. The limit applies to one unbroken wait: two waits of 20 seconds with a free
        // look between them do not add up to 40.
        if (!held) {
            waiting.invalidate();
            continue;
        }
        if (!waiting.isValid())
            waiting.start();
        if (waiting.elapsed() < lockWaitLimitMs)
            continue;
        // The cancelled statement fails the tool, which stops (--exit-on-error) with its one
        // transaction rolled back.
        QVariantList cancelled;
        watcher.selectInto(u"SELECT pg_cancel_backend(?)"_s, {row.value(0)}, cancelled);
        // kill() returns before the process is gone, hence the second wait.
        if (!process.waitForFinished(stopWaitMs)) {
            process.kill();
            process.waitForFinished(stopWaitMs);
        }
        return false;
    }
    return true;
}

bool ServerDump::currentSchema(QString *schema, QString *error)
{
    rt::Transaction transaction;
    if (!ServerDatabase::connect(transaction, error))
        return false;
    QVariantList row;
    if (transaction.selectInto(u"SELECT current_schema()"_s, {}, row) != 0) {
        *error = transaction.SQLErrText();
        return false;
    }
    *schema = row.value(0).toString();
    // current_schema() yields NULL when nothing on the search path exists, and that arrives here
    // as an empty string.
    if (schema->isEmpty()) {
        *error = u"%1 has no schema to work in: none of its search_path exists"_s.arg(settings::databaseLabel());
        return false;
    }
    return true;
}

bool ServerDump::dump(const QString &target, QString *error)
{
    QString schema;
    if (!currentSchema(&schema, error))
        return false;
    // pg_dump reads --schema as a pattern. The double quotes make it match the name literally,
    // with its capitals and without wildcards, and a quote inside the name has to be doubled.
    QString pattern = schema;
    pattern.replace(u'"', u"\"\""_s);
    QStringList arguments{u"--format=custom"_s, u"--schema=\"%1\""_s.arg(pattern), u"--file="_s + target};
    return connectionArguments(&arguments, error) && run(u"pg_dump"_s, arguments, nullptr, error, true);
}

bool ServerDump::listing(const QString &file, QStringList *lines, QString *error)
{
    QByteArray output;
    // Listing only reads the file, so `connects` stays false and no session is watched.
    if (!run(u"pg_restore"_s, {u"--list"_s, file}, &output, error))
        return false;
    *lines = QString::fromUtf8(output).split(u'\n');
    return true;
}

bool ServerDump::check(const QString &file, QString *schema, QStringList *tables, QString *error)
{
    const QString name = QDir::toNativeSeparators(file);
    if (!QFileInfo(file).isFile()) {
        *error = u"%1 does not exist"_s.arg(name);
        return false;
    }
    QStringList lines;
    QString reason;
    if (!listing(file, &lines, &reason)) {
        *error = u"%1 is not a readable server backup: %2"_s.arg(name, reason);
        return false;
    }
    QString versionSchema;
    QStringList names;
    for (const QString &line : std::as_const(lines)) {
        const QRegularExpressionMatch match = tableEntry.match(line);
        if (!match.hasMatch())
            continue;
        names << match.captured(2);
        // The schema is taken from this table's entry: "215; 1259 16390 TABLE public
        // schema_version owner" gives public. With no such entry versionSchema stays empty, and
        // the file is refused below.
        if (match.captured(2) == "schema_version"_L1)
            versionSchema = match.captured(1);
    }
    if (versionSchema.isEmpty()) {
        *error = u"%1 is not a backup of this program's database: it holds no schema_version"_s.arg(name);
        return false;
    }
    // Both results are optional and are written only once the file has passed, so a refused file
    // leaves the caller's variables as they were.
    if (schema)
        *schema = versionSchema;
    if (tables)
        *tables = names;
    return true;
}

bool ServerDump::restore(const QString &file, QString *error)
{
    QStringList lines;
    if (!listing(file, &lines, error))
        return false;
    // The schema stays: dropping it would take along what the backup does not hold (and, for
    // "public", the extensions the tables use).
    QTemporaryFile list;
    if (!list.open()) {
        *error = u"the list of what to restore cannot be written: %1"_s.arg(list.errorString());
        return false;
    }
    for (const QString &line : std::as_const(lines)) {
        if (!schemaEntry.match(line).hasMatch())
            list.write(line.toUtf8() + '\n');
    }
    // Closing writes out what is still buffered before pg_restore opens the file by name. The file
    // is deleted when `list` goes out of scope, so `list` must live until run() has returned.
    list.close();
    // Existing objects are dropped before they are created again, and one that is missing is no
    // error. Without owners from the archive, the restored objects belong to the user who
    // connects, so the backup's user need not exist here.
    QStringList arguments{u"--clean"_s,         u"--if-exists"_s, u"--single-transaction"_s,
                          u"--exit-on-error"_s, u"--no-owner"_s,  u"--use-list="_s + list.fileName()};
    if (!connectionArguments(&arguments, error))
        return false;
    arguments << file;
    return run(u"pg_restore"_s, arguments, nullptr, error, true);
}

} // namespace corvane
