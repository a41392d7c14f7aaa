#pragma once
// The SQLite statement behind a prepared QSqlQuery, for the paths that run a statement many
// times: binding through QSqlQuery names and copies every value and looks its position up by
// a made-up name, which costs as much as SQLite's own work on a short insert.
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <optional>

struct sqlite3_stmt;
class QSqlDatabase;

namespace rt::sqlite {

// The statement of a prepared query on an SQLite connection; null on any other driver.
sqlite3_stmt *statementOf(const QSqlQuery &query);

struct WriteResult
{
    qint64 changes = 0; // rows the statement inserted, updated or deleted
    QSqlError error;    // valid when the statement failed, as the driver would report it
};

// Binds the values (by position) and runs a statement that returns no rows to its end.
// nullopt when a value needs the driver's own conversion (the caller runs the query instead)
// or the values do not match the statement's placeholders; nothing has run then.
std::optional<WriteResult> runWrite(sqlite3_stmt *statement, const QVariantList &values);

// Has `handler` called, with `context`, whenever a statement of the open SQLite connection `db`
// finds the database locked by another connection (SQLite's busy handler, which replaces its
// busy timeout); false when `db` is no open SQLite connection.
bool setBusyHandler(const QSqlDatabase &db, int (*handler)(void *context, int count), void *context);

// Whether the file of an open SQLite connection was deleted or moved away since it was opened:
// what is written then would go to a file no one opens again.
bool fileHasMoved(const QSqlDatabase &db);

} // namespace rt::sqlite
