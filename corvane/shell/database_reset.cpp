/*
 * Empties the database by running a script file inside one unit of work on sqlca. run() goes
 * through its preconditions in order of cost: connection, no pending changes, readable script,
 * then the backup, and only after these does it begin the transaction. runStatements() works
 * through the pieces and stops at the first failure, whereupon run() returns without committing
 * and the unit rolls back. `log` is not rolled back with it, so after a failure it still lists
 * statements whose effect is gone.
 */
#include "corvane/shell/database_reset.h"

#include "corvane/shell/database_backup.h"
#include "db/sql_text.h"
#include "db/transaction.h"
#include "db/unit_of_work.h"
#include "services/nv_misc.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// The table of a plain "DELETE FROM <table>" (any WHERE clause), "" for anything else.
QString deletedTable(const QString &statement)
{
    // `delete from "Ledger" where x = 1` gives Ledger, and the WHERE clause may run over several
    // lines. A name with a schema, as in main.ledger, does not match, so such a statement is run
    // and never skipped.
    static const QRegularExpression plainDelete(u"^DELETE\\s+FROM\\s+\"?(\\w+)\"?(\\s+WHERE\\b.*)?$"_s,
                                                QRegularExpression::CaseInsensitiveOption
                                                    | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = plainDelete.match(statement);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

QString DatabaseReset::scriptPath()
{
    return u"sql\\deleteall.txt"_s;
}

bool DatabaseReset::run(QStringList *log, QString *error)
{
    if (!m_sqlca.isConnected()) {
        *error = u"the database is not connected"_s;
        return false;
    }
    // The reset commits or rolls back everything pending on sqlca, so it must start clean.
    if (m_sqlca.inTransaction()) {
        *error = u"changes not yet saved are pending; save or close the open forms first"_s;
        return false;
    }
    QStringList pieces;
    if (m_misc.convert_file_to_array(scriptPath(), u";"_s, pieces) < 0) {
        *error = u"the reset script %1 cannot be read"_s.arg(scriptPath());
        return false;
    }
    // Made before the transaction begins, so the copy holds the data as it was before the first
    // DELETE.
    QString reason;
    if (!DatabaseBackup::backup(&reason)) {
        *error = u"the backup before the reset failed: %1"_s.arg(reason);
        return false;
    }
    const std::optional<QStringList> tables = m_sqlca.tableNames();
    if (!tables) {
        *error = u"the tables of the database cannot be read: %1"_s.arg(m_sqlca.SQLErrText());
        return false;
    }
    rt::UnitOfWork reset(m_sqlca);
    if (!reset.begin()) {
        *error = u"the reset cannot start: %1"_s.arg(m_sqlca.SQLErrText());
        return false;
    }
    if (!runStatements(pieces, *tables, log, error))
        return false; // rolled back as the unit is left
    if (!reset.commit()) {
        *error = u"the reset could not be committed: %1"_s.arg(m_sqlca.SQLErrText());
        return false;
    }
    return true;
}

bool DatabaseReset::runStatements(const QStringList &pieces, const QStringList &tables, QStringList *log,
                                  QString *error)
{
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // Used to find blank pieces and to get the text for the log; what is executed below is the
        // original piece, comments included.
        const QStringList statements = rt::sql::splitStatements(pieces.at(i));
        if (statements.isEmpty())
            continue; // blank or only a comment
        const QString text = statements.join(u"; "_s);
        const QString table = statements.size() == 1 ? deletedTable(text) : QString();
        if (!table.isEmpty() && !tables.contains(table, Qt::CaseInsensitive)) {
            *log << u"skipped (no table %1 in this database): %2"_s.arg(table, text);
            continue;
        }
        if (m_misc.execute_sql(pieces.at(i)) == -1) {
            // Kept in a variable so that the log and `error` carry the same message. The number i
            // + 1 counts pieces, including blank and skipped ones.
            const QString message = m_sqlca.SQLErrText();
            *log << message;
            *error = u"statement %1 of %2 failed: %3\n%4"_s.arg(i + 1).arg(scriptPath(), text, message);
            return false;
        }
        *log << text;
    }
    return true;
}

} // namespace corvane
