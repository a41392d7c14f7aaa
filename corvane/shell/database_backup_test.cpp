/*
 * Runs the backup and restore against a real test database, either an SQLite file or a server
 * schema, and judges them by what is on disk and in the tables afterwards. Most tests follow one
 * path: commit a company name, back up, commit another name, then restore or provoke a failure and
 * see which name is left. The company name thus marks which state of the database is being looked
 * at. Failure tests also compare the old backup, the leftover copies and the restore request in
 * app.ini. A test that restores a database file must disconnect `sqlca` first, since an open
 * connection counts as another program.
 */
#include "corvane/shell/database_backup.h"

#include "core/ini_file.h"
#include "corvane/shell/app_start.h"
#include "corvane/shell/server_dump.h"
#include "corvane/shell/shell_settings.h"
#include "corvane/shell/testing/shell_test_database.h"
#include "db/transaction.h"
#include "testing/test_database.h"
#include "testing/test_server.h"
#include "testing/without_root.h"
#include "utility/n_runandwait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using corvane::DatabaseBackup;

// Lets GoogleTest print a QString as text in failure messages. It stands outside the unnamed
// namespace because the lookup goes by the argument's type, and QString belongs to the global
// namespace.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// A file that cannot be opened yields a marker text, so a backup that has vanished does not
// compare equal to the bytes read from it earlier.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Overwrites everything after the first page (SQLite's; the first bytes of the server's
// archive), so the file still opens but its tables do not read.
void damage(const QString &path)
{
    // The file must be longer than the part that is kept, or nothing would be damaged. An SQLite
    // file of 12288 bytes keeps its first 4096 and has the other 8192 overwritten; the length does
    // not change.
    const qint64 kept = rt::testing::onServer() ? 64 : 4096;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_GT(f.size(), kept);
    f.seek(kept);
    f.write(QByteArray(int(f.size() - kept), '\x5a'));
}

// What the file tests need of the database, which the server's database is not.
#define SKIP_ON_SERVER(why)                                                                                            \
    if (rt::testing::onServer()) {                                                                                     \
        GTEST_SKIP() << why;                                                                                           \
    }

// Gives each test a database of its own, with app.ini pointing at it, so that the code under test
// finds the database through the settings as it does in the program.
class DatabaseBackupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << qPrintable(db.error());
        // Must come before backupPath() is asked, because that path depends on what app.ini says
        // about the database.
        ASSERT_TRUE(corvane::testing::pointAppIniAt(db.path()));
        backupFile = DatabaseBackup::backupPath();
    }

    // Deletes and inserts in place of an update, so it works whether or not the row is there yet,
    // and leaves one row for the code. It commits, which also ends any work pending on `sqlca`.
    void setCompanyName(const QString &name)
    {
        ASSERT_NE(sqlca.execute(u"DELETE FROM company WHERE s_company_code = 'LUDMOX'"_s), -1)
            << qPrintable(sqlca.SQLErrText());
        ASSERT_NE(sqlca.execute(u"INSERT INTO company (s_company_code, s_company_name) "
                                u"VALUES ('LUDMOX', ?)"_s,
                                {name}),
                  -1)
            << qPrintable(sqlca.SQLErrText());
        ASSERT_EQ(sqlca.commit(), 0);
    }
    // The database changed by another connection while sqlca is away.
    void setCompanyNameOnAnother(const QString &name)
    {
        // A connection apart from `sqlca`, so a test can change the data after disconnecting and
        // `sqlca` stays disconnected for the restore that follows.
        auto other = db.connectAnother();
        ASSERT_NE(other, nullptr) << qPrintable(db.error());
        ASSERT_NE(other->execute(u"UPDATE company SET s_company_name = ?"_s, {name}), -1)
            << qPrintable(other->SQLErrText());
        ASSERT_EQ(other->commit(), 0);
    }
    // The rows are joined with commas, so a backup holding two companies gives `A,B` and fails the
    // comparison with a single name.
    QString backedUpCompanyName() const
    {
        return corvane::testing::backupColumn(backupFile, u"company"_s, u"s_company_name"_s).join(u',');
    }
    // Reads through a new connection, so it sees committed data and not what `sqlca` has pending.
    // A failure comes back as text in angle brackets, which then shows up in the failed comparison
    // in place of a name.
    static QString companyNameIn(const QString &path)
    {
        rt::Transaction tx;
        rt::testing::pointAt(tx, path);
        if (tx.connect() != 0)
            return u"<cannot connect: "_s + tx.SQLErrText() + u'>';
        QVariantList row;
        if (tx.selectInto(u"SELECT s_company_name FROM company"_s, {}, row) != 0)
            return u"<no row: "_s + tx.SQLErrText() + u'>';
        return row.value(0).toString();
    }
    void backUp()
    {
        QString error;
        ASSERT_TRUE(DatabaseBackup::backup(&error)) << qPrintable(error);
    }

    rt::testing::TestDatabase db;
    // Refers into `db` and must be declared after it, since members are initialised in the order
    // of their declaration.
    rt::Transaction &sqlca = db.transaction();
    QString backupFile;
};

TEST_F(DatabaseBackupTest, CopiesWhatIsCommittedAndLeavesPendingWorkAlone)
{
    setCompanyName(u"Committed"_s);
    // Left uncommitted on purpose: the backup has to hold the committed name while this change
    // stays open on `sqlca`.
    ASSERT_EQ(sqlca.execute(u"UPDATE company SET s_company_name = 'Pending'"_s), 0);

    backUp();
    EXPECT_EQ(backedUpCompanyName(), u"Committed"_s);
    EXPECT_TRUE(sqlca.inTransaction()) << "the backup neither commits nor rolls back sqlca";
    // Committing now proves that the pending change outlived the backup: had the backup rolled it
    // back, the name would still be `Committed`.
    ASSERT_EQ(sqlca.commit(), 0);
    EXPECT_EQ(companyNameIn(db.path()), u"Pending"_s);
    EXPECT_FALSE(QFile::exists(backupFile + u".partial"_s));

    backUp();
    EXPECT_EQ(backedUpCompanyName(), u"Pending"_s) << "a second backup replaces the first";
}

// A pipe (or a device) where the backup or its unfinished copy goes is neither removed nor
// replaced: the backup is refused, naming the path.
TEST_F(DatabaseBackupTest, APipeWhereTheBackupGoesIsLeftAsItIs)
{
    setCompanyName(u"Live"_s);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(backupFile).absolutePath()));
    // Both paths are tried in turn, as backup() checks the target and the partial file separately.
    for (const QString &pipe : {backupFile, backupFile + u".partial"_s}) {
        SCOPED_TRACE(qPrintable(pipe));
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QString error;
        EXPECT_FALSE(DatabaseBackup::backup(&error));
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(pipe) + u" was not written: the path names a pipe"_s))
            << qPrintable(error);
        // The path must still be a pipe, not merely exist: a regular file put in its place would
        // pass a plain check for existence.
        EXPECT_EQ(std::filesystem::status(QFile::encodeName(pipe).toStdString()).type(),
                  std::filesystem::file_type::fifo);
        // Removed before the next round; the pipe at the backup path would otherwise be reported
        // first and the one at the partial path never reached.
        ASSERT_TRUE(QFile::remove(pipe));
    }
}

TEST_F(DatabaseBackupTest, DamagedDatabaseNeverReplacesTheOldBackup)
{
    SKIP_ON_SERVER("damages the database file; a failed dump is tested on the server")
    setCompanyName(u"Good"_s);
    backUp();
    // Taken as bytes before the damage, so that any rewriting of the old backup shows, even one
    // that leaves the same rows.
    const QByteArray oldBackup = readAll(backupFile);
    // The connection is closed before the file is overwritten beneath it, so the backup meets the
    // damage through its own connection.
    sqlca.disconnect();
    damage(db.path());

    QString error;
    EXPECT_FALSE(DatabaseBackup::backup(&error));
    // SQLite's own wording for a corrupt file, which shows that the backup failed on the damage
    // and not on some earlier step.
    EXPECT_TRUE(error.contains(u"malformed"_s)) << qPrintable(error);
    EXPECT_EQ(readAll(backupFile), oldBackup);
    EXPECT_FALSE(QFile::exists(backupFile + u".partial"_s));
}

TEST_F(DatabaseBackupTest, BackupThatCannotReadTheDatabaseNeverReplacesTheOldBackup)
{
    setCompanyName(u"Good"_s);
    backUp();
    const QByteArray oldBackup = readAll(backupFile);
    sqlca.disconnect();
    // A database that is not there: the file is never created, the server's never reached.
    ASSERT_EQ(rt::setProfileString(u"app.ini"_s, u"database"_s, u"database"_s, u"no_such_ludmox_db"_s), 1);

    QString error;
    EXPECT_FALSE(DatabaseBackup::backup(&error));
    EXPECT_TRUE(error.contains(u"no_such_ludmox_db"_s)) << qPrintable(error);
    EXPECT_EQ(readAll(backupFile), oldBackup);
    EXPECT_FALSE(QFile::exists(backupFile + u".partial"_s));
}

TEST_F(DatabaseBackupTest, BackupFolderThatCannotBeMadeIsReported)
{
    // A plain file named `backup` stands where the folder should go, so mkpath() cannot succeed.
    QFile blocker(QDir(db.folder()).filePath(u"backup"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    EXPECT_FALSE(DatabaseBackup::backup(&error));
    EXPECT_TRUE(error.contains(u"backup"_s)) << qPrintable(error);
}

TEST_F(DatabaseBackupTest, RestorePutsTheBackupBack)
{
    setCompanyName(u"Backed up"_s);
    backUp();
    setCompanyName(u"Later"_s);
    // Needed for a database file: restore() refuses while any connection has it open, even the
    // test's own.
    sqlca.disconnect();
    ASSERT_TRUE(corvane::settings::setRestoreDb(u"yes"_s));

    QString error;
    ASSERT_TRUE(DatabaseBackup::restore(&error)) << qPrintable(error);
    EXPECT_EQ(companyNameIn(db.path()), u"Backed up"_s);
    EXPECT_EQ(corvane::settings::restoreDb(), u"no"_s);
    EXPECT_FALSE(QFile::exists(db.path() + u".restoring"_s));
}

TEST_F(DatabaseBackupTest, RestoreRefusesADamagedBackupAndKeepsTheDatabase)
{
    setCompanyName(u"Live"_s);
    backUp();
    damage(backupFile);
    sqlca.disconnect();
    // Changed after the backup was taken and damaged, so the name tells a database left alone
    // (`Live after`) from one that was restored (`Live`).
    setCompanyNameOnAnother(u"Live after"_s);
    ASSERT_TRUE(corvane::settings::setRestoreDb(u"yes"_s));

    QString error;
    EXPECT_FALSE(DatabaseBackup::restore(&error));
    EXPECT_TRUE(error.contains(u"backup"_s)) << qPrintable(error);
    EXPECT_EQ(companyNameIn(db.path()), u"Live after"_s);
    EXPECT_EQ(corvane::settings::restoreDb(), u"yes"_s);
}

TEST_F(DatabaseBackupTest, RestoreRefusesWhileAnotherProgramHasTheDatabaseOpen)
{
    SKIP_ON_SERVER("the server restores while other programs stay connected")
    setCompanyName(u"Backed up"_s);
    backUp();
    setCompanyName(u"Live"_s);
    // sqlca stays connected: it plays the other program.
    QString error;
    // A failed restore must leave the later name in place, because the check for open connections
    // comes before any copying.
    EXPECT_FALSE(DatabaseBackup::restore(&error));
    EXPECT_TRUE(error.contains(u"open in another program"_s)) << qPrintable(error);
    EXPECT_EQ(companyNameIn(db.path()), u"Live"_s);
}

TEST_F(DatabaseBackupTest, RestoreOfADatabaseThisUserCannotWriteSaysSo)
{
    SKIP_ON_SERVER("file permissions; the server's rights are its administrator's")
    setCompanyName(u"Backed up"_s);
    backUp();
    setCompanyName(u"Live"_s);
    sqlca.disconnect();
    ASSERT_TRUE(corvane::settings::setRestoreDb(u"yes"_s));
    // Everything may be read and written by anyone, but the database file only read.
    const auto all = QFileDevice::Permissions(0x7777);
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                          | QFileDevice::ReadOther;
    for (const QString &path : {db.folder(), QFileInfo(backupFile).absolutePath()})
        ASSERT_TRUE(QFile::setPermissions(path, all));
    for (const QString &path : {backupFile, QDir(db.folder()).filePath(u"app.ini"_s)})
        ASSERT_TRUE(QFile::setPermissions(path, all & ~QFileDevice::Permissions(0x1111)));
    ASSERT_TRUE(QFile::setPermissions(db.path(), readOnly));
    const QString live = QDir::toNativeSeparators(db.path());

    // File permissions do not bind root, so the restore has to run without its rights for the
    // read-only file to matter. The lambda returns an empty string when the expected refusal came
    // and otherwise a text that says what happened, and the comparison is made outside.
    const QString seen = rt::testing::runWithoutRootRights([&]() -> QString {
        QString error;
        if (DatabaseBackup::restore(&error))
            return u"restored"_s;
        if (!error.contains(u"the database file %1 is read-only for this user"_s.arg(live)))
            return u"told: "_s + error;
        return {};
    });
    EXPECT_EQ(seen, QString());
    EXPECT_EQ(companyNameIn(db.path()), u"Live"_s);
}

TEST_F(DatabaseBackupTest, RestoredOlderBackupGetsTheTablesAddedSinceAnew)
{
    // A database from before the shell's tables existed, backed up.
    for (const QString &sql : {u"DROP TABLE company"_s, u"DROP TABLE transaction_parameter"_s,
                               u"DELETE FROM schema_version WHERE s_name = 'shell'"_s})
        ASSERT_NE(sqlca.execute(sql), -1) << qPrintable(sqlca.SQLErrText());
    // The version row goes together with the tables: were it kept, the upgrade could take the
    // shell's tables for present and not make them again.
    ASSERT_EQ(sqlca.commit(), 0);
    backUp();
    // Upgraded and used since.
    QString error;
    ASSERT_TRUE(corvane::AppStart::prepareDatabase(&error)) << qPrintable(error);
    setCompanyName(u"Later"_s);
    // Marks every row that exists now, so rows seeded anew can be told from these: they carry `N`
    // again.
    ASSERT_NE(sqlca.execute(u"UPDATE transaction_parameter SET c_locked = 'Y'"_s), -1);
    ASSERT_EQ(sqlca.commit(), 0);
    sqlca.disconnect();

    ASSERT_TRUE(DatabaseBackup::restore(&error)) << qPrintable(error);
    // `sqlca` was disconnected for the restore, so it has to connect again before it can read the
    // restored tables.
    ASSERT_EQ(sqlca.connect(), 0);
    QVariantList row;
    ASSERT_EQ(sqlca.selectInto(u"SELECT count(*) FROM transaction_parameter WHERE c_locked = 'N'"_s, {}, row), 0)
        << qPrintable(sqlca.SQLErrText());
    EXPECT_EQ(row.value(0).toInt(), 11) << "seeded anew, as in the backup's days";
    ASSERT_EQ(sqlca.selectInto(u"SELECT count(*) FROM company"_s, {}, row), 0);
    EXPECT_EQ(row.value(0).toInt(), 0) << "what was added since the backup is gone";
}

TEST_F(DatabaseBackupTest, RestoreRequestNeedsASoundBackup)
{
    QString error;
    EXPECT_FALSE(DatabaseBackup::requestRestore(&error));
    // The refusal must name the backup file, which is backup.mdb or backup.pgdump depending on the
    // database.
    EXPECT_TRUE(error.contains(QFileInfo(backupFile).fileName())) << qPrintable(error);
    EXPECT_EQ(rt::profileString(u"app.ini"_s, u"system"_s, u"restoredb"_s, u"<none>"_s), u"<none>"_s);

    backUp();
    EXPECT_TRUE(DatabaseBackup::requestRestore(&error)) << qPrintable(error);
    EXPECT_EQ(corvane::settings::restoreDb(), u"yes"_s);
}

TEST_F(DatabaseBackupTest, RunsUnderTheBatchFileNames)
{
    DatabaseBackup::registerJobs();
    // Called twice on purpose: registering again must do no harm, and both jobs still have to run
    // below.
    DatabaseBackup::registerJobs();
    setCompanyName(u"Backed up"_s);
    n_runandwait runner;
    ASSERT_EQ(runner.of_run(u"gobackup.bat"_s), 1) << qPrintable(runner.lastError());
    setCompanyName(u"Later"_s);
    sqlca.disconnect();
    ASSERT_EQ(runner.of_run(u"gorestore.bat"_s), 1) << qPrintable(runner.lastError());
    EXPECT_EQ(companyNameIn(db.path()), u"Backed up"_s);
}

// Another program at work on the server (a user's open write) holds a lock on a table the
// restore must drop: the restore waits no longer than its limit, is stopped with its one
// transaction rolled back, and says so; the request stands. The other program's session ends by
// the server's own timeout a few seconds later, so a restore that waited for it would succeed.
TEST_F(DatabaseBackupTest, ARestoreHeldUpByAnotherProgramsLockStopsAndChangesNothing)
{
    if (!rt::testing::onServer())
        GTEST_SKIP() << "SQLite refuses a restore while another program has the database open";
    setCompanyName(u"Backed up"_s);
    backUp();
    setCompanyName(u"Live"_s);
    sqlca.disconnect();
    ASSERT_TRUE(corvane::settings::setRestoreDb(u"yes"_s));
    // The setter hands back the limit that was in force, which is put back after the restore so
    // that later tests do not run with two seconds.
    const int limit = corvane::ServerDump::setLockWaitLimitMs(2000);
    QString error;
    // Starts as true, so the expectation of a failure can be met only by what restore() itself
    // returns.
    bool restored = true;
    {
        // The inner block ends the life of `other` and `hold` before removeDatabase() is called,
        // as Qt requires that no handle to a connection is left when it is removed.
        QSqlDatabase other = QSqlDatabase::addDatabase(u"QPSQL"_s, u"restore_held_up"_s);
        const QString server = rt::testing::testServer();
        // The last colon separates the port: `localhost:5433` gives the host `localhost` and the
        // port 5433. Without a colon the whole text is the host and the driver's default port
        // applies.
        const qsizetype colon = server.lastIndexOf(u':');
        other.setHostName(colon > 0 ? server.left(colon) : server);
        if (colon > 0)
            other.setPort(server.mid(colon + 1).toInt());
        other.setUserName(rt::testing::testServerUser());
        other.setDatabaseName(rt::testing::testServerDatabase());
        // The search path leads to the schema of this test's database, so the unqualified
        // `company` locked below is the very table the restore has to drop.
        other.setConnectOptions(u"options='-c search_path=%1'"_s.arg(rt::testing::serverSchemaFor(db.path())));
        ASSERT_TRUE(other.open()) << qPrintable(other.lastError().text());
        QSqlQuery hold(other);
        // ACCESS SHARE is the weakest table lock, the one a plain SELECT takes, yet it conflicts
        // with the exclusive lock that dropping a table needs. The session timeout of 10 seconds
        // is well above the limit of 2, so the restore gives up long before the server ends this
        // session.
        ASSERT_TRUE(hold.exec(u"SET idle_in_transaction_session_timeout = '10s'"_s) && hold.exec(u"BEGIN"_s)
                    && hold.exec(u"LOCK TABLE company IN ACCESS SHARE MODE"_s))
            << qPrintable(hold.lastError().text());
        restored = DatabaseBackup::restore(&error);
        hold.exec(u"ROLLBACK"_s);
        other.close();
    }
    QSqlDatabase::removeDatabase(u"restore_held_up"_s);
    corvane::ServerDump::setLockWaitLimitMs(limit);

    EXPECT_FALSE(restored);
    EXPECT_TRUE(error.startsWith(u"pg_restore waited more than 2 seconds for a lock another program holds on the "
                                 u"database's tables, and was stopped; the database is as it was."_s))
        << qPrintable(error);
    // The name committed after the backup is still there, so the stopped restore was rolled back
    // as a whole.
    EXPECT_EQ(companyNameIn(db.path()), u"Live"_s);
    EXPECT_EQ(corvane::settings::restoreDb(), u"yes"_s) << "the request stands for the next start";
    // With the other program gone, the same request restores.
    ASSERT_TRUE(DatabaseBackup::restore(&error)) << qPrintable(error);
    EXPECT_EQ(companyNameIn(db.path()), u"Backed up"_s);
}

// Without the server's client tools nothing can be said about the backup: the missing tool is
// named, and the request and the database stay as they were.
TEST_F(DatabaseBackupTest, AMissingServerToolIsToldAsSuchNotAsABadBackup)
{
    if (!rt::testing::onServer())
        GTEST_SKIP() << "the server's tools";
    setCompanyName(u"Live"_s);
    backUp();
    ASSERT_TRUE(corvane::settings::setRestoreDb(u"yes"_s));
    // Kept so that it can be put back: the tools are looked up through PATH, and an empty folder
    // there makes them all missing. No assertion stands between the two changes, so a failed check
    // cannot leave the rest of the run without its PATH.
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir noTools;
    qputenv("PATH", QFile::encodeName(noTools.path()));
    QString restoring;
    QString requesting;
    QString backingUp;
    const bool restored = DatabaseBackup::restore(&restoring);
    const bool requested = DatabaseBackup::requestRestore(&requesting);
    const bool backedUp = DatabaseBackup::backup(&backingUp);
    qputenv("PATH", path);

    EXPECT_FALSE(restored);
    EXPECT_FALSE(requested);
    EXPECT_FALSE(backedUp);
    // Each names the tool it needs first: a restore reads with pg_restore, a backup writes with
    // pg_dump.
    for (const auto &[error, tool] : {std::pair{restoring, u"pg_restore"_s}, std::pair{requesting, u"pg_restore"_s},
                                      std::pair{backingUp, u"pg_dump"_s}}) {
        EXPECT_TRUE(error.contains(tool)) << qPrintable(error);
        // Looks for the other tool's name: a backup that fails for want of pg_dump must not
        // mention pg_restore, and the other way round.
        EXPECT_FALSE(error.contains(tool == u"pg_dump"_s ? u"pg_restore"_s : u"pg_dump"_s)) << qPrintable(error);
        EXPECT_TRUE(error.contains(u"not installed"_s)) << qPrintable(error);
        // These words belong to the refusals of a bad backup, which would mislead the user when
        // only a tool is missing.
        EXPECT_FALSE(error.contains(u"sound backup"_s) || error.contains(u"readable"_s)) << qPrintable(error);
    }
    EXPECT_EQ(corvane::settings::restoreDb(), u"yes"_s) << "the request waits for the tool";
    EXPECT_EQ(companyNameIn(db.path()), u"Live"_s);
}

} // namespace
