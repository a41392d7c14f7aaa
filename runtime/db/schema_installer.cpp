/*
 * Brings a database up to the versions its schema scripts declare. loadScripts() turns a folder's
 * files into records in installation order, and holdsAll() compares them with the schema_version
 * table. Only when one is behind does install() open a unit of work, in which installAll() runs
 * the scripts and records each version. A failure on the way rolls the whole run back, leaves the
 * reason in m_error and empties m_applied. The transaction must be connected and have no work
 * pending.
 */
#include "db/schema_installer.h"

#include "db/sql_dialect.h"
#include "db/sql_text.h"
#include "db/transaction.h"
#include "db/unit_of_work.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace rt {
namespace {

// Folds line breaks and runs of blanks into single spaces, so that a statement takes one line of
// an error message.
QString excerpt(const QString &statement)
{
    constexpr qsizetype limit = 200;
    const QString flat = statement.simplified();
    return flat.size() <= limit ? flat : flat.left(limit) + u"..."_s;
}

// A COMMIT among a script's statements would end the one transaction of the installation, and a
// later failure could no longer undo what came before it.
bool isTransactionControl(const QString &statement)
{
    static const QStringList control = {u"BEGIN"_s, u"COMMIT"_s, u"END"_s, u"ROLLBACK"_s, u"SAVEPOINT"_s, u"RELEASE"_s};
    return control.contains(sql::statementKeyword(statement));
}

// The table and the column an "ALTER TABLE t ADD [COLUMN] c ..." statement adds, in lower case;
// nothing for any other statement.
std::optional<std::pair<QString, QString>> addedColumn(const QString &statement)
{
    // "ALTER TABLE Item ADD Colour TEXT" gives item and colour, with or without the word COLUMN.
    // Only names written without quotes are matched; other statements run without the column
    // check.
    static const QRegularExpression addColumn(u"^\\s*ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+(?:COLUMN\\s+)?(\\w+)"_s,
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = addColumn.match(statement);
    if (!match.hasMatch())
        return std::nullopt;
    return std::pair{match.captured(1).toLower(), match.captured(2).toLower()};
}

} // namespace

// Returns false so that a caller can record the reason and leave in one statement.
bool SchemaInstaller::failed(const QString &text)
{
    m_error = text;
    return false;
}

// The first line such as "-- Version: 3" counts, wherever it stands in the text; a script without
// one is version 1.
int SchemaInstaller::declaredVersion(const QString &schema)
{
    static const QRegularExpression line(u"^\\s*--\\s*version\\s*:\\s*(\\d+)\\s*$"_s,
                                         QRegularExpression::MultilineOption
                                             | QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = line.match(schema);
    return match.hasMatch() ? match.captured(1).toInt() : 1;
}

// *out is written only on success and *error only on failure, so a caller's list is not left half
// filled.
bool SchemaInstaller::loadScripts(const QString &dir, std::vector<SchemaScript> *out, QString *error)
{
    const QDir folder(dir);
    if (!folder.exists()) {
        *error = u"schema folder %1 not found"_s.arg(dir);
        return false;
    }
    // "01_items.seed.sql" gives 01, items and .seed. The name part allows no dot, so it cannot
    // swallow the .seed ending.
    static const QRegularExpression fileName(u"^(\\d\\d)_([A-Za-z0-9_]+)(\\.seed)?\\.sql$"_s);
    std::map<QString, SchemaScript> byStem; // "NN_name" sorts in installation order
    QSet<QString> seedOnly;
    for (const QString &file : folder.entryList(QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch match = fileName.match(file);
        // A misnamed file stops the load, since passing over it would leave a schema out without a
        // word.
        if (!match.hasMatch()) {
            *error = u"unexpected file %1 in %2: schema files are named NN_name.sql or "
                     u"NN_name.seed.sql"_s.arg(file, dir);
            return false;
        }
        QFile f(folder.filePath(file));
        if (!f.open(QIODevice::ReadOnly)) {
            *error = u"cannot read %1: %2"_s.arg(f.fileName(), f.errorString());
            return false;
        }
        const QString text = QString::fromUtf8(f.readAll());
        const QString stem = match.captured(1) + u'_' + match.captured(2);
        // A schema and its seed share the stem, so both files fill the same record, whichever is
        // read first.
        SchemaScript &script = byStem[stem];
        script.name = match.captured(2);
        if (match.hasCaptured(3)) {
            script.seed = text;
            // By name "01_items.seed.sql" comes before "01_items.sql", so a seed is held here
            // until its schema file turns up; what is left after the loop has none.
            if (script.source.isEmpty())
                seedOnly.insert(stem);
        } else {
            script.schema = text;
            script.source = file;
            script.version = declaredVersion(text);
            seedOnly.remove(stem);
        }
    }
    if (!seedOnly.isEmpty()) {
        *error = u"seed %1.seed.sql has no schema file %1.sql"_s.arg(*seedOnly.cbegin());
        return false;
    }
    std::vector<SchemaScript> scripts;
    QSet<QString> names;
    // 01_items and 02_items are two stems with one name, and schema_version is keyed by the name
    // alone, so the second would pass for the first.
    for (auto &[stem, script] : byStem) {
        if (names.contains(script.name)) {
            *error = u"schema name %1 is used by two files (%2)"_s.arg(script.name, script.source);
            return false;
        }
        // Noted before the move below empties the record.
        names.insert(script.name);
        scripts.push_back(std::move(script));
    }
    *out = std::move(scripts);
    return true;
}

bool SchemaInstaller::installFrom(const QString &dir)
{
    // Cleared here as well as in install(), because a load that fails returns before install() is
    // reached.
    m_error.clear();
    m_applied.clear();
    std::vector<SchemaScript> scripts;
    QString error;
    if (!loadScripts(dir, &scripts, &error))
        return failed(error);
    return install(scripts);
}

// Returns true with nothing in m_applied when all the scripts are already held.
bool SchemaInstaller::install(const std::vector<SchemaScript> &scripts)
{
    m_error.clear();
    m_applied.clear();
    QSet<QString> names;
    for (const SchemaScript &script : scripts) {
        if (script.name.isEmpty() || names.contains(script.name))
            return failed(u"every schema needs a name of its own (\"%1\")"_s.arg(script.name));
        names.insert(script.name);
    }
    if (!m_transaction.isConnected())
        return failed(u"the transaction is not connected"_s);
    // Installing inside someone's pending work would commit it along with the schemas.
    if (m_transaction.inTransaction() || m_transaction.isAborted())
        return failed(u"a transaction is pending; commit or roll it back before installing"_s);
    // Taking the write lock would make a start wait behind another program's work for nothing.
    if (holdsAll(scripts))
        return true;
    UnitOfWork installation(m_transaction);
    if (!installation.begin())
        return failed(u"cannot start the installation: "_s + m_transaction.SQLErrText());
    if (!installAll(scripts)) {
        // installAll() has set m_error by now. The list is emptied because the schemas named in it
        // are undone with the rest.
        installation.rollback();
        m_applied.clear();
        return false;
    }
    if (!installation.commit()) {
        m_applied.clear();
        return failed(u"cannot commit the installation: "_s + m_transaction.SQLErrText());
    }
    return true;
}

// A folder that cannot be loaded counts as not current; the reason is dropped and m_error stays as
// it was.
bool SchemaInstaller::isCurrent(const QString &dir)
{
    std::vector<SchemaScript> scripts;
    QString error;
    return loadScripts(dir, &scripts, &error) && holdsAll(scripts);
}

bool SchemaInstaller::holdsAll(const std::vector<SchemaScript> &scripts)
{
    // A database without schema_version yet fails the read: it is not current.
    std::optional<QSqlQuery> rows = m_transaction.query(u"SELECT s_name, i_version FROM schema_version"_s);
    if (!rows)
        return false;
    QHash<QString, int> installed;
    // Names are lowered on both sides of the comparison, to match the column's NOCASE collation.
    while (rows->next())
        installed.insert(rows->value(0).toString().toLower(), rows->value(1).toInt());
    rows.reset();
    return std::all_of(scripts.begin(), scripts.end(), [&installed](const SchemaScript &script) {
        // A schema without a record counts as version 0. A recorded version above the script's is
        // enough too, so an older program leaves a newer database alone.
        return installed.value(script.name.toLower(), 0) >= script.version;
    });
}

bool SchemaInstaller::installAll(const std::vector<SchemaScript> &scripts)
{
    // The server's tables take NOCASE text as CITEXT (Transaction translates the definitions).
    if (m_transaction.isServer() && m_transaction.execute(u"CREATE EXTENSION IF NOT EXISTS citext"_s) == -1)
        return failed(u"cannot provide the citext extension (case-insensitive text): "_s + m_transaction.SQLErrText());
    if (m_transaction.execute(u"CREATE TABLE IF NOT EXISTS schema_version ("
                              u"s_name TEXT COLLATE NOCASE PRIMARY KEY, "
                              u"i_version INTEGER NOT NULL, "
                              u"dt_installed TEXT NOT NULL)"_s)
        == -1)
        return failed(u"cannot create schema_version: "_s + m_transaction.SQLErrText());

    for (const SchemaScript &script : scripts) {
        QVariantList row;
        // The answer is 0 for a row read, 100 for none and -1 for an error; 100 marks a first
        // installation below.
        const int found = m_transaction.selectInto(u"SELECT i_version FROM schema_version WHERE s_name = ?"_s,
                                                   {script.name}, row);
        if (found == -1)
            return failed(u"cannot read schema_version: "_s + m_transaction.SQLErrText());
        // Asked again for each script: holdsAll() only said that some schema is behind, and it
        // looked before the unit of work began.
        if (found == 0 && row.value(0).toInt() >= script.version)
            continue;
        // An upgrade runs the whole schema text again, not a difference, so its statements must
        // bear a second run, as CREATE TABLE IF NOT EXISTS does.
        if (!runScript(script, script.schema, u"schema"_s))
            return false;
        // The seed runs on a first installation only; going from version 1 to 2 does not insert
        // its rows again.
        if (found == 100 && !runScript(script, script.seed, u"seed"_s))
            return false;

        const QString now = QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
        const int recorded = found == 100
                                 ? m_transaction.execute(u"INSERT INTO schema_version (s_name, i_version, "
                                                         u"dt_installed) VALUES (?, ?, ?)"_s,
                                                         {script.name, script.version, now})
                                 : m_transaction.execute(u"UPDATE schema_version SET i_version = ?, dt_installed = ? "
                                                         u"WHERE s_name = ?"_s,
                                                         {script.version, now, script.name});
        // Exactly one row has to be written, so a result of 100, no row changed, is a failure here
        // as well.
        if (recorded != 0)
            return failed(u"cannot record schema %1: %2"_s.arg(script.name, m_transaction.SQLErrText()));
        m_applied.append(script.name);
    }
    return true;
}

bool SchemaInstaller::runScript(const SchemaScript &script, const QString &text, const QString &part)
{
    // A script handed to install() directly may have no file, and messages then go by its name.
    const QString where = script.source.isEmpty() ? script.name : script.source;
    const QStringList statements = sql::splitStatements(text);
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const QString &statement = statements.at(i);
        const QString prefix = u"%1 (%2 of %3), statement %4"_s.arg(where, part, script.name).arg(i + 1);
        if (isTransactionControl(statement))
            return failed(prefix + u": transaction control is not allowed in a schema: "_s + excerpt(statement));
        // A column a newer version adds to a table of an earlier one: a table made anew by this
        // run's CREATE already has it.
        if (const auto added = addedColumn(statement)) {
            // The database is asked, not the recorded version. On a first installation the CREATE
            // in the same text may already hold the column, while on an upgrade the table is still
            // the old one and needs it.
            QVariantList count;
            const sql::Dbms dbms = m_transaction.isServer() ? sql::Dbms::PostgreSQL : sql::Dbms::SQLite;
            if (m_transaction.selectInto(sql::columnCountQuery(dbms), {added->first, added->second}, count) != 0)
                return failed(u"%1 failed: %2\n  %3"_s.arg(prefix, m_transaction.SQLErrText(), excerpt(statement)));
            // Adding a column that exists is an error, which would roll back the whole
            // installation.
            if (count.value(0).toInt() > 0)
                continue;
        }
        // Only -1 stops the run; a statement that touches no row is no failure.
        if (m_transaction.executeImmediate(statement) == -1)
            return failed(u"%1 failed: %2\n  %3"_s.arg(prefix, m_transaction.SQLErrText(), excerpt(statement)));
    }
    return true;
}

} // namespace rt
