/*
 * Runs an update and reads its row count only when execute() returned 0.
 */
#include "posting/one_row_update.h"

#include "db/transaction.h"

namespace posting {

bool changeOneRow(rt::Transaction &transaction, const QString &sql, const rt::SqlBinds &binds)
{
    return transaction.execute(sql, binds) == 0 && transaction.SQLNRows() == 1;
}

} // namespace posting
