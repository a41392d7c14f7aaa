#pragma once
// Where SQLite and PostgreSQL differ, the database layer asks here; the statements of the
// forms and definitions are written once, in the form both accept. Only table definitions are
// rewritten for the server (the schema files are written for SQLite).
#include <QString>
#include <optional>

namespace rt::sql {

enum class Dbms { SQLite, PostgreSQL };

// The DBMS setting: "PostgreSQL" (in any case) names the server; anything else, blank
// included, keeps the embedded SQLite file (settings written for other sites still load).
Dbms dbmsNamed(const QString &setting);

// A CREATE or ALTER statement written for SQLite as the server takes it: NOCASE text becomes
// CITEXT (compared, matched by LIKE and sorted without regard to case), INTEGER becomes
// BIGINT (SQLite's integers are 64-bit), a single INTEGER PRIMARY KEY column is numbered by
// the database as SQLite's row id is, and declared lengths (which SQLite ignores) are dropped.
// NUMERIC and TEXT (dates) stay as they are, and WITHOUT ROWID goes. String literals, quoted
// names and comments are left as written. Other statements are returned unchanged.
QString serverDdl(const QString &statement);

// Whether the server can prepare the statement (PREPARE takes only these); others run as
// plain text and take no host variables.
bool serverPreparable(const QString &keyword);

// An arithmetic expression over stored decimals (4 places) as a statement writes it back to a
// column: the server adds NUMERICs exactly and keeps the places they have, so it is left as it
// is (a ROUND would pad every figure to 4 places); SQLite adds doubles, so it is rounded back to
// the 4 stored places.
QString storedDecimal(Dbms dbms, const QString &expression);

// The statement listing the tables of the connected database, one name per row.
QString tableNamesQuery(Dbms dbms);
// The names of the views of the database (of the server's current schema), in upper case.
QString viewNamesQuery(Dbms dbms);
// One row: how many columns (0 or 1) of the table named by the first host variable bear the
// name given by the second, both in lower case.
QString columnCountQuery(Dbms dbms);

// The server errors the runtime reports as SQLite's: by their SQLSTATE.
enum class ServerError { DuplicateKey, Busy, DiskFull };
std::optional<ServerError> serverError(const QString &sqlState);

// The server's (or its client library's) message as a user reads it, from the driver's text
// and the SQLSTATE it reported (blank for the client's own errors): without the severity words
// ("ERROR:", "FATAL:"), the SQLSTATE the driver puts in brackets at the end (empty brackets
// when there is none), the statement text the server quotes (LINE n: and its caret) and what
// follows for the developer (QUERY, CONTEXT); DETAIL and HINT are kept as sentences. Its
// lines become whole sentences, each ended by a full stop and begun with a capital letter, but
// for the first letter, since the text is given after a colon.
QString serverErrorText(const QString &driverText, const QString &sqlState);

} // namespace rt::sql
