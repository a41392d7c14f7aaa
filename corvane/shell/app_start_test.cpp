/*
 * Runs the start-up of AppStart in temporary program folders and checks what it returned, what the
 * user was told and what was left on disk. A test writes app.ini and the version files, queues the
 * user's answers, then calls checkForUpdate() or open() with a starter that records launches.
 * Answers are queued before the call, because a message box asks for one while the call is still
 * running. AppStartOpen is the fixture behind the tests of open(); it also undoes globals that
 * open() sets. Tests run on a database file or on a test server, and those that fit one of the two
 * skip themselves on the other.
 */
#include "corvane/shell/app_start.h"

#include "corvane/shell/testing/shell_test_database.h"
#include "db/transaction.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "testing/scripted_answers.h"
#include "testing/temp_program_folder.h"
#include "testing/test_server.h"
#include "testing/without_root.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using corvane::AppStart;

// Kept outside the unnamed namespace because GoogleTest finds a PrintTo through the namespace of
// the argument's type, and QString is a global type. The quotes make an empty string visible in a
// failure message.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Records the programs the start-up asks to start instead of starting them.
struct RecordingStarter
{
    // When false, the start fails with the reason "no permission", which the StartFailed case then
    // looks for in the notice shown to the user.
    bool succeeds = true;
    // One entry for each attempt, written as program, " in ", working folder; failed attempts are
    // listed too.
    QStringList started;

    // The returned function keeps a pointer to this recorder, so the recorder must outlive the
    // AppStart built from it.
    AppStart::ProgramStarter starter()
    {
        return [this](const QString &program, const QString &folder, QString *error) {
            // Noted before the outcome is decided, so a start that fails still counts as asked
            // for: updater_that_cannot_start_is_told expects StartFailed and one recorded start.
            started << program + u" in "_s + folder;
            if (!succeeds)
                *error = u"no permission"_s;
            return succeeds;
        };
    }
};

// One row of the version check. A null file text means the file is not written, which differs from
// a file without a version: the first leaves nothing to read, the second a file that lacks the
// key.
struct UpdateCase
{
    const char *name;
    const char *appIni;    // null: no app.ini
    const char *localIni;  // update.ini in the program folder; null: none
    const char *remoteIni; // update/update.ini; null: none
    int answer;            // to the offer; 0: no offer expected
    bool updaterPresent;
    bool starterSucceeds;
    AppStart::Update expected;
    bool expectStart;
    const char *notice; // text the user is told afterwards; null: nothing more
};

// Without this overload GoogleTest would print the raw bytes of the struct; the name identifies
// the row.
void PrintTo(const UpdateCase &c, std::ostream *os)
{
    *os << c.name;
}

// appdir is the program folder itself and updatedir a folder inside it, so the two versions
// compared come from update.ini and update/update.ini.
const char *const folders = "[system]\nappdir=.\nupdatedir=update\n";

class UpdateCheck : public rt::testing::TempProgramFolder, public ::testing::WithParamInterface<UpdateCase>
{
};

// Traced for updater_missing_is_told: version 5 against 4 brings the offer, the queued 1 accepts
// it, no autoupdate file is found, a second box says so, and the result is UpdaterMissing with
// nothing started. With equal versions, 4 and 4, the check returns None before asking anything.
TEST_P(UpdateCheck, OffersOnlyANewerVersionAndStartsTheUpdaterWhenThere)
{
    const UpdateCase &c = GetParam();
    if (c.appIni)
        write(u"app.ini"_s, c.appIni);
    if (c.localIni)
        write(u"update.ini"_s, c.localIni);
    if (c.remoteIni)
        write(u"update/update.ini"_s, c.remoteIni);
    if (c.updaterPresent)
        write(u"autoupdate"_s, "#!/bin/sh\n");

    rt::ScriptedAnswers user;
    // The answers are queued in the order the boxes appear: first the one to the offer, then the
    // one that closes the notice. An answer of 1 accepts the offer; checkForUpdate() takes
    // anything else, such as the 2 of newer_declined, as a refusal.
    if (c.answer)
        user.prompter().answer(c.answer);
    if (c.notice)
        user.prompter().answer(1);
    RecordingStarter recorder;
    recorder.succeeds = c.starterSucceeds;
    AppStart start(recorder.starter());

    EXPECT_EQ(start.checkForUpdate(), c.expected);
    EXPECT_EQ(user.problems(), QString());
    const auto &asked = user.prompter().asked();
    // No box when there is nothing newer, one when the offer is declined or the updater starts,
    // two when the updater is missing or fails to start. This has to be a fatal check, since the
    // entries are indexed below.
    ASSERT_EQ(asked.size(), (c.answer ? 1 : 0) + (c.notice ? 1 : 0));
    if (c.answer) {
        EXPECT_EQ(asked[0].title, u"Information"_s);
        EXPECT_EQ(asked[0].text, u"There is a new update available. The System will attempt to copy the files."_s);
        EXPECT_EQ(asked[0].buttons, rt::MessageButtons::OKCancel);
    }
    if (c.notice) {
        // Only a fragment is compared, because the notice also contains the updater's path, which
        // changes with the temporary folder.
        EXPECT_TRUE(asked.last().text.contains(QLatin1String(c.notice))) << qPrintable(asked.last().text);
    }
    // The updater is expected by its full path inside the program folder, with that same folder as
    // its working folder, in the "program in folder" form the recorder writes.
    const QStringList expectedStart = c.expectStart
                                          ? QStringList{QDir(folder()).filePath(u"autoupdate"_s) + u" in "_s + folder()}
                                          : QStringList{};
    EXPECT_EQ(recorder.started, expectedStart);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Versions, UpdateCheck,
    ::testing::Values(
        UpdateCase{"no_update_ini_anywhere", folders, nullptr, nullptr, 0, true, true,
                   AppStart::Update::None, false, nullptr},
        UpdateCase{"equal_versions", folders, "[system]\nversion=4\n", "[system]\nversion=4\n", 0,
                   true, true, AppStart::Update::None, false, nullptr},
        UpdateCase{"local_is_newer", folders, "[system]\nversion=4\n", "[system]\nversion=3\n", 0,
                   true, true, AppStart::Update::None, false, nullptr},
        UpdateCase{"update_folder_without_version", folders, "[system]\nversion=1\n",
                   "[system]\nother=9\n", 0, true, true, AppStart::Update::None, false, nullptr},
        UpdateCase{"no_app_ini_reads_one_file_twice", nullptr, "[system]\nversion=1\n",
                   "[system]\nversion=9\n", 0, true, true, AppStart::Update::None, false,
                   nullptr},
        UpdateCase{"newer_declined", folders, "[system]\nversion=4\n", "[system]\nversion=5\n", 2,
                   true, true, AppStart::Update::Declined, false, nullptr},
        UpdateCase{"newer_accepted_starts_the_updater", folders, "[system]\nversion=4\n",
                   "[system]\nversion=5\n", 1, true, true, AppStart::Update::Started, true,
                   nullptr},
        UpdateCase{"no_local_version_counts_as_zero", folders, nullptr, "[system]\nversion=1\n",
                   1, true, true, AppStart::Update::Started, true, nullptr},
        UpdateCase{"updater_missing_is_told", folders, "[system]\nversion=4\n",
                   "[system]\nversion=5\n", 1, false, true, AppStart::Update::UpdaterMissing,
                   false, "the updater"},
        UpdateCase{"updater_that_cannot_start_is_told", folders, "[system]\nversion=4\n",
                   "[system]\nversion=5\n", 1, true, false, AppStart::Update::StartFailed, true,
                   "no permission"}),
    [](const ::testing::TestParamInfo<UpdateCase> &param) {
        // The case name becomes part of the test's name, where GoogleTest accepts only letters,
        // digits and underscores; that is why the names are written with underscores and must
        // differ from one another.
        return std::string(param.param.name);
    });
// clang-format on

class AppStartOpen : public rt::testing::TempProgramFolder
{
protected:
    // app.ini names the program's database file, as shipped; on the test server, an empty schema
    // made for the test.
    void SetUp() override
    {
        // The base set-up goes first because databasePath() is built on the folder. A fatal
        // failure in SetUp() keeps the test body from running, so a test does not start on a
        // half-made database.
        rt::testing::TempProgramFolder::SetUp();
        if (rt::testing::onServer()) {
            QString error;
            ASSERT_TRUE(rt::testing::createTestDatabase(databasePath(), &error)) << qPrintable(error);
        }
        ASSERT_TRUE(corvane::testing::pointAppIniAt(databasePath()));
    }
    // app.ini as `text`, naming the test's database on the server.
    void writeAppIni(const QByteArray &text)
    {
        // The text replaces the whole app.ini, so on the server the database settings have to be
        // put back afterwards; in the other order the write would wipe them out. With a database
        // file the text stands exactly as given.
        write(u"app.ini"_s, text);
        if (rt::testing::onServer()) {
            ASSERT_TRUE(corvane::testing::pointAppIniAt(databasePath()));
        }
    }
    // Whether the start-up made the database: the file, or the server database's tables.
    bool databaseMade() const
    {
        // The file is looked for, not opened, since opening a missing file with SQLite can create
        // it and so bring about what the tests say must not happen.
        if (!rt::testing::onServer())
            return QFileInfo::exists(databasePath());
        rt::Transaction tx;
        rt::testing::pointAt(tx, databasePath());
        if (tx.connect() != 0)
            return true; // cannot tell: count it against the test
        const std::optional<QStringList> tables = tx.tableNames();
        // A table list that could not be read counts as a made database, like a failed connection
        // above, so a check that nothing was made cannot pass just because the lookup failed.
        return !tables || !tables->isEmpty();
    }

    void TearDown() override
    {
        // open() sets these for the whole process, and the refusal tests take a null gnv_misc as
        // proof that the start stopped before setGlobals(). One left over from an earlier test
        // would make them fail.
        gnv_misc.reset();
        gl_window_color = 0;
        gs_has_animate_window = false;
        QApplication::setWindowIcon(QIcon());
        rt::testing::TempProgramFolder::TearDown();
    }

    // With a database file this is the file itself. On the test server the helpers are given the
    // same path to tell which test's database is meant, and databaseMade() looks at tables instead
    // of a file.
    QString databasePath() const { return QDir(folder()).filePath(u"ludmox.mdb"_s); }

    RecordingStarter recorder;
    rt::ScriptedAnswers user;
};

// Version 2 in the update folder against 1 brings the offer and the queued 1 accepts it. open()
// sets the globals before it checks for an update but prepares the database after it, so an
// accepted update leaves the globals set and no database.
TEST_F(AppStartOpen, SetsTheDisplayDefaultsWhateverTheUpdateCheckDecides)
{
    writeAppIni(folders);
    write(u"update.ini"_s, "[system]\nversion=1\n");
    write(u"update/update.ini"_s, "[system]\nversion=2\n");
    write(u"autoupdate"_s, "#!/bin/sh\n");
    // Set to the opposite of the default first, so the check below shows that open() itself
    // switched it off.
    gb_tutorial_on = true;
    user.prompter().answer(1);

    EXPECT_EQ(AppStart(recorder.starter()).open(), AppStart::Outcome::UpdateStarted);
    EXPECT_EQ(gl_window_color, 14408667);
    EXPECT_TRUE(gs_has_animate_window);
    EXPECT_FALSE(gb_tutorial_on);
    EXPECT_NE(gnv_misc, nullptr);
    EXPECT_FALSE(databaseMade()) << "the application ends for the update";
    EXPECT_EQ(user.problems(), QString());
}

// Starts with no database file, or an empty schema on the server, and then looks at the result
// through a connection of its own.
TEST_F(AppStartOpen, FirstStartCreatesTheDatabaseWithEverySchemaAndItsSeeds)
{
    ASSERT_EQ(AppStart(recorder.starter()).open(), AppStart::Outcome::OpenSignIn);
    EXPECT_EQ(user.prompter().asked().size(), 0);

    rt::Transaction tx;
    rt::testing::pointAt(tx, databasePath());
    ASSERT_EQ(tx.connect(), 0) << qPrintable(tx.SQLErrText());
    QVariantList row;
    ASSERT_EQ(tx.selectInto(u"SELECT count(*) FROM schema_version"_s, {}, row), 0);
    // schema_version is expected to hold one row for each schema. The seed files also match *.sql,
    // so they are taken off the total: with five files of which two are seeds, three rows would be
    // expected.
    EXPECT_EQ(row.value(0).toInt(), int(QDir(u":/schema"_s).entryList({u"*.sql"_s}).size()
                                        - QDir(u":/schema"_s).entryList({u"*.seed.sql"_s}).size()));
    ASSERT_EQ(tx.selectInto(u"SELECT count(*) FROM transaction_parameter WHERE c_locked = 'N'"_s, {}, row), 0);
    EXPECT_EQ(row.value(0).toInt(), 11) << "every form code is seeded free";
    ASSERT_EQ(tx.selectInto(u"SELECT count(*) FROM messages"_s, {}, row), 0);
    EXPECT_GT(row.value(0).toInt(), 0) << "the message texts are seeded";
    // The 0 compared here is selectInto's success code, not the count: these two lines show that
    // the tables exist and can be queried.
    EXPECT_EQ(tx.selectInto(u"SELECT count(*) FROM user_master"_s, {}, row), 0);
    EXPECT_EQ(tx.selectInto(u"SELECT count(*) FROM company"_s, {}, row), 0);
}

// Two starts on the same database with a committed row between them. The second must find the row,
// which a start that made the database anew would have lost.
TEST_F(AppStartOpen, ExistingDatabaseKeepsItsData)
{
    ASSERT_EQ(AppStart(recorder.starter()).open(), AppStart::Outcome::OpenSignIn);
    {
        // The block ends the writer's transaction object before the second start, so what is read
        // back afterwards went through the committed database.
        rt::Transaction tx;
        rt::testing::pointAt(tx, databasePath());
        ASSERT_EQ(tx.connect(), 0);
        ASSERT_EQ(tx.execute(u"INSERT INTO company (s_company_code, s_company_name) "
                             u"VALUES ('LUDMOX', 'Kept')"_s),
                  0);
        ASSERT_EQ(tx.commit(), 0);
    }
    ASSERT_EQ(AppStart(recorder.starter()).open(), AppStart::Outcome::OpenSignIn);
    rt::Transaction tx;
    rt::testing::pointAt(tx, databasePath());
    ASSERT_EQ(tx.connect(), 0);
    QVariantList row;
    ASSERT_EQ(tx.selectInto(u"SELECT s_company_name FROM company"_s, {}, row), 0);
    EXPECT_EQ(row.value(0).toString(), u"Kept"_s);
}

// A start on a database already at the installed schemas only reads it, so it does not wait
// behind another program's write; one a schema behind is still upgraded.
TEST_F(AppStartOpen, ACurrentDatabaseIsOnlyReadAndAnOlderOneIsUpgraded)
{
    // This first start installs the current schemas, so the next one finds nothing to upgrade.
    ASSERT_EQ(AppStart(recorder.starter()).open(), AppStart::Outcome::OpenSignIn);
    rt::Transaction other;
    rt::testing::pointAt(other, databasePath());
    ASSERT_EQ(other.connect(), 0) << qPrintable(other.SQLErrText());
    const QString versionOfMasters = u"SELECT i_version FROM schema_version WHERE s_name = 'masters'"_s;
    QVariantList installed;
    ASSERT_EQ(other.selectInto(versionOfMasters, {}, installed), 0);
    // The version is set back to 1 further down, which makes the database older only if the
    // installed version is higher than 1.
    ASSERT_GT(installed.value(0).toInt(), 1);

    // The open write transaction stands for the other program. The start below must reach sign-in
    // without a message box while it is still held, which a start that needed to write could not
    // count on.
    ASSERT_EQ(other.begin(), 0) << "another program writes";
    EXPECT_EQ(AppStart(recorder.starter()).open(), AppStart::Outcome::OpenSignIn);
    EXPECT_EQ(user.prompter().asked().size(), 0);
    // Ends the held transaction before the same connection changes the version and before the
    // upgrading start, which does have to write.
    ASSERT_EQ(other.rollback(), 0);

    // Only the recorded version goes back; the tables stay as they are. The next start has to
    // notice the lower number and bring it up to the version read at the beginning.
    ASSERT_EQ(other.execute(u"UPDATE schema_version SET i_version = 1 WHERE s_name = 'masters'"_s), 0);
    ASSERT_EQ(other.commit(), 0);
    ASSERT_EQ(AppStart(recorder.starter()).open(), AppStart::Outcome::OpenSignIn);
    QVariantList upgraded;
    ASSERT_EQ(other.selectInto(versionOfMasters, {}, upgraded), 0);
    EXPECT_EQ(upgraded.value(0), installed.value(0));
    EXPECT_EQ(user.prompter().asked().size(), 0);
}

// With restoredb=yes prepareDatabase() returns true before it looks at the file or the server, so
// the start goes on to sign-in with the database untouched.
TEST_F(AppStartOpen, PendingRestoreLeavesTheDatabaseToTheRestore)
{
    writeAppIni("[system]\nrestoredb=yes\n");
    ASSERT_EQ(AppStart(recorder.starter()).open(), AppStart::Outcome::OpenSignIn);
    EXPECT_FALSE(databaseMade()) << "a failed restore must not be followed by a new empty database";
}

TEST_F(AppStartOpen, EveryBoxAndWindowWithoutAnIconOfItsOwnShowsTheProgramsIcon)
{
    // The shipped icon lies in the app folder beside the test program and is copied into the
    // temporary program folder, because open() asks for it by its bare file name.
    const QString shipped = QDir(QCoreApplication::applicationDirPath()).filePath(u"app/graph9.ico"_s);
    ASSERT_TRUE(QFile::copy(shipped, filePath(u"graph9.ico"_s))) << qPrintable(shipped);
    // cacheKey() identifies the contents of a QIcon, so a different key after the start shows that
    // the application icon was replaced.
    const qint64 before = QApplication::windowIcon().cacheKey();

    ASSERT_EQ(AppStart(recorder.starter()).open(), AppStart::Outcome::OpenSignIn);
    const QIcon program = QApplication::windowIcon();
    EXPECT_NE(program.cacheKey(), before);
    // A QIcon can be made from a file that is absent or not an image and still not be null. It
    // then offers no sizes, so this checks that the picture was really loaded.
    EXPECT_FALSE(program.availableSizes().isEmpty());
    // A message box shown before any window, as the restore's outcome at sign-in is.
    QMessageBox box(QMessageBox::Information, u"Ludmox"_s, u"Restore Successful."_s);
    // A Qt widget without an icon of its own reports the application's, so equal keys show that
    // the box picks up the program's icon.
    EXPECT_EQ(box.windowIcon().cacheKey(), program.cacheKey());
}

// How the test makes an app.ini that is there but cannot be read, and the reason told.
struct UnreadableIni
{
    const char *name;
    // Puts the unreadable app.ini at `path` and returns false if that could not be done, so a
    // failed preparation is not mistaken for a refusal. The lambdas below capture nothing, which
    // lets them convert to this plain function pointer.
    bool (*make)(const QString &path);
    // A fragment of the message, expected somewhere after the file's path.
    const char *reason;
};

void PrintTo(const UnreadableIni &c, std::ostream *os)
{
    *os << c.name;
}

// clang-format off
const UnreadableIni kUnreadableIni[] = {
    {"a_folder", [](const QString &path) { return QDir().mkdir(path); }, "it is a folder"},
    {"saved_as_utf16",
     [](const QString &path) {
         // The file starts with the UTF-16 byte order mark FF FE, two bytes that cannot occur in
         // UTF-8 text. Each UTF-16 unit after it takes two bytes, hence size() * 2.
         const QString text = u"[database]\r\ndatabase=company.mdb\r\n"_s;
         QFile f(path);
         return f.open(QIODevice::WriteOnly) && f.write("\xFF\xFE") == 2
                && f.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2) > 0;
     },
     "not UTF-8 text"},
    {"read_error",
     [](const QString &path) { return QFile::link(u"/proc/self/mem"_s, path); },
     "it cannot be read"},
};
// clang-format on

class AppStartUnreadableIni : public AppStartOpen, public ::testing::WithParamInterface<UnreadableIni>
{
};

// open() checks app.ini before anything but the icon, so a refusal here must leave no globals, no
// started program and no database, and must show exactly one box.
TEST_P(AppStartUnreadableIni, RefusesToStartAndNamesTheFile)
{
    // The name also has to be free for the next step: neither making a folder nor making a link
    // replaces a file that is already there.
    QFile::remove(filePath(u"app.ini"_s)); // the one naming the test server's database
    ASSERT_TRUE(GetParam().make(filePath(u"app.ini"_s)));
    // Stays empty for the folder, which has no contents to compare; the comparison at the end is
    // then left out.
    const QByteArray before = QFileInfo(filePath(u"app.ini"_s)).isFile() ? read(u"app.ini"_s) : QByteArray();
    user.prompter().answer(1);

    EXPECT_EQ(AppStart(recorder.starter()).open(), AppStart::Outcome::Stop);
    ASSERT_EQ(user.prompter().asked().size(), 1);
    const rt::Question &told = user.prompter().asked()[0];
    EXPECT_EQ(told.icon, rt::MessageIcon::StopSign);
    EXPECT_TRUE(told.text.startsWith(
        u"The settings file %1 cannot be read: "_s.arg(QDir::toNativeSeparators(filePath(u"app.ini"_s)))))
        << qPrintable(told.text);
    EXPECT_TRUE(told.text.contains(QLatin1String(GetParam().reason))) << qPrintable(told.text);
    EXPECT_FALSE(databaseMade()) << "no other database is made";
    EXPECT_EQ(gnv_misc, nullptr) << "nothing else starts";
    EXPECT_TRUE(recorder.started.isEmpty());
    if (!before.isEmpty()) {
        EXPECT_EQ(read(u"app.ini"_s), before);
    }
    EXPECT_EQ(user.problems(), QString());
}

INSTANTIATE_TEST_SUITE_P(Cases, AppStartUnreadableIni, ::testing::ValuesIn(kUnreadableIni),
                         [](const auto &param) { return std::string(param.param.name); });

// An app.ini that names no database at all, missing or holding no setting, is told as an
// unreadable one is: read with every default, it would start the program on a new, empty file.
struct SettingsLost
{
    const char *name;
    // An empty string is a different case from null: it writes an app.ini of no bytes, which is
    // told as holding no settings and not as missing.
    const char *appIni; // null: no app.ini
    const char *reason;
};

void PrintTo(const SettingsLost &c, std::ostream *os)
{
    *os << c.name;
}

// clang-format off
const SettingsLost kSettingsLost[] = {
    {"missing", nullptr, "it is not there"},
    {"empty", "", "it holds no settings"},
    {"blank_lines_and_comments", "\r\n; Ludmox program settings\n\n", "it holds no settings"},
    {"sections_without_keys", "[system]\n[database]\n; dbms=SQLite\n", "it holds no settings"},
    {"keys_outside_any_section", "dbms=SQLite\ndatabase=ludmox.mdb\n", "it holds no settings"},
};
// clang-format on

class AppStartWithoutSettings : public AppStartOpen, public ::testing::WithParamInterface<SettingsLost>
{
};

// Each case must stop at the first check of open(). The folder listing, the file's contents and
// gnv_misc together show that nothing was created or rewritten on the way.
TEST_P(AppStartWithoutSettings, RefusesToStartNamesTheFileAndMakesNothing)
{
    const SettingsLost &c = GetParam();
    QFile::remove(filePath(u"app.ini"_s));
    if (c.appIni)
        write(u"app.ini"_s, c.appIni);
    // Hidden entries are listed too, so a lock or temporary file would also show up as a
    // difference. Where app.ini is missing, the list also proves that it was not created.
    const QStringList before = QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    user.prompter().answer(1);

    EXPECT_EQ(AppStart(recorder.starter()).open(), AppStart::Outcome::Stop);
    ASSERT_EQ(user.prompter().asked().size(), 1);
    const rt::Question &told = user.prompter().asked()[0];
    EXPECT_EQ(told.icon, rt::MessageIcon::StopSign);
    // The whole message is spelled out here and not taken from app_start_text, so a change to the
    // wording or to the order of its two arguments shows up as a failure.
    EXPECT_EQ(told.text, u"The settings file %1 cannot be read: %2.\nLudmox does not start without it, since it "
                         u"names the company's database. Put it right, then start the program again."_s.arg(
                             QDir::toNativeSeparators(filePath(u"app.ini"_s)), QString::fromLatin1(c.reason)));
    EXPECT_FALSE(databaseMade()) << "no database is made";
    EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before)
        << "nothing is made in the program folder, app.ini included";
    if (c.appIni) {
        EXPECT_EQ(read(u"app.ini"_s), QByteArray(c.appIni));
    }
    EXPECT_EQ(gnv_misc, nullptr) << "nothing else starts";
    EXPECT_EQ(user.problems(), QString());
}

INSTANTIATE_TEST_SUITE_P(Cases, AppStartWithoutSettings, ::testing::ValuesIn(kSettingsLost),
                         [](const auto &param) { return std::string(param.param.name); });

// A dbms that names no database the program knows stops the start, naming the setting, app.ini
// and the values it takes; read as the database file, it would make a new, empty one.
TEST_F(AppStartOpen, ADbmsThatNamesNoKnownDatabaseStopsTheStartAndMakesNothing)
{
    // The app.ini that SetUp() prepared. Each round writes it back first, so no round sees
    // settings left by the one before.
    const QByteArray shipped = read(u"app.ini"_s);
    // These come close to the known names without matching: a shortened name, one with a digit
    // added, one with a blank inside. Only case and surrounding blanks may differ.
    for (const QString &dbms : {u"Postgres"_s, u"PostgresQL9"_s, u"ODBC"_s, u"SQLite3"_s, u"Postgre SQL"_s}) {
        SCOPED_TRACE(dbms.toStdString());
        write(u"app.ini"_s, shipped);
        ASSERT_EQ(rt::setProfileString(u"app.ini"_s, u"database"_s, u"dbms"_s, dbms), 1);
        // If the unknown kind were taken for a database file, this name would become a new file in
        // the program folder, and the listing compared below would show it.
        ASSERT_EQ(rt::setProfileString(u"app.ini"_s, u"database"_s, u"database"_s, u"shopdb"_s), 1);
        const QByteArray settings = read(u"app.ini"_s);
        const QStringList before = QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        user.prompter().answer(1);
        // asked() keeps growing from round to round, so a round is judged by one more question
        // than before it and by the last entry.
        const qsizetype asked = user.prompter().asked().size();

        EXPECT_EQ(AppStart(recorder.starter()).open(), AppStart::Outcome::Stop);
        ASSERT_EQ(user.prompter().asked().size(), asked + 1);
        const rt::Question &told = user.prompter().asked().last();
        EXPECT_EQ(told.icon, rt::MessageIcon::StopSign);
        EXPECT_TRUE(told.text.startsWith(u"The setting dbms=%1 in [database] of %2 names no database"_s.arg(
            dbms, QDir::toNativeSeparators(filePath(u"app.ini"_s)))))
            << qPrintable(told.text);
        EXPECT_TRUE(told.text.contains(u"SQLite"_s) && told.text.contains(u"PostgreSQL"_s)) << qPrintable(told.text);
        EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before)
            << "no database file is made";
        EXPECT_EQ(read(u"app.ini"_s), settings);
        EXPECT_EQ(gnv_misc, nullptr) << "nothing else starts";
    }
    EXPECT_FALSE(databaseMade());
    EXPECT_EQ(user.problems(), QString());
}

// The kinds the program knows start as before, in any case and with blanks around them; blank
// is the database file.
TEST_F(AppStartOpen, ADbmsOfAKnownKindInAnyCaseStarts)
{
    // The kinds must fit the database the test really has, so the server run uses the PostgreSQL
    // spellings and the file run the SQLite ones. The blank value belongs to the second list
    // because it means the database file.
    const QStringList kinds = rt::testing::onServer() ? QStringList{u"postgresql"_s, u" POSTGRESQL "_s}
                                                      : QStringList{u""_s, u"sqlite"_s, u" SQLITE "_s};
    for (const QString &dbms : kinds) {
        SCOPED_TRACE(dbms.toStdString());
        ASSERT_EQ(rt::setProfileString(u"app.ini"_s, u"database"_s, u"dbms"_s, dbms), 1);
        EXPECT_EQ(AppStart(recorder.starter()).open(), AppStart::Outcome::OpenSignIn);
        gnv_misc.reset();
    }
    EXPECT_TRUE(databaseMade());
    EXPECT_EQ(user.prompter().asked().size(), 0);
}

// The file exists and has proper contents but grants no right to read. The start must report that
// reason and must not go on with default settings.
TEST_F(AppStartOpen, AnAppIniTheUserMayNotReadRefusesToStart)
{
    write(u"app.ini"_s, "[database]\ndatabase=company.mdb\n");
    ASSERT_TRUE(QFile::setPermissions(filePath(u"app.ini"_s), QFileDevice::WriteOwner));
    // Users other than the owner may list and enter the folder, so what stops the start is the
    // right missing on app.ini itself and not the way to it.
    ASSERT_TRUE(QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                    | QFileDevice::ReadOther | QFileDevice::ExeOther));
    const QString path = QDir::toNativeSeparators(filePath(u"app.ini"_s));
    // The lambda hands back what went wrong as text, or an empty string when all was as expected,
    // and the result is checked once outside it.
    const QString seen = rt::testing::runWithoutRootRights([&]() -> QString {
        user.prompter().answer(1);
        if (AppStart(recorder.starter()).open() != AppStart::Outcome::Stop)
            return u"the program started"_s;
        // value(0) yields an empty question when no box was shown, so that case ends as a readable
        // "told: " failure and not as an access past the end of the list.
        const QString told = user.prompter().asked().value(0).text;
        // The first letter of the system's reason is left out so that both "Permission denied" and
        // "permission denied" match.
        if (!told.startsWith(u"The settings file %1 cannot be read: it cannot be opened"_s.arg(path))
            || !told.contains(u"ermission denied"_s))
            return u"told: "_s + told;
        if (databaseMade())
            return u"another database was made"_s;
        return {};
    });
    EXPECT_EQ(seen, QString());
    EXPECT_EQ(read(u"app.ini"_s), QByteArray("[database]\ndatabase=company.mdb\n"));
}

// A database this user cannot write: what the test makes read-only, and what the user is told.
struct ReadOnlyCase
{
    const char *name;
    bool folderWritable;
    bool fileWritable;
    const char *journal;     // a journal file the user cannot write; null: none
    // Here "" stands for the program folder itself; any other text is a file name inside it.
    const char *readOnlyOne; // the one the message names, in the program folder ("" the folder)
};

void PrintTo(const ReadOnlyCase &c, std::ostream *os)
{
    *os << c.name;
}

// clang-format off
const ReadOnlyCase kReadOnly[] = {
    {"database_file", true, false, nullptr, "ludmox.mdb"},
    // Left read-only from a run while the file was; the file itself is writable again.
    {"stale_shared_memory_file", true, true, "ludmox.mdb-shm", "ludmox.mdb-shm"},
    {"folder", false, true, nullptr, ""},
};
// clang-format on

class AppStartReadOnlyDatabase : public AppStartOpen, public ::testing::WithParamInterface<ReadOnlyCase>
{
};

// The database is first made with full rights, then the rights are taken away, and a second start
// without root's rights must stop and name the one thing that cannot be written.
TEST_P(AppStartReadOnlyDatabase, RefusesToStartAndNamesWhatCannotBeWritten)
{
    if (rt::testing::onServer())
        GTEST_SKIP() << "file permissions; the server's rights are its administrator's";
    const ReadOnlyCase &c = GetParam();
    ASSERT_EQ(AppStart(recorder.starter()).open(), AppStart::Outcome::OpenSignIn);
    gnv_misc.reset();
    // Written after the first start, so that start does not meet it. The permission calls below
    // leave this file out, so it keeps the rights it was created with while the database and the
    // folder are writable.
    if (c.journal)
        write(QString::fromLatin1(c.journal), QByteArray(32768, '\0'));
    // The owner keeps the right to write, so "read-only" here holds for users other than the
    // owner.
    const auto readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                          | QFileDevice::ReadOther;
    const auto writable = readable | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    const auto folderExec = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // The execute right is added in both cases, because without it the files in the folder could
    // not be reached at all and the start would fail for another reason than the one tested.
    ASSERT_TRUE(QFile::setPermissions(folder(), (c.folderWritable ? writable : readable) | folderExec));
    ASSERT_TRUE(QFile::setPermissions(databasePath(), c.fileWritable ? writable : readable));
    // For the "folder" case the text is empty and the folder's own path is expected; for
    // stale_shared_memory_file it is the path of ludmox.mdb-shm, not that of the database.
    const QString named = QDir::toNativeSeparators(*c.readOnlyOne ? filePath(QString::fromLatin1(c.readOnlyOne))
                                                                  : folder());

    const QString seen = rt::testing::runWithoutRootRights([&]() -> QString {
        user.prompter().answer(1);
        if (AppStart(recorder.starter()).open() != AppStart::Outcome::Stop)
            return u"the program started"_s;
        const QString told = user.prompter().asked().value(0).text;
        if (!told.startsWith(u"The database could not be prepared:\n"_s)
            || !told.contains(u" %1 is read-only for this user. Make it writable"_s.arg(named)))
            return u"told: "_s + told;
        return {};
    });
    EXPECT_EQ(seen, QString());
}

INSTANTIATE_TEST_SUITE_P(Cases, AppStartReadOnlyDatabase, ::testing::ValuesIn(kReadOnly),
                         [](const auto &param) { return std::string(param.param.name); });

// SQLite can create a missing file but not the folders above it, so this path fails when the
// database is made, after the settings have passed their checks.
TEST_F(AppStartOpen, DatabaseThatCannotBeMadeStopsWithTheReason)
{
    if (rt::testing::onServer())
        GTEST_SKIP() << "the server's database is never made by the program";
    write(u"app.ini"_s, "[database]\ndatabase=missing/folder/ludmox.mdb\n");
    user.prompter().answer(1);
    EXPECT_EQ(AppStart(recorder.starter()).open(), AppStart::Outcome::Stop);
    ASSERT_EQ(user.prompter().asked().size(), 1);
    const QString told = user.prompter().asked()[0].text;
    EXPECT_TRUE(told.startsWith(u"The database could not be prepared:"_s)) << qPrintable(told);
    EXPECT_TRUE(told.contains(u"ludmox.mdb"_s));
    // The relative path in app.ini is looked up inside the program folder, and nothing may have
    // been made there.
    EXPECT_FALSE(QFileInfo::exists(filePath(u"missing/folder/ludmox.mdb"_s)));
}

TEST_F(AppStartOpen, ServerDatabaseThatCannotBeReachedNamesServerAndDatabaseNeverThePassword)
{
    if (!rt::testing::onServer())
        GTEST_SKIP() << "needs the test server";
    // First app.ini is pointed at the test server, then single keys are overwritten. The other way
    // round, the helper could put the test's own database name back in place of the one that does
    // not exist.
    writeAppIni("[database]\n");
    for (const auto &[key, value] :
         {std::pair{u"database"_s, u"no_such_ludmox_db"_s}, std::pair{u"logpassword"_s, u"Pw-never-shown-7"_s}})
        ASSERT_EQ(rt::setProfileString(u"app.ini"_s, u"database"_s, key, value), 1);
    user.prompter().answer(1);

    EXPECT_EQ(AppStart(recorder.starter()).open(), AppStart::Outcome::Stop);
    ASSERT_EQ(user.prompter().asked().size(), 1);
    const QString told = user.prompter().asked()[0].text;
    EXPECT_TRUE(told.startsWith(u"The database could not be prepared:"_s)) << qPrintable(told);
    EXPECT_TRUE(told.contains(u"no_such_ludmox_db"_s)) << qPrintable(told);
    EXPECT_TRUE(told.contains(rt::testing::testServer())) << qPrintable(told);
    EXPECT_TRUE(told.contains(u"does not exist"_s)) << "the server's reason: " << qPrintable(told);
    // The password set above is a distinctive text, so finding it anywhere in the message means
    // that it leaked into it.
    EXPECT_FALSE(told.contains(u"Pw-never-shown-7"_s)) << qPrintable(told);
}

// A socket that takes connections into its queue and never answers them, as a program that is
// not the server may.
class SilentSocket
{
public:
    // On failure the constructor returns with m_listening still false; callers check listening()
    // before they rely on the socket.
    explicit SilentSocket(const QString &path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // A path that fills sun_path completely is turned away, because the terminating zero must
        // fit too: with the 108 bytes Linux has, 107 is the longest. The zero itself comes from
        // the zeroed address.
        if (m_fd < 0 || name.size() >= qsizetype(sizeof address.sun_path))
            return;
        std::copy(name.begin(), name.end(), address.sun_path);
        // The kernel completes connections into the queue without accept() being called, so a
        // client connects successfully and then waits for a reply until its own time limit ends.
        m_listening = ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
                      && ::listen(m_fd, 8) == 0;
    }
    // Closes the descriptor only. The socket file stays in its folder and goes with the temporary
    // folder, which the test declares first and so destroys last.
    ~SilentSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool listening() const { return m_listening; }

private:
    int m_fd = -1;
    bool m_listening = false;
};

// A connection the server refuses: the reason, then what to do, a sentence a line: the
// [database] settings it was made with by key and value (the password never), what to put
// right for that reason, and to start again.
struct RefusedConnection
{
    const char *name;
    bool onTestServer; // the case needs the test server (its users and databases); the others
                       // name a server that is not there
    const char *key, *value;
    // The beginning of the third line of advice, the one that depends on why the connection was
    // refused.
    const char *whatToDo;
};

class AppStartRefusedConnection : public AppStartOpen, public ::testing::WithParamInterface<RefusedConnection>
{
};

TEST_P(AppStartRefusedConnection, SaysWhatToPutRightWithTheSettingsUsed)
{
    const RefusedConnection &c = GetParam();
    if (c.onTestServer && !rt::testing::onServer())
        GTEST_SKIP() << "needs the test server";
    QTemporaryDir sockets(QDir::tempPath() + u"/pgr-XXXXXX"_s); // a socket path must be short
    ASSERT_TRUE(sockets.isValid());
    // PostgreSQL clients given a folder as the server and a port look for a socket named .s.PGSQL.
    // followed by the port. This one therefore answers to SOCKETS:5996, while no_server asks for
    // port 5999 in a folder that does not exist.
    SilentSocket silent(QDir(sockets.path()).filePath(u".s.PGSQL.5996"_s));
    ASSERT_TRUE(silent.listening());
    if (c.onTestServer)
        writeAppIni("[database]\n");
    else
        write(u"app.ini"_s, "[database]\ndbms=PostgreSQL\ndatabase=books\nlogid=clerk\n");
    // For silent_socket the value SOCKETS:5996 becomes the temporary folder's path followed by
    // :5996.
    QString value = QString::fromUtf8(c.value);
    value.replace(u"SOCKETS"_s, sockets.path());
    // Written over the app.ini made above, so the failing setting replaces the working one.
    // connect_timeout=1 keeps the wait on the silent socket short, and sslpassword puts a second
    // secret inside dbparm, which must be hidden as well.
    for (const auto &[key, setting] : {std::pair{u"logpassword"_s, u"Pw-never-shown-7"_s},
                                       std::pair{u"dbparm"_s, u"connect_timeout=1 sslpassword='Pw-never-shown-8'"_s},
                                       std::pair{QString::fromUtf8(c.key), value}})
        ASSERT_EQ(rt::setProfileString(u"app.ini"_s, u"database"_s, key, setting), 1);
    user.prompter().answer(1);

    EXPECT_EQ(AppStart(recorder.starter()).open(), AppStart::Outcome::Stop);
    ASSERT_EQ(user.prompter().asked().size(), 1);
    const QString told = user.prompter().asked()[0].text;
    EXPECT_FALSE(told.contains(u"Pw-never-shown"_s)) << qPrintable(told);
    // A blank line separates the cause from the advice, so the message must split into exactly two
    // parts.
    const QStringList parts = told.split(u"\n\n"_s);
    ASSERT_EQ(parts.size(), 2) << qPrintable(told);
    EXPECT_TRUE(parts[0].startsWith(u"The database could not be prepared:\ncannot connect to "_s)) << qPrintable(told);
    EXPECT_TRUE(parts[0].endsWith(u'.') || parts[0].endsWith(u'?')) << "the cause is a sentence: " << qPrintable(told);
    // Builds the key=value text the message should show from app.ini as it now stands; a key that
    // is not set gives the key and an equals sign with nothing after it.
    const auto ini = [](const QString &key) {
        return key + u'=' + rt::profileString(u"app.ini"_s, u"database"_s, key, {}).trimmed();
    };
    const QStringList advice = parts[1].split(u'\n');
    // Four lines: the settings used, the state of logpassword, what to put right and the request
    // to start again. The count must hold before the lines are indexed.
    ASSERT_EQ(advice.size(), 4) << qPrintable(told);
    // Within dbparm only the password is covered; connect_timeout=1 still appears, so the user can
    // recognise the setting.
    EXPECT_EQ(advice[0], u"The connection was made with these settings of [database] in %1: %2, %3, %4 and "
                         u"dbparm=connect_timeout=1 sslpassword=(not shown)."_s.arg(
                             QDir::toNativeSeparators(filePath(u"app.ini"_s)), ini(u"servername"_s), ini(u"database"_s),
                             ini(u"logid"_s)));
    EXPECT_EQ(advice[1], u"The logpassword there is set; it is not shown."_s);
    EXPECT_TRUE(advice[2].startsWith(QString::fromUtf8(c.whatToDo))) << qPrintable(told);
    EXPECT_EQ(advice[3], u"Then start the program again."_s);
}

// clang-format off
const RefusedConnection kRefused[] = {
    {"no_server", false, "servername", "SOCKETS/none:5999", "Start the PostgreSQL server"},
    {"silent_socket", false, "servername", "SOCKETS:5996", "Nothing there answered in time"},
    {"unknown_user", true, "logid", "no_such_clerk_7", "Set logid and logpassword"},
    {"no_database", true, "database", "no_such_ludmox_db", "Set database to the name"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, AppStartRefusedConnection, ::testing::ValuesIn(kRefused),
                         [](const auto &param) { return std::string(param.param.name); });

// A server database that is not empty but holds none of the program's schemas must not be taken
// over. The foreign table is committed first, so the start sees it from its own connection.
TEST_F(AppStartOpen, ServerDatabaseHoldingAnotherProgramsTablesIsRefusedAndLeftAlone)
{
    if (!rt::testing::onServer())
        GTEST_SKIP() << "needs the test server";
    {
        rt::Transaction tx;
        rt::testing::pointAt(tx, databasePath());
        ASSERT_EQ(tx.connect(), 0) << qPrintable(tx.SQLErrText());
        ASSERT_NE(tx.execute(u"CREATE TABLE ledger_of_someone (n INTEGER)"_s), -1) << qPrintable(tx.SQLErrText());
        ASSERT_EQ(tx.commit(), 0);
    }
    user.prompter().answer(1);
    EXPECT_EQ(AppStart(recorder.starter()).open(), AppStart::Outcome::Stop);
    const QString told = user.prompter().asked().value(0).text;
    EXPECT_TRUE(told.contains(u"holds tables of another program (ledger_of_someone"_s)) << qPrintable(told);
    rt::Transaction tx;
    rt::testing::pointAt(tx, databasePath());
    ASSERT_EQ(tx.connect(), 0);
    // The exact list is compared, so both an added table of the program's own and a lost foreign
    // one would fail.
    EXPECT_EQ(tx.tableNames(), std::optional<QStringList>(QStringList{u"ledger_of_someone"_s}));
}

// A file app.ini names that another program made: refused before a byte of it changes, the
// refusal naming the file and its tables.
struct ForeignFile
{
    const char *name;
    // The SQL the other program runs to make its file; with none, a file of no bytes is written.
    QStringList statements;
    QStringList named; // tables the refusal names; empty: the file is not refused
};

class AppStartOtherFile : public AppStartOpen, public ::testing::WithParamInterface<ForeignFile>
{
protected:
    QString otherPath() const { return QDir(folder()).filePath(u"other.mdb"_s); }

    // The file as the other program leaves it: its own journal mode, no files beside it.
    void makeOtherFile(const QStringList &statements)
    {
        {
            // The inner block makes sure that the QSqlDatabase and its queries are gone before
            // removeDatabase() is called, since Qt expects no use of a connection when it is
            // removed.
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other_program"_s);
            db.setDatabaseName(otherPath());
            ASSERT_TRUE(db.open());
            for (const QString &sql : statements) {
                QSqlQuery query(db);
                ASSERT_TRUE(query.exec(sql)) << qPrintable(sql);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(u"other_program"_s);
        // Opening a database without running any statement does not ensure that SQLite leaves a
        // file, so the empty one is written explicitly.
        if (statements.isEmpty())
            write(u"other.mdb"_s, {}); // a new empty file
    }

    // The raw bytes are compared, not the tables, so a change to the file's header, as a switch of
    // journal mode makes, counts as well.
    QByteArray bytes() const
    {
        QFile file(otherPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_P(AppStartOtherFile, AFileOfAnotherProgramIsRefusedUnchanged)
{
    const ForeignFile &c = GetParam();
    makeOtherFile(c.statements);
    write(u"app.ini"_s, "[database]\ndbms=SQLite\ndatabase=other.mdb\n");
    // Both snapshots are taken after app.ini is written and the other file is closed, so a
    // difference can only come from the start itself.
    const QByteArray before = bytes();
    const QStringList filesBefore = QDir(folder()).entryList(QDir::Files);
    user.prompter().answer(1);

    const AppStart::Outcome outcome = AppStart(recorder.starter()).open();

    // The empty file holds nothing of another program, so it is accepted and gets the schemas. The
    // checks of the refusal do not apply to it, hence the early return.
    if (c.named.isEmpty()) {
        EXPECT_EQ(outcome, AppStart::Outcome::OpenSignIn) << qPrintable(user.problems());
        rt::Transaction tx;
        // The file is opened directly because this test's app.ini asks for SQLite, even when the
        // other tests run on the server.
        tx.Database = otherPath();
        ASSERT_EQ(tx.connect(), 0) << qPrintable(tx.SQLErrText());
        QVariantList row;
        EXPECT_EQ(tx.selectInto(u"SELECT count(*) FROM schema_version"_s, {}, row), 0) << "installed as today";
        return;
    }
    EXPECT_EQ(outcome, AppStart::Outcome::Stop);
    ASSERT_EQ(user.prompter().asked().size(), 1);
    const QString told = user.prompter().asked()[0].text;
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(otherPath()))) << qPrintable(told);
    // The names are joined as the message lists them: for ATableNamedAsOneOfOurs that is
    // "customer, orders, stock and others".
    EXPECT_TRUE(told.contains(u"holds tables of another program (%1)"_s.arg(c.named.join(u", "_s))))
        << qPrintable(told);
    EXPECT_TRUE(told.contains(u"Nothing in it was changed."_s)) << qPrintable(told);
    EXPECT_EQ(bytes(), before) << "not a byte of the other program's file changes";
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), filesBefore) << "no journal is left beside it";
}

// The second case has four tables, of which the message names three and sums up the last, zones,
// as "and others". It also shows that a customer table alone does not make a file pass as the
// program's own.
const ForeignFile kForeignFiles[] = {
    {"NotesOfAnotherProgram",
     {u"CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)"_s, u"INSERT INTO notes (body) VALUES ('keep me')"_s},
     {u"notes"_s}},
    // A table of the same name as one of ours does not make the file ours.
    {"ATableNamedAsOneOfOurs",
     {u"CREATE TABLE customer (id INTEGER, x TEXT)"_s, u"CREATE TABLE orders (n INTEGER)"_s,
      u"CREATE TABLE stock (n INTEGER)"_s, u"CREATE TABLE zones (n INTEGER)"_s},
     {u"customer"_s, u"orders"_s, u"stock and others"_s}},
    {"NewEmptyFile", {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, AppStartOtherFile, ::testing::ValuesIn(kForeignFiles),
                         [](const ::testing::TestParamInfo<ForeignFile> &c) { return std::string(c.param.name); });

} // namespace
