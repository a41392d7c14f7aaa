#pragma once
// An embedded update a posting makes to one master row (a last cost, a stock figure, a
// balance) inside its write transaction.
#include "db/sql_binds.h"

#include <QString>

namespace rt {
class Transaction;
}

namespace posting {

// True only when the statement ran and changed exactly one row: an error, or a code without
// its master row, fails the posting instead of passing silently.
bool changeOneRow(rt::Transaction &transaction, const QString &sql, const rt::SqlBinds &binds);

} // namespace posting
