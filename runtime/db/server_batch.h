#pragma once
// Statements sent to the server together: one text of several statements, one round trip, read
// back one result per statement. The server runs them in order and none after the first that
// fails.
#include <QSqlError>
#include <QStringList>
#include <optional>
#include <vector>

class QSqlDatabase;
struct pg_conn;

namespace rt::sql {

struct ServerBatchResult
{
    std::vector<qint64> rows;       // rows changed by each statement that succeeded, in order
    std::optional<QSqlError> error; // the statement after those failed (or the text was not sent)
};

// The libpq connection behind an open QPSQL connection; null on any other driver.
pg_conn *serverConnection(const QSqlDatabase &db);

// Sends `statements` (each one statement without a result set) as one text. The connection
// must have no result waiting to be read.
ServerBatchResult runTogether(const QSqlDatabase &db, const QStringList &statements);

} // namespace rt::sql
