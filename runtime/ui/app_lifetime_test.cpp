#include "ui/app_lifetime.h"

#include "core/events.h"
#include "ui/window.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs the application's event loop with the watch installed, as main() does; a guard ends a
// loop that the watch failed to end.
class AppLifetimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        watch = rt::endWithLastWindow(*qApp);
        first->show();
        second->show();
    }
    void TearDown() override { delete watch.data(); }

    int runLoop(int guardMs = 5000)
    {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(guardMs);
        return QApplication::exec();
    }

    QPointer<QObject> watch;
    QPointer<rt::Window> first = new rt::Window;
    QPointer<rt::Window> second = new rt::Window;
};

TEST_F(AppLifetimeTest, LoopEndsOnlyWhenTheLastWindowHasClosed)
{
    bool openAfterFirstClosed = false;
    QTimer::singleShot(0, [&] { first->Close(); });
    QTimer::singleShot(100, [&] {
        openAfterFirstClosed = rt::anyWindowOpen();
        second->Close();
    });
    EXPECT_EQ(runLoop(), 0);
    EXPECT_TRUE(openAfterFirstClosed) << "the loop went on while a window was left";
    EXPECT_FALSE(rt::anyWindowOpen());
}

TEST_F(AppLifetimeTest, ARefusedCloseKeepsTheLoopRunning)
{
    // A window whose closequery keeps it open has not closed; only the guard ends the loop.
    rt::setScript(second, "closequery", [](const rt::EventArgs &) { return 1L; });
    QTimer::singleShot(0, [&] {
        first->Close();
        second->Close();
    });
    EXPECT_EQ(runLoop(300), 99);
    EXPECT_TRUE(rt::anyWindowOpen());
    second->closeWithoutQuery();
}

} // namespace
