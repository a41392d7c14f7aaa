// The data window control as the forms drive it: typing and accepting, the events and their
// answers, Tab order with per-row protection, keys, presses on objects, posted calls.
#include "ui/testing/data_window_test_fixture.h"

#include "core/events.h"
#include "testing/scripted_answers.h"
#include "ui/data_store_model.h"
#include "ui/modal_driver.h"
#include "ui/text_controls.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <functional>

namespace rt::dwuitest {
namespace {

using testing::pressKey;
using testing::typeText;

class DataWindowGrid : public DataWindowFixture
{
};

TEST_F(DataWindowGrid, StartsOnTheFirstColumnInTabOrderWithAnEditor)
{
    openLines({{u"A1"_s, u"OP"_s}, {u"B2"_s, u"OP"_s}});
    EXPECT_EQ(at(), "1:s_code");
    EXPECT_EQ(dw->GetColumn(), 1);
    ASSERT_NE(dw->editor(), nullptr);
    EXPECT_EQ(dw->GetText(), u"A1"_s);

    ASSERT_EQ(dw->SetRow(2), 1);
    ASSERT_EQ(dw->SetColumn(2), 1);
    auto *grid = qobject_cast<QTableView *>(dw->presentation());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->currentIndex(), dw->model().index(1, 1));
    EXPECT_TRUE(grid->selectionModel()->isSelected(dw->model().index(1, 1))) << "the current item is highlighted";
    EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), 1);
}

// The current item is painted as the one typed into only while the caret is in the control: a
// grid whose current line was set while the caret stood in another field paints no cell as
// current until the caret comes in, and none once it has left again.
TEST_F(DataWindowGrid, TheCurrentItemIsHighlightedOnlyWhileTheCaretIsInTheControl)
{
    auto *elsewhere = new QLineEdit(&window);
    elsewhere->setGeometry(0, 560, 200, 30);
    elsewhere->show();
    elsewhere->setFocus();
    openLines({{u"A1"_s, u"OP"_s}, {u"B2"_s, u"OP"_s}});
    ASSERT_EQ(dw->SetRow(2), 1);
    auto *grid = qobject_cast<QTableView *>(dw->presentation());
    ASSERT_NE(grid, nullptr);
    const QModelIndex current = grid->currentIndex();
    ASSERT_EQ(current.row(), 1);
    EXPECT_TRUE(grid->selectionModel()->selectedIndexes().isEmpty()) << "the caret is in another field";

    dw->setFocus();
    EXPECT_TRUE(grid->selectionModel()->isSelected(current));
    elsewhere->setFocus();
    EXPECT_TRUE(grid->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_EQ(grid->currentIndex(), current) << "the row and column the caret comes back to stay";
}

// Edit styles' settings: a limit on what can be typed, a password shown as asterisks (as it is
// typed too), and a display-only column that takes the focus but not typing.
TEST_F(DataWindowGrid, EditSettingsLimitHideAndProtectTheText)
{
    QString error;
    ASSERT_TRUE(DefinitionRegistry::registerDefinition(QByteArray(R"json({
        "name": "d_test_dw_edits", "external": true,
        "columns": [
          { "name": "s_short", "type": "char(10)", "tabOrder": 10, "edit": { "style": "edit", "limit": 3 } },
          { "name": "s_secret", "type": "char(10)", "tabOrder": 20, "edit": { "style": "edit", "password": true } },
          { "name": "s_fixed", "type": "char(2)", "tabOrder": 30, "initial": "AB",
            "edit": { "style": "edit", "displayOnly": true } } ] })json"),
                                                       &error))
        << error.toStdString();
    ASSERT_TRUE(dw->setDataObject(u"d_test_dw_edits"_s));
    dw->InsertRow(0);
    answers["itemerror"] = 1;
    typeText(*dw, u"ABCDE"_s);
    EXPECT_EQ(dw->GetText(), u"ABCDE"_s) << "every key taken";
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(named("itemerror").size(), 1u) << "refused as it is left, not cut";
    EXPECT_EQ(at(), "1:s_short");
    typeText(*dw, u"ABC"_s);
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(dw->GetItemString(1, "s_short").toString(), u"ABC"_s);
    typeText(*dw, u"pw1"_s);
    const QList<QLineEdit *> typing = dw->findChildren<QLineEdit *>();
    const auto editor = std::find_if(typing.begin(), typing.end(), [](QLineEdit *e) { return e->isVisible(); });
    ASSERT_NE(editor, typing.end());
    EXPECT_EQ((*editor)->displayText(), u"***"_s) << "typed as it shows once filled";
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(dw->GetItemString(1, "s_secret").toString(), u"pw1"_s);
    EXPECT_EQ(dw->model().index(0, 1).data().toString(), u"***"_s);
    EXPECT_EQ(at(), "1:s_secret") << "Tab passes over a display-only column";
    ASSERT_TRUE(testing::clickObject(*dw, u"s_fixed"_s, 1));
    EXPECT_EQ(at(), "1:s_fixed") << "display-only columns take the focus by a click";
    typeText(*dw, u"ZZ"_s);
    EXPECT_EQ(dw->GetText(), u"AB"_s);
    EXPECT_EQ(dw->AcceptText(), 1);
    EXPECT_EQ(dw->GetItemString(1, "s_fixed").toString(), u"AB"_s);
    EXPECT_EQ(named("itemchanged").size(), 2u);

    // Made editable under the open editor (a form going from a posted document to a new one):
    // the editor takes typing at once, and back.
    ASSERT_EQ(dw->Modify(u"s_fixed.edit.displayonly=no"_s), QString());
    typeText(*dw, u"ZZ"_s);
    EXPECT_EQ(dw->GetText(), u"ZZ"_s);
    EXPECT_EQ(dw->AcceptText(), 1);
    EXPECT_EQ(dw->GetItemString(1, "s_fixed").toString(), u"ZZ"_s);
    ASSERT_EQ(dw->Modify(u"s_fixed.edit.displayonly=yes"_s), QString());
    typeText(*dw, u"YY"_s);
    EXPECT_EQ(dw->GetText(), u"ZZ"_s);
    DefinitionRegistry::unregisterDefinition(u"d_test_dw_edits"_s);
}

TEST_F(DataWindowGrid, ASharedStoreIsShownUntilItGoesAway)
{
    openLines({{u"A1"_s, u"OP"_s}});
    auto shared = std::make_unique<DataStore>();
    ASSERT_TRUE(shared->setDataObject(u"d_test_dw_orders"_s));
    shared->insertRow(0);
    shared->insertRow(0);
    dw->shareStore(shared.get());
    EXPECT_EQ(&dw->store(), shared.get());
    EXPECT_EQ(dw->DataObject(), u"d_test_dw_orders"_s);
    EXPECT_EQ(at(), "1:s_person");
    ASSERT_EQ(dw->SetColumn(u"d_amount"_s), 1);
    typeText(*dw, u"12"_s);
    pressKey(*dw, Qt::Key_Down);
    EXPECT_EQ(shared->getItemDecimal(1, "d_amount").toString(), u"12"_s);
    EXPECT_EQ(at(), "2:d_amount");
    shared.reset();
    EXPECT_EQ(dw->DataObject(), u"d_test_dw_lines"_s) << "back to its own store";
    EXPECT_EQ(dw->RowCount(), 1);
    EXPECT_EQ(dw->GetText(), u"A1"_s);
}

TEST_F(DataWindowGrid, TypingAndTabRaiseItemChangedOnceWithTheTypedText)
{
    openLines({{u"A1"_s, u"OP"_s}, {u"B2"_s, u"OP"_s}});
    typeText(*dw, u"ZZ9"_s);
    EXPECT_EQ(named("editchanged").size(), 3u);
    EXPECT_EQ(named("editchanged").back().text(2), u"ZZ9"_s);
    EXPECT_TRUE(named("itemchanged").empty()) << "typing alone accepts nothing";
    EXPECT_EQ(dw->GetItemString(1, "s_code").toString(), u"A1"_s);

    pressKey(*dw, Qt::Key_Tab);
    const auto changed = named("itemchanged");
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].arg(0), 1);
    EXPECT_EQ(changed[0].text(1), u"s_code"_s);
    EXPECT_EQ(changed[0].text(2), u"ZZ9"_s);
    EXPECT_EQ(dw->GetItemString(1, "s_code").toString(), u"ZZ9"_s);
    EXPECT_EQ(at(), "1:d_qty");
    ASSERT_EQ(named("itemfocuschanged").size(), 1u);
    EXPECT_EQ(named("itemfocuschanged")[0].text(1), u"d_qty"_s);
}

struct ItemChangedAnswer
{
    long answer;
    const char *stored;   // s_code of row 1 afterwards
    const char *position; // current item after Tab
    const char *text;     // the edit control's text afterwards
    // The script puts the cursor back on the item before it answers (a refused code); the
    // text left is then selected, for the next key to replace.
    bool placesBack = false;
    // What the script puts in the item itself before it answers (the code as its record
    // spells it).
    const char *setsItem = nullptr;
};

class ItemChangedAnswers : public DataWindowGrid, public ::testing::WithParamInterface<ItemChangedAnswer>
{
};

TEST_P(ItemChangedAnswers, DecideWhetherTheValueIsStoredAndTheFocusMoves)
{
    const ItemChangedAnswer &c = GetParam();
    openLines({{u"A1"_s, u"OP"_s}});
    setScript(dw, "itemchanged", [&](const EventArgs &args) -> long {
        raised.push_back({"itemchanged", args});
        if (c.placesBack) {
            dw->SetFocus();
            dw->SetColumn(u"s_code"_s);
        }
        if (c.setsItem)
            dw->SetItem(1, u"s_code"_s, QString::fromUtf8(c.setsItem));
        return c.answer;
    });
    typeText(*dw, u"ZZ9"_s);
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(named("itemchanged").size(), 1u);
    EXPECT_EQ(dw->GetItemString(1, "s_code").toString().toStdString(), c.stored);
    EXPECT_EQ(at(), c.position);
    EXPECT_EQ(dw->GetText().toStdString(), c.text);
    if (c.placesBack) {
        auto *line = qobject_cast<QLineEdit *>(dw->editor());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->selectedText().toStdString(), c.text);
        QTest::keyClicks(line, u"B7"_s);
        EXPECT_EQ(dw->GetText(), u"B7"_s) << "typing replaces the refused text";
        EXPECT_EQ(dw->AcceptText(), -1) << "what is typed over it is checked in its turn";
        EXPECT_EQ(named("itemchanged").size(), 2u);
        // Accepted again by the work that refused it (a save's checks after the save's own
        // accept): refused again, without asking a second time.
        EXPECT_EQ(dw->AcceptText(), -1);
        EXPECT_EQ(named("itemchanged").size(), 2u);
        // Left as it was, the text is checked again at the user's next key that would leave
        // it: never taken, and the item never given back an old value the user did not choose.
        pressKey(*dw, Qt::Key_Tab);
        EXPECT_EQ(named("itemchanged").size(), 3u);
        EXPECT_EQ(at(), "1:s_code");
        EXPECT_EQ(dw->GetText(), u"B7"_s);
        EXPECT_EQ(dw->GetItemString(1, "s_code").toString(), u"A1"_s);
        // Deleting the line takes the text with it: nothing to correct first.
        EXPECT_EQ(dw->DeleteRow(1), 1);
        EXPECT_EQ(dw->RowCount(), 0);
        EXPECT_EQ(named("itemchanged").size(), 3u);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Answers, ItemChangedAnswers,
                         ::testing::Values(ItemChangedAnswer{0, "ZZ9", "1:d_qty", ""},
                                           ItemChangedAnswer{1, "A1", "1:s_code", "ZZ9"},
                                           ItemChangedAnswer{2, "A1", "1:s_code", "ZZ9"},
                                           ItemChangedAnswer{2, "A1", "1:s_code", "ZZ9", true},
                                           ItemChangedAnswer{0, "Zz9", "1:d_qty", "", false, "Zz9"}));
// clang-format on

TEST_F(DataWindowGrid, RejectedTextStaysUntilTheUserCorrectsIt)
{
    openLines({{u"A1"_s, u"OP"_s}});
    answers["itemchanged"] = 1;
    typeText(*dw, u"BAD"_s);
    EXPECT_EQ(dw->AcceptText(), -1);
    // Moved at once by a script, no key since: refused again without asking again.
    EXPECT_EQ(dw->SendTab(), -1);
    EXPECT_EQ(at(), "1:s_code");
    EXPECT_EQ(named("itemchanged").size(), 1u);
    answers["itemchanged"] = 0;
    typeText(*dw, u"GOOD"_s);
    EXPECT_EQ(dw->SendTab(), 1);
    EXPECT_EQ(dw->GetItemString(1, "s_code").toString(), u"GOOD"_s);
    EXPECT_EQ(named("itemchanged").size(), 2u);
}

TEST_F(DataWindowGrid, ScriptSetItemRaisesNoItemChangedAndAcceptTextDoes)
{
    openLines({{u"A1"_s, u"OP"_s}});
    ASSERT_EQ(dw->SetItem(1, "s_code", u"Q1"_s), 1);
    EXPECT_EQ(dw->GetText(), u"Q1"_s) << "the edit control shows the new value";
    EXPECT_EQ(dw->AcceptText(), 1);
    EXPECT_TRUE(named("itemchanged").empty());

    typeText(*dw, u"R2"_s);
    EXPECT_EQ(dw->AcceptText(), 1);
    EXPECT_EQ(dw->AcceptText(), 1) << "nothing left to accept";
    ASSERT_EQ(named("itemchanged").size(), 1u);
    EXPECT_EQ(named("itemchanged")[0].text(2), u"R2"_s);
    EXPECT_EQ(dw->GetItemString(1, "s_code").toString(), u"R2"_s);
}

// A script may accept at every keystroke (to keep a total current while the user types): the
// value reaches the row, and the text being typed stays as typed, so the next key adds to it.
TEST_F(DataWindowGrid, AcceptingWhileTypingKeepsTheTypedText)
{
    openLines({{u"A1"_s, u"OP"_s}});
    ASSERT_EQ(dw->SetColumn(u"d_qty"_s), 1);
    typeText(*dw, u"01"_s);
    EXPECT_EQ(dw->AcceptText(), 1);
    EXPECT_EQ(dw->GetItemDecimal(1, "d_qty").toDecimal().toString(), u"1"_s);
    EXPECT_EQ(dw->GetText(), u"01"_s) << "not shown again as the value";
    QTest::keyClicks(testing::keyTarget(*dw), u"2"_s);
    EXPECT_EQ(dw->AcceptText(), 1);
    EXPECT_EQ(dw->GetItemDecimal(1, "d_qty").toDecimal().toString(), u"12"_s);
    dw->SetItem(1, "d_qty", Decimal(7));
    EXPECT_EQ(dw->GetItemDecimal(1, "d_qty").toDecimal().toString(), u"7"_s);
    EXPECT_NE(dw->GetText(), u"12"_s) << "a script's SetItem still shows in the edit control";
}

TEST_F(DataWindowGrid, TheSameValueTypedAgainIsNoChange)
{
    openLines({{u"A1"_s, u"OP"_s}});
    ASSERT_EQ(dw->SetColumn(u"d_qty"_s), 1);
    dw->SetItem(1, "d_qty", Decimal(5));
    typeText(*dw, u"5.00"_s);
    EXPECT_EQ(dw->AcceptText(), 1);
    EXPECT_TRUE(named("itemchanged").empty());

    // Typed into an item that holds nothing and taken back to nothing: no change either.
    dw->SetItem(1, "s_code", Value());
    ASSERT_EQ(dw->SetColumn(u"s_code"_s), 1);
    typeText(*dw, u"Q"_s);
    pressKey(*dw, Qt::Key_Backspace);
    EXPECT_EQ(dw->AcceptText(), 1);
    EXPECT_TRUE(named("itemchanged").empty());
    EXPECT_TRUE(dw->GetItemString(1, "s_code").isNull());
}

struct ItemErrorAnswer
{
    long answer;
    int accepted;     // AcceptText's result
    bool message;     // the control showed its own message
    const char *text; // the edit control's text afterwards
};

class ItemErrorAnswers : public DataWindowGrid, public ::testing::WithParamInterface<ItemErrorAnswer>
{
};

TEST_P(ItemErrorAnswers, UnconvertibleTextNeverReachesTheStore)
{
    const ItemErrorAnswer &c = GetParam();
    ScriptedAnswers user;
    if (c.message)
        user.prompter().answer(1);
    openLines({{u"A1"_s, u"OP"_s}});
    dw->SetItem(1, "d_qty", Decimal(3));
    ASSERT_EQ(dw->SetColumn(u"d_qty"_s), 1);
    answers["itemerror"] = c.answer;
    typeText(*dw, u"12x"_s);
    EXPECT_EQ(dw->AcceptText(), c.accepted);
    const auto errors = named("itemerror");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text(1), u"d_qty"_s);
    EXPECT_EQ(errors[0].text(2), u"12x"_s);
    EXPECT_TRUE(named("itemchanged").empty());
    EXPECT_EQ(dw->GetItemDecimal(1, "d_qty").toString(), u"3"_s);
    EXPECT_EQ(dw->GetText().toStdString(), c.text);
    EXPECT_EQ(user.prompter().asked().size(), c.message ? 1 : 0);
    if (c.message) {
        EXPECT_TRUE(user.prompter().asked()[0].text.contains(u"12x"_s));
    }
    if (c.accepted == -1) {
        // Refused, the text stays with the cursor, selected for the correction to replace it,
        // and a Tab does not carry the cursor on.
        auto *line = qobject_cast<QLineEdit *>(dw->editor());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->selectedText(), u"12x"_s);
        if (c.message)
            user.prompter().answer(1);
        pressKey(*dw, Qt::Key_Tab);
        EXPECT_EQ(at(), "1:d_qty");
        EXPECT_EQ(named("itemerror").size(), 2u) << "checked again as the cursor would leave it";
        EXPECT_EQ(dw->GetText(), u"12x"_s);
        EXPECT_EQ(dw->GetItemDecimal(1, "d_qty").toString(), u"3"_s);
    }
    EXPECT_EQ(user.problems(), QString());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Answers, ItemErrorAnswers,
                         ::testing::Values(ItemErrorAnswer{0, -1, true, "12x"}, ItemErrorAnswer{1, -1, false, "12x"},
                                           ItemErrorAnswer{2, 1, false, "3"}, ItemErrorAnswer{3, 1, false, "3"}));
// clang-format on

// A figure beyond what both databases keep exactly is refused as it is typed, with the largest
// amount taken; the largest itself is taken.
TEST_F(DataWindowGrid, AFigureBeyondTheStoredDigitsIsRefusedNamingTheLargestTaken)
{
    ScriptedAnswers user;
    user.prompter().answer(1);
    openLines({{u"A1"_s, u"OP"_s}});
    dw->SetItem(1, "d_qty", Decimal(3));
    ASSERT_EQ(dw->SetColumn(u"d_qty"_s), 1);
    typeText(*dw, u"99999999999999.99"_s);
    EXPECT_EQ(dw->AcceptText(), -1);
    ASSERT_EQ(named("itemerror").size(), 1u);
    ASSERT_EQ(user.prompter().asked().size(), 1);
    EXPECT_EQ(user.prompter().asked()[0].text,
              u"Item '99999999999999.99' is larger than the largest amount taken, 99,999,999,999.9999."_s);
    EXPECT_EQ(dw->GetItemDecimal(1, "d_qty").toString(), u"3"_s);

    dw->SetText(u"99999999999.9999"_s);
    EXPECT_EQ(dw->AcceptText(), 1);
    EXPECT_EQ(dw->GetItemDecimal(1, "d_qty").toDecimal().toString(), u"99999999999.9999"_s);
    EXPECT_EQ(user.problems(), QString());
}

// Tab visits the columns in tab order that can take the focus on each row: s_note has no tab
// order and d_qty is protected on the closed row 2.
// The checks of a value that place the cursor themselves (a code found makes another field
// current) have the last word: the Tab that left the field moves it no further.
TEST_F(DataWindowGrid, TabLeavesTheCursorWhereTheChecksOfTheValuePlacedIt)
{
    openLines({{u"A1"_s, u"OP"_s}, {u"B2"_s, u"OP"_s}});
    setScript(dw, "itemchanged",
              [this](const EventArgs &) -> long { return dw->SetColumn(u"c_status"_s) == 1 ? 0 : 1; });
    typeText(*dw, u"ZZ9"_s);
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(dw->GetItemString(1, "s_code").toString(), u"ZZ9"_s);
    EXPECT_EQ(at(), "1:c_status");
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(at(), "2:s_code") << "a field left unchanged moves on";
}

TEST_F(DataWindowGrid, TabFollowsTabOrderAndPerRowProtection)
{
    openLines({{u"A1"_s, u"OP"_s}, {u"B2"_s, u"CL"_s}});
    std::vector<std::string> visited{at()};
    for (int i = 0; i < 5; ++i) {
        pressKey(*dw, Qt::Key_Tab);
        visited.push_back(at());
    }
    EXPECT_EQ(visited,
              (std::vector<std::string>{"1:s_code", "1:d_qty", "1:c_status", "2:s_code", "2:c_status", "2:c_status"}));
    EXPECT_EQ(dw->SendTab(), 0) << "the last column of the last row stays";
    std::vector<std::string> back;
    for (int i = 0; i < 3; ++i) {
        pressKey(*dw, Qt::Key_Backtab, Qt::ShiftModifier);
        back.push_back(at());
    }
    EXPECT_EQ(back, (std::vector<std::string>{"2:s_code", "1:c_status", "1:d_qty"}));
    ASSERT_EQ(named("rowfocuschanged").size(), 2u);
    EXPECT_EQ(named("rowfocuschanging")[1].arg(0), 2);
    EXPECT_EQ(named("rowfocuschanging")[1].arg(1), 1);
}

TEST_F(DataWindowGrid, ProtectExpressionBlocksEditingOnlyOnTheRowsItNames)
{
    openLines({{u"A1"_s, u"OP"_s}, {u"B2"_s, u"CL"_s}, {u"C3"_s, u"OP"_s}});
    const int qty = dw->model().columnOf(u"d_qty"_s);
    EXPECT_TRUE(dw->model().flags(dw->model().index(0, qty)) & Qt::ItemIsEditable);
    EXPECT_FALSE(dw->model().flags(dw->model().index(1, qty)) & Qt::ItemIsEditable);
    EXPECT_TRUE(dw->model().flags(dw->model().index(2, qty)) & Qt::ItemIsEditable);

    ASSERT_EQ(dw->SetRow(2), 1);
    EXPECT_EQ(dw->SetColumn(u"d_qty"_s), -1);
    EXPECT_EQ(at(), "2:s_code");
    ASSERT_TRUE(testing::clickObject(*dw, u"d_qty"_s, 3));
    EXPECT_EQ(at(), "3:d_qty");
    ASSERT_TRUE(testing::clickObject(*dw, u"d_qty"_s, 2));
    EXPECT_EQ(at(), "2:d_qty") << "the row moves; the column stays current";
    EXPECT_EQ(dw->editor(), nullptr) << "but no edit control opens on a protected item";

    // The expression follows the data: opening row 2 lets d_qty take the focus there.
    dw->SetItem(2, "c_status", u"OP"_s);
    EXPECT_TRUE(dw->model().flags(dw->model().index(1, qty)) & Qt::ItemIsEditable);
    EXPECT_EQ(dw->SetColumn(u"s_code"_s), 1);
    EXPECT_EQ(dw->SetColumn(u"d_qty"_s), 1);
}

TEST_F(DataWindowGrid, TheEditorFollowsProtectionChangedUnderIt)
{
    openLines({{u"A1"_s, u"OP"_s}});
    ASSERT_EQ(dw->SetColumn(u"d_qty"_s), 1);
    ASSERT_NE(dw->editor(), nullptr);
    dw->SetItem(1, "c_status", u"CL"_s);
    EXPECT_EQ(dw->editor(), nullptr);
    dw->SetItem(1, "c_status", u"OP"_s);
    EXPECT_NE(dw->editor(), nullptr);
    EXPECT_EQ(dw->Modify(u"d_qty.protect=1"_s), QString());
    EXPECT_EQ(dw->editor(), nullptr);
    EXPECT_EQ(at(), "1:d_qty");
}

TEST_F(DataWindowGrid, DropDownListHoldsTheCodeOfTheChosenEntry)
{
    openLines({{u"A1"_s, u"OP"_s}, {u"B2"_s, u"OP"_s}});
    ASSERT_EQ(dw->SetColumn(u"c_status"_s), 1);
    EXPECT_EQ(dw->GetText(), u"OP"_s);
    pressKey(*dw, Qt::Key_Down);
    EXPECT_EQ(at(), "1:c_status") << "arrows choose in the list";
    EXPECT_EQ(dw->GetText(), u"CL"_s);
    EXPECT_EQ(named("editchanged").size(), 1u);
    EXPECT_EQ(dw->AcceptText(), 1);
    ASSERT_EQ(named("itemchanged").size(), 1u);
    EXPECT_EQ(named("itemchanged")[0].text(2), u"CL"_s);
    EXPECT_EQ(dw->GetItemString(1, "c_status").toString(), u"CL"_s);
    EXPECT_EQ(dw->model().index(0, 2).data().toString(), u"Closed"_s);
}

TEST_F(DataWindowGrid, CheckBoxHoldsItsOnAndOffValues)
{
    ASSERT_TRUE(dw->setDataObject(u"d_test_dw_orders"_s));
    dw->InsertRow(0);
    ASSERT_EQ(dw->SetColumn(u"c_paid"_s), 1);
    raised.clear();
    EXPECT_EQ(dw->GetText(), u"N"_s);
    pressKey(*dw, Qt::Key_Space);
    EXPECT_EQ(dw->GetText(), u"Y"_s);
    EXPECT_EQ(named("editchanged").size(), 1u);
    pressKey(*dw, Qt::Key_Tab);
    ASSERT_EQ(named("itemchanged").size(), 1u);
    EXPECT_EQ(named("itemchanged")[0].text(2), u"Y"_s);
    EXPECT_EQ(dw->GetItemString(1, "c_paid").toString(), u"Y"_s);
}

TEST_F(DataWindowGrid, ColumnsWithoutTabOrderNeverTakeTheFocus)
{
    openLines({{u"A1"_s, u"OP"_s}});
    EXPECT_EQ(dw->SetColumn(u"s_note"_s), -1);
    EXPECT_EQ(dw->SetColumn(4), -1);
    EXPECT_EQ(dw->SetColumn(u"no_such"_s), -1);
    EXPECT_EQ(dw->SetColumn(99), -1);
    ASSERT_TRUE(testing::clickObject(*dw, u"s_note"_s, 1));
    EXPECT_EQ(at(), "1:s_code");
}

TEST_F(DataWindowGrid, KeyDownGetsTheOriginalCodesAndCanSwallowTheKey)
{
    openLines({{u"A1"_s, u"OP"_s}, {u"B2"_s, u"OP"_s}});
    pressKey(*dw, Qt::Key_F2);
    pressKey(*dw, Qt::Key_Backtab, Qt::ShiftModifier); // the Shift key itself comes first
    pressKey(*dw, Qt::Key_Return);
    const auto keys = named("ue_key_down");
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(std::make_pair(keys[1].arg(0), keys[1].arg(1)), std::make_pair(16LL, 1LL));
    EXPECT_EQ(std::make_pair(keys[0].arg(0), keys[0].arg(1)), std::make_pair(113LL, 0LL));
    EXPECT_EQ(std::make_pair(keys[2].arg(0), keys[2].arg(1)), std::make_pair(9LL, 1LL));
    EXPECT_EQ(std::make_pair(keys[3].arg(0), keys[3].arg(1)), std::make_pair(13LL, 0LL));
    EXPECT_EQ(at(), "2:s_code") << "Enter moves to the next row";

    answers["ue_key_down"] = 1;
    typeText(*dw, u"X"_s);
    EXPECT_EQ(dw->GetText(), u"B2"_s) << "a swallowed key does not reach the edit control";
    pressKey(*dw, Qt::Key_Up);
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(at(), "2:s_code");
    EXPECT_TRUE(named("itemchanged").empty());

    answers["ue_key_down"] = 0;
    pressKey(*dw, Qt::Key_Up);
    EXPECT_EQ(at(), "1:s_code");
}

TEST_F(DataWindowGrid, APressBuiltWhereAnEarlierOneWasIsANewPress)
{
    openLines({{u"A1"_s, u"OP"_s}});
    // One event object delivered twice, as two presses built at one address would be: first
    // to the edit control, which takes it, then to the grid around it.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, u"x"_s);
    QApplication::sendEvent(testing::keyTarget(*dw), &press);
    QApplication::sendEvent(dw->presentation(), &press);
    const auto keys = named("ue_key_down");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1].arg(0), keys[0].arg(0));
}

TEST_F(DataWindowGrid, KeysInTheControlReachItsKeyDownAndNotTheWindowsKeyEvent)
{
    openLines({{u"A1"_s, u"OP"_s}});
    std::vector<long long> windowKeys;
    setScript(&window, "key", [&](const EventArgs &args) -> long {
        windowKeys.push_back(args.value(0).toLongLong());
        return 0;
    });
    pressKey(*dw, Qt::Key_F1);
    typeText(*dw, u"Z"_s);
    EXPECT_EQ(named("ue_key_down").size(), 2u);
    EXPECT_TRUE(windowKeys.empty()) << "a key the control passes on must not be acted on twice";
    QTest::keyClick(&window, Qt::Key_F1);
    EXPECT_EQ(windowKeys, std::vector<long long>{112}) << "the window itself still gets its keys";
    setScript(&window, "key", {});
}

TEST_F(DataWindowGrid, MouseMovesReportTheObjectAndAPointerSetThereShowsAtOnce)
{
    openLines({{u"A1"_s, u"OP"_s}, {u"B2"_s, u"OP"_s}});
    std::vector<Raised> moves;
    setScript(dw, "mousemove", [&](const EventArgs &args) -> long {
        moves.push_back({"mousemove", args});
        if (args.value(3).toString() == u"p_search_s_code"_s)
            dw->Modify(u"p_search_s_code.pointer='hyperlink!'"_s);
        return 0;
    });
    const QRect picture = dw->objectRect(u"p_search_s_code"_s, 2);
    ASSERT_FALSE(picture.isEmpty());
    QWidget *viewport = dw->presentation()->childAt(dw->presentation()->mapFrom(dw, picture.center()));
    ASSERT_NE(viewport, nullptr);
    QTest::mouseMove(viewport, viewport->mapFrom(dw, picture.center()));
    QCoreApplication::processEvents();
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().arg(0), picture.center().x());
    EXPECT_EQ(moves.back().arg(1), picture.center().y());
    EXPECT_EQ(moves.back().arg(2), 2);
    EXPECT_EQ(moves.back().text(3), u"p_search_s_code"_s);
    EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor);
    setScript(dw, "mousemove", {});
}

TEST_F(DataWindowGrid, RowFocusChangingCanRefuseTheMove)
{
    openLines({{u"A1"_s, u"OP"_s}, {u"B2"_s, u"OP"_s}});
    answers["rowfocuschanging"] = 1;
    EXPECT_EQ(dw->SetRow(2), -1);
    pressKey(*dw, Qt::Key_Down);
    EXPECT_EQ(at(), "1:s_code");
    EXPECT_TRUE(named("rowfocuschanged").empty());
    answers["rowfocuschanging"] = 0;
    EXPECT_EQ(dw->ScrollToRow(2), 1);
    ASSERT_EQ(named("rowfocuschanged").size(), 1u);
    EXPECT_EQ(named("rowfocuschanged")[0].arg(0), 2);
    EXPECT_EQ(dw->SetRow(3), -1);
}

TEST_F(DataWindowGrid, PressesReportTheObjectAndItsRow)
{
    openLines({{u"A1"_s, u"OP"_s}, {u"B2"_s, u"OP"_s}});
    const QRect picture = dw->objectRect(u"p_search_s_code"_s, 2);
    ASSERT_FALSE(picture.isEmpty());
    ASSERT_TRUE(testing::clickObject(*dw, u"p_search_s_code"_s, 2));
    ASSERT_TRUE(testing::clickObject(*dw, u"s_code_t"_s, 0));
    ASSERT_TRUE(testing::clickObject(*dw, u"d_qty"_s, 1, Qt::RightButton));
    const auto clicks = named("clicked");
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].arg(0), picture.center().x());
    EXPECT_EQ(clicks[0].arg(1), picture.center().y());
    EXPECT_EQ(clicks[0].arg(2), 2);
    EXPECT_EQ(clicks[0].text(3), u"p_search_s_code"_s);
    EXPECT_EQ(clicks[1].arg(2), 0);
    EXPECT_EQ(clicks[1].text(3), u"s_code_t"_s);
    ASSERT_EQ(named("rbuttondown").size(), 1u);
    EXPECT_EQ(named("rbuttondown")[0].arg(2), 1);
    EXPECT_EQ(named("rbuttondown")[0].text(3), u"d_qty"_s);
    EXPECT_EQ(at(), "2:s_code") << "a press on a row makes it current";
}

TEST_F(DataWindowGrid, ClickedAnswerOneKeepsTheFocusAndDoubleClickFollowsClicked)
{
    openLines({{u"A1"_s, u"OP"_s}, {u"B2"_s, u"OP"_s}});
    answers["clicked"] = 1;
    ASSERT_TRUE(testing::clickObject(*dw, u"d_qty"_s, 2));
    EXPECT_EQ(at(), "1:s_code");
    answers["clicked"] = 0;
    raised.clear();
    ASSERT_TRUE(testing::doubleClickObject(*dw, u"s_code"_s, 2));
    ASSERT_FALSE(named("doubleclicked").empty());
    EXPECT_EQ(named("doubleclicked")[0].arg(2), 2);
    EXPECT_EQ(named("doubleclicked")[0].text(3), u"s_code"_s);
    EXPECT_EQ(raised.front().name, "clicked");
}

TEST_F(DataWindowGrid, PostedCallsRunAfterTheMoveCompletes)
{
    openLines({{u"A1"_s, u"OP"_s}});
    setScript(dw, "itemchanged", [this](const EventArgs &) -> long {
        postCall(dw, [this] { dw->SetColumn(u"s_code"_s); });
        postCall(dw, [this] { dw->SetFocus(); });
        return 0;
    });
    typeText(*dw, u"N1"_s);
    pressKey(*dw, Qt::Key_Tab);
    EXPECT_EQ(at(), "1:d_qty") << "posted calls wait for the script and the move";
    Yield();
    EXPECT_EQ(at(), "1:s_code");
    EXPECT_EQ(dw->GetItemString(1, "s_code").toString(), u"N1"_s);
}

TEST_F(DataWindowGrid, FocusEnteringAndLeavingTheControlRaisesGetAndLoseFocus)
{
    auto *other = new SingleLineEdit(u"sle_other"_s, &window);
    other->place(0, 2100, 500, 80);
    other->show();
    openLines({{u"A1"_s, u"OP"_s}});
    other->setFocus();
    QApplication::processEvents();
    raised.clear();
    dw->SetFocus();
    QApplication::processEvents();
    pressKey(*dw, Qt::Key_Tab);
    QApplication::processEvents();
    other->setFocus();
    QApplication::processEvents();
    std::vector<std::string> focus;
    for (const Raised &r : raised) {
        if (r.name == "getfocus" || r.name == "losefocus")
            focus.push_back(r.name);
    }
    EXPECT_EQ(focus, (std::vector<std::string>{"getfocus", "losefocus"}))
        << "moving between items inside the control is no focus change";
}

// A number typed and left for another control of the window is taken at once and shows in its
// column's display format, not as typed, until the caret comes back to it.
TEST_F(DataWindowGrid, AFieldLeftForAnotherControlIsTakenAndShownInItsFormat)
{
    auto *other = new SingleLineEdit(u"sle_other"_s, &window);
    other->place(0, 2100, 500, 80);
    other->show();
    openLines({{u"A1"_s, u"OP"_s}});
    ASSERT_EQ(dw->SetColumn(u"d_qty"_s), 1);
    dw->SetFocus();
    QApplication::processEvents();
    typeText(*dw, u"25000"_s);
    ASSERT_EQ(dw->GetText(), u"25000"_s);
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(named("itemchanged").size(), 1u);
    EXPECT_EQ(dw->GetItemDecimal(1, "d_qty").toString(), u"25000"_s);
    EXPECT_EQ(dw->editor(), nullptr) << "no edit control covers the item's display";
    dw->SetFocus();
    QApplication::processEvents();
    ASSERT_NE(dw->editor(), nullptr) << "the caret comes back to the item";
    EXPECT_EQ(at(), "1:d_qty");
    EXPECT_EQ(QApplication::focusWidget(), testing::keyTarget(*dw));
    EXPECT_EQ(named("itemchanged").size(), 1u) << "nothing more to take";
}

TEST_F(DataWindowGrid, TheFocusStaysInsideWhileTheRowsChange)
{
    auto *other = new SingleLineEdit(u"sle_other"_s, &window);
    other->place(0, 2100, 500, 80);
    other->show();
    openLines({{u"A1"_s, u"OP"_s}, {u"B2"_s, u"OP"_s}, {u"C3"_s, u"OP"_s}});
    dw->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(dw->isAncestorOf(QApplication::focusWidget()));
    raised.clear();
    dw->DeleteRow(1);
    dw->SetSort(u"s_code D"_s);
    dw->Sort();
    dw->InsertRow(1);
    QApplication::processEvents();
    EXPECT_TRUE(named("losefocus").empty());
    ASSERT_NE(dw->editor(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), testing::keyTarget(*dw)) << "the new edit control has the focus";
}

// Once a modal window has gone, the caret is on the item the control shows as current (the
// modal window's work may have moved it), or where a script placed it meanwhile.
TEST_F(DataWindowGrid, AfterAModalWindowTheCaretIsOnTheCurrentItemOrWhereAScriptPlacedIt)
{
    openLines({{u"A1"_s, u"OP"_s}, {u"B2"_s, u"OP"_s}, {u"C3"_s, u"OP"_s}});
    ASSERT_EQ(dw->SetRow(2), 1);
    dw->SetFocus();
    QApplication::processEvents();
    const auto whileModal = [](const std::function<void()> &work) {
        const FocusReturn focusReturn;
        QWidget modal;
        auto *field = new QLineEdit(&modal);
        modal.show();
        QApplication::setActiveWindow(&modal);
        field->setFocus();
        QApplication::processEvents();
        work();
    };

    whileModal([this] { dw->DeleteRow(1); });
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &window);
    EXPECT_EQ(dw->GetText(), u"C3"_s);
    EXPECT_EQ(QApplication::focusWidget(), testing::keyTarget(*dw));

    auto *other = new DataWindow(u"dw_2"_s, &window);
    other->place(0, 2100, 3600, 600);
    ASSERT_TRUE(other->setDataObject(u"d_test_dw_lines"_s));
    other->InsertRow(0);
    other->show();
    whileModal([other] { other->SetFocus(); });
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), testing::keyTarget(*other));
}

// An auto-selecting amount the program moves the caret back into (a command key, a script)
// is selected again, so the cash typed replaces it; a line edit drops its selection whenever
// the focus leaves it, and digits typed after the decimals are refused.
TEST_F(DataWindowGrid, AnAutoSelectingFieldTheProgramReturnsToIsTypedOver)
{
    const QByteArray cash = R"json({
      "name": "d_test_dw_cash", "external": true, "presentation": "freeForm",
      "columns": [
        { "name": "s_code", "type": "char(10)", "tabOrder": 10, "x": 400, "y": 20, "width": 300, "height": 72 },
        { "name": "d_cash", "type": "decimal", "tabOrder": 20, "x": 400, "y": 120, "width": 300, "height": 72,
          "edit": { "style": "editMask", "mask": "##,###,###.00", "autoSelect": true } }
      ]
    })json";
    QString error;
    ASSERT_TRUE(DefinitionRegistry::registerDefinition(cash, &error)) << error.toStdString();
    auto *other = new SingleLineEdit(u"sle_other"_s, &window);
    other->place(0, 2100, 500, 80);
    other->show();
    ASSERT_TRUE(dw->setDataObject(u"d_test_dw_cash"_s));
    dw->InsertRow(0);
    dw->SetItem(1, "d_cash", Value(Decimal(5)));
    ASSERT_EQ(dw->SetColumn(u"d_cash"_s), 1);
    dw->SetFocus();
    QApplication::processEvents();
    other->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();

    dw->SetFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), testing::keyTarget(*dw));
    // Typed as the user types: the driver's typeText selects the text first.
    QTest::keyClicks(testing::keyTarget(*dw), u"10"_s);
    EXPECT_EQ(dw->GetText(), u"10"_s);
    DefinitionRegistry::unregisterDefinition(u"d_test_dw_cash"_s);
}

// The scripts of a control belong to its window, which may be half destroyed by then: a
// control going away with the focus tells nobody.
TEST_F(DataWindowGrid, AControlDestroyedWithTheFocusRaisesNoLoseFocus)
{
    openLines({{u"A1"_s, u"OP"_s}});
    dw->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(dw->isAncestorOf(QApplication::focusWidget()));
    raised.clear();
    delete dw;
    dw = nullptr;
    QApplication::processEvents();
    EXPECT_TRUE(named("losefocus").empty());
}

TEST_F(DataWindowGrid, RowFocusIndicatorShowsBesideTheCurrentRow)
{
    openLines({{u"A1"_s, u"OP"_s}, {u"B2"_s, u"OP"_s}});
    EXPECT_FALSE(dw->model().headerData(0, Qt::Vertical, Qt::DecorationRole).isValid());
    EXPECT_EQ(dw->SetRowFocusIndicator(u"Hand!"_s), 1);
    EXPECT_TRUE(dw->model().headerData(0, Qt::Vertical, Qt::DecorationRole).isValid());
    dw->SetRow(2);
    EXPECT_FALSE(dw->model().headerData(0, Qt::Vertical, Qt::DecorationRole).isValid());
    EXPECT_TRUE(dw->model().headerData(1, Qt::Vertical, Qt::DecorationRole).isValid());
    EXPECT_EQ(dw->SetRowFocusIndicator(u"no_such_picture.bmp"_s), -1);
    EXPECT_EQ(dw->SetRowFocusIndicator(u"Off!"_s), 1);
    EXPECT_FALSE(dw->model().headerData(1, Qt::Vertical, Qt::DecorationRole).isValid());
}

// A command that changes the rows takes the text being typed first, with its check; a
// refused text stops the command and stays for the user to mend.
TEST_F(DataWindowGrid, RowChangesAcceptTheTypedTextFirstAndFollowTheStore)
{
    openLines({{u"A1"_s, u"OP"_s}, {u"B2"_s, u"OP"_s}});
    typeText(*dw, u"KEPT"_s);
    EXPECT_EQ(dw->InsertRow(1), 1);
    EXPECT_EQ(named("itemchanged").size(), 1u);
    EXPECT_EQ(dw->GetItemString(2, "s_code").toString(), u"KEPT"_s);
    EXPECT_EQ(dw->GetText(), QString()) << "the new row 1 is current, its edit control empty";

    ASSERT_EQ(dw->SetRow(3), 1);
    answers["itemchanged"] = 1;
    typeText(*dw, u"REFUSED"_s);
    raised.clear();
    EXPECT_EQ(dw->InsertRow(0), -1);
    EXPECT_EQ(dw->DeleteRow(2), -1) << "another line";
    EXPECT_EQ(dw->Retrieve(), -1);
    EXPECT_EQ(named("itemchanged").size(), 1u) << "checked once, then refused again at once without asking";
    EXPECT_EQ(dw->RowCount(), 3);
    EXPECT_EQ(at(), "3:s_code");
    EXPECT_EQ(dw->GetText(), u"REFUSED"_s);
    EXPECT_EQ(dw->GetItemString(3, "s_code").toString(), u"B2"_s);

    answers.erase("itemchanged");
    dw->SetText(u"B2"_s);
    raised.clear();
    EXPECT_EQ(dw->DeleteRow(3), 1);
    EXPECT_EQ(dw->GetRow(), 2);
    ASSERT_EQ(named("rowfocuschanged").size(), 1u) << "the store moved the current row";
    EXPECT_EQ(named("rowfocuschanged")[0].arg(0), 2);
    EXPECT_EQ(dw->GetText(), u"KEPT"_s);
}

// A control is made before its data object is set: the grid, costly to build, is built only
// for a data object that is a grid.
TEST_F(DataWindowGrid, TheGridIsBuiltOnlyOnceADataObjectAsksForIt)
{
    EXPECT_EQ(qobject_cast<QTableView *>(dw->presentation()), nullptr);
    ASSERT_NE(dw->presentation(), nullptr);
    ASSERT_TRUE(dw->setDataObject(u"d_test_dw_form"_s));
    EXPECT_EQ(qobject_cast<QTableView *>(dw->presentation()), nullptr);
    ASSERT_TRUE(dw->setDataObject(u"d_test_dw_lines"_s));
    EXPECT_NE(qobject_cast<QTableView *>(dw->presentation()), nullptr);
    dw->InsertRow(0);
    typeText(*dw, u"A1"_s);
    ASSERT_EQ(dw->AcceptText(), 1);
    EXPECT_EQ(dw->GetItemString(1, "s_code").toString(), u"A1"_s);
}

TEST_F(DataWindowGrid, AnUnknownDataObjectIsReported)
{
    EXPECT_FALSE(dw->setDataObject(u"d_no_such_definition"_s));
    EXPECT_FALSE(dw->lastError().isEmpty());
}

// A descendant class defines the events as members, as the application's own control does.
class uo_counting_dw : public DataWindow
{
    Q_OBJECT
public:
    using DataWindow::DataWindow;
    Q_INVOKABLE long itemchanged(long row, const QString &dwo, const QString &text)
    {
        seen << QStringLiteral("%1 %2 %3").arg(row).arg(dwo, text);
        return text == u"NO" ? 1 : 0;
    }
    QStringList seen;
};

TEST_F(DataWindowGrid, ADescendantsMemberEventsAnswer)
{
    uo_counting_dw own(u"dw_own"_s, &window);
    ASSERT_TRUE(own.setDataObject(u"d_test_dw_lines"_s));
    own.InsertRow(0);
    own.SetText(u"NO"_s);
    EXPECT_EQ(own.AcceptText(), -1);
    own.SetText(u"YES"_s);
    EXPECT_EQ(own.AcceptText(), 1);
    EXPECT_EQ(own.seen, (QStringList{u"1 s_code NO"_s, u"1 s_code YES"_s}));
    EXPECT_EQ(own.GetItemString(1, "s_code").toString(), u"YES"_s);
}

} // namespace
} // namespace rt::dwuitest

#include "data_window_test.moc"
