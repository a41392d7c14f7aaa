// Keys typed ahead of the program: each goes where the keys before it lead, however soon it
// comes. The keys are handed to the window as the window system hands them, to the window it
// believes has the keyboard, with nothing run in between.
#include "ui/key_queue.h"

#include "core/events.h"
#include "core/post_queue.h"
#include "ui/window.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A top-level window with two fields.
struct TwoFields
{
    std::unique_ptr<rt::Window> window = std::make_unique<rt::Window>();
    QLineEdit *first = new QLineEdit(window.get());
    QLineEdit *second = new QLineEdit(window.get());

    TwoFields()
    {
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(first);
        layout->addWidget(second);
    }
    void activate(QLineEdit *field)
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        field->setFocus();
        QApplication::processEvents();
    }
    QWindow *system() const { return window->windowHandle(); }
};

class KeyQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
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

    // The event loop runs until the queued work is done and no key waits any more.
    static void settle()
    {
        const QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired() && (rt::KeyQueue::heldKeys() > 0 || rt::hasRunnablePostedCalls()))
            QApplication::processEvents();
        QApplication::processEvents();
    }

    TwoFields m_sheet;
};

// A key whose work is queued in two steps (a Tab that moves on once its checks have run): the
// keys typed right after it wait for that work, then go to the field it moved to.
TEST_F(KeyQueueTest, KeysTypedWhileAKeysWorkIsQueuedGoToTheFieldThatWorkMakesCurrent)
{
    rt::postCall(m_sheet.window.get(),
                 [this] { rt::postCall(m_sheet.window.get(), [this] { m_sheet.second->setFocus(); }); });
    type(m_sheet.system(), u"25"_s);
    EXPECT_EQ(rt::KeyQueue::heldKeys(), 4) << "each press and release waits";

    settle();
    EXPECT_EQ(m_sheet.first->text(), QString());
    EXPECT_EQ(m_sheet.second->text(), u"25"_s);
}

// A field clicked after typing, while the typed keys still wait for a key's work: the click
// waits behind them, so the keys typed before it stay in the field they were typed into and
// those typed after it go to the field clicked.
TEST_F(KeyQueueTest, AClickWaitsBehindTheKeysTypedBeforeIt)
{
    rt::postCall(m_sheet.window.get(), [this] { rt::postCall(m_sheet.window.get(), [] {}); });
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
// activated.
TEST_F(KeyQueueTest, AWindowAKeyOpensTakesTheKeysTypedAfterItBeforeItIsActive)
{
    TwoFields preview;
    preview.first->setFocus();
    rt::postCall(m_sheet.window.get(), [&] { rt::postCall(m_sheet.window.get(), [&] { preview.window->show(); }); });
    type(m_sheet.system(), u"ab"_s);
    settle();
    EXPECT_EQ(preview.first->text(), u"ab"_s) << "the keys that waited for the work";

    // Shown, not active yet: the window system still delivers to the old window.
    TwoFields next;
    next.first->setFocus();
    next.window->show();
    ASSERT_FALSE(next.window->isActiveWindow());
    type(m_sheet.system(), u"cd"_s);
    EXPECT_EQ(next.first->text(), u"cd"_s) << "the keys before the activation";
    EXPECT_EQ(m_sheet.first->text(), QString());
    EXPECT_EQ(preview.first->text(), u"ab"_s);
}

// A shortcut typed while a key's work is queued acts once that work is done, in its turn:
// held back, it is not typed into the field either.
TEST_F(KeyQueueTest, AShortcutTypedAheadActsInItsTurn)
{
    QAction save(u"Save"_s);
    save.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    m_sheet.window->addAction(&save);
    QStringList happened;
    QObject::connect(&save, &QAction::triggered, [&] { happened << u"shortcut"_s + m_sheet.first->text(); });
    rt::postCall(m_sheet.window.get(), [&] { happened << u"work"_s; });
    type(m_sheet.system(), u"7"_s);
    qt_handleKeyEvent(m_sheet.system(), QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier);
    qt_handleKeyEvent(m_sheet.system(), QEvent::KeyRelease, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(happened, QStringList());

    settle();
    EXPECT_EQ(happened, (QStringList{u"work"_s, u"shortcut7"_s}));
    EXPECT_EQ(m_sheet.first->text(), u"7"_s);
}

// One box answered, the script that asked it has not gone on yet: the keys typed next wait for
// it, and go to the box it asks next, not to the window under it.
TEST_F(KeyQueueTest, KeysTypedAfterOneAnswerGoToTheNextQuestion)
{
    TwoFields question;
    question.first->setFocus();
    {
        const rt::ModalScope scriptStillAsking;
        type(m_sheet.system(), u"y"_s);
        EXPECT_EQ(rt::KeyQueue::heldKeys(), 2);
        question.window->setWindowModality(Qt::ApplicationModal);
        question.window->show();
        settle();
        EXPECT_EQ(question.first->text(), u"y"_s);
        question.window->hide();
    }
    settle();
    EXPECT_EQ(m_sheet.first->text(), QString());
}

// A pop-up menu raises the modal level as a box does, and its keys are its own at once.
TEST_F(KeyQueueTest, APopUpMenuTakesItsKeysAtOnce)
{
    QMenu menu;
    menu.addAction(u"First"_s);
    menu.addAction(u"Second"_s);
    const rt::ModalScope menuOpen;
    menu.popup(m_sheet.window->mapToGlobal(QPoint(10, 10)));
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activePopupWidget(), &menu);
    qt_handleKeyEvent(menu.windowHandle(), QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(rt::KeyQueue::heldKeys(), 0);
    EXPECT_NE(menu.activeAction(), nullptr);
    menu.hide();
}

// A click on another window is the user choosing it: the keys go where the window system
// sends them again.
TEST_F(KeyQueueTest, AfterAClickOnAnotherWindowTheOpenedOneNoLongerTakesTheKeys)
{
    TwoFields opened;
    opened.first->setFocus();
    opened.window->show();
    QTest::mouseClick(m_sheet.second, Qt::LeftButton);
    type(m_sheet.system(), u"e"_s);
    EXPECT_EQ(opened.first->text(), QString());
    EXPECT_EQ(m_sheet.first->text() + m_sheet.second->text(), u"e"_s);
}

} // namespace
