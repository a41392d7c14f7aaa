// The offscreen platform activates every window it shows; with FocuslessWindows installed, one
// that takes no focus stays inactive and the window typed in keeps the focus, as on a desk.
#include "testing/focusless_windows.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace rt::testing {
namespace {

enum class Active { Line, List, Other };

// Shows a typing window, then a list that takes no focus beside it; the window active after.
Active activeAfterTheListShows(bool withManners)
{
    std::unique_ptr<FocuslessWindows> manners(withManners ? new FocuslessWindows : nullptr);
    QLineEdit line;
    line.show();
    line.activateWindow();
    line.setFocus();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&line));
    QListWidget list;
    list.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    list.setAttribute(Qt::WA_ShowWithoutActivating);
    list.addItem(QStringLiteral("Anchor Copper 20"));
    list.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&list));
    QApplication::processEvents();
    const QWidget *active = QApplication::activeWindow();
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(QApplication::focusWidget() == &line, active == &line);
    return active == &line ? Active::Line : active == &list ? Active::List : Active::Other;
}

TEST(FocuslessWindows, AListThatTakesNoFocusLeavesTheTypingWindowActive)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "a platform of its own manners";
    const Active without = activeAfterTheListShows(false);
    EXPECT_EQ(activeAfterTheListShows(true), Active::Line)
        << "the list took the activation although the manners were installed";
    // What the manners are for: were the platform to leave the list inactive itself, they would
    // be needed no longer.
    EXPECT_EQ(without, Active::List) << "the platform no longer activates a window that takes no focus";
}

} // namespace
} // namespace rt::testing
