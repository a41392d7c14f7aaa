#pragma once
// Who names a master row: the documents, ledger rows and other masters that hold a master's
// code. A master row something names is never deleted, so no sale, receipt, balance or layer
// is left under a code that names no record; a row nothing names is deleted as before.
//
// The check runs under the write lock of the unit of work that deletes (the lock is taken
// first), so a document another user saves meanwhile waits for the deletion to end, or is
// seen by the check.
#include <QString>
#include <optional>
#include <vector>

namespace gridex {
class UnitOfWork;
}
namespace rt {
class DataStore;
class Transaction;
} // namespace rt

namespace masters {

// One column that holds a master's code.
struct NamingColumn
{
    QString table;     // the naming table
    QString column;    // its column holding the code
    QString condition; // further condition on the naming rows (a fixed text of this table), or ""
    QString kind;      // what a naming row is called in the message: "Sale", "Stock movement"
    QString number;    // the naming row's column that tells it: the document number
};

// A master table, its code column and what names its rows, documents first, then ledger rows
// and other masters, in the order the message looks for them.
struct MasterReferences
{
    QString table;
    QString codeColumn;
    std::vector<NamingColumn> namedBy;
};

const std::vector<MasterReferences> &masterReferences();
// The references of `table` (compared without case); null when nothing is known to name it.
const MasterReferences *referencesOf(const QString &table);

// What names the row of `references` whose code is `code`, for the message: the kind and number
// of the first naming row found ("Receiving REM0000001") and, when there are more rows of that
// kind, how many ("Receiving REM0000001 and 3 more"). "" when nothing names it; nullopt when a
// read failed (the transaction says why).
std::optional<QString> namingOf(rt::Transaction &db, const MasterReferences &references, const QString &code);

// "SYS0000020": the record of `code` is not deleted, and `naming` (namingOf) says what names it.
void tellNamed(const QString &code, const QString &naming);

// Whether every stored row that `store` is to delete (its delete buffer, or also `alsoRow`'s
// code of its primary buffer) may go. The write lock is taken on `work` first; when a row is
// named, or the lock or a read fails, `work` is rolled back and the message is shown:
// "SYS0000020" with the code and what names it, or the database's failure. Deleting nothing
// of a named master table takes no lock and reads nothing.
bool deletionsAllowed(gridex::UnitOfWork &work, const rt::DataStore &store, int alsoRow = 0);

} // namespace masters
