/*
 * Connects to the configured server database, brings it up to the installed schemas and puts a
 * backup in place of its data. restoreFrom() keeps a fixed order: check the file, compare the
 * schemas, restore, drop the tables the backup does not list, install. *putInPlace turns true
 * right after the restore, so a caller can tell a failure that left the old data from one that
 * came later.
 */
#include "corvane/shell/server_database.h"

#include "corvane/shell/schema_setup.h"
#include "corvane/shell/server_dump.h"
#include "corvane/shell/shell_settings.h"
#include "db/transaction.h"
#include "db/unit_of_work.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace corvane {

bool ServerDatabase::connect(rt::Transaction &transaction, QString *error)
{
    // On failure *error holds only the database's own message; prepare() and dropTablesOutside()
    // add the advice on the settings to it.
    settings::configureConnection(transaction);
    if (transaction.connect() == 0)
        return true;
    *error = transaction.SQLErrText();
    return false;
}

bool ServerDatabase::prepare(QString *error)
{
    rt::Transaction transaction;
    if (!connect(transaction, error)) {
        *error = settings::refusedConnectionText(*error);
        return false;
    }
    // No value means the list could not be read, while an empty list means a new database. Taking
    // the first for the second would let the installation run on tables nobody had looked at.
    const std::optional<QStringList> tables = transaction.tableNames();
    if (!tables) {
        *error = u"the tables of %1 cannot be read: %2"_s.arg(settings::databaseLabel(), transaction.SQLErrText());
        return false;
    }
    if (const QString problem = foreignTablesProblem(settings::databaseLabel(), *tables); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    return installSchemas(transaction, error);
}

bool ServerDatabase::restoreFrom(const QString &dump, bool *putInPlace, QString *error)
{
    *putInPlace = false;
    // Kept apart from *error so that the messages below can put the failed step in front of the
    // cause.
    QString reason;
    QString dumpSchema;
    QStringList dumpTables;
    if (!ServerDump::check(dump, &dumpSchema, &dumpTables, &reason)) {
        *error = u"there is no sound backup to restore: %1"_s.arg(reason);
        return false;
    }
    QString schema;
    if (!ServerDump::currentSchema(&schema, error))
        return false;
    // The archive names its schema in every statement, so it would land there, not here.
    if (dumpSchema != schema) {
        *error = u"the backup %1 was taken of the schema %2, but %3 works in the schema %4"_s.arg(
            QDir::toNativeSeparators(dump), dumpSchema, settings::databaseLabel(), schema);
        return false;
    }
    if (!ServerDump::restore(dump, error))
        return false;
    *putInPlace = true;
    // As a restored file would, the database now holds only what the backup held; tables
    // added since come back empty (with their seeds) through the installation below.
    if (!dropTablesOutside(dumpTables, &reason)) {
        *error = u"the backup was put in place but could not be brought up to date: %1"_s.arg(reason);
        return false;
    }
    // Opened after dropTablesOutside() has committed, so the installation finds the dropped tables
    // gone and creates them anew.
    rt::Transaction transaction;
    if (!connect(transaction, &reason) || !installSchemas(transaction, &reason)) {
        *error = u"the backup was put in place but could not be brought up to date: %1"_s.arg(reason);
        return false;
    }
    return true;
}

bool ServerDatabase::dropTablesOutside(const QStringList &kept, QString *error)
{
    rt::Transaction transaction;
    if (!connect(transaction, error)) {
        *error = settings::refusedConnectionText(*error);
        return false;
    }
    const std::optional<QStringList> tables = transaction.tableNames();
    if (!tables) {
        *error = transaction.SQLErrText();
        return false;
    }
    // One unit for all the drops: either every table outside `kept` goes or none does.
    rt::UnitOfWork drop(transaction);
    for (const QString &table : *tables) {
        if (kept.contains(table))
            continue;
        // A quote inside a quoted name is written twice: a"b becomes "a""b".
        QString quoted = table;
        quoted.replace(u'"', u"\"\""_s);
        // CASCADE takes along the views and foreign keys that depend on the table and would
        // otherwise block the drop. IF EXISTS covers a table that an earlier CASCADE already took,
        // such as a partition.
        if (transaction.execute(u"DROP TABLE IF EXISTS \"%1\" CASCADE"_s.arg(quoted)) == -1) {
            *error = transaction.SQLErrText();
            return false; // rolled back as the unit is left
        }
    }
    if (!drop.commit()) {
        *error = transaction.SQLErrText();
        return false;
    }
    return true;
}

} // namespace corvane
