#pragma once
// The server's own tools (Debian postgresql-client) on the database app.ini names: pg_dump
// writes a backup of the connected schema in its custom format, pg_restore lists and restores
// one. They connect with the program's own values (server, port, database, user, DBParm); the
// password reaches them only through the child's PGPASSWORD, never a command line or a
// message. The tools run without a shell.
#include <QString>
#include <QStringList>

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

private:
    // Runs `program` with `arguments`; false with what it said when it cannot start or fails.
    static bool run(const QString &program, const QStringList &arguments, QByteArray *output, QString *error);
    static bool connectionArguments(QStringList *arguments, QString *error);
    static bool listing(const QString &file, QStringList *lines, QString *error);
};

} // namespace corvane
