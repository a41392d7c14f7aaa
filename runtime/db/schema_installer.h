#pragma once
// Installs the tables every folder of the program owns. Each such folder ships schema.sql (and optionally
// seed.sql) as resources ":/schema/<NN>_<name>.sql" and ":/schema/<NN>_<name>.seed.sql"; NN
// orders the installation. Each installed schema is recorded in schema_version with its
// version (a "-- version: N" line in the schema, 1 without one), so a second run changes
// nothing and a seed runs once. A newer version reruns the schema (its CREATE ... IF NOT EXISTS
// statements add what is new, its ALTER TABLE ... ADD COLUMN statements the columns a table
// does not have yet) but not the seed. One run is one write transaction: the first
// failing statement rolls everything back. A run with nothing to install only reads.
#include <QString>
#include <QStringList>
#include <vector>

namespace rt {

class Transaction;

struct SchemaScript
{
    QString name;   // recorded in schema_version; without the order prefix, so renumbering
                    // a file does not install it again
    QString source; // where it came from, for messages (a file name)
    int version = 1;
    QString schema;
    QString seed;
};

class SchemaInstaller
{
public:
    explicit SchemaInstaller(Transaction &transaction) : m_transaction(transaction) {}

    // Installs the scripts found in dir (default ":/schema/"), in file name order.
    bool installFrom(const QString &dir = QStringLiteral(":/schema"));
    // Installs the scripts in the order given.
    bool install(const std::vector<SchemaScript> &scripts);

    // Whether the connected database already holds every script of dir at its version, read
    // without writing (a read-only connection will do); false also when that cannot be read.
    bool isCurrent(const QString &dir = QStringLiteral(":/schema"));

    // Why the last run failed: the file, the statement and the database's message.
    QString errorText() const { return m_error; }
    // Names installed or upgraded by the last run.
    QStringList applied() const { return m_applied; }

    // Reads the scripts of a folder; false with a message for a file that does not follow the
    // naming rule, a seed without its schema, or a name used twice.
    static bool loadScripts(const QString &dir, std::vector<SchemaScript> *out, QString *error);
    // The number on a "-- version: N" line; 1 when there is none.
    static int declaredVersion(const QString &schema);

private:
    bool holdsAll(const std::vector<SchemaScript> &scripts);
    bool installAll(const std::vector<SchemaScript> &scripts);
    bool runScript(const SchemaScript &script, const QString &text, const QString &part);
    bool failed(const QString &text);

    Transaction &m_transaction;
    QString m_error;
    QStringList m_applied;
};

} // namespace rt
