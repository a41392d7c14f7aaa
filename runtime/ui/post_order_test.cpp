// When posted events run around message boxes and modal windows (rules in core/events.h).
#include "core/events.h"
#include "ui/modal_driver.h"
#include "ui/prompter.h"
#include "ui/window_open.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each step appends its word as it happens, so the joined log is the order of events; SetUp()
// empties it for the next test.
QStringList g_log;

std::string joined()
{
    return g_log.join(u' ').toStdString();
}

// The opener: its script posts, then asks or opens, then continues.
class w_opener : public rt::Window
{
    Q_OBJECT
public:
    Q_INVOKABLE long ue_posted()
    {
        g_log << u"opener_posted"_s;
        return 0;
    }
};

// A modal window that posts to itself from open, as forms post their after-open work.
class w_modal : public rt::Window
{
    Q_OBJECT
public:
    w_modal() { setKind(rt::WindowKind::Response); }
    long open() override
    {
        g_log << u"modal_open"_s;
        // Posted, not called, so it runs only after open() has returned: modal_open comes before
        // modal_postopen.
        rt::postEvent(this, "ue_postopen");
        return 0;
    }
    Q_INVOKABLE long ue_postopen()
    {
        g_log << u"modal_postopen"_s;
        return 0;
    }
};

class PostOrderTest : public ::testing::Test
{
protected:
    void SetUp() override { g_log.clear(); }
    void TearDown() override
    {
        rt::setPrompter(nullptr);
        // Null brings back the event-loop driver, so a scripted one does not reach the next test.
        rt::setModalDriver(nullptr);
        rt::Yield();
        // Outside an event loop processEvents() leaves deleteLater() objects waiting, so they are
        // deleted here explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Runs `script` the way the event loop runs a script: from a queued call.
    static void runAsScript(std::function<void()> script)
    {
        // The zero timer fires inside the processEvents() below, so the script has finished when
        // this returns, while the opener's posted call still waits for the next pass.
        QTimer::singleShot(0, qApp, std::move(script));
        QCoreApplication::processEvents();
    }
};

TEST_F(PostOrderTest, PostedBeforeAScriptedBoxRunsAfterTheScriptNotWhileTheBoxIsUp)
{
    auto scripted = std::make_unique<rt::ScriptedPrompter>();
    // 2 stands for the second button, No; MessageBox() returns it, which puts answer2 in the log.
    scripted->answer([](const rt::Question &) {
        g_log << u"box"_s;
        return 2;
    });
    rt::setPrompter(std::move(scripted));
    w_opener opener;
    runAsScript([&] {
        rt::postEvent(&opener, "ue_posted");
        const int answer = rt::MessageBox(u"t"_s, u"q"_s, rt::MessageIcon::Question, rt::MessageButtons::YesNo);
        g_log << u"answer%1"_s.arg(answer);
    });
    EXPECT_EQ(joined(), "box answer2") << "the opener's call waited while the box was up";
    QCoreApplication::processEvents();
    EXPECT_EQ(joined(), "box answer2 opener_posted");
}

TEST_F(PostOrderTest, PostedBeforeARealBoxRunsAfterTheScript)
{
    w_opener opener;
    // Started before the script, because MessageBox() blocks inside it: the timer fires in the
    // box's own event loop and clicks No, the second button, which gives answer2.
    QTimer::singleShot(50, qApp, [] {
        g_log << u"box_up"_s;
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::No)->click();
    });
    runAsScript([&] {
        rt::postEvent(&opener, "ue_posted");
        const int answer = rt::MessageBox(u"t"_s, u"q"_s, rt::MessageIcon::Question, rt::MessageButtons::YesNoCancel);
        g_log << u"answer%1"_s.arg(answer);
    });
    EXPECT_EQ(joined(), "box_up answer2");
    QCoreApplication::processEvents();
    EXPECT_EQ(joined(), "box_up answer2 opener_posted");
}

TEST_F(PostOrderTest, ModalWindowsOwnCallsRunWhileItIsOpenTheOpenersAfter)
{
    auto driver = std::make_unique<rt::ScriptedModalDriver>();
    // ScriptedModalDriver::run() yields before it calls this, so modal_postopen is logged ahead of
    // user, while the opener's call stays held through that same Yield().
    driver->on(u"w_modal"_s, [](rt::Window &w) {
        g_log << u"user"_s;
        rt::CloseWithReturn(&w, u"ok"_s);
    });
    rt::setModalDriver(std::move(driver));
    w_opener opener;
    runAsScript([&] {
        rt::postEvent(&opener, "ue_posted");
        QPointer<w_modal> modal;
        rt::Open(modal);
        // Open() returns only after the window has closed, so the message already holds the text
        // given to CloseWithReturn().
        g_log << u"returned:"_s + rt::message().StringParm;
    });
    EXPECT_EQ(joined(), "modal_open modal_postopen user returned:ok");
    QCoreApplication::processEvents();
    EXPECT_EQ(joined(), "modal_open modal_postopen user returned:ok opener_posted");
}

TEST_F(PostOrderTest, RealModalLoopRunsTheWindowsCallsAndHoldsTheOpeners)
{
    w_opener opener;
    // Declared outside the script so that the timer, which fires in the nested loop before Open()
    // has returned, can reach the window.
    QPointer<w_modal> modal;
    QTimer::singleShot(50, qApp, [&] {
        g_log << u"user"_s;
        ASSERT_TRUE(rt::IsValid(modal));
        EXPECT_EQ(QApplication::activeModalWidget(), modal.data());
        // A number comes back in numberParm, where a text comes back in StringParm; 3.0 is logged
        // as returned:3.
        rt::CloseWithReturn(modal.data(), 3.0);
    });
    runAsScript([&] {
        rt::postEvent(&opener, "ue_posted");
        rt::Open(modal);
        g_log << u"returned:%1"_s.arg(rt::message().numberParm);
    });
    EXPECT_EQ(joined(), "modal_open modal_postopen user returned:3");
    QCoreApplication::processEvents();
    EXPECT_EQ(joined(), "modal_open modal_postopen user returned:3 opener_posted");
}

} // namespace

#include "post_order_test.moc"
