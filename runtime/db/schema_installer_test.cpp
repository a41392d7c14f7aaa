/*
 * Runs SchemaInstaller against a real database made anew for each test in a temporary folder. A
 * test either writes schema files and calls installFrom, or hands SchemaScript values straight to
 * install, then looks at the result through the same connection the installer works on. The checks
 * cover the order of installation, recorded versions, seeds that run once, rollback after a
 * failure, and folders refused for their file names.
 */
#include "db/schema_installer.h"
#include "db/transaction.h"
#include "testing/test_server.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace rt {
namespace {

// It has no version line, so it counts as version 1 when read from a file. IF NOT EXISTS lets a
// newer version run it again over an existing table.
const QString unitsSchema = u"CREATE TABLE IF NOT EXISTS units (s_unit TEXT COLLATE NOCASE PRIMARY KEY);"_s;
// Plain INSERTs into a primary key: a seed run a second time would fail on the duplicate 'PC', so
// a repeated seed cannot go unnoticed.
const QString unitsSeed = u"INSERT INTO units (s_unit) VALUES ('PC'); INSERT INTO units VALUES ('KG');"_s;
// Its seed reads units, so it only works when units is installed first.
const QString itemsSchema = u"-- version: 2\n"
                            u"CREATE TABLE IF NOT EXISTS items (s_code TEXT PRIMARY KEY, "
                            u"s_unit TEXT NOT NULL);"_s;
// Copies a row out of units instead of inserting a constant. With units created but not yet seeded
// it would insert nothing and raise no error, so a count of 1 in items proves the seed of units
// ran earlier.
const QString itemsSeed = u"INSERT INTO items SELECT 'I1', s_unit FROM units WHERE s_unit = 'PC';"_s;

// Gives each test its own database, an open connection, an empty schema folder and an installer
// bound to that connection.
class SchemaInstallerTest : public ::testing::Test
{
protected:
    // The database must exist before the connection is pointed at it and opened. A failed ASSERT
    // here ends the set-up, and googletest then skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(u"app.db"_s);
        QString error;
        ASSERT_TRUE(rt::testing::createTestDatabase(path, &error)) << error.toStdString();
        rt::testing::pointAt(m_tx, path);
        ASSERT_EQ(m_tx.connect(), 0) << m_tx.SQLErrText().toStdString();
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"schema"_s));
        m_schemaDir = m_dir.filePath(u"schema"_s);
    }

    // Opening with WriteOnly truncates, so writing the same name again replaces the script; the
    // upgrade test relies on this. QFile closes, and so flushes, on return, before the installer
    // reads the folder. A failed ASSERT leaves only this helper, not the calling test.
    void writeFile(const QString &name, const QString &text)
    {
        QFile file(m_schemaDir + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    // First column of the result as a number. A failing query also yields 0, but it is recorded as
    // a test failure, so a check that expects 0 cannot pass on a broken query.
    long long scalar(const QString &sql)
    {
        QVariantList out;
        EXPECT_EQ(m_tx.selectInto(sql, {}, out), 0) << m_tx.SQLErrText().toStdString();
        return out.value(0).toLongLong();
    }

    // A table list that cannot be read gives false and a recorded failure, which keeps the
    // EXPECT_FALSE checks on missing tables honest.
    bool tableExists(const QString &name)
    {
        const std::optional<QStringList> tables = m_tx.tableNames();
        EXPECT_TRUE(tables) << m_tx.SQLErrText().toStdString();
        return tables && tables->contains(name);
    }

    // Declared first so that it is destroyed last: the connection goes before the folder holding
    // its database is removed.
    QTemporaryDir m_dir;
    QString m_schemaDir;
    Transaction m_tx;
    // Keeps a reference to m_tx, so it has to be declared after it.
    SchemaInstaller m_installer{m_tx};
};

TEST_F(SchemaInstallerTest, InstallsAFolderInFileNameOrderAndRecordsVersions)
{
    // Written out of order on purpose, items before units and a seed before its schema, so that
    // only the sorting by name can make the run succeed.
    writeFile(u"20_items.seed.sql"_s, itemsSeed);
    writeFile(u"20_items.sql"_s, itemsSchema);
    writeFile(u"10_units.sql"_s, unitsSchema);
    writeFile(u"10_units.seed.sql"_s, unitsSeed);

    ASSERT_TRUE(m_installer.installFrom(m_schemaDir)) << m_installer.errorText().toStdString();
    EXPECT_EQ(m_installer.applied(), (QStringList{u"units"_s, u"items"_s}));
    EXPECT_FALSE(m_tx.inTransaction());
    EXPECT_EQ(scalar(u"SELECT count(*) FROM items WHERE s_unit = 'PC'"_s), 1);
    EXPECT_EQ(scalar(u"SELECT i_version FROM schema_version WHERE s_name = 'units'"_s), 1);
    EXPECT_EQ(scalar(u"SELECT i_version FROM schema_version WHERE s_name = 'items'"_s), 2);
}

TEST_F(SchemaInstallerTest, SecondRunChangesNothingAndSeedsOnce)
{
    // The fields are name, source, version, schema and seed; the source is left empty as no
    // message is checked for it.
    const std::vector<SchemaScript> scripts = {{u"units"_s, {}, 1, unitsSchema, unitsSeed},
                                               {u"items"_s, {}, 2, itemsSchema, itemsSeed}};
    ASSERT_TRUE(m_installer.install(scripts)) << m_installer.errorText().toStdString();
    ASSERT_TRUE(m_installer.install(scripts)) << m_installer.errorText().toStdString();
    // applied() speaks of the last run only, so the names from the first run must be gone.
    EXPECT_TRUE(m_installer.applied().isEmpty());
    EXPECT_EQ(scalar(u"SELECT count(*) FROM units"_s), 2);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM items"_s), 1);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM schema_version"_s), 2);
}

// With nothing to install the run only reads: it goes ahead while another program holds the
// write lock. Whether there is something to install is read the same way.
TEST_F(SchemaInstallerTest, ACurrentDatabaseIsOnlyReadAndANewerVersionStillInstalls)
{
    writeFile(u"10_units.sql"_s, unitsSchema);
    writeFile(u"10_units.seed.sql"_s, unitsSeed);
    writeFile(u"20_items.sql"_s, itemsSchema);
    EXPECT_FALSE(m_installer.isCurrent(m_schemaDir)) << "nothing installed yet";
    ASSERT_TRUE(m_installer.installFrom(m_schemaDir)) << m_installer.errorText().toStdString();
    EXPECT_TRUE(m_installer.isCurrent(m_schemaDir));

    Transaction other;
    other.useSettingsOf(m_tx);
    ASSERT_EQ(other.connect(), 0) << other.SQLErrText().toStdString();
    // This second connection now holds the write lock until its rollback below.
    ASSERT_EQ(other.begin(), 0);
    // Keeps the wait short for the upgrade further down, which is expected to be refused.
    ASSERT_EQ(m_tx.setBusyTimeout(50), 0);
    const long refusals = m_tx.lockRefusals();
    EXPECT_TRUE(m_installer.installFrom(m_schemaDir)) << m_installer.errorText().toStdString();
    EXPECT_TRUE(m_installer.applied().isEmpty());
    EXPECT_EQ(m_tx.lockRefusals(), refusals) << "the write lock was asked for";

    // Replaces the file: the declared version 2 now exceeds the recorded 1, while items stays at 2
    // and is not applied again.
    writeFile(u"10_units.sql"_s,
              u"-- version: 2\n"_s + unitsSchema + u"CREATE TABLE IF NOT EXISTS unit_alias (s_alias TEXT);"_s);
    EXPECT_FALSE(m_installer.isCurrent(m_schemaDir));
    EXPECT_FALSE(m_installer.installFrom(m_schemaDir)) << "an upgrade needs the write lock";
    ASSERT_EQ(other.rollback(), 0);
    ASSERT_TRUE(m_installer.installFrom(m_schemaDir)) << m_installer.errorText().toStdString();
    EXPECT_EQ(m_installer.applied(), QStringList{u"units"_s});
    EXPECT_TRUE(tableExists(u"unit_alias"_s));
    EXPECT_TRUE(m_installer.isCurrent(m_schemaDir));
}

TEST_F(SchemaInstallerTest, NewerVersionRerunsTheSchemaButNotTheSeed)
{
    ASSERT_TRUE(m_installer.install({{u"units"_s, {}, 1, unitsSchema, unitsSeed}}));
    // The text carries no version line, so the 2 expected in schema_version can only come from the
    // script's version field.
    const QString v2 = unitsSchema + u"CREATE TABLE IF NOT EXISTS unit_alias (s_alias TEXT);"_s;
    ASSERT_TRUE(m_installer.install({{u"units"_s, {}, 2, v2, unitsSeed}})) << m_installer.errorText().toStdString();
    EXPECT_EQ(m_installer.applied(), QStringList{u"units"_s});
    EXPECT_TRUE(tableExists(u"unit_alias"_s));
    EXPECT_EQ(scalar(u"SELECT count(*) FROM units"_s), 2);
    EXPECT_EQ(scalar(u"SELECT i_version FROM schema_version WHERE s_name = 'units'"_s), 2);
}

// A column added by a newer version: a database of the earlier one gets it with its rows kept,
// one made anew has it from its CREATE and the addition passes over it, as does every later run.
TEST_F(SchemaInstallerTest, AnAddedColumnReachesOldAndNewDatabasesAlike)
{
    // The ALTER spells table and column in another case than the CREATE and follows a comment
    // line, so recognising an existing column must depend on neither.
    const QString v2 = u"-- version: 2\n"
                       u"CREATE TABLE IF NOT EXISTS units (s_unit TEXT COLLATE NOCASE PRIMARY KEY, s_name TEXT);\n"
                       u"-- Made by version 1 without it.\n"
                       u"ALTER TABLE Units ADD COLUMN S_Name TEXT;"_s;
    ASSERT_TRUE(m_installer.install({{u"units"_s, {}, 1, unitsSchema, unitsSeed}}));
    ASSERT_TRUE(m_installer.install({{u"units"_s, {}, 2, v2, unitsSeed}})) << m_installer.errorText().toStdString();
    EXPECT_EQ(scalar(u"SELECT count(*) FROM units WHERE s_name IS NULL"_s), 2) << "the rows kept, the column added";

    // Replacing without regard to case also catches "Units" in the ALTER; the column s_unit does
    // not contain the word and stays.
    const QString fresh = QString(v2).replace(u"units"_s, u"sizes"_s, Qt::CaseInsensitive);
    ASSERT_TRUE(m_installer.install({{u"sizes"_s, {}, 2, fresh, {}}})) << m_installer.errorText().toStdString();
    // The same text under version 3 forces a rerun, so the ALTER meets a table that already has
    // the column.
    ASSERT_TRUE(m_installer.install({{u"sizes"_s, {}, 3, fresh, {}}})) << m_installer.errorText().toStdString();
    EXPECT_EQ(m_installer.applied(), QStringList{u"sizes"_s});
    // The table has no seed, hence 0; the query itself would fail if s_name were missing.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM sizes WHERE s_name IS NULL"_s), 0);
}

TEST_F(SchemaInstallerTest, FailingStatementRollsEverythingBackAndIsNamed)
{
    // By the time the second statement of items fails, units is created and seeded and items is
    // created, so the rollback has work of both scripts to undo, besides schema_version.
    const std::vector<SchemaScript> scripts = {{u"units"_s, u"10_units.sql"_s, 1, unitsSchema, unitsSeed},
                                               {u"items"_s,
                                                u"20_items.sql"_s,
                                                1,
                                                u"CREATE TABLE items (s_code TEXT);\nINSERT INTO nowhere VALUES (1);"_s,
                                                {}}};
    EXPECT_FALSE(m_installer.install(scripts));
    const QString error = m_installer.errorText();
    EXPECT_TRUE(error.contains(u"20_items.sql"_s)) << error.toStdString();
    EXPECT_TRUE(error.contains(u"statement 2"_s)) << error.toStdString();
    EXPECT_TRUE(error.contains(u"nowhere"_s)) << error.toStdString();
    EXPECT_TRUE(m_installer.applied().isEmpty());
    EXPECT_FALSE(m_tx.inTransaction());
    EXPECT_FALSE(tableExists(u"units"_s));
    EXPECT_FALSE(tableExists(u"items"_s));
    EXPECT_FALSE(tableExists(u"schema_version"_s));
}

TEST_F(SchemaInstallerTest, TransactionControlInASchemaIsRefused)
{
    // If the COMMIT were run, it would end the installer's transaction and keep the first table
    // beyond the reach of a rollback.
    EXPECT_FALSE(
        m_installer.install({{u"a"_s, {}, 1, u"CREATE TABLE a (x TEXT); COMMIT; CREATE TABLE b (x TEXT);"_s, {}}}));
    EXPECT_TRUE(m_installer.errorText().contains(u"statement 2"_s));
    EXPECT_FALSE(tableExists(u"a"_s));
}

TEST_F(SchemaInstallerTest, PendingWorkOfTheCallerIsNeitherCommittedNorLost)
{
    // This statement leaves a transaction open, which the installer must neither commit nor roll
    // back; it refuses to run instead.
    ASSERT_EQ(m_tx.execute(u"CREATE TABLE pending (x TEXT)"_s), 0);
    EXPECT_FALSE(m_installer.install({{u"units"_s, {}, 1, unitsSchema, unitsSeed}}));
    EXPECT_FALSE(m_installer.errorText().isEmpty());
    EXPECT_TRUE(m_tx.inTransaction());
    EXPECT_TRUE(tableExists(u"pending"_s));
    EXPECT_FALSE(tableExists(u"units"_s));
    // The table disappearing here proves that the failed install had not committed it.
    ASSERT_EQ(m_tx.rollback(), 0);
    EXPECT_FALSE(tableExists(u"pending"_s));
}

TEST_F(SchemaInstallerTest, MissingFolderIsReported)
{
    const QString missing = m_dir.filePath(u"nothing-here"_s);
    EXPECT_FALSE(m_installer.installFrom(missing));
    EXPECT_TRUE(m_installer.errorText().contains(missing));
}

// One folder that breaks the naming rules. The label becomes part of the test's name, so it must
// be unique and made of letters, digits and underscores.
struct BadFolderCase
{
    const char *label;
    std::vector<const char *> files;
    const char *named; // the file the message must name
};

class BadSchemaFolder : public SchemaInstallerTest, public ::testing::WithParamInterface<BadFolderCase>
{
};

TEST_P(BadSchemaFolder, IsRefusedWithTheFileNamedAndNothingInstalled)
{
    // Every file gets valid SQL, so the refusal can only come from the file names.
    for (const char *file : GetParam().files)
        writeFile(QString::fromLatin1(file), unitsSchema);
    EXPECT_FALSE(m_installer.installFrom(m_schemaDir));
    EXPECT_TRUE(m_installer.errorText().contains(QString::fromLatin1(GetParam().named)))
        << m_installer.errorText().toStdString();
    // Holds even where 10_units.sql is a proper file: the folder is refused as a whole before any
    // script runs.
    EXPECT_FALSE(tableExists(u"units"_s));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Folders, BadSchemaFolder,
    ::testing::Values(BadFolderCase{"stray_file", {"10_units.sql", "notes.txt"}, "notes.txt"},
                      BadFolderCase{"one_digit_order", {"1_units.sql"}, "1_units.sql"},
                      BadFolderCase{"seed_without_schema", {"10_units.sql", "20_items.seed.sql"},
                                    "20_items"},
                      BadFolderCase{"name_used_twice", {"10_units.sql", "20_units.sql"}, "units"}),
    [](const auto &p) { return std::string(p.param.label); });
// clang-format on

} // namespace
} // namespace rt
