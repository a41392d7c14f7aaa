// A database held by another program: while a statement waits for it, the frame says so and
// the pointer is the hourglass; both go once the wait is over.
#include "ui/database_wait.h"

#include "db/lock_wait.h"
#include "testing/busy_write_lock.h"
#include "testing/test_database.h"
#include "ui/mdi_frame.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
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

// While the wait goes on the program handles no event, yet its windows are painted again between
// the wait's slices: the status bar, and whatever a message box that just went uncovered.
TEST(DatabaseWaitGoingOn, PaintsTheWindowsAgainBetweenTheSlicesOfTheWait)
{
    testing::TestDatabase db;
    ASSERT_TRUE(db.ok()) << qPrintable(db.error());
    MdiFrame frame;
    frame.show();
    QCoreApplication::processEvents();
    Transaction &t = db.transaction();
    constexpr int heldMs = 600;
    testing::BusyWriteLock busy(db, t, 1, heldMs);
    ASSERT_EQ(busy.error(), QString());
    struct PaintCount : QObject
    {
        int painted = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++painted;
            return false;
        }
    } count;
    frame.statusBar()->installEventFilter(&count);
    int paintedInTheWait = -1;
    busy.whenRequestEnds([&] { paintedInTheWait = count.painted; });

    EXPECT_EQ(t.begin(), -1);
    frame.statusBar()->removeEventFilter(&count);
    // Once as the wait begins, then about every tenth of a second.
    EXPECT_GE(paintedInTheWait, 4) << "painted only as the wait began";
}

// A wait met outside any operation, as a row of a query already run is read: nothing sees the
// read end, and the words and the hourglass go once the program handles its events again.
TEST(DatabaseWaitOutsideAnOperation, IsOverOnceTheProgramHandlesItsEventsAgain)
{
    MdiFrame frame;
    frame.show();
    showDatabaseWaits();
    lockWaitBegins();
    EXPECT_EQ(frame.statusBar()->currentMessage(), QString::fromUtf16(DatabaseWaitText));
    ASSERT_TRUE(QGuiApplication::overrideCursor());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.statusBar()->currentMessage(), QString()) << "the wait is over";
    EXPECT_FALSE(QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor)
        << "the hourglass stays";
}

INSTANTIATE_TEST_SUITE_P(Cases, DatabaseWait, ::testing::Values(WaitCase{"held", 1}, WaitCase{"free", 0}),
                         [](const ::testing::TestParamInfo<WaitCase> &p) { return std::string(p.param.name); });

} // namespace
} // namespace rt
