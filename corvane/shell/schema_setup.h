#pragma once
// Brings a connected database, a new file or a server's schema, up to the schemas this binary
// carries, with their seeds.
#include <QString>
#include <QStringList>

namespace rt {
class Transaction;
}

namespace corvane {

// False with the installer's reason. A binary that carries no schema has nothing to install.
bool installSchemas(rt::Transaction &transaction, QString *error);

// Whether the connected database holds every schema this binary carries at its version; read
// only, so a read-only connection will do.
bool schemasCurrent(rt::Transaction &transaction);

// Why a database holding `tables` is not this program's and must be left alone, naming it by
// `label` and a few of its tables; "" when it is empty or this program's own.
QString foreignTablesProblem(const QString &label, const QStringList &tables);

} // namespace corvane
