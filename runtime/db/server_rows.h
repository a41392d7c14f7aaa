#pragma once
// A statement's rows read from the server by the client library's call with host values
// (PQexecParams) instead of an EXECUTE statement: the server runs an EXECUTE to its
// end into a store of its own before it sends the first row, which for a long read costs as
// much time again as sending it. The rows come back as a query like the driver's, whose values
// read as the driver reads them; only results whose columns the driver reads as whole numbers,
// numerics or texts are read so (see readsDirectly), every other one goes through the driver.
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

class QSqlDatabase;
struct pg_result;

namespace rt::sql {

// The server's type numbers of the result's columns of the statement prepared under `name`;
// nullopt when they cannot be had.
std::optional<std::vector<unsigned>> preparedColumnTypes(const QSqlDatabase &db, const QString &name);

// Whether rows with columns of these types are read here as the driver would read them.
bool readsDirectly(const std::vector<unsigned> &types);

// A host value as the server is sent it as text: what the driver's literal of it (see
// serverLiteral) says; nullopt for NULL.
std::optional<QByteArray> serverParameter(const QVariant &value);

struct ServerRows
{
    std::optional<QSqlQuery> rows; // active, before its first row; none on a failure
    QSqlError error;
};

// Runs `text` (its host variables numbered as the server writes them) with `values` in
// placeholder order as the connection's unnamed statement, its rows read whole: the server plans
// it for these values every time, where a statement prepared under a name is planned, after a
// few runs, for any values, which for a range over a long table (a report's dates) can take
// many times as long. The round trip is the same one. The connection must have no result
// waiting to be read.
ServerRows runWithValues(const QSqlDatabase &db, const QString &text, const QVariantList &values);

// A result the client library gave for a statement on db's connection, taken over: its rows,
// or the failure as the driver reports it (a null result too).
ServerRows rowsOf(const QSqlDatabase &db, pg_result *result);

// The server's result behind a query runWithValues() gave; null for any other query.
pg_result *resultOf(const QSqlQuery &query);

} // namespace rt::sql
