/*
 * Drives DatabaseMaintenance as the user "Admin" against a real test database, with scripted
 * answers standing in for the user at the message boxes. Each test queues its answers first, calls
 * a method, then examines the boxes shown, the files written and the one form_register row that
 * SetUp commits. That row is the marker for the reset: a count of 1 means nothing was deleted, 0
 * means the database was emptied.
 */
#include "corvane/shell/database_maintenance.h"

#include "corvane/shell/testing/shell_test_database.h"

#include "core/ini_file.h"
#include "corvane/shell/database_backup.h"
#include "db/transaction.h"
#include "services/nv_misc.h"
#include "testing/scripted_answers.h"
#include "testing/test_database.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace text = corvane::maintenance_text;

namespace {

QString str(const char16_t *t)
{
    return QString::fromUtf16(t);
}

class DatabaseMaintenanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << qPrintable(db.error());
        // The backup finds its database through app.ini, not through sqlca; the first test relies
        // on this when it changes the entry to make a backup fail.
        ASSERT_TRUE(corvane::testing::pointAppIniAt(db.path()));
        ASSERT_EQ(sqlca.execute(u"INSERT INTO form_register (s_form_name, s_registered_tran_no, "
                                u"c_register_type, i_no) VALUES ('SAL', 'SAL0000001', 'PR', 1)"_s),
                  0);
        // Without the commit the reset would refuse to run, because it does not start while
        // changes are pending on sqlca.
        ASSERT_EQ(sqlca.commit(), 0);
    }
    // Writes the reset script into the test database's folder. WriteOnly truncates, so a second
    // call in one test replaces the first script, and the file is closed when `f` goes out of
    // scope, before the reset reads it.
    void useScript(const QByteArray &script)
    {
        ASSERT_TRUE(QDir(db.folder()).mkpath(u"sql"_s));
        QFile f(QDir(db.folder()).filePath(u"sql/deleteall.txt"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(script);
    }
    int registered()
    {
        QVariantList row;
        EXPECT_EQ(sqlca.selectInto(u"SELECT count(*) FROM form_register"_s, {}, row), 0);
        return row.value(0).toInt();
    }
    // Boxes are numbered from 0 across the whole test, not per call, and the box must have been
    // shown already.
    const rt::Question &asked(int i) { return user.prompter().asked().at(i); }

    // The order of these members matters: sqlca refers into db, and misc and maintenance are built
    // on sqlca.
    rt::testing::TestDatabase db;
    rt::Transaction &sqlca = db.transaction();
    nv_misc misc{sqlca, nv_misc::PasswordCost::Minimum};
    rt::ScriptedAnswers user;
    corvane::DatabaseMaintenance maintenance{sqlca, misc, u"Admin"_s};
};

TEST_F(DatabaseMaintenanceTest, BackupSaysWhetherItWasMade)
{
    user.prompter().answer(1);
    EXPECT_TRUE(maintenance.backup());
    EXPECT_EQ(asked(0).text, str(text::backupDone));
    EXPECT_FALSE(rt::refuses(asked(0))) << "a notice takes the keys typed ahead";
    EXPECT_TRUE(QFile::exists(corvane::DatabaseBackup::backupPath()));

    // A database that is not there cannot be backed up.
    ASSERT_EQ(rt::setProfileString(u"app.ini"_s, u"database"_s, u"database"_s, u"no_such_ludmox_db"_s), 1);
    user.prompter().answer(1);
    EXPECT_FALSE(maintenance.backup());
    // Compared by its beginning only, since the reason for the failure is shown with the fixed
    // text.
    EXPECT_TRUE(asked(1).text.startsWith(str(text::backupFailed)));
    EXPECT_TRUE(asked(1).text.contains(u"no_such_ludmox_db"_s)) << qPrintable(asked(1).text);
    EXPECT_TRUE(rt::refuses(asked(1))) << "no key typed ahead answers it";
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(DatabaseMaintenanceTest, RestoreRequestIsRecordedAndAsksToQuit)
{
    user.prompter().answer(1); // no backup yet: refused
    EXPECT_FALSE(maintenance.requestRestore());
    EXPECT_TRUE(asked(0).text.startsWith(str(text::restoreRefused)));
    EXPECT_TRUE(rt::refuses(asked(0))) << "no key typed ahead answers it";
    EXPECT_EQ(rt::profileString(u"app.ini"_s, u"system"_s, u"restoredb"_s, u"<none>"_s), u"<none>"_s);

    QString error;
    ASSERT_TRUE(corvane::DatabaseBackup::backup(&error)) << qPrintable(error);
    // 2 is No: the call returns false as it does for a refusal, but this time the request has been
    // recorded.
    user.prompter().answer(2);
    EXPECT_FALSE(maintenance.requestRestore());
    EXPECT_EQ(asked(1).text, str(text::restoreQuestion));
    EXPECT_EQ(asked(1).buttons, rt::MessageButtons::YesNo);
    EXPECT_EQ(rt::profileString(u"app.ini"_s, u"system"_s, u"restoredb"_s, {}), u"yes"_s)
        << "the request stands whatever the answer";

    user.prompter().answer(1);
    EXPECT_TRUE(maintenance.requestRestore());
    EXPECT_EQ(user.problems(), QString());
}

// The user presses Enter: the box answers with its default button.
int pressEnter(const rt::Question &question)
{
    return question.defaultButton;
}

TEST_F(DatabaseMaintenanceTest, EnterAloneNeitherEmptiesTheDatabaseNorQuits)
{
    useScript("DELETE FROM form_register;");
    // Answers with whatever default the box carries instead of a fixed number, so the test would
    // notice if the default became Yes.
    user.prompter().answer(pressEnter);
    QStringList log;
    EXPECT_FALSE(maintenance.resetDatabase(&log));
    EXPECT_EQ(registered(), 1);
    EXPECT_FALSE(QFile::exists(corvane::DatabaseBackup::backupPath())) << "not even a backup";

    QString error;
    // requestRestore() refuses while there is no backup, and the question under test would then
    // not be reached.
    ASSERT_TRUE(corvane::DatabaseBackup::backup(&error)) << qPrintable(error);
    user.prompter().answer(pressEnter);
    EXPECT_FALSE(maintenance.requestRestore()) << "the user stays";

    ASSERT_EQ(user.prompter().asked().size(), 2);
    for (const rt::Question &question : user.prompter().asked()) {
        EXPECT_EQ(question.buttons, rt::MessageButtons::YesNo);
        EXPECT_EQ(question.defaultButton, 2) << qPrintable(question.text);
        // Both texts hold exactly two line breaks: the reset question has them together as a blank
        // line, the restore question has them apart.
        EXPECT_GT(question.text.count(u'\n'), 1);
        for (const QString &line : question.text.split(u'\n'))
            EXPECT_FALSE(line.startsWith(u' ')) << "a stray blank: " << qPrintable(line);
    }
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(DatabaseMaintenanceTest, ResetDeclinedDoesNothing)
{
    useScript("DELETE FROM form_register;");
    user.prompter().answer(2);
    QStringList log;
    EXPECT_FALSE(maintenance.resetDatabase(&log));
    // After a No there is no second box, neither a notice nor a refusal.
    ASSERT_EQ(user.prompter().asked().size(), 1);
    EXPECT_EQ(asked(0).text, str(text::resetQuestion));
    EXPECT_EQ(log, QStringList());
    EXPECT_EQ(registered(), 1);
    EXPECT_FALSE(QFile::exists(corvane::DatabaseBackup::backupPath()));
}

TEST_F(DatabaseMaintenanceTest, ResetSaysWhetherItSucceeded)
{
    // The first statement is valid and the second is a syntax error, so the DELETE has already run
    // when the reset fails. The count of 1 below therefore proves a rollback.
    useScript("DELETE FROM form_register;\nUPDATE form_register SET i_no = ;\n");
    // One answer for the confirmation, one for the box that reports the outcome.
    user.prompter().answer(1);
    user.prompter().answer(1);
    QStringList log;
    EXPECT_FALSE(maintenance.resetDatabase(&log));
    EXPECT_TRUE(asked(1).text.startsWith(str(text::resetFailed)));
    EXPECT_TRUE(asked(1).text.contains(u"statement 2 of"_s)) << qPrintable(asked(1).text);
    EXPECT_TRUE(rt::refuses(asked(1))) << "no key typed ahead answers it";
    EXPECT_EQ(registered(), 1);

    // The second round adds boxes 2 (the question) and 3 (the notice) to the 0 and 1 of the failed
    // one.
    useScript("DELETE FROM form_register;");
    user.prompter().answer(1);
    user.prompter().answer(1);
    log.clear();
    EXPECT_TRUE(maintenance.resetDatabase(&log));
    EXPECT_EQ(asked(3).text, str(text::resetDone));
    EXPECT_FALSE(rt::refuses(asked(3))) << "a notice takes the keys typed ahead";
    EXPECT_EQ(log, QStringList{u"DELETE FROM form_register"_s});
    EXPECT_EQ(registered(), 0);
    EXPECT_EQ(user.problems(), QString());
}

} // namespace
