/*
 * Swaps the installed prompter and modal driver for scripted ones, keeps the previous pair to put
 * back on destruction, and gathers from the scripted pair whatever did not fit the run.
 */
#include "testing/scripted_answers.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace rt {

ScriptedAnswers::ScriptedAnswers()
{
    auto prompter = std::make_unique<ScriptedPrompter>();
    auto modal = std::make_unique<ScriptedModalDriver>();
    // The plain pointers are taken before ownership moves away below; they stay usable only while
    // the scripted pair remains installed.
    m_prompter = prompter.get();
    m_modal = modal.get();
    m_previousPrompter = setPrompter(std::move(prompter));
    m_previousModal = setModalDriver(std::move(modal));
}

ScriptedAnswers::~ScriptedAnswers()
{
    setPrompter(std::move(m_previousPrompter));
    setModalDriver(std::move(m_previousModal));
}

QString ScriptedAnswers::problems() const
{
    // Collected afresh on each call, so it can be asked in the middle of a run as well as at its
    // end.
    QStringList lines;
    for (const Question &q : m_prompter->unanswered()) {
        lines << u"unanswered question: %1%2: %3"_s.arg(q.title, q.code.isEmpty() ? QString() : u" ["_s + q.code + u']',
                                                        q.text);
    }
    if (m_prompter->pendingAnswers() > 0)
        lines << u"%1 scripted answer(s) never asked for"_s.arg(m_prompter->pendingAnswers());
    for (const QString &name : m_modal->unhandled())
        lines << u"modal window without an action: "_s + name;
    for (const QString &name : m_modal->leftOpen())
        lines << u"modal window left open by its action: "_s + name;
    return lines.join(u'\n');
}

} // namespace rt
