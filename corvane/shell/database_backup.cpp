/*
 * Every step that fails writes its reason to `error` and returns false, and the steps run so that
 * the data is replaced last. A backup is written to a `.partial` file beside the old one, and a
 * database file is restored through a `.restoring` copy beside the database; the swap comes only
 * when that copy is complete. A server database branches off to methods of its own, whose restore
 * relies on a transaction in place of a second copy. The methods share no members: paths and the
 * restore request are read from the settings, so app.ini is what links a request to the later
 * restore.
 */
#include "corvane/shell/database_backup.h"

#include "core/file_save.h"
#include "core/program_folder.h"
#include "corvane/shell/database_file.h"
#include "corvane/shell/server_database.h"
#include "corvane/shell/server_dump.h"
#include "corvane/shell/shell_settings.h"
#include "utility/n_runandwait.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace corvane {

QString DatabaseBackup::backupJobName()
{
    return u"gobackup.bat"_s;
}

QString DatabaseBackup::restoreJobName()
{
    return u"gorestore.bat"_s;
}

// The runner hands a job a QString reference while backup() and restore() take a pointer; the
// lambdas bridge the two, so the reason for a failure reaches the runner.
void DatabaseBackup::registerJobs()
{
    n_runandwait::registerJob(backupJobName(), [](QString &error) { return backup(&error); });
    n_runandwait::registerJob(restoreJobName(), [](QString &error) { return restore(&error); });
}

// Worked out on each call, since the settings choose the file: once app.ini names a server, an
// earlier backup.mdb is no longer looked at.
QString DatabaseBackup::backupPath()
{
    return rt::ProgramFolder::resolve(settings::usesServer() ? u"backup\\backup.pgdump"_s : u"backup\\backup.mdb"_s);
}

bool DatabaseBackup::backup(QString *error)
{
    const DatabaseFile target(backupPath());
    const QString folder = QFileInfo(target.path()).absolutePath();
    // mkpath() also succeeds when the folder is already there, so later backups pass here too.
    if (!QDir().mkpath(folder)) {
        *error = u"the folder %1 cannot be made"_s.arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // The new copy is written and checked beside the old backup, which it replaces only then.
    const DatabaseFile partial(target.path() + u".partial"_s);
    // A device or a pipe standing where the copy goes would be removed or replaced.
    for (const DatabaseFile *file : {&target, &partial}) {
        if (const QString problem = rt::saveTargetProblem(file->path()); !problem.isEmpty()) {
            *error = u"the backup %1 was not written: %2"_s.arg(QDir::toNativeSeparators(file->path()), problem);
            return false;
        }
    }
    // A first backup finds no partial file, so remove() has to count a missing file as success.
    if (!partial.remove()) {
        *error = u"%1, left by an unfinished backup, cannot be removed"_s.arg(QDir::toNativeSeparators(partial.path()));
        return false;
    }
    // The checks so far hold for both kinds of database; those below matter only where a database
    // file is copied.
    if (settings::usesServer())
        return backupServer(target, partial, error);
    // The copy and its journal are written in the backup folder, and the old backup is
    // replaced there.
    if (const QString problem = partial.writeProblem(); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    if (const QString problem = target.writeProblem(); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    if (!DatabaseFile(settings::databasePath()).copyTo(partial.path(), error))
        return false;
    // Asked after the copy and right before the swap, because another program may have opened the
    // old backup while the copy was being made.
    if (target.inUse()) {
        partial.remove();
        *error = u"the old backup %1 is open in another program"_s.arg(QDir::toNativeSeparators(target.path()));
        return false;
    }
    if (!target.replaceWith(partial.path(), error)) {
        partial.remove();
        return false;
    }
    return true;
}

// Expects backup() to have made the folder and cleared `partial`. The dump is read back by check()
// before it may take the old backup's place.
bool DatabaseBackup::backupServer(const DatabaseFile &target, const DatabaseFile &partial, QString *error)
{
    if (const QString missing = ServerDump::missingTool(ServerDump::backupTools()); !missing.isEmpty()) {
        *error = u"the backup could not be made: %1"_s.arg(missing);
        return false;
    }
    QString reason;
    // The || stops at the first failure: a dump that failed is not checked, and `reason` then
    // tells why the dump failed.
    if (!ServerDump::dump(partial.path(), &reason) || !ServerDump::check(partial.path(), nullptr, nullptr, &reason)) {
        partial.remove();
        *error = u"the backup could not be made: %1"_s.arg(reason);
        return false;
    }
    if (!target.replaceWith(partial.path(), error)) {
        partial.remove();
        return false;
    }
    return true;
}

bool DatabaseBackup::restoreServer(QString *error)
{
    // Without the tool the backup cannot be read, which says nothing about the backup.
    if (const QString missing = ServerDump::missingTool(ServerDump::restoreTools()); !missing.isEmpty()) {
        *error = missing;
        return false;
    }
    QString reason;
    if (!ServerDump::check(backupPath(), nullptr, nullptr, &reason)) {
        *error = u"there is no sound backup to restore: %1"_s.arg(reason);
        return false;
    }
    if (!settings::setRestoreDb(u"no"_s)) {
        *error = u"app.ini cannot be written, so the request could not be cleared"_s;
        return false;
    }
    // One transaction on the server: a restore that fails has changed nothing, so the
    // request stands for the next start.
    bool putInPlace = false;
    if (ServerDatabase::restoreFrom(backupPath(), &putInPlace, error))
        return true;
    // A failure can also come once the backup is in the database. The request then stays at `no`,
    // or the next start would restore a second time.
    if (!putInPlace)
        settings::setRestoreDb(u"yes"_s);
    return false;
}

bool DatabaseBackup::restore(QString *error)
{
    if (settings::usesServer())
        return restoreServer(error);
    const DatabaseFile backupFile(backupPath());
    QString reason;
    if (!backupFile.check(&reason)) {
        *error = u"there is no sound backup to restore: %1"_s.arg(reason);
        return false;
    }
    const DatabaseFile database(settings::databasePath());
    if (const QString problem = database.writeProblem(); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    if (database.inUse()) {
        *error = u"the database %1 is open in another program"_s.arg(QDir::toNativeSeparators(database.path()));
        return false;
    }
    // Staged beside the database: for `a.db` this is `a.db.restoring`. The backup is copied and
    // not moved, so it remains for another restore.
    const DatabaseFile staged(database.path() + u".restoring"_s);
    if (!staged.remove()) {
        *error = u"%1, left by an unfinished restore, cannot be removed"_s.arg(QDir::toNativeSeparators(staged.path()));
        return false;
    }
    if (!backupFile.copyTo(staged.path(), error))
        return false;
    // Cleared only after the copy is complete, so a copy that fails leaves the request standing.
    if (!settings::setRestoreDb(u"no"_s)) {
        staged.remove();
        *error = u"app.ini cannot be written, so the request could not be cleared"_s;
        return false;
    }
    if (!database.replaceWith(staged.path(), error)) {
        staged.remove();
        settings::setRestoreDb(u"yes"_s);
        return false;
    }
    // A backup taken by an older version lacks the tables added since.
    if (!database.upgrade(&reason)) {
        *error = u"the backup was put in place but could not be brought up to date: %1"_s.arg(reason);
        // The request stays at `no`: the backup already stands in the database's place, and
        // restoring again would bring back the same file.
        return false;
    }
    return true;
}

// Changes app.ini and not the database. restore() checks the backup again, as it may have changed
// by the next start.
bool DatabaseBackup::requestRestore(QString *error)
{
    if (settings::usesServer()) {
        if (const QString missing = ServerDump::missingTool(ServerDump::restoreTools()); !missing.isEmpty()) {
            *error = missing;
            return false;
        }
    }
    QString reason;
    const bool sound = settings::usesServer() ? ServerDump::check(backupPath(), nullptr, nullptr, &reason)
                                              : DatabaseFile(backupPath()).check(&reason);
    if (!sound) {
        *error = u"there is no sound backup to restore: %1"_s.arg(reason);
        return false;
    }
    if (!settings::setRestoreDb(u"yes"_s)) {
        *error = u"app.ini cannot be written"_s;
        return false;
    }
    return true;
}

} // namespace corvane
