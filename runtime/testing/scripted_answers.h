#pragma once
// A test's stand-in for the user: installs a ScriptedPrompter and a ScriptedModalDriver for
// its lifetime and puts back what was installed before.
//
//     rt::ScriptedAnswers user;
//     user.prompter().answer(1);
//     user.modal().on(u"w_browse"_s, [](rt::Window &w) { rt::CloseWithReturn(&w, u"C001"_s); });
//     ...
//     EXPECT_EQ(user.problems(), QString());
#include "ui/modal_driver.h"
#include "ui/prompter.h"

#include <QString>
#include <memory>

namespace rt {

class ScriptedAnswers
{
public:
    ScriptedAnswers();
    ~ScriptedAnswers();
    ScriptedAnswers(const ScriptedAnswers &) = delete;
    ScriptedAnswers &operator=(const ScriptedAnswers &) = delete;

    ScriptedPrompter &prompter() { return *m_prompter; }
    ScriptedModalDriver &modal() { return *m_modal; }

    // One line per question asked without a usable answer, answer never used, modal window
    // without an action or left open by its action; empty when the script fitted the run.
    QString problems() const;

private:
    ScriptedPrompter *m_prompter;
    ScriptedModalDriver *m_modal;
    std::unique_ptr<Prompter> m_previousPrompter;
    std::unique_ptr<ModalDriver> m_previousModal;
};

} // namespace rt
