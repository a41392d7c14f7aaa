/*
 * Opens the message window by name through the fixture and plays the user from a callback that
 * runs while the window is up. Each test then looks at what the callback recorded or at the string
 * parameter left in the message object. The caption rules are checked separately, without a
 * window.
 */
#include "utility/w_msg.h"
#include "core/key_codes.h"
#include "core/message.h"
#include "services/str_pass.h"
#include "testing/scripted_answers.h"
#include "ui/window_open.h"

#include <QAbstractButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class WMsgTest : public ::testing::Test
{
protected:
    // Opens the message window as ue_msgbox does and lets `act` play the user.
    long openWith(const str_pass &pass, std::function<void(w_msg &)> act)
    {
        user.modal().on(u"w_msg"_s, [&](rt::Window &w) {
            auto *box = qobject_cast<w_msg *>(&w);
            ASSERT_NE(box, nullptr);
            act(*box);
        });
        // Puts an old value in the string parameter, so that a null or a number found there later
        // must come from this opening.
        rt::message().setParm(u"stale"_s);
        QPointer<rt::Window> w;
        return rt::OpenWithParm(w, QVariant::fromValue(pass), u"w_msg"_s);
    }
    rt::ScriptedAnswers user;
};

TEST_F(WMsgTest, ShowsThePassedTitleTextAndButtons)
{
    QString title, text;
    QStringList captions;
    // The contents are copied out while the box exists; answering 3 then ends the modal run, so
    // that openWith() can return.
    openWith({u"Ludmox"_s, u"Save the changes?"_s, u"Yes|No|Cancel"_s}, [&](w_msg &box) {
        title = box.Title();
        text = box.text();
        captions = box.buttonCaptions();
        box.uf_answer(3);
    });
    EXPECT_EQ(title, u"Ludmox"_s);
    EXPECT_EQ(text, u"Save the changes?"_s);
    EXPECT_EQ(captions, (QStringList{u"Yes"_s, u"No"_s, u"Cancel"_s}));
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(WMsgTest, ChosenButtonComesBackAsItsNumberInText)
{
    ASSERT_EQ(openWith({u"t"_s, u"Post?"_s, u"Yes|No"_s},
                       [](w_msg &box) { box.findChild<QAbstractButton *>(u"cb_2"_s)->click(); }),
              1);
    EXPECT_EQ(rt::message().StringParm, u"2"_s);
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(WMsgTest, ClosingWithoutAChoiceLeavesNullWhichCountsAsZero)
{
    openWith({u"t"_s, u"Note"_s, {}}, [](w_msg &box) {
        // As if a window opened meanwhile had returned a value of its own.
        rt::message().setParm(u"7"_s);
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    EXPECT_TRUE(rt::message().StringParm.isNull());
    // A null string converts to 0, which no button can give because numbers start at 1.
    EXPECT_EQ(rt::message().StringParm.toLong(), 0);
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(WMsgTest, AnswerOutsideItsButtonsIsRefusedAndTheBoxStaysOpen)
{
    long refused = 0;
    bool stillOpen = false;
    // With one button, 2 is just past the end. The box has to survive that before the valid answer
    // 1 closes it.
    openWith({u"t"_s, u"Note"_s, u"OK"_s}, [&](w_msg &box) {
        refused = box.uf_answer(2);
        stillOpen = rt::IsValid(&box);
        box.uf_answer(1);
    });
    EXPECT_EQ(refused, -1);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(rt::message().StringParm, u"1"_s);
}

TEST(WMsgCaptions, ButtonSetFromTheParameter)
{
    struct Case
    {
        QString buttons;
        QStringList captions;
    };
    // " | " splits into two blank pieces and falls back to OK as the null string does; " Retry | |
    // Cancel " has three pieces and loses the middle one.
    const std::vector<Case> cases = {
        {QString(), {u"OK"_s}},
        {u" | "_s, {u"OK"_s}},
        {u"Yes|No"_s, {u"Yes"_s, u"No"_s}},
        {u" Retry | | Cancel "_s, {u"Retry"_s, u"Cancel"_s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(w_msg::captionsFrom(c.buttons), c.captions) << c.buttons.toStdString();
}

} // namespace
