/*
 * Runs the path lookup and the file helpers against a temporary folder, planting files with
 * write() and comparing them through read(). Expected paths are built from m_folder, taken once at
 * set-up, so they stay put while a test points the program folder elsewhere. The tests that change
 * the environment variable use a second fixture, which saves it first and restores it afterwards.
 */
#include "core/program_folder.h"

#include "testing/temp_program_folder.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ProgramFolderTest : public rt::testing::TempProgramFolder
{
protected:
    void SetUp() override
    {
        TempProgramFolder::SetUp();
        m_folder = folder();
    }
    QString m_folder;
};

TEST_F(ProgramFolderTest, ResolvesBackslashPathsAgainstTheFolder)
{
    // The cases include dot segments folded away, a trailing slash dropped and an empty name
    // giving the folder itself. The last one begins with a single backslash, which becomes a slash
    // before the path is judged, so it counts as absolute and the folder is not put in front.
    const struct
    {
        QString given;
        QString expected;
    } cases[] = {
        {QStringLiteral("backup\\backup.mdb"), m_folder + QStringLiteral("/backup/backup.mdb")},
        {QStringLiteral("app.ini"), m_folder + QStringLiteral("/app.ini")},
        {QStringLiteral(".\\sql\\..\\app.ini"), m_folder + QStringLiteral("/app.ini")},
        {QStringLiteral("manual/"), m_folder + QStringLiteral("/manual")},
        {QString(), m_folder},
        {QStringLiteral("/var/lib/data.db"), QStringLiteral("/var/lib/data.db")},
        {QStringLiteral("\\srv\\share\\x.ini"), QStringLiteral("/srv/share/x.ini")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rt::ProgramFolder::resolve(c.given), c.expected) << c.given.toStdString();
}

TEST_F(ProgramFolderTest, SetPathCleansAndEmptyReturnsToTheExecutableFolder)
{
    // The added backslash turns into a trailing slash, which cleaning drops, so the result equals
    // m_folder again.
    rt::ProgramFolder::setPath(m_dir.path() + QStringLiteral("\\"));
    EXPECT_EQ(rt::ProgramFolder::path(), m_folder);

    rt::ProgramFolder::setPath({});
    EXPECT_EQ(rt::ProgramFolder::path(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(rt::ProgramFolder::resolve(QStringLiteral("pics\\logo.png")),
              QCoreApplication::applicationDirPath() + QStringLiteral("/pics/logo.png"));
}

// Restores LUDMOX_PROGRAM_FOLDER as it was before the test.
class ProgramFolderEnvironmentTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Tells a variable that was set but empty from one that was not set, so that TearDown()
        // puts back the first and removes the second.
        m_had = qEnvironmentVariableIsSet(name);
        m_old = qgetenv(name);
    }
    void TearDown() override
    {
        if (m_had)
            qputenv(name, m_old);
        else
            qunsetenv(name);
        ProgramFolderTest::TearDown();
    }

    static constexpr const char *name = "LUDMOX_PROGRAM_FOLDER";
    bool m_had = false;
    QByteArray m_old;
};

TEST_F(ProgramFolderEnvironmentTest, EnvironmentOverridesTheDefault)
{
    QTemporaryDir other;
    qputenv(name, QFile::encodeName(other.path()));
    EXPECT_EQ(rt::ProgramFolder::initFromEnvironmentOr(m_dir.path()), QDir::cleanPath(other.path()));
    EXPECT_EQ(rt::ProgramFolder::path(), QDir::cleanPath(other.path()));
}

TEST_F(ProgramFolderEnvironmentTest, DefaultUsedWhenTheEnvironmentIsUnsetOrEmpty)
{
    QTemporaryDir other;
    qunsetenv(name);
    EXPECT_EQ(rt::ProgramFolder::initFromEnvironmentOr(other.path()), QDir::cleanPath(other.path()));

    // An empty value must fall through to the default as an unset one does. The default differs
    // from the one above, so a folder left over from the first call would fail here.
    qputenv(name, QByteArray());
    EXPECT_EQ(rt::ProgramFolder::initFromEnvironmentOr(m_dir.path()), m_folder);

    // With no default either, setPath() receives an empty path and drops the override.
    EXPECT_EQ(rt::ProgramFolder::initFromEnvironmentOr(), QCoreApplication::applicationDirPath());
}

TEST_F(ProgramFolderTest, FileExistsSeesFilesOnly)
{
    write(QStringLiteral("app.ini"), "x");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("backup")));
    EXPECT_TRUE(rt::fileExists(QStringLiteral("app.ini")));
    EXPECT_TRUE(rt::fileExists(m_dir.filePath(QStringLiteral("app.ini"))));
    EXPECT_FALSE(rt::fileExists(QStringLiteral("settings.ini")));
    // The folder does exist, so false here comes from its not being a file.
    EXPECT_FALSE(rt::fileExists(QStringLiteral("backup")));
}

TEST_F(ProgramFolderTest, FileDeleteRemovesOneFileAndReportsWhenItCannot)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("backup")));
    write(QStringLiteral("backup/old.mdb"), "db");
    EXPECT_TRUE(rt::fileDelete(QStringLiteral("backup\\old.mdb")));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("backup/old.mdb"))));
    EXPECT_FALSE(rt::fileDelete(QStringLiteral("backup\\old.mdb")));
    EXPECT_FALSE(rt::fileDelete(QStringLiteral("backup")));
    EXPECT_TRUE(QFileInfo(m_dir.filePath(QStringLiteral("backup"))).isDir());
}

TEST_F(ProgramFolderTest, FileCopyCopiesAndReplacesOnlyWhenAsked)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("backup")));
    // The length is given because the data holds a zero byte: 6 + 1 + 4 + 2 = 13. The zero and the
    // line end would show up a copy that stopped early or translated text.
    const QByteArray data("binary\0data\r\n", 13);
    write(QStringLiteral("ludmox.mdb"), data);

    EXPECT_TRUE(rt::fileCopy(QStringLiteral("ludmox.mdb"), QStringLiteral("backup\\copy.mdb")));
    EXPECT_EQ(read(QStringLiteral("backup/copy.mdb")), data);

    // Content unlike the source's tells a refused copy from one that went through.
    write(QStringLiteral("backup/copy.mdb"), "older");
    EXPECT_FALSE(rt::fileCopy(QStringLiteral("ludmox.mdb"), QStringLiteral("backup\\copy.mdb")));
    EXPECT_EQ(read(QStringLiteral("backup/copy.mdb")), QByteArray("older"));

    EXPECT_TRUE(rt::fileCopy(QStringLiteral("ludmox.mdb"), QStringLiteral("backup\\copy.mdb"), true));
    EXPECT_EQ(read(QStringLiteral("backup/copy.mdb")), data);
}

TEST_F(ProgramFolderTest, FileCopyFailuresLeaveTheTargetAlone)
{
    write(QStringLiteral("target.mdb"), "keep");
    // The source is checked before the target is opened, so even with replace set the old content
    // stays.
    EXPECT_FALSE(rt::fileCopy(QStringLiteral("missing.mdb"), QStringLiteral("target.mdb"), true));
    EXPECT_EQ(read(QStringLiteral("target.mdb")), QByteArray("keep"));

    EXPECT_FALSE(rt::fileCopy(QStringLiteral("target.mdb"), QStringLiteral("nofolder\\x.mdb")));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("nofolder"))));

    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
    EXPECT_FALSE(rt::fileCopy(QStringLiteral("sub"), QStringLiteral("copy")));
    // Replacing applies to files only: a folder as target is refused although replace is true.
    EXPECT_FALSE(rt::fileCopy(QStringLiteral("target.mdb"), QStringLiteral("sub"), true));
    EXPECT_TRUE(QFileInfo(m_dir.filePath(QStringLiteral("sub"))).isDir());
}

TEST_F(ProgramFolderTest, FileCopyOntoItselfKeepsTheContent)
{
    write(QStringLiteral("a.mdb"), "content");
    // This works because the source is read to its end before commit() replaces the file of the
    // same name.
    EXPECT_TRUE(rt::fileCopy(QStringLiteral("a.mdb"), QStringLiteral("a.mdb"), true));
    EXPECT_EQ(read(QStringLiteral("a.mdb")), QByteArray("content"));
}

} // namespace
