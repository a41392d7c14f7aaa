/*
 * Runs the open, close, sheet, key, timer and title behaviour of rt::Window against small windows
 * that record what reaches them. The tests call the functions of window_open.h as a script would,
 * then compare the recorded event texts, the message object and the state of the window. A fixture
 * puts a scripted modal driver in place of the installed one, so that opening a Response window
 * returns without a user. Closed windows linger until deferred deletions are delivered, which
 * several checks rely on and the fixture's tear-down completes.
 */
#include "core/events.h"
#include "core/key_codes.h"
#include "core/units.h"
#include "testing/scripted_answers.h"
#include "ui/mdi_frame.h"
#include "ui/modal_driver.h"
#include "ui/window_open.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Counts its events and can be told to refuse closing.
class w_counting : public rt::Window
{
    Q_OBJECT
public:
    w_counting()
    {
        // Other tests count on this size: the first resize event reads "resize 0 1100x800", and a
        // sheet is expected to open at 1100 by 800.
        Resize(1100, 800);
        // A child of the window, which deletes it. The key tests find it by its object name.
        auto *edit = new QLineEdit(this);
        edit->setObjectName(u"sle_1"_s);
    }
    QStringList events;
    // The result of closequery: 1 vetoes the close, 0 lets it go on.
    long refuse = 0;
    // Makes closequery and close_ call Close() themselves; the nested call must return 0 and start
    // no second round of events.
    bool closeAgainFromEvents = false;

    long open() override
    {
        events << u"open"_s;
        return 0;
    }
    long closequery() override
    {
        events << u"closequery"_s;
        if (closeAgainFromEvents) {
            EXPECT_EQ(Close(), 0);
        }
        return refuse;
    }
    long close_() override
    {
        events << u"close"_s;
        if (closeAgainFromEvents) {
            EXPECT_EQ(Close(), 0);
        }
        return 0;
    }
    long destroy_() override
    {
        events << u"destroy"_s;
        return 0;
    }
    long key(long code, long flags) override
    {
        // Code before flags: Shift with F2 is recorded as "key 113/1".
        events << u"key %1/%2"_s.arg(code).arg(flags);
        return 0;
    }
    long resize(long sizetype, long w, long h) override
    {
        // The sheet test cuts the nine characters of "resize 0 " off this text and splits the rest
        // at the x, so the format must stay as it is.
        events << u"resize %1 %2x%3"_s.arg(sizetype).arg(w).arg(h);
        return 0;
    }
    long timer() override
    {
        ++ticks;
        return 0;
    }
    // Counted apart from events, as the number of ticks depends on timing and would spoil an exact
    // comparison.
    int ticks = 0;
};
// Opening by the name "w_counting" needs this entry in the registry; the typed open creates its T
// directly.
RT_REGISTER_WINDOW(w_counting)

// A modal window that hands back a text and a number through the message object.
class w_pick : public rt::Window
{
    Q_OBJECT
public:
    w_pick() { setKind(rt::WindowKind::Response); }
    QString received;
    long open() override
    {
        // Copied at once, because CloseWithReturn later puts the return value into the same
        // message object.
        received = rt::message().StringParm;
        return 0;
    }
};
RT_REGISTER_WINDOW(w_pick)

// A modal window that places itself.
class w_placed_pick : public rt::Window
{
    Q_OBJECT
public:
    w_placed_pick() { setKind(rt::WindowKind::Response); }
    long open() override
    {
        // Runs before the window is shown, so a default placement must respect a position set
        // here.
        Move(40, 80);
        return 0;
    }
};
RT_REGISTER_WINDOW(w_placed_pick)

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto driver = std::make_unique<rt::ScriptedModalDriver>();
        // The plain pointer is taken before the move hands ownership away; the tests use it to
        // script the driver and to ask what it saw.
        modal = driver.get();
        previousDriver = rt::setModalDriver(std::move(driver));
    }
    void TearDown() override
    {
        // The scripted driver handed back by this call is destroyed at once, so modal must not be
        // used from here on.
        rt::setModalDriver(std::move(previousDriver));
        // A guard may hold references to locals of a test body, which are gone by now.
        rt::ClassRegistry::setOpenGuard({});
        // No event loop runs between tests, so the deletion of closed windows has to be delivered
        // by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    rt::ScriptedModalDriver *modal = nullptr;
    std::unique_ptr<rt::ModalDriver> previousDriver;
};

TEST_F(WindowTest, OpenKeepsASingleInstanceInItsVariable)
{
    QPointer<w_counting> w;
    ASSERT_EQ(rt::Open(w), 1);
    w_counting *first = w;
    EXPECT_TRUE(rt::IsValid(w));
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(rt::Open(w), 1);
    EXPECT_EQ(w.data(), first);
    EXPECT_EQ(first->events.count(u"open"_s), 1);

    ASSERT_EQ(w->Close(), 1);
    EXPECT_FALSE(rt::IsValid(w)) << "a closed window is no longer valid, even before deletion";
    ASSERT_EQ(rt::Open(w), 1);
    // Comparing addresses works because the closed window is not yet deleted: its memory cannot
    // have been reused for the new one.
    EXPECT_NE(w.data(), first);
    w->Close();
}

TEST_F(WindowTest, OpenByNameIgnoresCaseAndRefusesGuardedClassesWithoutAWord)
{
    QPointer<rt::Window> w;
    EXPECT_EQ(rt::Open(w, u"W_COUNTING"_s), 1);
    ASSERT_TRUE(rt::IsValid(w));
    EXPECT_EQ(w->className(), u"w_counting"_s);
    w->Close();

    rt::ScriptedAnswers user;
    QPointer<rt::Window> none;
    QStringList asked;
    // Both kinds of open ask the guard, and both pass the name as registered: the request for
    // "w_Counting" arrives as "w_counting".
    rt::ClassRegistry::setOpenGuard([&](const QString &name) {
        asked << name;
        return false;
    });
    QPointer<w_counting> typed;
    EXPECT_EQ(rt::Open(none, u"w_Counting"_s), -1);
    EXPECT_EQ(rt::Open(typed), -1);
    EXPECT_TRUE(none.isNull());
    EXPECT_TRUE(typed.isNull());
    EXPECT_EQ(asked, (QStringList{u"w_counting"_s, u"w_counting"_s}));
    EXPECT_TRUE(user.prompter().asked().isEmpty()) << "the guard's refusal is not a fault";
}

// Collects what the runtime logs about opening windows while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        // The lines are static, so what an earlier capture left must go first. Two captures alive
        // together would share them.
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    static QStringList lines() { return s_lines; }

private:
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &text)
    {
        // Messages of other categories are dropped, not passed on to the previous handler.
        if (context.category && qstrcmp(context.category, "rt.window.open") == 0)
            s_lines << text;
    }
    // Static because Qt's message handler is a plain function pointer and carries no object to
    // store into.
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

// Registered under a name without being a window, to reach the case where the name is known but
// its object has the wrong type.
class o_not_a_window : public QObject
{
    Q_OBJECT
};

TEST_F(WindowTest, OpeningAClassTheProgramDoesNotHaveTellsTheUserAndLogsIt)
{
    rt::ClassRegistry::add(u"o_not_a_window"_s, [] { return new o_not_a_window; });
    rt::MdiFrame frame;
    frame.resize(1200, 900);
    frame.show();
    rt::ScriptedAnswers user;
    // One answer for each of the four failing opens below, since each shows a message box.
    for (int i = 0; i < 4; ++i)
        user.prompter().answer(1);
    LogCapture log;

    QPointer<rt::Window> var;
    EXPECT_EQ(rt::Open(var, u"w_no_such_window"_s), -1);
    EXPECT_EQ(rt::OpenSheet(u"w_m_not_built"_s, &frame), nullptr);
    EXPECT_EQ(rt::OpenSheetWithParm(var, 7.5, u"w_m_not_built"_s, &frame), -1);
    EXPECT_EQ(rt::OpenSheet(u"o_not_a_window"_s, &frame), nullptr);

    EXPECT_TRUE(var.isNull());
    EXPECT_TRUE(frame.sheets().isEmpty());
    const QList<rt::Question> &asked = user.prompter().asked();
    ASSERT_EQ(asked.size(), 4);
    const QStringList names{u"w_no_such_window"_s, u"w_m_not_built"_s, u"w_m_not_built"_s, u"o_not_a_window"_s};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(asked[i].text, u"The window %1 cannot be opened: this version of the program does not have "
                                 u"it."_s.arg(names[i]));
        EXPECT_EQ(asked[i].icon, rt::MessageIcon::Exclamation);
        EXPECT_EQ(asked[i].buttons, rt::MessageButtons::OK);
        EXPECT_FALSE(asked[i].title.isEmpty());
    }
    const QStringList logged = LogCapture::lines();
    ASSERT_EQ(logged.size(), 4) << qPrintable(logged.join(u'\n'));
    EXPECT_TRUE(logged[0].contains(u"no window class w_no_such_window is registered"_s));
    EXPECT_TRUE(logged[3].contains(u"o_not_a_window is not a window"_s));
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(WindowTest, ClosequeryVetoKeepsTheWindowOpen)
{
    QPointer<w_counting> w;
    rt::Open(w);
    w->refuse = 1;
    EXPECT_EQ(w->Close(), 0);
    EXPECT_TRUE(rt::IsValid(w));
    EXPECT_TRUE(w->isVisible());
    w->refuse = 0;
    EXPECT_EQ(w->Close(), 1);
    // The first Close() stops after its closequery; the second adds closequery, close and destroy.
    // The resize follows open because the window is shown after its open event.
    EXPECT_EQ(w->events.join(u", "_s).toStdString(), "open, resize 0 1100x800, closequery, closequery, close, destroy");
}

TEST_F(WindowTest, CloseRequestWhileClosingDoesNothing)
{
    QPointer<w_counting> w;
    rt::Open(w);
    w->closeAgainFromEvents = true;
    EXPECT_EQ(w->Close(), 1);
    EXPECT_EQ(w->events.count(u"closequery"_s), 1);
    EXPECT_EQ(w->events.count(u"close"_s), 1);
    // Calling through the pointer still works here, as the object lives until the deferred
    // deletion below.
    EXPECT_EQ(w->Close(), 0) << "a closed window stays closed";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull()) << "the window is deleted from the event loop";
}

TEST_F(WindowTest, TheCloseBoxGoesThroughClosequery)
{
    QPointer<w_counting> w;
    rt::Open(w);
    w->refuse = 1;
    // QWidget's own close(), which the close box also ends in, not the scripts' Close(). It
    // returns false when the close is refused.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(rt::IsValid(w));
    w->refuse = 0;
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(rt::IsValid(w));
    EXPECT_EQ(w->events.count(u"closequery"_s), 2);
}

TEST_F(WindowTest, OpenWithParmAndCloseWithReturnRoundTrip)
{
    // Runs while the open below is still waiting, hence the modal level of 1. "C001" is read by
    // the open event and goes back as "chosen:C001".
    modal->on(u"w_pick"_s, [](rt::Window &w) {
        auto &pick = static_cast<w_pick &>(w);
        EXPECT_EQ(rt::modalLevel(), 1);
        rt::CloseWithReturn(&pick, u"chosen:"_s + pick.received);
    });
    QPointer<w_pick> pick;
    // A leftover value, there to show that passing a text resets the number to 0.
    rt::message().numberParm = 5;
    EXPECT_EQ(rt::OpenWithParm(pick, u"C001"_s), 1);
    // Open returned only after the modal window had closed.
    EXPECT_FALSE(rt::IsValid(pick));
    EXPECT_EQ(rt::modalLevel(), 0);
    EXPECT_EQ(rt::message().StringParm, u"chosen:C001"_s);
    EXPECT_EQ(rt::message().numberParm, 0.0) << "the other parameters are emptied";
    EXPECT_EQ(modal->opened(), QStringList{u"w_pick"_s});
    EXPECT_TRUE(modal->unhandled().isEmpty());
    EXPECT_TRUE(modal->leftOpen().isEmpty());
}

// The lookup window opened at the screen's corner, over the frame's menu.
TEST_F(WindowTest, AModalWindowThatDoesNotPlaceItselfStandsOverTheMiddleOfItsOpener)
{
    QPointer<w_counting> opener;
    ASSERT_EQ(rt::Open(opener), 1);
    // A known place away from the corner: without a frame, its middle is (469, 339).
    opener->container()->setGeometry(120, 90, 700, 500);
    QMap<QString, QPoint> at;
    for (const QString &name : {u"w_pick"_s, u"w_placed_pick"_s}) {
        modal->on(name, [&at, name](rt::Window &w) {
            // Measured before the window is closed, while it still stands where the open put it.
            at[name] = w.frameGeometry().center();
            rt::CloseWithReturn(&w, QString());
        });
        QPointer<rt::Window> w;
        ASSERT_EQ(rt::OpenWithParm(w, QString(), name, opener.data()), 1);
    }
    const QPoint middle = opener->container()->frameGeometry().center();
    // The distance is the sum of the horizontal and vertical offsets in pixels; 20 leaves some
    // room for frames and rounding.
    EXPECT_LE((at[u"w_pick"_s] - middle).manhattanLength(), 20);
    EXPECT_GT((at[u"w_placed_pick"_s] - middle).manhattanLength(), 20) << "a window that places itself stays there";
    opener->Close();
}

TEST_F(WindowTest, ModalWindowNobodyClosesIsClosedAndReported)
{
    QPointer<w_pick> pick;
    // With no handler set, the driver closes the window itself and lists it as unhandled; the open
    // still counts as a success.
    EXPECT_EQ(rt::Open(pick), 1);
    EXPECT_FALSE(rt::IsValid(pick));
    EXPECT_EQ(modal->unhandled(), QStringList{u"w_pick"_s});
}

TEST_F(WindowTest, ResizeEventReportsTheClientAreaInLayoutUnits)
{
    QPointer<w_counting> w;
    rt::Open(w);
    // Drops the events of the opening, so that the comparison below shows exactly one resize.
    w->events.clear();
    w->Resize(2200, 1200);
    EXPECT_EQ(w->Width(), 2200);
    EXPECT_EQ(w->Height(), 1200);
    // Width() is in layout units, while QWidget's width() is in pixels.
    EXPECT_EQ(w->width(), rt::units::toPixelsX(2200));
    EXPECT_EQ(w->events.join(u", "_s).toStdString(), "resize 0 2200x1200");
    w->Close();
}

TEST_F(WindowTest, ASheetsFrameMakesUpTheDifferenceBetweenItsClientAndOuterSize)
{
    rt::MdiFrame frame;
    frame.resize(1200, 900);
    frame.show();
    QPointer<rt::Window> var;
    ASSERT_EQ(rt::OpenSheet(var, u"w_counting"_s, &frame), 1);
    auto *sheet = qobject_cast<w_counting *>(var.data());
    ASSERT_NE(sheet, nullptr);
    EXPECT_GT(sheet->frameWidth(), 0);
    EXPECT_GT(sheet->frameHeight(), sheet->frameWidth()) << "the title bar is part of it";

    // The odd second size shows up units lost in rounding between layout units and pixels.
    for (const QSize outer : {QSize(1500, 900), QSize(1601, 777)}) {
        sheet->events.clear();
        sheet->Resize(outer.width(), outer.height());
        // Gives an empty text when no event came, so the assertion below fails instead of an index
        // going out of range.
        const QString reported = sheet->events.value(0);
        ASSERT_TRUE(reported.startsWith(u"resize 0 "_s)) << qPrintable(reported);
        const QStringList client = reported.mid(9).split(u'x');
        // With a frame 20 units wide, for example, an outer width of 1500 must report a client
        // width of 1480.
        EXPECT_EQ(client.value(0).toInt() + sheet->frameWidth(), sheet->Width());
        EXPECT_EQ(client.value(1).toInt() + sheet->frameHeight(), sheet->Height());
    }

    QPointer<w_counting> plain;
    rt::Open(plain);
    EXPECT_EQ(plain->frameWidth(), 0);
    EXPECT_EQ(plain->frameHeight(), 0);
    plain->Close();
}

TEST_F(WindowTest, KeyEventSeesEveryKeyPressOnceWithTheScriptsCodes)
{
    QPointer<w_counting> w;
    rt::Open(w);
    auto *edit = w->findChild<QLineEdit *>(u"sle_1"_s);
    w->events.clear();
    QTest::keyClick(edit, Qt::Key_A);                     // taken by the edit
    QTest::keyClick(edit, Qt::Key_F2, Qt::ShiftModifier); // ignored by the edit, travels up
    // The keypad's Enter is reported as 13 with no flag, so the keypad modifier does not show in
    // the flags.
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    // Backtab is reported as a shifted Tab, 9/1.
    QTest::keyClick(w.data(), Qt::Key_Backtab, Qt::ShiftModifier);
    // Pressing Shift is a key press of its own (16), flagged as shifted.
    EXPECT_EQ(w->events.join(u", "_s).toStdString(), "key 65/0, key 16/1, key 113/1, key 13/0, key 16/1, key 9/1");
    // The key event saw the A without taking it away from the edit.
    EXPECT_EQ(edit->text(), u"a"_s);
    w->Close();
}

TEST_F(WindowTest, APressBuiltWhereAnEarlierOneWasIsANewPress)
{
    QPointer<w_counting> w;
    rt::Open(w);
    auto *edit = w->findChild<QLineEdit *>(u"sle_1"_s);
    w->events.clear();
    // One event object delivered twice, as two presses built at one address would be: first
    // to the edit, which takes it, then to the window around the edit.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, u"a"_s);
    QApplication::sendEvent(edit, &press);
    QApplication::sendEvent(w.data(), &press);
    // A window that told presses apart by the event's address alone would record one line here
    // instead of two.
    EXPECT_EQ(w->events.join(u", "_s).toStdString(), "key 65/0, key 65/0");
    w->Close();
}

TEST_F(WindowTest, TimerRaisesTheTimerEventUntilStopped)
{
    QPointer<w_counting> w;
    rt::Open(w);
    // A negative interval is refused with -1.
    EXPECT_EQ(w->Timer(-1), -1);
    ASSERT_EQ(w->Timer(0.001), 1);
    // Keeps the event loop turning while it waits; without that no tick would arrive.
    QTRY_VERIFY_WITH_TIMEOUT(w->ticks >= 2, 2000);
    ASSERT_EQ(w->Timer(0), 1);
    EXPECT_FALSE(w->isTimerRunning());
    const int ticks = w->ticks;
    // Long enough for a timer still running at the short interval above to tick again and be
    // noticed.
    QTest::qWait(20);
    EXPECT_EQ(w->ticks, ticks);
    w->Close();
}

TEST_F(WindowTest, ATopLevelWindowWithoutATitleStillHasASystemName)
{
    const QString program = QGuiApplication::applicationDisplayName();
    // With an empty program name, the check of the fallback title would prove nothing.
    ASSERT_FALSE(program.isEmpty());
    QPointer<w_counting> w;
    ASSERT_EQ(rt::Open(w), 1);
    // The system window exists once the widget has been shown; its title is what the system sees,
    // while Title() is what the scripts see.
    ASSERT_NE(w->windowHandle(), nullptr);
    EXPECT_EQ(w->Title(), QString());
    EXPECT_EQ(w->windowHandle()->title(), program);

    w->setTitle(u"Stock Count"_s);
    EXPECT_EQ(w->windowHandle()->title(), u"Stock Count"_s);
    w->setTitle(QString());
    EXPECT_EQ(w->windowHandle()->title(), program);
    EXPECT_EQ(w->Title(), QString()) << "the scripts still see the title they set";
    w->Close();
}

TEST_F(WindowTest, OpenSheetMakesANewCascadedInstanceEveryTime)
{
    rt::MdiFrame frame;
    frame.resize(1200, 900);
    frame.show();
    rt::Window *first = rt::OpenSheet(u"w_counting"_s, &frame);
    rt::Window *second = rt::OpenSheet(u"w_counting"_s, &frame);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isSheet());
    EXPECT_EQ(first->frame(), &frame);
    // The class's own size, and the second one further down and to the right.
    EXPECT_EQ(second->Width(), 1100);
    EXPECT_EQ(second->Height(), 800);
    EXPECT_GT(second->container()->x(), first->container()->x());
    EXPECT_GT(second->container()->y(), first->container()->y());
    // Without a frame no sheet is made, so the count at the end is three: two opened by name and
    // one with a parameter.
    EXPECT_EQ(rt::OpenSheet(u"w_counting"_s, nullptr), nullptr);

    QPointer<rt::Window> var;
    EXPECT_EQ(rt::OpenSheetWithParm(var, 7.5, u"w_counting"_s, &frame), 1);
    EXPECT_EQ(rt::message().numberParm, 7.5);
    EXPECT_EQ(frame.sheets().size(), 3);
}

} // namespace

#include "window_test.moc"
