/*
 * Runs a script that fits the questions only in part and checks that answers are used in order,
 * that problems() follows the state of the run, and that the earlier prompter returns at the end
 * of the scope.
 */
#include "testing/scripted_answers.h"

#include "ui/window_open.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class w_snapshot_pick : public rt::Window
{
    Q_OBJECT
public:
    w_snapshot_pick() { setKind(rt::WindowKind::Response); }
};

TEST(ScriptedAnswers, ReportsWhatTheScriptDidNotFit)
{
    rt::Prompter *before = &rt::prompter();
    {
        rt::ScriptedAnswers user;
        EXPECT_EQ(&rt::prompter(), &user.prompter());
        user.prompter().answer(2);
        user.prompter().answer(1);
        rt::Question coded{u"Stock"_s, u"Out of stock"_s};
        coded.code = u"INV0001"_s;
        coded.buttons = rt::MessageButtons::YesNo;
        // Answers are used first in, first out: this takes the 2 and leaves the 1 pending.
        EXPECT_EQ(rt::prompter().ask(coded), 2);
        EXPECT_EQ(user.problems().toStdString(), "1 scripted answer(s) never asked for");
        EXPECT_EQ(rt::prompter().ask({u"Stock"_s, u"Again"_s, rt::MessageIcon::Question, rt::MessageButtons::YesNo}),
                  1);
        // Both answers are used up by now, so this 1 comes without a scripted answer and the
        // question is reported.
        EXPECT_EQ(rt::prompter().ask({u"Exit"_s, u"Exit now?"_s}), 1);
        QPointer<w_snapshot_pick> pick;
        rt::Open(pick);
        EXPECT_EQ(user.problems().toStdString(), "unanswered question: Exit: Exit now?\n"
                                                 "modal window without an action: w_snapshot_pick");
    }
    EXPECT_EQ(&rt::prompter(), before) << "the previous prompter is back";
}

} // namespace

#include "scripted_answers_test.moc"
