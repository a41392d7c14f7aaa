// The correction after a refusal: the field the refusal leaves the cursor in has its whole
// text selected, whatever it holds (a text refused as the field was left, or a value the form
// refuses at its save), so that what the user types next replaces it.
#include "ui/testing/data_window_test_fixture.h"

#include "testing/scripted_answers.h"
#include "ui/prompter.h"

#include <QLineEdit>
#include <functional>

namespace rt::dwuitest {
namespace {

using testing::pressKey;
using testing::typeText;

// Typed where the caret is: over the text selected, else after it.
void typeAtTheCaret(DataWindow &control, const QString &text)
{
    QWidget *editor = control.editor();
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line && editor)
        line = editor->findChild<QLineEdit *>();
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, text);
}

class DataWindowCorrection : public DataWindowFixture
{
protected:
    void SetUp() override
    {
        DataWindowFixture::SetUp();
        ASSERT_TRUE(dw->setDataObject(u"d_test_dw_form"_s)) << dw->lastError().toStdString();
        dw->InsertRow(0);
        raised.clear();
    }
    ScriptedAnswers user;
};

TEST_F(DataWindowCorrection, WhatIsTypedAfterARefusalReplacesTheTextOfTheFieldItLeavesTheCursorIn)
{
    struct Case
    {
        const char *what;
        const char *column;
        const char16_t *typed;
        // The step the save runs once the text is typed: it refuses, or tells.
        std::function<void(DataWindow &control)> step;
        const char16_t *correction;
        const char16_t *after;
    };
    const auto toTheField = [](DataWindow &control, const char *column) {
        control.SetFocus();
        control.SetColumn(QString::fromLatin1(column));
    };
    const Case cases[] = {
        // Cash below the total: the cursor to the cash, then the refusal.
        {"a value the save refuses, the cursor put in its field first", "d_price", u"1",
         [&](DataWindow &control) {
             toTheField(control, "d_price");
             RefusalBox(u"SYS0000011"_s, u"Cash"_s);
         },
         u"100", u"100"},
        // More delivered than ordered: the refusal, then the cursor to the quantity.
        {"a value the save refuses, the cursor put in its field after", "d_price", u"12",
         [&](DataWindow &control) {
             RefusalBox(u"SYS0000018"_s, u"Delivered Quantity"_s);
             toTheField(control, "d_price");
         },
         u"10", u"10"},
        {"a text the save refuses, the cursor left where it was", "s_code", u"ZQX",
         [](DataWindow &) { RefusalBox(u"SYS0000007"_s, u"Item Code"_s); }, u"B7", u"B7"},
        // A notice refuses nothing: the cursor stays as it was, after the text.
        {"a notice", "d_price", u"1", [](DataWindow &) { MessageBox(u"Saved"_s, u"Saved."_s); }, u"00", u"100"},
        // A code that names nothing, refused as its field is left (by Tab): it stays.
        {"a code refused as its field is left", "s_code", u"ZQX",
         [](DataWindow &control) {
             setScript(&control, "itemchanged", [](const EventArgs &) -> long {
                 RefusalBox(u"SYS0000007"_s, u"Item Code"_s);
                 return 1;
             });
             pressKey(control, Qt::Key_Tab);
         },
         u"B7", u"B7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(dw->SetColumn(QString::fromLatin1(c.column)), 1);
        typeText(*dw, QString::fromUtf16(c.typed));
        ASSERT_EQ(dw->GetText().toStdString(), QString::fromUtf16(c.typed).toStdString());
        user.prompter().answer(1);
        c.step(*dw);
        typeAtTheCaret(*dw, QString::fromUtf16(c.correction));
        EXPECT_EQ(dw->GetText().toStdString(), QString::fromUtf16(c.after).toStdString());
        dw->Reset();
        dw->InsertRow(0);
    }
    EXPECT_EQ(user.problems(), QString());
}

} // namespace
} // namespace rt::dwuitest
