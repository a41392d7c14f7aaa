/*
 * Does the file-level work on one SQLite database: creating, upgrading, copying, checking,
 * replacing and deleting it. Each method that needs SQL opens a transaction of its own, so calls
 * share nothing but the path. prepare() asks writeProblem() first, then looks at an existing file
 * read-only before upgrade(), or creates a new file and upgrades that. copyTo() puts its result
 * through check() as a second DatabaseFile, and both prepare() and copyTo() clear away an
 * unfinished file with remove(). The methods that take `error` write to it without a null test.
 */
#include "corvane/shell/database_file.h"

#include "core/file_save.h"
#include "corvane/shell/schema_setup.h"
#include "db/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// The side files SQLite keeps next to a database: -wal and -shm in write-ahead mode, -journal in
// rollback mode. writeProblem() tests this list and remove() deletes by it, so a change here
// reaches both.
const QStringList journalSuffixes = {u"-wal"_s, u"-shm"_s, u"-journal"_s};

std::filesystem::path nativePath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace

bool DatabaseFile::exists() const
{
    // False for a folder or a device as well, so prepare() takes such a path for a missing
    // database.
    return QFileInfo(m_path).isFile();
}

bool DatabaseFile::connect(rt::Transaction &transaction, QString *error) const
{
    // Only the path is set here; what the caller set before, such as readOnly in prepare(), stays
    // in force.
    transaction.Database = m_path;
    if (transaction.connect() == 0)
        return true;
    *error = transaction.SQLErrText();
    return false;
}

QString DatabaseFile::writeProblem() const
{
    const QFileInfo file(m_path);
    const QFileInfo folder(file.absolutePath());
    const auto readOnly = [](const QString &what, const QString &path) {
        return u"%1 %2 is read-only for this user. Make it writable (or have it made so), "
               u"then try again."_s.arg(what, QDir::toNativeSeparators(path));
    };
    // A missing file passes, which lets prepare() go on and create it.
    if (file.exists() && !file.isWritable())
        return readOnly(u"the database file"_s, file.absoluteFilePath());
    // A folder that is not there is for the creation to report.
    if (folder.exists() && !folder.isWritable())
        return readOnly(u"the folder that holds the database and its journal files,"_s, folder.absoluteFilePath());
    for (const QString &suffix : journalSuffixes) {
        const QFileInfo journal(m_path + suffix);
        if (journal.exists() && !journal.isWritable())
            return readOnly(u"the database's journal file"_s, journal.absoluteFilePath());
    }
    return {};
}

bool DatabaseFile::prepare(QString *error) const
{
    // Comes before any connection or new file, so a refusal has nothing to undo.
    if (const QString problem = writeProblem(); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    if (exists()) {
        // Opening the file for work already writes to it (its journal mode), so whose it is
        // is read first, and with it whether it needs an upgrade at all.
        rt::Transaction look;
        // Set ahead of connect(), because this look must not write to a file that may belong to
        // another program.
        look.readOnly = true;
        if (!connect(look, error))
            return false;
        // SQLite can open a file that is no database and fail only at the first read, so this step
        // needs an error path of its own.
        const std::optional<QStringList> tables = look.tableNames();
        if (!tables) {
            *error = u"cannot open %1: %2"_s.arg(QDir::toNativeSeparators(m_path), look.SQLErrText());
            return false;
        }
        if (const QString problem = foreignTablesProblem(QDir::toNativeSeparators(m_path), *tables);
            !problem.isEmpty()) {
            *error = problem;
            return false;
        }
        if (schemasCurrent(look))
            return true;
        // Closed first, so that the read-only connection holds nothing on the file while upgrade()
        // opens its own to write.
        look.disconnect();
        return upgrade(error);
    }
    if (!rt::Transaction::createDatabase(m_path, error))
        return false;
    if (upgrade(error))
        return true;
    // Reached only when exists() was false above, so this discards a file just created. A failed
    // upgrade of an existing file returns earlier and removes nothing.
    remove();
    return false;
}

bool DatabaseFile::upgrade(QString *error) const
{
    rt::Transaction transaction;
    if (!connect(transaction, error))
        return false;
    return installSchemas(transaction, error);
}

bool DatabaseFile::copyTo(const QString &target, QString *error) const
{
    const DatabaseFile copy(target);
    // A folder counts as in the way too, unlike in exists(). This return skips remove(), since
    // what is there was not written by this call.
    if (QFileInfo::exists(target)) {
        *error = u"the file %1 is in the way"_s.arg(QDir::toNativeSeparators(target));
        return false;
    }
    {
        rt::Transaction source;
        if (!connect(source, error))
            return false;
        // VACUUM INTO reads one snapshot of what is committed, whatever other connections
        // are doing meanwhile.
        if (source.execute(u"VACUUM INTO ?"_s, {target}) == -1) {
            *error = u"the database could not be copied: %1"_s.arg(source.SQLErrText());
            // A failed VACUUM INTO may already have begun the target file.
            copy.remove();
            return false;
        }
    }
    if (copy.check(error))
        return true;
    copy.remove();
    return false;
}

bool DatabaseFile::check(QString *error) const
{
    const QString name = QDir::toNativeSeparators(m_path);
    if (!exists()) {
        *error = u"%1 does not exist"_s.arg(name);
        return false;
    }
    rt::Transaction transaction;
    if (!connect(transaction, error))
        return false;
    auto result = transaction.query(u"PRAGMA integrity_check"_s);
    if (!result) {
        *error = u"%1 cannot be checked: %2"_s.arg(name, transaction.SQLErrText());
        return false;
    }
    // A sound file answers with the single row "ok"; otherwise the rows describe problems, and the
    // first one is quoted in the message.
    const QString verdict = result->next() ? result->value(0).toString() : u"no answer"_s;
    // Ends the query before the next statement runs on the same connection.
    result.reset();
    if (verdict != "ok"_L1) {
        *error = u"%1 is damaged: %2"_s.arg(name, verdict);
        return false;
    }
    // The count is not looked at: an empty schema_version passes, a missing one fails the SELECT.
    QVariantList row;
    if (transaction.selectInto(u"SELECT count(*) FROM schema_version"_s, {}, row) != 0) {
        *error = u"%1 is not a database of this program: %2"_s.arg(name, transaction.SQLErrText());
        return false;
    }
    return true;
}

bool DatabaseFile::inUse() const
{
    if (!exists())
        return false;
    {
        // The last connection to close removes the write-ahead log, so one that outlives
        // this connection belongs to someone else.
        rt::Transaction probe;
        probe.Database = m_path;
        if (probe.connect() == 0)
            probe.disconnect();
    }
    return QFileInfo::exists(m_path + u"-wal"_s);
}

bool DatabaseFile::replaceWith(const QString &replacement, QString *error) const
{
    if (const QString problem = rt::saveTargetProblem(m_path); !problem.isEmpty()) {
        *error = u"%1 was not put in place of %2: %3"_s.arg(QDir::toNativeSeparators(replacement),
                                                            QDir::toNativeSeparators(m_path), problem);
        return false;
    }
    // This rename replaces an existing target, which QFile::rename refuses to do. It cannot cross
    // file systems, so `replacement` must lie on the same one as m_path; with an error_code the
    // failure is returned, not thrown.
    std::error_code failure;
    std::filesystem::rename(nativePath(replacement), nativePath(m_path), failure);
    if (!failure)
        return true;
    *error = u"%1 could not be put in place of %2: %3"_s.arg(QDir::toNativeSeparators(replacement),
                                                             QDir::toNativeSeparators(m_path),
                                                             QString::fromLocal8Bit(failure.message()));
    return false;
}

bool DatabaseFile::remove() const
{
    // A file already absent counts as removed. In the loop the removal stands before `&& removed`,
    // so an earlier failure does not keep the remaining journal files from being deleted.
    bool removed = !QFileInfo::exists(m_path) || QFile::remove(m_path);
    for (const QString &suffix : journalSuffixes) {
        const QString journal = m_path + suffix;
        if (QFileInfo::exists(journal))
            removed = QFile::remove(journal) && removed;
    }
    return removed;
}

} // namespace corvane
