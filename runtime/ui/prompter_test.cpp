#include "ui/prompter.h"

#include "ui/key_owner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ScriptedPrompter, AnswersInOrderAndRecordsEveryQuestion)
{
    rt::ScriptedPrompter p;
    p.answer(2);
    p.answer([](const rt::Question &q) { return q.text.contains(u"again"_s) ? 3 : 1; });
    rt::Question coded;
    coded.title = u"Save"_s;
    coded.text = u"Save again?"_s;
    coded.buttons = rt::MessageButtons::YesNoCancel;
    coded.code = u"SYS0100001"_s;
    coded.extras = {u"Sales"_s};
    EXPECT_EQ(p.ask({u"Exit"_s, u"Exit now?"_s, rt::MessageIcon::Question, rt::MessageButtons::YesNo}), 2);
    EXPECT_EQ(p.ask(coded), 3);
    ASSERT_EQ(p.asked().size(), 2);
    EXPECT_EQ(p.asked()[1].code, u"SYS0100001"_s);
    EXPECT_EQ(p.asked()[1].extras, QStringList{u"Sales"_s});
    EXPECT_TRUE(p.unanswered().isEmpty());
    EXPECT_EQ(p.pendingAnswers(), 0);
}

TEST(ScriptedPrompter, MissingOrImpossibleAnswersAreRecordedAndAnsweredWithTheFirstButton)
{
    rt::ScriptedPrompter p;
    p.answer(3); // Yes/No has no third button
    EXPECT_EQ(p.ask({u"t"_s, u"two buttons"_s, rt::MessageIcon::Question, rt::MessageButtons::YesNo}), 1);
    EXPECT_EQ(p.ask({u"t"_s, u"nothing scripted"_s, rt::MessageIcon::StopSign, rt::MessageButtons::RetryCancel}), 1);
    ASSERT_EQ(p.unanswered().size(), 2);
    EXPECT_EQ(p.unanswered()[0].text, u"two buttons"_s);
    EXPECT_EQ(p.unanswered()[1].text, u"nothing scripted"_s);
}

TEST(Prompter, InstalledPrompterAnswersMessageBox)
{
    auto scripted = std::make_unique<rt::ScriptedPrompter>();
    rt::ScriptedPrompter *p = scripted.get();
    p->answer(2);
    auto previous = rt::setPrompter(std::move(scripted));
    EXPECT_EQ(rt::MessageBox(u"Title"_s, u"Text"_s, rt::MessageIcon::Exclamation, rt::MessageButtons::OKCancel), 2);
    ASSERT_EQ(p->asked().size(), 1);
    EXPECT_EQ(p->asked()[0].icon, rt::MessageIcon::Exclamation);
    EXPECT_EQ(p->asked()[0].buttons, rt::MessageButtons::OKCancel);
    rt::setPrompter(std::move(previous));
}

// Runs `answer` once a message box is up, as a user who waits for it: the box comes up only once
// the input on its way has been taken for it.
void onceTheBoxIsUp(std::function<void(QMessageBox &box)> answer)
{
    auto *poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, answer = std::move(answer)] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll->stop();
        poll->deleteLater();
        answer(*box);
    });
    poll->start();
}

// The real box, answered by clicking (or pressing Esc) while it is up.
struct DialogCase
{
    rt::MessageButtons buttons;
    QMessageBox::StandardButton click; // NoButton: press Esc
    int expected;
};

class DialogPrompterTest : public ::testing::TestWithParam<DialogCase>
{
};

TEST_P(DialogPrompterTest, MapsTheButtonToItsNumber)
{
    const DialogCase c = GetParam();
    bool sawBox = false;
    onceTheBoxIsUp([&](QMessageBox &box) {
        sawBox = true;
        if (c.click == QMessageBox::NoButton)
            box.reject();
        else
            box.button(c.click)->click();
    });
    rt::DialogPrompter prompter;
    EXPECT_EQ(prompter.ask({u"t"_s, u"q"_s, rt::MessageIcon::Question, c.buttons}), c.expected);
    EXPECT_TRUE(sawBox);
}

// "Password Alert" over "Password changed." lost the end of its title to the window's buttons.
TEST(DialogPrompter, AShortTextLeavesRoomForTheWholeTitle)
{
    const QString title = u"Password Alert - the title of a box over a short text"_s;
    int width = 0;
    int needed = 0;
    onceTheBoxIsUp([&](QMessageBox &box) {
        QFont bold = box.font();
        bold.setBold(true);
        needed = rt::titleBarWidth(title, QFontMetrics(bold));
        width = box.width();
        box.button(QMessageBox::Ok)->click();
    });
    rt::DialogPrompter prompter;
    prompter.ask({title, u"Done."_s, rt::MessageIcon::Information, rt::MessageButtons::OK});
    ASSERT_GT(needed, 0) << "the box was not seen";
    EXPECT_GE(width, needed);
}

// However long the text next to a short title, the box shows all of it: each line whole, or
// wrapped within the box's height. A stock shortage's message once lost the end of its lines.
TEST(DialogPrompter, TheWholeTextIsShown)
{
    const QString texts[] = {
        u"There is not enough stock on hand to post this item:\nAnchor Bolt\n\n"
        "Lower the quantity, or receive more stock first, then post again."_s,
        QString(u"A long line of a message that runs on and on. "_s).repeated(8),
        u"Done."_s,
    };
    for (const QString &text : texts) {
        bool seen = false;
        onceTheBoxIsUp([&](QMessageBox &box) {
            seen = true;
            const auto *label = box.findChild<QLabel *>(u"qt_msgbox_label"_s);
            box.button(QMessageBox::Ok)->click();
            ASSERT_NE(label, nullptr);
            if (label->wordWrap())
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << qPrintable(text);
            else
                EXPECT_GE(label->width(), label->sizeHint().width()) << qPrintable(text);
            EXPECT_LE(label->geometry().right(), box.width()) << qPrintable(text);
        });
        rt::DialogPrompter prompter;
        prompter.ask({u"SYS0000017"_s, text, rt::MessageIcon::Information, rt::MessageButtons::OK});
        EXPECT_TRUE(seen) << "the box was not seen";
    }
}

// A button's letter, alone or with Alt, answers the box at once, without the tenth of a second
// Qt shows the click for: the key typed after the answer is not the box's.
TEST(DialogPrompter, AButtonsLetterAnswersAtOnce)
{
    const rt::KeyOwner keys;
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::AltModifier)}) {
        SCOPED_TRACE(modifiers == Qt::NoModifier ? "the letter" : "Alt and the letter");
        bool goneAtOnce = false;
        onceTheBoxIsUp([&](QMessageBox &box) {
            if (!QTest::qWaitFor([&box] { return QApplication::activeWindow() == &box; }))
                return;
            qt_handleKeyEvent(box.windowHandle(), QEvent::KeyPress, Qt::Key_N, modifiers, u"n"_s, false, 1);
            goneAtOnce = !box.isVisible();
        });
        rt::DialogPrompter prompter;
        EXPECT_EQ(prompter.ask({u"t"_s, u"q"_s, rt::MessageIcon::Question, rt::MessageButtons::YesNoCancel}), 2);
        EXPECT_TRUE(goneAtOnce);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Buttons, DialogPrompterTest,
    ::testing::Values(DialogCase{rt::MessageButtons::OK, QMessageBox::Ok, 1},
                      DialogCase{rt::MessageButtons::OKCancel, QMessageBox::Cancel, 2},
                      DialogCase{rt::MessageButtons::YesNo, QMessageBox::Yes, 1},
                      DialogCase{rt::MessageButtons::YesNoCancel, QMessageBox::No, 2},
                      DialogCase{rt::MessageButtons::YesNoCancel, QMessageBox::NoButton, 3},
                      DialogCase{rt::MessageButtons::YesNo, QMessageBox::NoButton, 2},
                      DialogCase{rt::MessageButtons::RetryCancel, QMessageBox::Retry, 1}));
// clang-format on

} // namespace
