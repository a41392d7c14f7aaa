// Keys typed while the program's own work goes on outside the queue (a worker whose result a
// window puts in place) wait for it, and then go to the field that holds the focus.
#include "core/events.h"
#include "core/post_queue.h"
#include "ui/key_owner.h"
#include "ui/window.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A field a value comes into later, and the field after it.
class AwaitedWorkKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(offered);
        layout->addWidget(next);
        window->show();
        QApplication::setActiveWindow(window.get());
        offered->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), offered);
    }

    // As the window system delivers them, with nothing run in between: a character, or
    // "\t" for Tab.
    void type(const QString &text)
    {
        for (const QChar c : text) {
            const int key = c == u'\t' ? int(Qt::Key_Tab) : c.toUpper().unicode();
            const QString typed = c == u'\t' ? QString() : QString(c);
            qt_handleKeyEvent(window->windowHandle(), QEvent::KeyPress, key, Qt::NoModifier, typed);
            qt_handleKeyEvent(window->windowHandle(), QEvent::KeyRelease, key, Qt::NoModifier, typed);
        }
    }

    static void settle()
    {
        const QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired() && (rt::KeyOwner::current()->heldKeys() > 0 || rt::hasRunnablePostedCalls()))
            QApplication::processEvents();
        QApplication::processEvents();
    }

    std::unique_ptr<rt::Window> window = std::make_unique<rt::Window>();
    QLineEdit *offered = new QLineEdit(window.get());
    QLineEdit *next = new QLineEdit(window.get());
};

TEST_F(AwaitedWorkKeys, KeysTypedWhileTheWorkGoesOnWaitForItsValue)
{
    auto work = std::make_unique<rt::AwaitedWork>();
    type(u"ab\tc"_s);
    QApplication::processEvents();
    EXPECT_EQ(rt::KeyOwner::current()->heldKeys(), 8);
    EXPECT_EQ(offered->text(), QString());

    // The value comes in, selected, as a field offers what may be typed over.
    offered->setText(u"offer"_s);
    offered->selectAll();
    work.reset();
    settle();
    EXPECT_EQ(offered->text(), u"ab"_s) << "typed over the value, not before it came";
    EXPECT_EQ(next->text(), u"c"_s);
}

// However long the work takes (a loaded machine may take many seconds over a password's hash),
// no key goes on before it: the keys that wait for calls the program keeps posting go on after
// a while, but awaited work always comes to an end.
TEST_F(AwaitedWorkKeys, KeysWaitForTheWorkHoweverLongItTakes)
{
    auto work = std::make_unique<rt::AwaitedWork>();
    type(u"ab"_s);
    constexpr int longerThanKeysWaitForCalls = 6000;
    QTest::qWait(longerThanKeysWaitForCalls);
    EXPECT_EQ(offered->text(), QString());
    work.reset();
    settle();
    EXPECT_EQ(offered->text(), u"ab"_s);
}

} // namespace
