#pragma once
// Message boxes. Every box the runtime or a form shows goes through the installed Prompter,
// so tests can answer them and see what was asked. The answer is the number of the button
// chosen in the set's order: OK 1; OK/Cancel 1, 2; Yes/No 1, 2; Yes/No/Cancel 1, 2, 3;
// Retry/Cancel 1, 2.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QFontMetrics;

namespace rt {

enum class MessageIcon { Information, StopSign, Exclamation, Question, None };
enum class MessageButtons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel };

int buttonCount(MessageButtons buttons);

struct Question
{
    QString title;
    QString text;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::OK;
    int defaultButton = 1;
    // Filled by the application's coded messages: the message code and the texts put into it.
    QString code;
    QStringList extras;
};

// Whether `question` tells of a refusal or a failure: it shows the stop sign or the exclamation
// mark, as every box that refuses what was done, or tells why it failed, does. Its box drops the
// keys typed ahead of it, with a beep, and every key pressed until the keyboard has been quiet
// a moment after it showed (ui/key_owner.h); once answered, the field holding the caret is
// ready for the correction (ui/refusal_correction.h). Any other box, a question the flow always
// asks or a notice of what was done, takes the answers typed ahead as keys it was waiting for;
// the keys typed while the program worked on its own, for no key or click, are no answers: they
// go to the window under it once it has gone.
bool refuses(const Question &question);

class Prompter
{
public:
    virtual ~Prompter();
    // Shows the question and returns the button chosen (1-based, see above).
    virtual int ask(const Question &question) = 0;
};

// A QMessageBox, modal, raising the post queue's modal level while it is open. Before it shows,
// the key owner takes the input on its way for it, and a refusal's box tells the key owner so
// (refuses(), ui/key_owner.h). Esc or the
// close box answers with the last button (Cancel, No), or OK when it is the only one. The box
// is at least titleBarWidth() wide, so its whole title shows however short its text.
class DialogPrompter : public Prompter
{
public:
    int ask(const Question &question) override;
};

// The width a title bar needs for `title` in the (bold) title font, with the window's icon and
// buttons beside it.
int titleBarWidth(const QString &title, const QFontMetrics &metrics);

// Answers from a queue of scripted answers and records every question. While a question is
// "shown" the modal level is raised and pending events are processed, as a real box would.
// A question without a scripted answer, or whose answer is not one of its buttons, is
// answered with 1 and recorded in unanswered(), so a test can assert none was left.
class ScriptedPrompter : public Prompter
{
public:
    using Answer = std::function<int(const Question &question)>;

    void answer(int button);
    void answer(Answer answer);
    int ask(const Question &question) override;

    const QList<Question> &asked() const { return m_asked; }
    // The message codes of the questions asked, in order ("" for a literal message).
    QStringList askedCodes() const;
    const QList<Question> &unanswered() const { return m_unanswered; }
    int pendingAnswers() const { return int(m_answers.size()); }

private:
    QList<Answer> m_answers;
    QList<Question> m_asked;
    QList<Question> m_unanswered;
};

// Installs the prompter for every later question and returns the one it replaces; null
// installs a DialogPrompter.
std::unique_ptr<Prompter> setPrompter(std::unique_ptr<Prompter> prompter);
Prompter &prompter();

// The scripts' MessageBox.
int MessageBox(const QString &title, const QString &text, MessageIcon icon = MessageIcon::Information,
               MessageButtons buttons = MessageButtons::OK, int defaultButton = 1);
// A MessageBox with OK alone and the exclamation mark: it refuses what was typed (see refuses()).
void RefusalBox(const QString &title, const QString &text);

} // namespace rt
