#pragma once
// Brings a connected database, a new file or a server's schema, up to the schemas this binary
// carries, with their seeds.
#include <QString>

namespace rt {
class Transaction;
}

namespace corvane {

// False with the installer's reason. A binary that carries no schema has nothing to install.
bool installSchemas(rt::Transaction &transaction, QString *error);

} // namespace corvane
