/*
 * Tests how n_runandwait keeps its job table and runs jobs from it by name. The table is shared by
 * all runners, since jobs are registered through static calls, so the fixture notes each name it
 * adds and unregisters it in TearDown(). Each test then checks the result of of_run(), 1 or -1,
 * together with lastError().
 */
#include "utility/n_runandwait.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Registers jobs for one test and removes them afterwards, so tests do not see each other's.
class RunAndWaitTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (const QString &name : std::as_const(registered))
            n_runandwait::unregisterJob(name);
    }
    // A refused registration ends this helper before the name is noted, so TearDown() removes just
    // the jobs the fixture itself put in the table.
    void add(const QString &name, n_runandwait::Job job)
    {
        ASSERT_TRUE(n_runandwait::registerJob(name, std::move(job)));
        registered << name;
    }
    QStringList registered;
};

TEST_F(RunAndWaitTest, UnknownJobFailsNamingTheJob)
{
    n_runandwait runner;
    EXPECT_EQ(runner.of_run(u"gobackup.bat"_s, 0), -1);
    EXPECT_TRUE(runner.lastError().contains(u"gobackup.bat"_s)) << runner.lastError().toStdString();
}

TEST_F(RunAndWaitTest, RunsTheJobOfThatNameWhateverItsCase)
{
    // The jobs count through references to these locals, so they may run only while the test body
    // is active; TearDown() later unregisters them without running them.
    int backups = 0;
    int restores = 0;
    add(u"gobackup.bat"_s, [&](QString &) {
        ++backups;
        return true;
    });
    add(u"gorestore.bat"_s, [&](QString &) {
        ++restores;
        return true;
    });

    n_runandwait runner;
    EXPECT_EQ(runner.of_run(u"GoBackup.BAT"_s, 0), 1);
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(restores, 0);
    EXPECT_TRUE(runner.lastError().isEmpty());
}

TEST_F(RunAndWaitTest, FailingJobIsReportedWithItsReason)
{
    add(u"gorestore.bat"_s, [](QString &error) {
        error = u"backup\\backup.mdb is missing"_s;
        return false;
    });
    n_runandwait runner;
    EXPECT_EQ(runner.of_run(u"gorestore.bat"_s, 0), -1);
    EXPECT_TRUE(runner.lastError().contains(u"backup\\backup.mdb is missing"_s));

    // A later success clears the old failure.
    add(u"gobackup.bat"_s, [](QString &) { return true; });
    EXPECT_EQ(runner.of_run(u"gobackup.bat"_s, 0), 1);
    EXPECT_TRUE(runner.lastError().isEmpty());
}

TEST_F(RunAndWaitTest, RegistrationKeepsTheFirstJobOfAName)
{
    int first = 0;
    add(u"gobackup.bat"_s, [&](QString &) {
        ++first;
        return true;
    });
    // The second job would return false, so the later result of 1 also proves that it did not
    // replace the first.
    EXPECT_FALSE(n_runandwait::registerJob(u"GOBACKUP.BAT"_s, [](QString &) { return false; }));
    EXPECT_FALSE(n_runandwait::registerJob(u" "_s, [](QString &) { return true; }));
    EXPECT_FALSE(n_runandwait::registerJob(u"x"_s, {}));

    n_runandwait runner;
    EXPECT_EQ(runner.of_run(u"gobackup.bat"_s, 0), 1);
    EXPECT_EQ(first, 1);
}

TEST_F(RunAndWaitTest, JobMayUnregisterItselfWhileRunning)
{
    // Registered without add(), because the job takes its own name out of the table. Its result is
    // that of unregisterJob(), so 1 below means the removal worked during the run.
    ASSERT_TRUE(n_runandwait::registerJob(u"once"_s, [](QString &) { return n_runandwait::unregisterJob(u"once"_s); }));
    n_runandwait runner;
    EXPECT_EQ(runner.of_run(u"once"_s, 0), 1);
    EXPECT_FALSE(n_runandwait::hasJob(u"once"_s));
    EXPECT_EQ(runner.of_run(u"once"_s, 0), -1);
}

} // namespace
