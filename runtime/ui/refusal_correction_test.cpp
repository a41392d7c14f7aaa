// What is typed after a refusal is answered replaces the text of the field the caret is in,
// whether the caret stayed where it was or a script put it elsewhere; after a question, or once
// the user has clicked where to edit, the keys edit the text as usual.
#include "ui/refusal_correction.h"

#include "ui/prompter.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(RefusalCorrection, TheKeysAfterARefusalReplaceTheTextOfTheFieldWithTheCaret)
{
    enum class Then { Nothing, ScriptMovesTheCaret, UserClicks };
    struct Case
    {
        const char *what;
        rt::MessageIcon icon;
        Then then;
        const char16_t *cash;
        const char16_t *note;
    };
    const Case cases[] = {
        {"a refusal, the caret left in the field", rt::MessageIcon::Exclamation, Then::Nothing, u"100", u"old note"},
        {"a failure", rt::MessageIcon::StopSign, Then::Nothing, u"100", u"old note"},
        {"a refusal, then a script puts the caret in another field", rt::MessageIcon::Exclamation,
         Then::ScriptMovesTheCaret, u"1", u"100"},
        {"a refusal, then a click where to edit", rt::MessageIcon::Exclamation, Then::UserClicks, u"1100", u"old note"},
        {"a question", rt::MessageIcon::Question, Then::Nothing, u"1100", u"old note"},
        {"a notice", rt::MessageIcon::Information, Then::Nothing, u"1100", u"old note"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *cash = new QLineEdit(u"1"_s, &window);
        auto *note = new QPlainTextEdit(u"old note"_s, &window);
        layout->addWidget(cash);
        layout->addWidget(note);
        window.show();
        QApplication::setActiveWindow(&window);
        cash->setFocus();
        cash->end(false);
        QApplication::processEvents();

        auto scripted = std::make_unique<rt::ScriptedPrompter>();
        scripted->answer(1);
        auto previous = rt::setPrompter(std::move(scripted));
        rt::prompter().ask({u"t"_s, u"Cash is below the total."_s, c.icon, rt::MessageButtons::OK});
        rt::setPrompter(std::move(previous));

        QWidget *typedAt = cash;
        if (c.then == Then::ScriptMovesTheCaret) {
            note->setFocus();
            typedAt = note;
        } else if (c.then == Then::UserClicks) {
            QTest::mouseClick(cash, Qt::LeftButton, {}, cash->rect().center());
            cash->end(false);
        }
        QApplication::processEvents();
        QTest::keyClicks(typedAt, u"100"_s);
        EXPECT_EQ(cash->text().toStdString(), QString::fromUtf16(c.cash).toStdString());
        EXPECT_EQ(note->toPlainText().toStdString(), QString::fromUtf16(c.note).toStdString());
    }
}

} // namespace
