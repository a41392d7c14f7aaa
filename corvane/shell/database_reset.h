#pragma once
// Empties the database so the business can start over: takes a backup, then runs the
// statements of the reset script sql\deleteall.txt (separated by ";") in one transaction on
// sqlca. The first failing statement stops the reset and rolls everything back.
//
// The script names every document, ledger and master-file table of the system. A plain
// "DELETE FROM <table>" of a table this database does not have (the part of the program
// owning it is not installed) is skipped and logged as such; any other statement runs as written.
#include <QString>
#include <QStringList>

class nv_misc;

namespace rt {
class Transaction;
}

namespace corvane {

class DatabaseReset
{
public:
    // `misc` must run its SQL on `sqlca`.
    DatabaseReset(rt::Transaction &sqlca, nv_misc &misc) : m_sqlca(sqlca), m_misc(misc) {}

    static QString scriptPath(); // "sql\deleteall.txt"

    // Runs the reset. `log` gains one line per statement: its text when it ran, the database's
    // message when it failed, a note when it was skipped. False with `error` naming the step
    // (and the statement) that failed; nothing is then changed in the database.
    bool run(QStringList *log, QString *error);

private:
    bool runStatements(const QStringList &pieces, const QStringList &tables, QStringList *log, QString *error);

    rt::Transaction &m_sqlca;
    nv_misc &m_misc;
};

} // namespace corvane
