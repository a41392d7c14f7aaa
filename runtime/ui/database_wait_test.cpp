// A database held by another program: while a statement waits for it, the frame says so and
// the pointer is the hourglass; both go once the wait is over.
#include "ui/database_wait.h"

#include "testing/busy_write_lock.h"
#include "testing/test_database.h"
#include "ui/mdi_frame.h"

#include <QCursor>
#include <QGuiApplication>
#include <QStatusBar>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace rt {
namespace {

struct WaitCase
{
    const char *name;
    int heldAt; // the write lock request the other program holds the database for; 0: none
};

class DatabaseWait : public ::testing::TestWithParam<WaitCase>
{
};

TEST_P(DatabaseWait, IsShownWhileTheDatabaseIsHeldAndGoneOnceTheWaitIsOver)
{
    const WaitCase &c = GetParam();
    const bool held = c.heldAt > 0;
    testing::TestDatabase db;
    ASSERT_TRUE(db.ok()) << qPrintable(db.error());
    MdiFrame frame;
    frame.show();
    Transaction &t = db.transaction();
    testing::BusyWriteLock busy(db, t, c.heldAt);
    ASSERT_EQ(busy.error(), QString());
    const auto hourglass = [] {
        return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    };
    QString said = u"(never looked)"_s;
    bool pointer = false;
    busy.whenRequestEnds([&] {
        said = frame.statusBar()->currentMessage();
        pointer = hourglass();
    });

    const int begun = t.begin();
    EXPECT_EQ(begun, held ? -1 : 0);
    EXPECT_EQ(said, held ? QString::fromUtf16(DatabaseWaitText) : QString());
    EXPECT_EQ(pointer, held);
    EXPECT_EQ(frame.statusBar()->currentMessage(), QString()) << "once the wait is over";
    EXPECT_FALSE(hourglass()) << "once the wait is over";
    if (begun == 0)
        t.rollback();
}

INSTANTIATE_TEST_SUITE_P(Cases, DatabaseWait, ::testing::Values(WaitCase{"held", 1}, WaitCase{"free", 0}),
                         [](const ::testing::TestParamInfo<WaitCase> &p) { return std::string(p.param.name); });

} // namespace
} // namespace rt
