#pragma once
// How the runtime sends a statement to the server: prepared once per connection under a name
// of its own (PREPARE), then run by that name (EXECUTE) in one round trip each time, with the
// host values as the server's driver writes bound values: literals it escapes itself.
#include <QString>
#include <QVariant>
#include <QVariantList>

class QSqlDriver;

namespace rt::sql {

// `sql` (its host variables written as '?') with its host variables numbered as the server
// writes them ($1, $2, ...).
QString serverNumbered(const QString &sql);
// EXECUTE of the statement prepared under `name` with `values` in placeholder order.
QString serverExecute(const QSqlDriver &driver, const QString &name, const QVariantList &values);
// A host value as SQLite's driver stores it (a flag as 0 or 1, dates and times as ISO text),
// which the server is sent; the server's driver would send timestamps.
QVariant serverStoredForm(const QVariant &value);
// Whether a host value is sent as NULL: a null text or byte array is, an empty one is empty, as
// the drivers bind them.
bool isServerNull(const QVariant &value);
// One host value as the server is sent it: typed as SQLite stores it (a flag as 0 or 1, dates
// and times as ISO text), written by the driver (a null of any kind as NULL).
QString serverLiteral(const QSqlDriver &driver, const QVariant &value);

} // namespace rt::sql
