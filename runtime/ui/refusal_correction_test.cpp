// What is typed after a refusal is answered replaces the text of the field the caret is in,
// whether the caret stayed where it was or a script put it elsewhere; after a question, or once
// the user has clicked where to edit, the keys edit the text as usual.
#include "ui/refusal_correction.h"

#include "ui/prompter.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each case builds a fresh window, asks one question through a scripted prompter, types "100" and
// compares the texts of both fields. The object that watches for the correction is shared by the
// whole application, so a case must not leave it armed for the next: the click or the first key
// typed ends it.
TEST(RefusalCorrection, TheKeysAfterARefusalReplaceTheTextOfTheFieldWithTheCaret)
{
    enum class Then { Nothing, ScriptMovesTheCaret, UserClicks };
    struct Case
    {
        const char *what;
        rt::MessageIcon icon;
        Then then;
        // The texts the two fields must hold at the end. With "1" in the cash field, typing "100"
        // gives "100" when the text was selected and "1100" when the keys were added after it.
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
        auto *note = new QLineEdit(u"old note"_s, &window);
        layout->addWidget(cash);
        layout->addWidget(note);
        window.show();
        // The prompter takes the active window as the one to correct in, and readyForCorrection()
        // does nothing for a null window, so the window must be active before the question is
        // asked.
        QApplication::setActiveWindow(&window);
        cash->setFocus();
        // Puts the caret after the "1" with nothing selected, so that a selection found later can
        // only come from the refusal.
        cash->end(false);
        QApplication::processEvents();

        auto scripted = std::make_unique<rt::ScriptedPrompter>();
        scripted->answer(1);
        // The prompter is global to the program: the replaced one is kept and put back once the
        // question is answered, so that later tests find it installed.
        auto previous = rt::setPrompter(std::move(scripted));
        rt::prompter().ask({u"t"_s, u"Cash is below the total."_s, c.icon, rt::MessageButtons::OK});
        rt::setPrompter(std::move(previous));

        QWidget *typedAt = cash;
        if (c.then == Then::ScriptMovesTheCaret) {
            // Taking the focus makes the armed filter queue a selection of this field's text,
            // which runs when events are next processed.
            note->setFocus();
            typedAt = note;
        } else if (c.then == Then::UserClicks) {
            // The mouse press disarms the correction. The caret is then put at the end without a
            // selection, so the keys add to the "1" wherever the click landed.
            QTest::mouseClick(cash, Qt::LeftButton, {}, cash->rect().center());
            cash->end(false);
        }
        QApplication::processEvents();
        // In an armed case the "1" replaces the selected text and disarms the correction, so the
        // two zeros are added after it: "100", not "0".
        QTest::keyClicks(typedAt, u"100"_s);
        EXPECT_EQ(cash->text().toStdString(), QString::fromUtf16(c.cash).toStdString());
        EXPECT_EQ(note->text().toStdString(), QString::fromUtf16(c.note).toStdString());
    }
}

// Only a one-line field is selected whole for the correction: a multi-line remark keeps its
// lines, and the keys go in where its caret is, whether the caret stayed in it or a script put
// it there after the refusal.
TEST(RefusalCorrection, OnlyAOneLineFieldIsSelectedWholeForTheCorrection)
{
    struct Kind
    {
        const char *what;
        std::function<QWidget *(QWidget *)> make; // holding "old", its caret after it
        std::function<QString(QWidget *)> text;
        // "new" when the old text was replaced, "oldnew" when the keys went in at the caret.
        const char16_t *corrected;
    };
    const auto line = [](QWidget *w) -> QString { return static_cast<QLineEdit *>(w)->text(); };
    const Kind kinds[] = {
        {"a one-line field", [](QWidget *p) -> QWidget * { return new QLineEdit(u"old"_s, p); }, line, u"new"},
        {"a drop-down that takes typing",
         [](QWidget *p) -> QWidget * {
             auto *combo = new QComboBox(p);
             // Must come before the text is set: a combo box has a line edit only while it is
             // editable, and that line edit is what gets selected.
             combo->setEditable(true);
             combo->setEditText(u"old"_s);
             return combo;
         },
         [](QWidget *w) { return static_cast<QComboBox *>(w)->currentText(); }, u"new"},
        {"a multi-line remark",
         [](QWidget *p) -> QWidget * {
             auto *remark = new QPlainTextEdit(u"old"_s, p);
             // A text given to the constructor leaves the caret at its start, where the keys would
             // produce "newold".
             remark->moveCursor(QTextCursor::End);
             return remark;
         },
         [](QWidget *w) { return static_cast<QPlainTextEdit *>(w)->toPlainText(); }, u"oldnew"},
        {"a multi-line rich text",
         [](QWidget *p) -> QWidget * {
             auto *remark = new QTextEdit(p);
             remark->setPlainText(u"old"_s);
             remark->moveCursor(QTextCursor::End);
             return remark;
         },
         [](QWidget *w) { return static_cast<QTextEdit *>(w)->toPlainText(); }, u"oldnew"},
    };
    for (const Kind &kind : kinds) {
        // The two ways a field can be reached: it has the focus when the refusal is answered, or
        // it gets the focus from the cash field afterwards.
        for (const bool scriptMovesTheCaret : {false, true}) {
            SCOPED_TRACE(std::string(kind.what)
                         + (scriptMovesTheCaret ? ", the caret put there" : ", the caret there"));
            QWidget window;
            auto *layout = new QVBoxLayout(&window);
            auto *cash = new QLineEdit(u"1"_s, &window);
            QWidget *field = kind.make(&window);
            layout->addWidget(cash);
            layout->addWidget(field);
            window.show();
            QApplication::setActiveWindow(&window);
            (scriptMovesTheCaret ? cash : field)->setFocus();
            QApplication::processEvents();

            auto scripted = std::make_unique<rt::ScriptedPrompter>();
            scripted->answer(1);
            auto previous = rt::setPrompter(std::move(scripted));
            rt::prompter().ask({u"t"_s, u"The remark is refused."_s, rt::MessageIcon::Exclamation,
                                rt::MessageButtons::OK});
            rt::setPrompter(std::move(previous));
            if (scriptMovesTheCaret)
                field->setFocus();
            QApplication::processEvents();
            // Typed into whichever widget has the focus, not into the field by name, so the result
            // also depends on the focus having reached the field.
            QTest::keyClicks(QApplication::focusWidget(), u"new"_s);
            EXPECT_EQ(kind.text(field).toStdString(), QString::fromUtf16(kind.corrected).toStdString());
        }
    }
}

} // namespace
