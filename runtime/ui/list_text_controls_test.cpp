/*
 * Drives a multi-line edit and a list box with simulated keys, pastes and direct calls, and checks
 * the text, beeps and script events that follow. The edit tests share a fixture that waits for its
 * window to be active before focusing a field limited to five characters, since modified depends
 * on the field taking and losing the focus. Refused input is counted through a replaced beep
 * sound. The list test needs no shown window.
 */
#include "ui/list_text_controls.h"
#include "core/events.h"
#include "ui/beep.h"
#include "ui/window.h"

#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Opens the paste path to the test, as a paste from the clipboard reaches it.
class PasteableEdit : public rt::MultiLineEdit
{
public:
    using rt::MultiLineEdit::insertFromMimeData;
    using rt::MultiLineEdit::MultiLineEdit;
};

class MultiLineEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        edit = new PasteableEdit(u"mle_message"_s, &window);
        edit->setLimit(5);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        previousSound = rt::setBeepSound([this] { ++beeps; });
    }
    // The counting sound captures this fixture, so it must be replaced before the fixture is
    // destroyed; a later beep would call into a dead object.
    void TearDown() override { rt::setBeepSound(previousSound); }
    rt::Window window;
    PasteableEdit *edit = nullptr;
    int beeps = 0; // what the field did not take is heard
    std::function<void()> previousSound;
};

TEST_F(MultiLineEditTest, TypingStopsAtTheLimitWhileEditingKeysStillWork)
{
    QTest::keyClicks(edit, u"abcdefg"_s);
    EXPECT_EQ(edit->Text(), u"abcde"_s) << "the sixth character and later are not typed";
    EXPECT_EQ(beeps, 2) << "each key not typed is heard";
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->Text(), u"abcde"_s) << "a line break is a character too";
    EXPECT_EQ(beeps, 3);
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Backspace leaves "abcd", one place free: x fits, y is refused and takes the count from 3 to
    // 4.
    QTest::keyClicks(edit, u"xy"_s);
    EXPECT_EQ(edit->Text(), u"abcdx"_s);
    EXPECT_EQ(beeps, 4);

    // Typing over a selection makes room for what replaces it.
    edit->selectAll();
    QTest::keyClicks(edit, u"12"_s);
    EXPECT_EQ(edit->Text(), u"12"_s);
    EXPECT_EQ(beeps, 4) << "a key typed is not heard";
}

TEST_F(MultiLineEditTest, PasteIsCutToWhatFitsAndScriptsAreNotLimited)
{
    QTest::keyClicks(edit, u"ab"_s);
    QMimeData data;
    data.setText(u"123456"_s);
    // Two of five places are taken, so 123 goes in and 456 is dropped, with one beep for the whole
    // cut.
    edit->insertFromMimeData(&data);
    EXPECT_EQ(edit->Text(), u"ab123"_s);
    EXPECT_EQ(beeps, 1) << "the cut is heard";
    edit->selectAll();
    data.setText(u"xyz"_s);
    edit->insertFromMimeData(&data);
    EXPECT_EQ(edit->Text(), u"xyz"_s);
    EXPECT_EQ(beeps, 1) << "a paste that fits is not";

    edit->setText(u"a text longer than five"_s);
    EXPECT_EQ(edit->Text(), u"a text longer than five"_s);
    edit->setLimit(0);
    // Replacing the whole text leaves the caret at the start; the "!" is expected at the end.
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, u"!"_s);
    EXPECT_EQ(edit->Text(), u"a text longer than five!"_s) << "0 means no limit";
}

TEST_F(MultiLineEditTest, ReportsModifiedWhenLeftWithAChangedText)
{
    int modified = 0;
    rt::setScript(edit, "modified", [&](const rt::EventArgs &) -> long {
        ++modified;
        return 0;
    });
    auto *other = new rt::MultiLineEdit(u"mle_other"_s, &window);
    // A child added to a window already shown stays hidden until shown itself, and Tab skips
    // hidden widgets.
    other->show();
    QTest::keyClicks(edit, u"hi"_s);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus()) << "Tab moves on instead of typing a tab";
    EXPECT_EQ(edit->Text(), u"hi"_s);
    EXPECT_EQ(modified, 1);
    // Taking the focus again makes "hi" the text to compare with, so leaving it untouched raises
    // nothing.
    edit->setFocus();
    other->setFocus();
    EXPECT_EQ(modified, 1) << "left unchanged";
}

TEST(ListBoxTest, HoldsItemsInOrderAndEmptiesOnReset)
{
    rt::Window window;
    auto *list = new rt::ListBox(u"lb_1"_s, &window);
    EXPECT_EQ(list->AddItem(u"first"_s), 1);
    EXPECT_EQ(list->AddItem(u"second"_s), 2);
    EXPECT_EQ(list->TotalItems(), 2);
    EXPECT_EQ(list->Text(2), u"second"_s);
    EXPECT_EQ(list->Text(3), QString());
    long selected = 0;
    rt::setScript(list, "selectionchanged", [&](const rt::EventArgs &a) -> long {
        selected = long(a.value(0).toLongLong());
        return 0;
    });
    // Qt rows count from 0 and the event's index from 1, so row 1 reports 2.
    list->setCurrentRow(1);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(list->Reset(), 1);
    EXPECT_EQ(list->TotalItems(), 0);
}

} // namespace
