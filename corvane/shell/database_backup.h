#pragma once
// The backup copy of the database (backup\backup.mdb in the program folder) and the restore
// from it. Every step is checked: a new backup replaces the old one only once it is complete
// and sound, and a restore puts the backup in place of the database only from a sound copy,
// while no other program has the database open. Both work on the database that app.ini
// names, through connections of their own; sqlca and its pending work are left alone.
//
// A server database is backed up with pg_dump into backup\backup.pgdump and restored with
// pg_restore (server_dump.h), in one transaction; the server lets other programs stay
// connected meanwhile, and they see the restored rows.
//
// The program once ran these as batch files; they are registered under those names as jobs of
// n_runandwait, so a script that runs "gobackup.bat" or "gorestore.bat" gets them.
#include <QString>

namespace corvane {

class DatabaseFile;

class DatabaseBackup
{
public:
    static QString backupJobName();  // "gobackup.bat"
    static QString restoreJobName(); // "gorestore.bat"

    // Registers backup() and restore() under the job names; a second call changes nothing.
    static void registerJobs();

    // backup\backup.mdb in the program folder; for a server database backup\backup.pgdump.
    static QString backupPath();

    // Copies the database into backup\backup.mdb. On failure the old backup stays as it was
    // and `error` says which step failed.
    static bool backup(QString *error);

    // Puts the backup in place of the database and brings it up to the installed schemas.
    // app.ini's restore request is cleared just before the swap (so a restored database is
    // never restored over again) and set again when the swap fails. On failure before the
    // swap the database stays as it was.
    static bool restore(QString *error);

    // Records the request to restore at the next start; refused when there is no sound
    // backup to restore, or app.ini cannot be written.
    static bool requestRestore(QString *error);

private:
    static bool backupServer(const DatabaseFile &target, const DatabaseFile &partial, QString *error);
    static bool restoreServer(QString *error);
};

} // namespace corvane
