// What the keys typed after a move replace: Tab passes over what takes no typing, a field
// reached by a key is typed over whole, a number clicked is typed over whole, and a refused
// placement by a script leaves the key's own move alone.
#include "testing/data_window_driver.h"
#include "ui/testing/data_window_test_fixture.h"

#include "core/key_codes.h"
#include "core/post_queue.h"
#include "testing/scripted_answers.h"
#include "ui/beep.h"
#include "ui/key_owner.h"

#include <QDeadlineTimer>
#include <QLineEdit>
#include <QWindow>

namespace rt::dwuitest {
namespace {

using testing::keyTarget;
using testing::pressKey;
using testing::typeText;

class DataWindowTyping : public DataWindowFixture
{
protected:
    // Keys as they come, with nothing selected first (typeText selects the text first).
    void keys(const QString &text) { QTest::keyClicks(keyTarget(*dw), text); }

    QLineEdit *edit() const { return qobject_cast<QLineEdit *>(dw->editor()); }
};

// A display-only column takes the focus by a click, but Tab and Shift+Tab pass over it: the
// keys typed after them belong in the next field that takes typing.
TEST_F(DataWindowTyping, TabPassesOverADisplayOnlyColumnThatAClickStillReaches)
{
    openLines({{u"A1"_s, u"OP"_s}, {u"B2"_s, u"OP"_s}});
    ASSERT_EQ(dw->Modify(u"d_qty.edit.displayonly=yes"_s), QString());
    dw->SetFocus();
    QApplication::processEvents();
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(at(), "1:c_status");
    pressKey(*dw, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(at(), "1:s_code");
    pressKey(*dw, Qt::Key_Tab);
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(at(), "2:s_code") << "on to the next row past the display-only column";

    ASSERT_TRUE(testing::clickObject(*dw, u"d_qty"_s, 1));
    EXPECT_EQ(at(), "1:d_qty");
}

// A script that asks for a field the user cannot reach now (hidden by the form's display mode)
// is refused and has placed nothing: the Tab that raised its check goes on as Tab goes.
TEST_F(DataWindowTyping, ARefusedPlacementLeavesTheKeysMoveAlone)
{
    openLines({{u"A1"_s, u"OP"_s}});
    ASSERT_EQ(dw->Modify(u"c_status.visible='0'"_s), QString());
    quint64 placedBefore = 0;
    long answer = 0;
    setScript(dw, "itemchanged", [&](const EventArgs &) -> long {
        placedBefore = scriptPlacements();
        answer = dw->SetColumn(u"c_status"_s);
        return 0;
    });
    dw->SetFocus();
    QApplication::processEvents();
    typeText(*dw, u"ZZ9"_s);
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(scriptPlacements(), placedBefore);
    EXPECT_EQ(at(), "1:d_qty");
    EXPECT_EQ(dw->SetRow(5), -1);
    EXPECT_EQ(scriptPlacements(), placedBefore) << "a row that is not there is no placement either";
}

// A free form's field reached by Tab or Shift+Tab, or placed by the checks a Tab ran, has its
// text selected, as a grid's has: the keys typed replace it. Placed by the program outside a
// key, a name keeps the caret after its text.
TEST_F(DataWindowTyping, AFieldReachedByAKeyIsTypedOverWhole)
{
    ASSERT_TRUE(dw->setDataObject(u"d_test_dw_form"_s));
    dw->InsertRow(0);
    dw->SetItem(1, "s_code", u"ABC"_s);
    dw->SetItem(1, "d_price", Value(Decimal(30)));
    ASSERT_EQ(dw->SetColumn(u"s_code"_s), 1);
    dw->SetFocus();
    QApplication::processEvents();
    keys(u"D"_s);
    EXPECT_EQ(dw->GetText(), u"ABCD"_s) << "placed by the program: the name is added to";

    pressKey(*dw, Qt::Key_Tab);
    ASSERT_EQ(at(), "1:d_price");
    keys(u"45"_s);
    EXPECT_EQ(dw->GetText(), u"45"_s);
    pressKey(*dw, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(at(), "1:s_code");
    keys(u"XY"_s);
    EXPECT_EQ(dw->GetText(), u"XY"_s);

    // The code's check sends the caret to the price itself, as a found supplier makes its
    // terms current.
    setScript(dw, "itemchanged",
              [this](const EventArgs &) -> long { return dw->SetColumn(u"d_price"_s) == 1 ? 0 : 1; });
    pressKey(*dw, Qt::Key_Tab);
    ASSERT_EQ(at(), "1:d_price");
    keys(u"60"_s);
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(dw->GetItemString(1, "s_code").toString(), u"XY"_s);
    EXPECT_EQ(dw->GetItemDecimal(1, "d_price").toString(), u"60"_s);
}

// A key whose move finds nowhere to go (Tab past the last field of the last row, Shift+Tab
// before the first of the first, Down on the last row, Up on the first) leaves the caret where
// it was with the field's text selected: the keys typed next replace it, never go in after it.
TEST_F(DataWindowTyping, AMoveThatFindsNowhereToGoLeavesTheTextToBeTypedOver)
{
    struct Case
    {
        const char *what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;
        const char16_t *column;
    };
    const Case cases[] = {
        {"Tab past the last field", Qt::Key_Tab, Qt::NoModifier, 2, u"d_qty"},
        {"Shift+Tab before the first field", Qt::Key_Backtab, Qt::ShiftModifier, 1, u"s_code"},
        {"Down on the last row", Qt::Key_Down, Qt::NoModifier, 2, u"d_qty"},
        {"Up on the first row", Qt::Key_Up, Qt::NoModifier, 1, u"d_qty"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openLines({{u"A1"_s, u"OP"_s}, {u"B2"_s, u"OP"_s}});
        // The status's list takes no typing: the quantity is the last field that does.
        ASSERT_EQ(dw->Modify(u"c_status.visible='0'"_s), QString());
        const QString column = QString::fromUtf16(c.column);
        dw->SetFocus();
        ASSERT_EQ(dw->SetRow(c.row), 1);
        ASSERT_EQ(dw->SetColumn(column), 1);
        QApplication::processEvents();
        ASSERT_NE(edit(), nullptr);
        edit()->deselect();
        edit()->end(false);
        const std::string where = std::to_string(c.row) + ":" + column.toStdString();
        pressKey(*dw, c.key, c.modifiers);
        ASSERT_EQ(at(), where) << "the caret stays";
        keys(u"5"_s);
        EXPECT_EQ(dw->GetText(), u"5"_s);
    }
}

// A key typed where the grid has no row is typed into the row its rowfortyping event adds,
// and is not lost; Tab past the last field of the last row raises tabbedpastlastfield, where a
// descendant adds a line.
TEST_F(DataWindowTyping, AKeyWhereNoRowIsGoesIntoTheRowAddedForIt)
{
    openLines({});
    // With no one to add a row, the key is heard, and nothing is typed anywhere.
    int beeps = 0;
    struct Heard
    {
        std::function<void()> before;
        ~Heard() { setBeepSound(before); }
    } heard{setBeepSound([&beeps] { ++beeps; })};
    dw->SetFocus();
    QApplication::processEvents();
    keys(u"Z"_s);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(dw->RowCount(), 0);

    int asked = 0;
    setScript(dw, "rowfortyping", [&](const EventArgs &) -> long {
        ++asked;
        dw->InsertRow(0);
        return dw->SetColumn(u"s_code"_s) == 1 ? 1 : 0;
    });
    dw->SetFocus();
    QApplication::processEvents();
    ASSERT_EQ(dw->RowCount(), 0);
    keys(u"A"_s);
    keys(u"B"_s); // to the edit control the first key opened
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(dw->RowCount(), 1);
    EXPECT_EQ(dw->GetText(), u"AB"_s);
    EXPECT_EQ(beeps, 1) << "a key typed into the row is not heard";

    int tabbedPast = 0;
    setScript(dw, "tabbedpastlastfield", [&](const EventArgs &) -> long { return ++tabbedPast, 0; });
    ASSERT_EQ(dw->Modify(u"c_status.visible='0'"_s), QString());
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(tabbedPast, 0) << "a field to go to";
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(at(), "1:d_qty");
    EXPECT_EQ(tabbedPast, 1);
}

// Past the last field of the window's only control, Tab goes round to its first field.
TEST_F(DataWindowTyping, TabPastTheLastFieldOfTheOnlyControlGoesRound)
{
    ASSERT_TRUE(dw->setDataObject(u"d_test_dw_form"_s));
    dw->InsertRow(0);
    dw->SetItem(1, "s_code", u"ABC"_s);
    ASSERT_EQ(dw->SetColumn(u"dt_date"_s), 1);
    dw->SetFocus();
    QApplication::processEvents();
    pressKey(*dw, Qt::Key_Tab);
    ASSERT_EQ(at(), "1:s_code");
    keys(u"NEW"_s);
    EXPECT_EQ(dw->GetText(), u"NEW"_s);
    pressKey(*dw, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(at(), "1:dt_date");
}

const QByteArray AmountsJson = R"json({
  "name": "d_test_dw_amounts", "external": true, "presentation": "grid",
  "columns": [
    { "name": "s_code", "type": "char(10)", "tabOrder": 10, "x": 10, "width": 200 },
    { "name": "d_qty", "type": "decimal", "tabOrder": 20, "format": "#,##0.00", "x": 220, "width": 300 },
    { "name": "d_cost", "type": "decimal", "tabOrder": 30, "x": 530, "width": 300,
      "edit": { "style": "editMask", "mask": "##,###,###.00" } }
  ]
})json";

// A number clicked shows its value plainly, all of it selected, wherever the click lands and
// whether the cell had the caret or not, until something is typed into it; a digit the mask has
// no place for stays in the field and is refused with a message when the text is accepted.
TEST_F(DataWindowTyping, ANumberClickedIsTypedOverWholeAndNoDigitIsDroppedUnsaid)
{
    QString error;
    ASSERT_TRUE(DefinitionRegistry::registerDefinition(AmountsJson, &error)) << error.toStdString();
    ASSERT_TRUE(dw->setDataObject(u"d_test_dw_amounts"_s));
    dw->InsertRow(0);
    dw->SetItem(1, "d_qty", Value(*Decimal::parse(u"1.00"_s)));
    dw->SetItem(1, "d_cost", Value(Decimal(0)));
    dw->SetFocus();
    QApplication::processEvents();

    ASSERT_TRUE(testing::clickObject(*dw, u"d_cost"_s, 1));
    ASSERT_EQ(at(), "1:d_cost");
    ASSERT_NE(edit(), nullptr);
    EXPECT_EQ(edit()->text(), u"0.00"_s) << "plainly, with a place before the point to type";
    EXPECT_EQ(edit()->selectedText(), u"0.00"_s);
    keys(u"15.25"_s);
    EXPECT_EQ(dw->GetText(), u"15.25"_s);

    ASSERT_TRUE(testing::clickObject(*dw, u"d_qty"_s, 1));
    ASSERT_EQ(at(), "1:d_qty");
    EXPECT_EQ(dw->GetItemDecimal(1, "d_cost").toString(), u"15.25"_s);
    // The cell has the caret now; clicked again, left of its text, it is still typed over.
    QTest::mouseClick(edit(), Qt::LeftButton, Qt::NoModifier, QPoint(2, edit()->height() / 2));
    keys(u"5"_s);
    EXPECT_EQ(dw->GetText(), u"5"_s);
    // Once typed into, a click places the caret as in any text.
    QTest::mouseClick(edit(), Qt::LeftButton, Qt::NoModifier, QPoint(edit()->width() - 2, edit()->height() / 2));
    EXPECT_FALSE(edit()->hasSelectedText());

    ASSERT_TRUE(testing::clickObject(*dw, u"d_cost"_s, 1));
    keys(u"1.234"_s);
    EXPECT_EQ(dw->GetText(), u"1.234"_s) << "the third decimal is in the field";
    answers["itemerror"] = 1;
    EXPECT_EQ(dw->AcceptText(), -1);
    EXPECT_EQ(named("itemerror").size(), 1u) << "the text is refused with a word, not silently cut";
    EXPECT_EQ(dw->GetItemDecimal(1, "d_qty").toString(), u"5"_s);
    DefinitionRegistry::unregisterDefinition(u"d_test_dw_amounts"_s);
}

// A field that holds blanks only (a setting left blank) opens empty, clicked or tabbed into: a
// code typed into it is the whole code, not blanks and a code cut at the field's length.
TEST_F(DataWindowTyping, AFieldOfBlanksOnlyTakesTheTypedTextFromItsStart)
{
    ASSERT_TRUE(dw->setDataObject(u"d_test_dw_form"_s));
    dw->InsertRow(0);
    dw->SetItem(1, "s_code", u" "_s);
    ASSERT_EQ(dw->SetColumn(u"dt_date"_s), 1);
    dw->SetFocus();
    QApplication::processEvents();

    ASSERT_TRUE(testing::clickObject(*dw, u"s_code"_s, 1));
    ASSERT_EQ(at(), "1:s_code");
    ASSERT_NE(edit(), nullptr);
    EXPECT_EQ(edit()->text(), QString());
    keys(u"CUS0000001"_s);
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(dw->GetItemString(1, "s_code").toString(), u"CUS0000001"_s);

    dw->SetItem(1, "s_code", u"   "_s);
    pressKey(*dw, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(at(), "1:s_code");
    keys(u"CUS0000002"_s);
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(dw->GetItemString(1, "s_code").toString(), u"CUS0000002"_s);

    // Left without typing, the blanks stay as they were: opening the field is no change.
    dw->SetItem(1, "s_code", u" "_s);
    dw->store().setItemStatus(1, 0, Buffer::Primary, RowStatus::NotModified);
    ASSERT_TRUE(testing::clickObject(*dw, u"s_code"_s, 1));
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(dw->GetItemString(1, "s_code").toString(), u" "_s);
    EXPECT_EQ(dw->store().modifiedCount(), 0);
}

// A figure with more places before the point than a number mask has is told as too large, with
// the largest the field takes, as one past what storage keeps is; the largest itself is taken.
TEST_F(DataWindowTyping, AFigurePastItsMasksPlacesIsToldAsLargerThanTheLargestItTakes)
{
    QString error;
    ASSERT_TRUE(DefinitionRegistry::registerDefinition(AmountsJson, &error)) << error.toStdString();
    ASSERT_TRUE(dw->setDataObject(u"d_test_dw_amounts"_s));
    dw->InsertRow(0);
    dw->SetItem(1, "d_cost", Value(Decimal(3)));
    dw->SetFocus();
    QApplication::processEvents();
    ScriptedAnswers user;
    const struct
    {
        const char *typed;
        const char *told; // "" for taken
    } cases[] = {
        {"123456789012", "Item '123456789012' is larger than the largest amount taken, 99,999,999.99."},
        {"100,000,000", "Item '100,000,000' is larger than the largest amount taken, 99,999,999.99."},
        {"-123456789", "Item '-123456789' is larger than the largest amount taken, 99,999,999.99."},
        {"12345678901234567890", "Item '12345678901234567890' is larger than the largest amount taken, 99,999,999.99."},
        {"99,999,999.999", "Item '99,999,999.999' does not pass validation test."},
        {"99,999,999.99", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        user.prompter().answer(1);
        ASSERT_TRUE(testing::clickObject(*dw, u"d_cost"_s, 1));
        keys(QString::fromLatin1(c.typed));
        const qsizetype asked = user.prompter().asked().size();
        const bool taken = *c.told == 0;
        EXPECT_EQ(dw->AcceptText(), taken ? 1 : -1);
        if (taken) {
            EXPECT_EQ(dw->GetItemDecimal(1, "d_cost").toDecimal().toString(2), u"99999999.99"_s);
            continue;
        }
        ASSERT_EQ(user.prompter().asked().size(), asked + 1);
        EXPECT_EQ(user.prompter().asked().last().text, QString::fromLatin1(c.told));
        EXPECT_EQ(dw->GetItemDecimal(1, "d_cost").toString(), u"3"_s);
        dw->SetText(u"3"_s);
        ASSERT_EQ(dw->AcceptText(), 1);
    }
    DefinitionRegistry::unregisterDefinition(u"d_test_dw_amounts"_s);
}

// A form that accepts the amount at every key (so its total follows the typing): what is typed
// so far reaches the row while it reads as a value, a text on its way to another ("1.000",
// a place too many, before its last digit) is left in the field unsaid, and the check, with its
// one message, comes when the field is left. A number without a mask takes what the stored
// scale keeps.
TEST_F(DataWindowTyping, AnAmountAcceptedAtEveryKeyIsCheckedWhenTheFieldIsLeft)
{
    QString error;
    ASSERT_TRUE(DefinitionRegistry::registerDefinition(AmountsJson, &error)) << error.toStdString();
    ASSERT_TRUE(dw->setDataObject(u"d_test_dw_amounts"_s));
    dw->InsertRow(0);
    dw->SetItem(1, "d_qty", Value(Decimal(0)));
    dw->SetItem(1, "d_cost", Value(Decimal(0)));
    std::vector<int> accepted;
    setScript(dw, "editchanged", [&](const EventArgs &) -> long {
        accepted.push_back(dw->AcceptText());
        return 0;
    });
    answers["itemerror"] = 2;
    dw->SetFocus();
    QApplication::processEvents();

    ASSERT_TRUE(testing::clickObject(*dw, u"d_cost"_s, 1));
    keys(u"1.0003"_s);
    EXPECT_EQ(dw->GetText(), u"1.0003"_s) << "no digit lost while typing";
    EXPECT_TRUE(named("itemerror").empty()) << "nothing is checked at a key";
    EXPECT_EQ(accepted, (std::vector<int>{1, 1, 1, 1, -1, -1}));
    EXPECT_EQ(dw->GetItemDecimal(1, "d_cost").toString(), u"1"_s);

    pressKey(*dw, Qt::Key_Tab);
    ASSERT_EQ(named("itemerror").size(), 1u);
    EXPECT_EQ(named("itemerror")[0].text(2), u"1.0003"_s);
    EXPECT_EQ(dw->GetItemDecimal(1, "d_cost").toString(), u"1"_s) << "what the field shows is what it keeps";

    // Without a mask the stored scale decides: four places are taken whole.
    ASSERT_TRUE(testing::clickObject(*dw, u"d_qty"_s, 1));
    keys(u"1.0003"_s);
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(named("itemerror").size(), 1u);
    EXPECT_EQ(dw->GetItemDecimal(1, "d_qty").toString(), u"1.0003"_s);
    DefinitionRegistry::unregisterDefinition(u"d_test_dw_amounts"_s);
}

// Enter moves as the entry forms have it, by a move queued behind its key: the keys typed
// right after it, in the same stream, wait for that move and go to the field it makes current,
// in a grid and in a free form.
TEST_F(DataWindowTyping, KeysTypedRightAfterEnterGoToTheFieldItsQueuedMoveMakesCurrent)
{
    setScript(dw, "ue_key_down", [this](const EventArgs &args) -> long {
        if (args.value(0).toLongLong() != key::Enter)
            return 0;
        postCall(dw, [this] { dw->SendTab(); });
        return 1;
    });
    const auto stream = [this](const QString &text) {
        QWindow *to = window.windowHandle();
        for (const QChar c : text) {
            const int k = c == u'\r' ? int(Qt::Key_Return) : c.toUpper().unicode();
            const QString typed = c == u'\r' ? QString() : QString(c);
            qt_handleKeyEvent(to, QEvent::KeyPress, k, Qt::NoModifier, typed);
            qt_handleKeyEvent(to, QEvent::KeyRelease, k, Qt::NoModifier, typed);
        }
        const QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired() && (KeyOwner::current()->heldKeys() > 0 || hasRunnablePostedCalls()))
            QApplication::processEvents();
    };

    openLines({{u"A1"_s, u"OP"_s}});
    dw->SetFocus();
    QApplication::processEvents();
    stream(u"B2\r12"_s);
    EXPECT_EQ(dw->GetItemString(1, "s_code").toString(), u"A1B2"_s);
    EXPECT_EQ(at(), "1:d_qty");
    EXPECT_EQ(dw->GetText(), u"12"_s);

    ASSERT_TRUE(dw->setDataObject(u"d_test_dw_form"_s));
    dw->InsertRow(0);
    ASSERT_EQ(dw->SetColumn(u"s_code"_s), 1);
    dw->SetFocus();
    QApplication::processEvents();
    stream(u"WIDE\r7\r"_s);
    EXPECT_EQ(dw->GetItemString(1, "s_code").toString(), u"WIDE"_s);
    EXPECT_EQ(dw->GetItemDecimal(1, "d_price").toString(), u"7"_s);
    EXPECT_EQ(at(), "1:dt_date");
}

} // namespace
} // namespace rt::dwuitest
