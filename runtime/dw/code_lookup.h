#pragma once
// The codes a store's rows hold, looked up in the database as a value is typed: a code that
// names no master row (a column's codeOf), and a new record's key that a stored record already
// has. Each is what a save would refuse, found before any script takes the value.
#include <QString>
#include <QStringList>

namespace rt {

class DataStore;

// Looks up `code` as `column` (1-based) of `row` would hold it, the column's codeOf evaluated on
// that row, as DataStore::lookUpCodes does for a save (the master compares without case). 1
// when a master row has it, or when there is nothing to look up (no codeOf, a blank code); 0
// when no master row has it; -1 (*error) when the read failed or the store has no transaction.
int lookUpTypedCode(DataStore &store, int row, int column, const QString &code, QString *error = nullptr);

// Whether the store's update table holds a row with the key `row` holds (every key column of
// the update table, compared as the database compares it: without case) that the store did not
// read: a new record whose code is taken, which its insert would be refused for. Rows the store
// read are compared among themselves where they show. 1 and *stored (that row's key as stored,
// column by column) when one does; 0 when none does or the row lacks a key value; -1 (*error)
// when the read failed or the store has no transaction.
int keyStoredElsewhere(DataStore &store, int row, QStringList *stored = nullptr, QString *error = nullptr);

} // namespace rt
