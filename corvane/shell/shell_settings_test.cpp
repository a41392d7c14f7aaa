/*
 * Checks the settings readers and writers against two kinds of program folder. One fixture points
 * the process-wide program folder at the folder kept in the source tree and reads its INI files,
 * manual pages and pictures, so a change to those files can fail a test here without any change in
 * code. The other works in a temporary folder, where a test writes the INI text it needs, calls
 * the settings functions and compares the values, messages or file contents that result.
 */
#include "corvane/shell/shell_settings.h"

#include "core/ini_file.h"
#include "core/program_folder.h"
#include "testing/temp_program_folder.h"
#include "ui/help_viewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace settings = corvane::settings;

namespace {

// The program folder as shipped, next to the sources.
QString shippedFolder()
{
    // From corvane/shell, two steps up reach the source root, and cleanPath folds the ".." parts
    // away. The path comes from the compiler's __FILE__, so the sources must still be where they
    // were compiled.
    return QDir::cleanPath(QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + u"/../../app/program"_s);
}

// Tests on this fixture work on the real source tree, so they must only read.
class ShippedProgramFolder : public ::testing::Test
{
protected:
    void SetUp() override { rt::ProgramFolder::setPath(shippedFolder()); }
    // The folder is set through a static call and would outlast the test, so it is cleared for
    // whichever test runs next.
    void TearDown() override { rt::ProgramFolder::setPath({}); }
};

TEST_F(ShippedProgramFolder, IniFilesHoldTheirDefaults)
{
    struct Key
    {
        const char16_t *file, *section, *key, *value;
    };
    const Key keys[] = {
        {u"app.ini", u"system", u"appdir", u"."},
        {u"app.ini", u"system", u"updatedir", u"update"},
        {u"app.ini", u"system", u"restoredb", u"no"},
        {u"app.ini", u"system", u"lastusername", u""},
        {u"app.ini", u"system", u"defaultloc", u""},
        {u"app.ini", u"system", u"walkincust", u""},
        {u"app.ini", u"database", u"database", u"ludmox.mdb"},
        {u"app.ini", u"database", u"logid", u""},
        {u"app.ini", u"database", u"logpassword", u""},
        {u"app.ini", u"database", u"dbparm", u""},
        {u"settings.ini", u"global", u"showbasic", u"yes"},
        {u"settings.ini", u"sales", u"lastsalestype", u"1"},
        {u"update.ini", u"system", u"version", u"1"},
    };
    // The "<missing>" default tells a key that is absent from one that is present but blank:
    // lastusername must read as "", and would read as "<missing>" if its line were dropped.
    for (const Key &k : keys) {
        const QString file = QString::fromUtf16(k.file);
        EXPECT_EQ(rt::profileString(file, QString::fromUtf16(k.section), QString::fromUtf16(k.key), u"<missing>"_s),
                  QString::fromUtf16(k.value))
            << qPrintable(file) << " " << qPrintable(QString::fromUtf16(k.key));
    }
    // Documented only, so their built-in defaults apply.
    EXPECT_EQ(settings::defaultAdminPassword(), u"quilmo"_s);
    EXPECT_EQ(settings::databasePath(), QDir(shippedFolder()).filePath(u"ludmox.mdb"_s));
    // The program folder is the one whose version counts; no newer one is published yet.
    EXPECT_EQ(settings::folderVersion(settings::appDir()), 1);
    EXPECT_EQ(settings::folderVersion(settings::updateDir()), 0);
}

TEST_F(ShippedProgramFolder, EveryHelpKeywordHasItsOwnPage)
{
    const char16_t *const keywords[] = {u"System Tutorial", u"Contact Us", u"Sales Entry",   u"Receiving Entry",
                                        u"Issuance",        u"Markup",     u"Other Services"};
    const QString index = QDir(shippedFolder()).filePath(u"manual/index.html"_s);
    // An empty keyword gives the index page, the same page that the loop below takes as the sign
    // of a keyword without its own.
    EXPECT_EQ(rt::helpTopicPath(QString()), index);
    for (const char16_t *keyword : keywords) {
        const QString page = rt::helpTopicPath(QString::fromUtf16(keyword));
        EXPECT_NE(page, index) << "no page of its own for " << qPrintable(QString::fromUtf16(keyword));
        EXPECT_TRUE(page.endsWith(rt::helpTopicName(QString::fromUtf16(keyword)) + u".html"_s));
    }
}

// The first sale reads the walk-in customer and the default location from app.ini: the tutorial
// tells where they go, under the names app.ini ships them with.
TEST_F(ShippedProgramFolder, TheTutorialNamesTheSettingsTheFirstSaleNeeds)
{
    QFile tutorial(rt::helpTopicPath(u"System Tutorial"_s));
    ASSERT_TRUE(tutorial.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(tutorial.readAll());
    for (const QString &key : {u"walkincust"_s, u"defaultloc"_s}) {
        // A blank value passes, since only the key's presence matters here.
        EXPECT_NE(rt::profileString(u"app.ini"_s, u"system"_s, key, u"<missing>"_s), u"<missing>"_s)
            << qPrintable(key) << " is shipped in app.ini";
        EXPECT_TRUE(page.contains(u"<code>"_s + key + u"</code>"_s)) << qPrintable(key);
    }
    EXPECT_TRUE(page.contains(u"<code>app.ini</code>"_s) && page.contains(u"<code>[system]</code>"_s));
}

TEST_F(ShippedProgramFolder, PicturesTheShellNamesAreThere)
{
    for (const char16_t *name :
         {u"pics\\login.gif", u"pics\\cancel.gif", u"pics\\pleaselogin.gif", u"drive.bmp", u"graph9.ico"})
        EXPECT_TRUE(rt::fileExists(QString::fromUtf16(name))) << qPrintable(QString::fromUtf16(name));
}

// Tests start without an app.ini or settings.ini, and write the files they need themselves.
class ShellSettings : public rt::testing::TempProgramFolder
{
};

TEST_F(ShellSettings, MissingFilesGiveTheDefaults)
{
    EXPECT_EQ(settings::restoreDb(), QString());
    EXPECT_FALSE(settings::restoreRequested());
    EXPECT_EQ(settings::appDir(), QString());
    EXPECT_EQ(settings::updateDir(), QString());
    EXPECT_EQ(settings::lastUserName(), u" "_s);
    EXPECT_EQ(settings::serverName(), u" "_s);
    EXPECT_EQ(settings::defaultServerName(), u" "_s);
    EXPECT_EQ(settings::defaultAdminPassword(), u"quilmo"_s);
    EXPECT_EQ(settings::showBasic(), u"yes"_s);
    EXPECT_EQ(settings::databasePath(), QDir(folder()).filePath(u"ludmox.mdb"_s));
    EXPECT_EQ(read(u"app.ini"_s), QByteArray("<missing>")) << "reading writes nothing";
}

// What to do about a refused connection names the settings used by key and value: a blank one
// as such, the password never, nor a value in dbparm of a key about a password. The file has
// none of this: its own reasons say what to do.
TEST_F(ShellSettings, ConnectionAdviceNamesTheServerSettingsButNoPassword)
{
    // The reason given is a real failure, yet the advice stays empty: the kind of database
    // decides, not the reason.
    write(u"app.ini"_s, "[database]\ndbms=SQLite\ndatabase=books.mdb\n");
    EXPECT_EQ(settings::connectionAdvice(u"the database file books.mdb does not exist"_s), QString());

    // The dbparm text mixes the forms the masking must cope with: blanks around "=", a quoted
    // value with a blank inside, and a key in mixed case. sslmode must still be shown in full.
    write(u"app.ini"_s, "[database]\ndbms=PostgreSQL\nservername= \ndatabase=books\nlogid=clerk\n"
                        "logpassword= \ndbparm=sslmode=require sslpassword = 'a b' PassFile=/p/x\n");
    // The whole advice is compared line by line, so its order counts: settings used, state of the
    // password, remedy, restart.
    const QStringList blankPassword =
        settings::connectionAdvice(u"connection to server failed: database \"books\" does not exist"_s).split(u'\n');
    EXPECT_EQ(blankPassword,
              (QStringList{u"The connection was made with these settings of [database] in %1: servername=(blank), "
                           u"database=books, logid=clerk and dbparm=sslmode=require sslpassword=(not shown) "
                           u"PassFile=(not shown)."_s.arg(QDir::toNativeSeparators(filePath(u"app.ini"_s))),
                           u"The logpassword there is blank."_s,
                           u"Set database to the name of the program's database on that server; the server's "
                           u"administrator creates it (see README.md)."_s,
                           u"Then start the program again."_s}));

    // Only this key changes; the other settings written above stay in force for the remaining
    // checks.
    ASSERT_EQ(rt::setProfileString(u"app.ini"_s, u"database"_s, u"logpassword"_s, u"s3cret-clerk"_s), 1);
    const QString set = settings::connectionAdvice(u"password authentication failed for user \"clerk\""_s);
    EXPECT_FALSE(set.contains(u"s3cret"_s)) << qPrintable(set);
    EXPECT_EQ(set.section(u'\n', 1, 1), u"The logpassword there is set; it is not shown."_s);
    EXPECT_TRUE(set.section(u'\n', 2, 2).startsWith(u"Set logid and logpassword"_s)) << qPrintable(set);

    // Refused by the server's rules, whatever the password: the password is not blamed.
    for (const QString &reason : {u"no pg_hba.conf entry for host \"192.0.2.9\", user \"clerk\", database \"books\""_s,
                                  u"pg_hba.conf rejects connection for host \"[local]\", user \"clerk\""_s}) {
        // Sections count from 0, so 2 is the third line, the remedy.
        const QString rules = settings::connectionAdvice(reason).section(u'\n', 2, 2);
        EXPECT_TRUE(rules.startsWith(u"The server's rules refuse this user from this machine"_s)) << qPrintable(rules);
        EXPECT_TRUE(rules.contains(u"pg_hba.conf"_s) && rules.contains(u"server's administrator"_s))
            << qPrintable(rules);
        // Only the remedy line is searched, because the line before it names logpassword whatever
        // the reason.
        EXPECT_FALSE(rules.contains(u"logpassword"_s)) << qPrintable(rules);
    }
}

// A value is read without the blanks around it, as every INI reader reads it.
TEST_F(ShellSettings, WritesAreReadBackWithoutTheBlanksAroundThem)
{
    ASSERT_TRUE(settings::setRestoreDb(u"yes"_s));
    EXPECT_TRUE(settings::restoreRequested());
    ASSERT_TRUE(settings::setRestoreDb(u"YES"_s));
    EXPECT_FALSE(settings::restoreRequested()) << "only exactly \"yes\" asks for a restore";
    ASSERT_TRUE(settings::setLastUserName(u" clerk "_s));
    EXPECT_EQ(settings::lastUserName(), u"clerk"_s);
    ASSERT_TRUE(settings::setShowBasic(u"no"_s));
    EXPECT_EQ(settings::showBasic(), u"no"_s);
    // Comparing the whole file shows that the write created both file and section, and added no
    // other key.
    EXPECT_EQ(read(u"settings.ini"_s), QByteArray("[global]\nshowbasic=no\n"));
}

TEST_F(ShellSettings, UpdateIniPathsAreJoinedAsWritten)
{
    write(u"current/update.ini"_s, "[system]\nversion=7\n");
    EXPECT_EQ(settings::folderVersion(u"current"_s), 7);
    // The joined path mixes the folder's own separators with the added backslash, and must still
    // find the same file as the relative name does.
    EXPECT_EQ(settings::folderVersion(folder() + u"\\current"_s), 7);
    // An empty folder names "\update.ini" at the top of the file system, not the program
    // folder's own.
    write(u"update.ini"_s, "[system]\nversion=7\n");
    // The skip leaves the test at once, but the checks above have already run.
    if (QFileInfo::exists(u"/update.ini"_s))
        GTEST_SKIP() << "this machine has an /update.ini";
    // A result of 7 would mean that the empty folder had been taken for the program folder.
    EXPECT_EQ(settings::folderVersion(QString()), 0);
}

} // namespace
