// Keys typed ahead of the program: each goes where the keys before it lead, however soon it
// comes. The keys are handed to the windows as the window system hands them (to the window it
// believes has the keyboard, with nothing run in between), to an owner of the test's own, whose
// window system's keyboard is the test's own: where it is is set, where it was given recorded.
#include "ui/key_owner.h"

#include "core/events.h"
#include "core/post_queue.h"
#include "ui/keyboard_reclaim.h"
#include "ui/testing/fake_system_keyboard.h"
#include "ui/window.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A top-level window with two fields.
struct TwoFields
{
    explicit TwoFields(const QString &name = {})
    {
        window->setObjectName(name);
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(first);
        layout->addWidget(second);
    }
    void activate(QLineEdit *field)
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        window->windowHandle()->requestActivate();
        field->setFocus();
        QApplication::processEvents();
    }
    QWindow *system() const { return window->windowHandle(); }

    std::unique_ptr<rt::Window> window = std::make_unique<rt::Window>();
    QLineEdit *first = new QLineEdit(window.get());
    QLineEdit *second = new QLineEdit(window.get());
};

class KeyOwnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_owner.setClock([this] { return m_now; });
        m_sheet.activate(m_sheet.first);
        ASSERT_EQ(QApplication::focusWidget(), m_sheet.first);
    }

    // Typed as the window system delivers keys: to `to`, at once.
    static void type(QWindow *to, const QString &text)
    {
        for (const QChar c : text) {
            const int key = c.toUpper().unicode();
            qt_handleKeyEvent(to, QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            qt_handleKeyEvent(to, QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        }
    }
    static void press(QWindow *to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        qt_handleKeyEvent(to, QEvent::KeyPress, key, modifiers, {});
        qt_handleKeyEvent(to, QEvent::KeyRelease, key, modifiers, {});
    }

    // The event loop runs until the queued work is done and no key waits any more.
    void settle()
    {
        const QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired() && (rt::KeyOwner::current()->heldKeys() > 0 || rt::hasRunnablePostedCalls()))
            QApplication::processEvents();
        QApplication::processEvents();
    }

    // Work queued in two steps, as a key's checks queue the move they end in.
    void queueWork(std::function<void()> work)
    {
        rt::postCall(m_sheet.window.get(), [this, work] { rt::postCall(m_sheet.window.get(), work); });
    }

    // The owner's clock, in milliseconds: it moves only when a test moves it.
    qint64 m_now = 1000;
    // The window system's keyboard, which the owner owns; where it is, unless a test says: where
    // the window system cannot tell, so it is never taken back.
    rt::testing::FakeSystemKeyboard *m_keyboard = new rt::testing::FakeSystemKeyboard;
    rt::KeyOwner m_owner{std::unique_ptr<rt::SystemKeyboard>(m_keyboard)};
    // Where the owner gave the window system's keyboard.
    QStringList &m_keyboardGiven = m_keyboard->given;
    TwoFields m_sheet{u"sheet"_s};
};

// A key whose work is queued in two steps (a Tab that moves on once its checks have run): the
// keys typed right after it wait for that work, then go to the field it moved to.
TEST_F(KeyOwnerTest, KeysTypedWhileAKeysWorkIsQueuedGoToTheFieldThatWorkMakesCurrent)
{
    queueWork([this] { m_sheet.second->setFocus(); });
    type(m_sheet.system(), u"25"_s);
    EXPECT_EQ(m_owner.heldKeys(), 4) << "each press and release waits";

    settle();
    EXPECT_EQ(m_sheet.first->text(), QString());
    EXPECT_EQ(m_sheet.second->text(), u"25"_s);
}

// A field clicked after typing, while the typed keys still wait for a key's work: the click
// waits behind them, so the keys typed before it stay in the field they were typed into and
// those typed after it go to the field clicked.
TEST_F(KeyOwnerTest, AClickWaitsBehindTheKeysTypedBeforeIt)
{
    queueWork([] {});
    type(m_sheet.system(), u"3"_s);
    QTest::mouseClick(m_sheet.system(), Qt::LeftButton, Qt::NoModifier,
                      m_sheet.second->mapTo(m_sheet.window.get(), m_sheet.second->rect().center()));
    EXPECT_EQ(QApplication::focusWidget(), m_sheet.first) << "the click went ahead of the key";
    type(m_sheet.system(), u"15"_s);

    settle();
    EXPECT_EQ(m_sheet.first->text(), u"3"_s);
    EXPECT_EQ(m_sheet.second->text(), u"15"_s);
    EXPECT_EQ(QApplication::focusWidget(), m_sheet.second);
}

// A window that a key's work opens takes the keys typed after that key: those that waited for
// the work, and those the window system still hands to the old window before the new one is
// active.
TEST_F(KeyOwnerTest, AWindowAKeyOpensTakesTheKeysTypedAfterItBeforeItIsActive)
{
    TwoFields preview;
    preview.first->setFocus();
    queueWork([&] { preview.window->show(); });
    type(m_sheet.system(), u"ab"_s);
    settle();
    EXPECT_EQ(preview.first->text(), u"ab"_s) << "the keys that waited for the work";

    // Shown, not active yet: the window system still delivers to the old window.
    TwoFields next;
    next.first->setFocus();
    next.window->show();
    ASSERT_FALSE(next.window->isActiveWindow());
    type(preview.system(), u"cd"_s);
    EXPECT_EQ(m_owner.heldKeys(), 4) << "they wait for the window to be active";
    settle();
    EXPECT_EQ(next.first->text(), u"cd"_s) << "the keys before the activation";
    EXPECT_EQ(m_sheet.first->text(), QString());
    EXPECT_EQ(preview.first->text(), u"ab"_s);
}

// A shortcut typed while a key's work is queued acts once that work is done, in its turn:
// held back, it is not typed into the field either.
TEST_F(KeyOwnerTest, AShortcutTypedAheadActsInItsTurn)
{
    QAction save(u"Save"_s);
    save.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    m_sheet.window->addAction(&save);
    QStringList happened;
    QObject::connect(&save, &QAction::triggered, [&] { happened << u"shortcut"_s + m_sheet.first->text(); });
    rt::postCall(m_sheet.window.get(), [&] { happened << u"work"_s; });
    type(m_sheet.system(), u"7"_s);
    press(m_sheet.system(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(happened, QStringList());

    settle();
    EXPECT_EQ(happened, (QStringList{u"work"_s, u"shortcut7"_s}));
    EXPECT_EQ(m_sheet.first->text(), u"7"_s);
}

// Whether a key held back is a shortcut is decided when it is handed on, by the shortcut's own
// context: one of a field acts once the work before it has put the focus in that field, and
// not while the focus is elsewhere.
TEST_F(KeyOwnerTest, AShortcutTypedAheadActsWhereItsContextSaysOnceItIsHandedOn)
{
    QShortcut inSecond(m_sheet.second);
    inSecond.setKey(QKeySequence(Qt::CTRL | Qt::Key_L));
    inSecond.setContext(Qt::WidgetShortcut);
    int acted = 0;
    QObject::connect(&inSecond, &QShortcut::activated, [&] { ++acted; });

    queueWork([] {});
    press(m_sheet.system(), Qt::Key_L, Qt::ControlModifier);
    settle();
    EXPECT_EQ(acted, 0) << "the focus stayed in the first field";

    queueWork([this] { m_sheet.second->setFocus(); });
    press(m_sheet.system(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(acted, 0);
    settle();
    EXPECT_EQ(acted, 1);
}

// A menu of the menu bar opened by its key, typed ahead with the keys that choose in it: the menu
// opens with its first entry current, as when typed at leisure, and each arrow after it moves
// on one entry.
TEST_F(KeyOwnerTest, AMenuOpenedByItsKeyTypedAheadTakesEveryKeyAfterIt)
{
    auto *bar = new QMenuBar(m_sheet.window.get());
    static_cast<QVBoxLayout *>(m_sheet.window->layout())->setMenuBar(bar);
    QMenu *file = bar->addMenu(u"&File"_s);
    QString chosen;
    for (const QString &entry : {u"New"_s, u"Open"_s, u"Print"_s, u"Close"_s})
        QObject::connect(file->addAction(entry), &QAction::triggered, [&chosen, entry] { chosen = entry; });
    QApplication::processEvents();

    queueWork([] {});
    press(m_sheet.system(), Qt::Key_F, Qt::AltModifier);
    for (int i = 0; i < 3; ++i)
        press(m_sheet.system(), Qt::Key_Down);
    press(m_sheet.system(), Qt::Key_Return);
    EXPECT_EQ(chosen, QString());

    settle();
    EXPECT_EQ(chosen, u"Close"_s);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// A button's shortcut typed with a key after it: the button clicks at once, so the window it
// closes is gone before the next key comes, which goes to the window under it.
TEST_F(KeyOwnerTest, AButtonsShortcutClicksAtOnceAndTheNextKeyFindsTheWindowItLeadsTo)
{
    QDialog box(m_sheet.window.get());
    auto *field = new QLineEdit(&box);
    auto *close = new QPushButton(u"&Close"_s, &box);
    QObject::connect(close, &QPushButton::clicked, &box, &QDialog::hide);
    auto *layout = new QVBoxLayout(&box);
    layout->addWidget(field);
    layout->addWidget(close);
    box.show();
    QApplication::setActiveWindow(&box);
    field->setFocus();
    QApplication::processEvents();

    press(box.windowHandle(), Qt::Key_C, Qt::AltModifier);
    EXPECT_FALSE(box.isVisible()) << "closed by the key, not a tenth of a second later";
    type(box.windowHandle(), u"x"_s);
    m_sheet.activate(m_sheet.first);
    settle();
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(m_sheet.first->text(), u"x"_s);
}

// One box answered, the script that asked it has not gone on yet: the keys typed next wait for
// it, and go to the box it asks next, not to the window under it.
TEST_F(KeyOwnerTest, KeysTypedAfterOneAnswerGoToTheNextQuestion)
{
    TwoFields question;
    question.first->setFocus();
    {
        const rt::ModalScope scriptStillAsking;
        type(m_sheet.system(), u"y"_s);
        EXPECT_EQ(m_owner.heldKeys(), 2);
        question.window->setWindowModality(Qt::ApplicationModal);
        question.window->show();
        settle();
        EXPECT_EQ(question.first->text(), u"y"_s);
        question.window->hide();
    }
    QApplication::setActiveWindow(m_sheet.window.get());
    settle();
    EXPECT_EQ(m_sheet.first->text(), QString());
}

// A key typed ahead opens a dialog that runs its own event loop (Save as PDF's file dialog): the
// keys held behind that key and those the window system hands to the dialog once it is up reach
// it in the order typed, whichever way each came.
TEST_F(KeyOwnerTest, AKeyThatOpensADialogIsFollowedThereByTheKeysHeldBehindItThenByThoseTypedAtIt)
{
    QDialog dialog(m_sheet.window.get());
    dialog.setModal(true);
    auto *field = new QLineEdit(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(field);
    field->setFocus();
    QObject::connect(field, &QLineEdit::textChanged, &dialog, [&](const QString &text) {
        if (text.size() == 3)
            dialog.accept();
    });
    // Typed once the dialog is up, before the keys held come out.
    struct TypedWhenShown : QObject
    {
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() != QEvent::Show || watched != dialog)
                return false;
            type(dialog->windowHandle(), u"c"_s);
            QMetaObject::invokeMethod(
                dialog, [this] { QApplication::setActiveWindow(dialog); }, Qt::QueuedConnection);
            // A key lost closes it all the same.
            QTimer::singleShot(2000, dialog, &QDialog::reject);
            return false;
        }
        QDialog *dialog;
    } typedWhenShown;
    typedWhenShown.dialog = &dialog;
    dialog.installEventFilter(&typedWhenShown);
    QShortcut save(QKeySequence(u"Ctrl+S"_s), m_sheet.window.get());
    QObject::connect(&save, &QShortcut::activated, &dialog, [&] {
        dialog.exec();
        QApplication::setActiveWindow(m_sheet.window.get());
    });

    queueWork([] {});
    press(m_sheet.system(), Qt::Key_S, Qt::ControlModifier);
    type(m_sheet.system(), u"ab"_s);
    settle();
    EXPECT_EQ(field->text(), u"abc"_s);
    EXPECT_FALSE(dialog.isVisible());
}

// A key's work refuses (a message box that refuses comes up): the keys typed ahead of it, held
// and typed until the box has the keyboard, are dropped; the box takes those typed after.
TEST_F(KeyOwnerTest, ARefusalDropsTheKeysTypedBeforeItHadTheKeyboardAndTakesThoseAfter)
{
    TwoFields refusal(u"refusal"_s);
    refusal.window->setWindowModality(Qt::ApplicationModal);
    queueWork([&] { m_owner.refused(refusal.window.get()); });
    type(m_sheet.system(), u"ab"_s);
    EXPECT_EQ(m_owner.heldKeys(), 4);
    settle();
    EXPECT_EQ(m_owner.heldKeys(), 0);
    type(m_sheet.system(), u"c"_s);
    refusal.activate(refusal.first);
    m_now += rt::KeyOwner::QuietMs;
    type(refusal.system(), u"d"_s);
    settle();
    EXPECT_EQ(refusal.first->text(), u"d"_s);
    EXPECT_EQ(m_sheet.first->text(), QString());
    refusal.window->hide();
    QApplication::setActiveWindow(m_sheet.window.get());
    type(m_sheet.system(), u"e"_s);
    settle();
    EXPECT_EQ(m_sheet.first->text(), u"e"_s) << "the refusal answered, the keys go on as before";
}

// A refusal's box takes a key only once the keyboard has been quiet for a moment since it had
// the keyboard: a typist in full flow goes on pressing keys meant for what they expected, each
// one dropped and heard; a person who has seen the box and stopped is answered at once. A box
// that is not a refusal takes the keys at once.
TEST_F(KeyOwnerTest, ARefusalTakesAKeyOnlyAfterTheKeyboardWasQuietAMoment)
{
    constexpr qint64 quiet = rt::KeyOwner::QuietMs;
    struct Case
    {
        const char *what;
        bool refusal;
        // Presses before the box had the keyboard (ms before it), then after it (ms after it,
        // in order); the last one is "k", the others "x".
        std::vector<qint64> before;
        std::vector<qint64> after;
        const char16_t *taken;
        int beeps;
    };
    const Case cases[] = {
        {"at once", true, {}, {0}, u"", 1},
        {"a cashier's key later", true, {}, {120}, u"", 1},
        {"just before the quiet ends", true, {}, {quiet - 1}, u"", 1},
        {"as the quiet ends", true, {}, {quiet}, u"k", 0},
        {"a stream that goes on past the moment", true, {}, {100, 220, 340, 460, 580, 700}, u"", 6},
        {"a stream, then a stop, then the answer", true, {}, {100, 220, 220 + quiet}, u"k", 2},
        {"typed as it came, then a stop", true, {50}, {quiet + 20}, u"k", 1},
        {"stopped before it came, answered soon after it", true, {}, {350}, u"k", 0},
        {"a question, at once", false, {}, {0}, u"k", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int beeps = 0;
        m_owner.setBeep([&beeps] { ++beeps; });
        TwoFields box(u"box"_s);
        box.window->setWindowModality(Qt::ApplicationModal);
        if (c.refusal)
            m_owner.refused(box.window.get());
        const qint64 shown = m_now;
        for (const qint64 ms : c.before) {
            m_now = shown - ms;
            type(m_sheet.system(), u"x"_s);
        }
        m_now = shown;
        box.activate(box.first);
        for (std::size_t i = 0; i < c.after.size(); ++i) {
            m_now = shown + c.after[i];
            type(box.system(), i + 1 == c.after.size() ? u"k"_s : u"x"_s);
            settle();
        }
        EXPECT_EQ(box.first->text().toStdString(), QString::fromUtf16(c.taken).toStdString());
        EXPECT_EQ(beeps, c.beeps) << "every press dropped is heard";
        box.window->hide();
        QApplication::setActiveWindow(m_sheet.window.get());
        settle();
        m_now += 10000;
    }
    EXPECT_EQ(m_sheet.first->text(), QString()) << "no key meant for the box went to the window under it";
    type(m_sheet.system(), u"e"_s);
    settle();
    EXPECT_EQ(m_sheet.first->text(), u"e"_s) << "the boxes gone, the keys go on as before";
}

// A message box comes up from within a key's own handling (a menu entry chosen) while more keys
// typed meanwhile are on their way: they are held for the box, not dropped by Qt at the window
// the box blocks once it is up.
TEST_F(KeyOwnerTest, InputOnItsWayAsABoxComesUpIsHeldForTheBox)
{
    TwoFields box(u"box"_s);
    box.window->setWindowModality(Qt::ApplicationModal);
    QTimer::singleShot(0, m_sheet.window.get(), [this] { type(m_sheet.system(), u"y"_s); });
    {
        const rt::ModalScope boxComing;
        m_owner.takeInputOnItsWay();
        EXPECT_EQ(m_owner.heldKeys(), 2) << "the press and the release wait for the box";
        box.activate(box.first);
        settle();
        EXPECT_EQ(box.first->text().toStdString(), "y");
        box.window->hide();
    }
    QApplication::setActiveWindow(m_sheet.window.get());
    settle();
    EXPECT_EQ(m_sheet.first->text().toStdString(), "");
}

// A notice comes up while keys typed at the window under it are on their way. After a key whose
// work led to it they are its answers. Typed while the program worked on its own (nothing typed
// since it started, or since it last waited for the user) they are the window's: the box takes
// only the key typed at it, and they go on to the window once the box has gone.
TEST_F(KeyOwnerTest, KeysTypedWhileTheProgramWorksOnItsOwnGoPastItsNoticeToTheirWindow)
{
    enum class Before { Nothing, AKey, AKeyThenAWait };
    struct Case
    {
        const char *what;
        Before before;
        const char16_t *windowTakes;
        const char16_t *noticeTakes;
    };
    const Case cases[] = {
        {"the start's work", Before::Nothing, u"pw", u"y"},
        {"a key's work", Before::AKey, u"k", u"pwy"},
        {"work of its own once the program waited for the user", Before::AKeyThenAWait, u"kpw", u"y"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        rt::KeyOwner owner; // no key has gone on to it
        m_sheet.first->clear();
        if (c.before != Before::Nothing)
            type(m_sheet.system(), u"k"_s);
        if (c.before == Before::AKeyThenAWait) {
            QEventLoop waiting;
            QTimer::singleShot(20, &waiting, &QEventLoop::quit);
            waiting.exec();
        }
        TwoFields notice(u"notice"_s);
        notice.window->setWindowModality(Qt::ApplicationModal);
        QTimer::singleShot(0, m_sheet.window.get(), [this] { type(m_sheet.system(), u"pw"_s); });
        {
            const rt::ModalScope noticeComing;
            owner.takeInputOnItsWay(notice.window.get());
            notice.activate(notice.first);
            type(notice.system(), u"y"_s);
            const QString noticeTakes = QString::fromUtf16(c.noticeTakes);
            const QDeadlineTimer deadline(5000);
            while (!deadline.hasExpired() && notice.first->text() != noticeTakes)
                QApplication::processEvents();
            EXPECT_EQ(notice.first->text().toStdString(), noticeTakes.toStdString());
            notice.window->hide();
        }
        QApplication::setActiveWindow(m_sheet.window.get());
        settle();
        EXPECT_EQ(m_sheet.first->text().toStdString(), QString::fromUtf16(c.windowTakes).toStdString());
    }
}

// A step that refuses without a word drops the keys held; those typed after it go on.
TEST_F(KeyOwnerTest, ARefusalWithoutAWordDropsTheKeysHeld)
{
    queueWork([&] { m_owner.refused(); });
    type(m_sheet.system(), u"ab"_s);
    settle();
    type(m_sheet.system(), u"c"_s);
    settle();
    EXPECT_EQ(m_sheet.first->text(), u"c"_s);
}

// A pop-up menu raises the modal level as a box does, and its keys are its own at once.
TEST_F(KeyOwnerTest, APopUpMenuTakesItsKeysAtOnce)
{
    QMenu menu;
    menu.addAction(u"First"_s);
    menu.addAction(u"Second"_s);
    const rt::ModalScope menuOpen;
    menu.popup(m_sheet.window->mapToGlobal(QPoint(10, 10)));
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activePopupWidget(), &menu);
    press(menu.windowHandle(), Qt::Key_Down);
    EXPECT_EQ(m_owner.heldKeys(), 0);
    EXPECT_NE(menu.activeAction(), nullptr);
    menu.hide();
}

// A click on another window while one shown is still to be activated is the user choosing that
// window: the keys go to the window with the keyboard at once, not to the one shown.
TEST_F(KeyOwnerTest, AfterAClickOnAnotherWindowTheOneShownNoLongerTakesTheKeys)
{
    TwoFields opened;
    opened.first->setFocus();
    opened.window->show();
    QTest::mouseClick(m_sheet.second, Qt::LeftButton);
    type(m_sheet.system(), u"e"_s);
    EXPECT_EQ(m_owner.heldKeys(), 0);
    EXPECT_EQ(opened.first->text(), QString());
    EXPECT_EQ(m_sheet.first->text() + m_sheet.second->text(), u"e"_s);
}

// A window at work on a fast timer (the sign-in, once it has let the user in, ticks its progress
// until the frame it opens closes it): the keys typed meanwhile wait, and go to the window that
// has the keyboard once it is done.
TEST_F(KeyOwnerTest, KeysTypedWhileAWindowWorksOnAFastTimerGoToTheWindowItLeavesTheKeyboardTo)
{
    TwoFields frame(u"frame"_s);
    m_sheet.window->Timer(0.001);
    type(m_sheet.system(), u"s"_s);
    QTest::qWait(30);
    EXPECT_EQ(m_owner.heldKeys(), 2) << "still at work";
    EXPECT_EQ(m_sheet.first->text(), QString());

    frame.activate(frame.first);
    type(m_sheet.system(), u"1"_s);
    m_sheet.window->Timer(0);
    m_sheet.window->hide();
    settle();
    EXPECT_EQ(frame.first->text(), u"s1"_s);

    // A timer as slow as a clock is no work the keys wait for.
    frame.window->Timer(1);
    type(frame.system(), u"2"_s);
    EXPECT_EQ(m_owner.heldKeys(), 0);
    EXPECT_EQ(frame.first->text(), u"s12"_s);
}

// Closed by a key while it has the keyboard, or before the window system has activated it (the
// key closing it was typed ahead), a window gives the window system's keyboard back to the
// window active before it, before it goes: to the window under a box answered, not to one
// active earlier.
TEST_F(KeyOwnerTest, AWindowClosingWithTheKeyboardHandsItToTheWindowActiveBeforeIt)
{
    for (const bool activated : {true, false}) {
        SCOPED_TRACE(activated ? "activated" : "not activated yet");
        TwoFields preview(u"preview"_s);
        preview.window->show();
        if (activated)
            preview.activate(preview.first);
        m_keyboardGiven.clear();
        preview.window->hide();
        EXPECT_EQ(m_keyboardGiven, QStringList{u"sheet"_s});
        m_sheet.activate(m_sheet.first);
    }

    TwoFields under(u"under"_s);
    under.activate(under.first);
    QDialog box(under.window.get());
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QApplication::setActiveWindow(&box);
    QApplication::processEvents();
    m_keyboardGiven.clear();
    box.accept();
    EXPECT_EQ(m_keyboardGiven, QStringList{u"under"_s});

    // A box answered over a dialog that its script closes at once, before the window system has
    // told that the dialog has the keyboard: the keyboard goes on to the window under both.
    under.activate(under.first);
    QDialog dialog(under.window.get());
    dialog.setObjectName(u"dialog"_s);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QDialog answered(&dialog);
    answered.setWindowModality(Qt::ApplicationModal);
    answered.show();
    QApplication::setActiveWindow(&answered);
    QApplication::processEvents();
    m_keyboardGiven.clear();
    answered.accept();
    dialog.accept();
    EXPECT_EQ(m_keyboardGiven, (QStringList{u"dialog"_s, u"under"_s}));
}

// The window manager leaves the keyboard with no window as a window of the program goes (it kept
// it, or gave it to the window that went): it goes back to the window activated last, once
// looked for and as a key comes to a window of the program meanwhile; never from another
// program. Left in a window of the program that Qt was not told of, it is given anew. Never when
// the keyboard left the program with no window of it going: the user took it elsewhere.
TEST_F(KeyOwnerTest, TheKeyboardLeftWithNoWindowAsAWindowWentIsTakenBack)
{
    using In = rt::SystemKeyboard::In;
    struct Case
    {
        const char *what;
        bool windowGoes;
        In in;
        bool keyComes;
        QStringList given;
    };
    const Case cases[] = {
        // First: the looking after a window went goes on a while.
        {"the user took it to no window", false, In::NoWindow, false, {}},
        {"the user took it to no window, then a key comes", false, In::NoWindow, true, {}},
        {"as a window went, for no window", true, In::NoWindow, false, {u"sheet"_s}},
        {"as a window went, for another program", true, In::AnotherProgram, false, {}},
        {"as a window went, for a window Qt was not told of", true, In::ThisProgram, false, {u"sheet anew"_s}},
        {"as a key comes while no window has it", true, In::NoWindow, true, {u"sheet"_s}},
        {"as a key comes to a window Qt was not told of", true, In::ThisProgram, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_sheet.activate(m_sheet.first);
        // On its way in the window manager's frame, unless the case says otherwise.
        m_keyboard->in = c.keyComes ? In::WindowManager : c.in;
        if (c.windowGoes) {
            TwoFields box(u"box"_s);
            box.window->show();
            box.window->hide();
        }
        m_keyboardGiven.clear();
        ASSERT_NO_FATAL_FAILURE(rt::testing::FakeSystemKeyboard::leaveTheProgram());
        QTest::qWait(rt::KeyboardReclaim::DelayMs * 3);
        if (c.keyComes) {
            m_keyboard->in = c.in;
            press(m_sheet.system(), Qt::Key_A);
        }
        EXPECT_EQ(m_keyboardGiven, c.given);
        m_keyboard->in = In::Unknown;
        // The key comes to the field once its window has the keyboard again.
        m_sheet.activate(m_sheet.first);
        settle();
    }
}

// Where the keyboard is may be a step on its way: the window manager's frame of a window gone
// holds it a moment before no window has it; a box that goes before it was activated had it from
// the window manager, Qt not told. It is looked for until no window has it, then taken back.
TEST_F(KeyOwnerTest, TheKeyboardOnItsWayIsLookedForUntilNoWindowHasIt)
{
    using In = rt::SystemKeyboard::In;
    In &in = m_keyboard->in;
    // Where the keyboard was given once the owner has had the time to look, more than once.
    const auto givenAfterAWhile = [this] {
        QTest::qWait(rt::KeyboardReclaim::DelayMs * 3);
        return std::exchange(m_keyboardGiven, QStringList());
    };
    in = In::WindowManager;
    {
        TwoFields gone(u"gone"_s);
        gone.window->show();
        gone.window->hide();
    }
    m_keyboardGiven.clear();
    ASSERT_NO_FATAL_FAILURE(rt::testing::FakeSystemKeyboard::leaveTheProgram());
    EXPECT_EQ(givenAfterAWhile(), QStringList()) << "in the frame of the window gone";
    in = In::NoWindow;
    EXPECT_EQ(givenAfterAWhile(), QStringList{u"sheet"_s}) << "the frame let it go";

    // Qt knows of no window with the keyboard, and the looking is over.
    in = In::ThisProgram;
    {
        TwoFields box(u"box"_s);
        box.window->show();
        box.window->hide();
        in = In::NoWindow;
    }
    EXPECT_EQ(givenAfterAWhile(), QStringList{u"sheet"_s}) << "the box went with it";

    // Qt still counts a box that went as having the keyboard, which went on to the window under
    // it: handed on as the box went, then given anew, so that Qt hears of it.
    in = In::ThisProgram;
    TwoFields box(u"box"_s);
    box.activate(box.first);
    box.window->hide();
    ASSERT_EQ(QGuiApplication::focusWindow(), box.system());
    EXPECT_EQ(givenAfterAWhile(), (QStringList{u"sheet"_s, u"sheet anew"_s}));
    in = In::Unknown;
}

// Windows without the keyboard, nor coming to take it, leave it where it is: one in the
// background, a pop-up; so does any window while the program is not the one in use.
TEST_F(KeyOwnerTest, WindowsWithoutTheKeyboardLeaveItWhereItIs)
{
    TwoFields background(u"background"_s);
    background.activate(background.first);
    m_sheet.activate(m_sheet.first);
    QWidget popup(nullptr, Qt::Popup);
    popup.show();
    QApplication::processEvents();
    m_keyboardGiven.clear();
    popup.hide();
    background.window->hide();
    EXPECT_EQ(m_keyboardGiven, QStringList());

    // The user has gone on in another program: the program has the keyboard in no window.
    {
        QWindow elsewhere;
        elsewhere.show();
        elsewhere.requestActivate();
        QApplication::processEvents();
    }
    ASSERT_EQ(QGuiApplication::focusWindow(), nullptr);
    TwoFields preview(u"preview"_s);
    preview.window->show();
    preview.window->hide();
    EXPECT_EQ(m_keyboardGiven, QStringList());
}

// The user left for another program or another desktop a moment ago, and Qt has not heard of it
// yet: it still counts the window the user left as having the keyboard. A window of the program
// going hands the keyboard to none of the program's, and one shown then leaves it where the user
// put it, as the window system tells it.
TEST_F(KeyOwnerTest, WindowsShownOrGoneBeforeQtHeardTheUserLeftLeaveTheKeyboardWhereTheUserIs)
{
    using In = rt::SystemKeyboard::In;
    struct Case
    {
        const char *what;
        In in;
        int desktop;
    };
    const Case cases[] = {
        {"another desktop, the keyboard in no window", In::NoWindow, 2},
        {"another desktop, the window manager's own window has it", In::WindowManager, 2},
        {"another program", In::AnotherProgram, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_keyboard->in = In::ThisProgram;
        m_keyboard->shownDesktop = 1;
        TwoFields signIn(u"sign-in"_s);
        signIn.activate(signIn.first);
        ASSERT_EQ(QGuiApplication::focusWindow(), signIn.system());
        m_keyboard->in = c.in;
        m_keyboard->shownDesktop = c.desktop;
        m_keyboardGiven.clear();
        m_keyboard->shown.clear();
        TwoFields frame(u"frame"_s);
        frame.window->show();
        signIn.window->hide();
        QTest::qWait(rt::KeyboardReclaim::DelayMs * 3);
        EXPECT_EQ(m_keyboard->shown, QStringList{u"frame aside"_s});
        EXPECT_EQ(m_keyboardGiven, QStringList());
        frame.window->hide();
        m_keyboard->in = In::Unknown;
        m_keyboard->shownDesktop = 1;
        m_sheet.activate(m_sheet.first);
        settle();
    }
}

// The owner made last owns the keys while it lives; the one before it owns them again after.
TEST(KeyOwnerInstall, TheOwnerMadeLastOwnsTheKeysWhileItLives)
{
    rt::KeyOwner first;
    {
        rt::KeyOwner second;
        EXPECT_EQ(rt::KeyOwner::current(), &second);
    }
    EXPECT_EQ(rt::KeyOwner::current(), &first);
}

// Which windows a modal one blocks: not itself, its own windows or pop-ups; a window-modal one
// only the windows it stands over.
TEST(KeyOwnerModal, AModalWindowBlocksTheWindowsQtDropsKeysOf)
{
    QWidget frame;
    frame.show();
    QWidget other;
    other.show();
    QWidget popup(nullptr, Qt::Popup);
    popup.show();
    auto box = std::make_unique<QDialog>(&frame);
    box->setWindowModality(Qt::WindowModal);
    box->show();
    QWidget own(box.get(), Qt::Window);
    own.show();
    EXPECT_TRUE(rt::blockedByModal(frame.windowHandle()));
    EXPECT_FALSE(rt::blockedByModal(other.windowHandle())) << "window-modal";
    EXPECT_FALSE(rt::blockedByModal(box->windowHandle()));
    EXPECT_FALSE(rt::blockedByModal(own.windowHandle()));
    EXPECT_FALSE(rt::blockedByModal(popup.windowHandle()));

    box->hide();
    EXPECT_FALSE(rt::blockedByModal(frame.windowHandle())) << "closed";
    QDialog whole(&frame);
    whole.setWindowModality(Qt::ApplicationModal);
    whole.show();
    EXPECT_TRUE(rt::blockedByModal(other.windowHandle())) << "application-modal";
}

} // namespace
