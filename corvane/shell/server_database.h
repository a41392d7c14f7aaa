#pragma once
// The database on a PostgreSQL server, as app.ini [database] names it (dbms=PostgreSQL). The
// server's administrator creates the database; this program never creates or drops one. An
// empty database gets every installed schema and its seeds at the first start, as a new file
// does; a database holding tables of something else is refused rather than mixed with ours.
// Backup and restore go through the server's own tools (server_dump.h).
#include <QString>
#include <QStringList>

namespace rt {
class Transaction;
}

namespace corvane {

class ServerDatabase
{
public:
    // Connects `transaction` as app.ini says; false with the database's message, which names
    // the server and the database and never the password.
    static bool connect(rt::Transaction &transaction, QString *error);

    // Installs the schemas on an empty database, upgrades one of this program's, refuses any
    // other.
    static bool prepare(QString *error);

    // Puts the backup file `dump` in place of the data of the connected schema: its tables
    // restored in one transaction (a failure changes nothing), tables it does not know
    // dropped, and the whole brought up to the installed schemas. The backup must be of this
    // schema (ServerDump::check). `putInPlace` says whether the data was replaced, also when
    // bringing it up to date then failed.
    static bool restoreFrom(const QString &dump, bool *putInPlace, QString *error);

private:
    static bool dropTablesOutside(const QStringList &kept, QString *error);
};

} // namespace corvane
