#pragma once
// The server's own tools (Debian postgresql-client) on the database app.ini names: pg_dump
// writes a backup of the connected schema in its custom format, pg_restore lists and restores
// one. They connect with the program's own values (server, port, database, user, DBParm); the
// password reaches them only through the child's PGPASSWORD, never a command line or a
// message. The tools run without a shell.
#include <QString>
#include <QStringList>

class QProcess;

namespace corvane {

class ServerDump
{
public:
    // The schema the program's connection works in (the first of its search_path that exists).
    static bool currentSchema(QString *schema, QString *error);

    // Why a backup or restore cannot be tried: the first of `tools` that is not installed,
    // named. "" when all are found. A backup needs pg_dump and pg_restore (which checks what
    // was written), a restore pg_restore alone.
    static QString missingTool(const QStringList &tools);
    static QStringList backupTools() { return {QStringLiteral("pg_dump"), QStringLiteral("pg_restore")}; }
    static QStringList restoreTools() { return {QStringLiteral("pg_restore")}; }

    // Writes the tables of the current schema to `target`.
    static bool dump(const QString &target, QString *error);

    // The backup reads as a pg_dump archive holding this program's schema_version table;
    // `schema` (optional) gets the schema it was taken from and `tables` its tables.
    static bool check(const QString &file, QString *schema, QStringList *tables, QString *error);

    // Restores `file` over the objects it holds, in one transaction; the schema itself is
    // left as it is (it may hold what the backup does not know).
    static bool restore(const QString &file, QString *error);

    // How long a dump or a restore waits for a lock that another program holds on a table
    // (an open write of a user at work, say): past it the tool's statement is cancelled and
    // the tool stops, its work rolled back, so a restore changes all or nothing. 30 seconds;
    // tests shorten it. Returns the limit it replaces.
    static int setLockWaitLimitMs(int ms);

private:
    // Runs `program` with `arguments`; false with what it said when it cannot start or fails.
    // A tool that connects (`connects`) is watched: one that waits for another program's lock
    // longer than the limit is stopped, and told as such.
    static bool run(const QString &program, const QStringList &arguments, QByteArray *output, QString *error,
                    bool connects = false);
    // Waits for the started tool to end, watching its session (named `session` on the server):
    // false when it waited for another program's lock past the limit and was stopped.
    static bool waitUnlessHeldUp(QProcess &process, const QString &session);
    static bool connectionArguments(QStringList *arguments, QString *error);
    static bool listing(const QString &file, QStringList *lines, QString *error);
};

} // namespace corvane
