/*
 * Presses keys on the receiving form's header and lines and checks what each one sets off. Most
 * tests swap the form's commands for recording scripts once the form is open, then compare the
 * names heard with those expected for a key, column and modifier. The tests of field movement,
 * added lines and the recorded row leave the real scripts in place and look at the cursor, the row
 * count or the stored row instead. Posted commands wait for a yield, which press() does after its
 * key.
 */
#include "testing/event_recorder.h"
#include "transaction/receiving/testing/receiving_test_fixture.h"

#include <ostream>

namespace receivingtest {
namespace {

// Which form command a key asks for: the form's commands are replaced by scripts that only
// note their call, so each key's effect shows on its own.
class ReceivingKeys : public ReceivingFixture
{
protected:
    // Call this after the form is opened and filled, since from here on the listed events only add
    // to heard. ue_insert is listed although no case expects it, so a key that added a line would
    // show up as an extra entry.
    void listen()
    {
        rt::testing::recordEvents(sheet,
                                  {"ue_browse", "ue_update", "ue_new_form", "ue_post_form", "ue_print",
                                   "ue_system_close", "ue_insert", "ue_button_clicked"},
                                  heard);
    }
    // Focus and column are set first because the handlers read the current column to choose a
    // command, as F1 does. The handlers post most commands, so the yield is what lets them reach
    // heard before it is returned. Without listen() the result stays empty and only the key's real
    // effect can be checked.
    QStringList press(uo_dw &control, const QString &column, Qt::Key key,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        heard.clear();
        control.SetFocus();
        control.SetColumn(column);
        rt::testing::pressKey(control, key, modifiers);
        rt::Yield();
        return heard;
    }

    QStringList heard;
};

struct KeyCase
{
    const char *name;
    bool header; // dw_2, else dw_1
    const char16_t *column;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // The events in the order heard, each with its argument if it has one, as in
    // "ue_button_clicked p_search_s_item_code". An empty list means that none of the recorded
    // events may run.
    QStringList expected;
};

// GoogleTest finds this overload by its name and prints the case's name in a failure, not the raw
// bytes of the struct.
void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << c.name;
}

class KeyMap : public ReceivingKeys, public ::testing::WithParamInterface<KeyCase>
{
};

// clang-format off
const KeyCase kKeys[] = {
    {"HeaderF1OnSupplierPicksASupplier", true, u"s_supplier_code", Qt::Key_F1, Qt::NoModifier,
     {u"ue_button_clicked p_search_s_supplier_code"_s}},
    {"HeaderF1ElsewhereBrowsesDocuments", true, u"s_terms", Qt::Key_F1, Qt::NoModifier, {u"ue_browse"_s}},
    {"HeaderF2Saves", true, u"s_terms", Qt::Key_F2, Qt::NoModifier, {u"ue_update"_s}},
    {"HeaderCtrlF2Saves", true, u"dt_date", Qt::Key_F2, Qt::ControlModifier, {u"ue_update"_s}},
    {"HeaderF3StartsANewForm", true, u"s_terms", Qt::Key_F3, Qt::NoModifier, {u"ue_new_form"_s}},
    {"HeaderF5Posts", true, u"s_terms", Qt::Key_F5, Qt::NoModifier, {u"ue_post_form"_s}},
    {"HeaderF12Prints", true, u"s_terms", Qt::Key_F12, Qt::NoModifier, {u"ue_print"_s}},
    {"HeaderTabAddsNoLine", true, u"s_remarks", Qt::Key_Tab, Qt::NoModifier, {}},
    {"HeaderEscCloses", true, u"s_terms", Qt::Key_Escape, Qt::NoModifier, {u"ue_system_close"_s}},
    {"LinesF1OnItemPicksAnItem", false, u"s_item_code", Qt::Key_F1, Qt::NoModifier,
     {u"ue_button_clicked p_search_s_item_code"_s}},
    {"LinesF1ElsewhereDoesNothing", false, u"d_qty", Qt::Key_F1, Qt::NoModifier, {}},
    {"LinesF2SavesAnOpenDocument", false, u"d_qty", Qt::Key_F2, Qt::NoModifier, {u"ue_update"_s}},
    {"LinesF3StartsANewForm", false, u"d_qty", Qt::Key_F3, Qt::NoModifier, {u"ue_new_form"_s}},
    {"LinesF5DoesNothing", false, u"d_qty", Qt::Key_F5, Qt::NoModifier, {}},
    {"LinesF12DoesNothing", false, u"d_qty", Qt::Key_F12, Qt::NoModifier, {}},
    {"LinesEscCloses", false, u"d_qty", Qt::Key_Escape, Qt::NoModifier, {u"ue_system_close"_s}},
};
// clang-format on

TEST_P(KeyMap, EachKeyAsksForItsCommand)
{
    const KeyCase &c = GetParam();
    open();
    listen();
    // The cast gives the two arms a common type, so the conditional yields a reference to the
    // control itself.
    uo_dw &control = c.header ? static_cast<uo_dw &>(*sheet->dw_2) : *sheet->dw_1;
    EXPECT_EQ(press(control, QString::fromUtf16(c.column), c.key, c.modifiers), c.expected);
}

// GoogleTest accepts only letters, digits and underscores in these names, and no name twice.
INSTANTIATE_TEST_SUITE_P(Keys, KeyMap, ::testing::ValuesIn(kKeys),
                         [](const auto &param) { return std::string(param.param.name); });

// The lines' handler reads c_status from the header and asks for the save only at "OP", while the
// header's handler asks whatever the status is. At "CL" the same key therefore gives nothing from
// the lines and ue_update from the header.
TEST_F(ReceivingKeys, OnAPostedDocumentOnlyTheHeaderSavesOnF2)
{
    storeDocument(u"REM0000007"_s, u"CL"_s, u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
    open();
    sheet->ue_retrieve(u"REM0000007"_s);
    listen();
    EXPECT_EQ(press(*sheet->dw_1, u"d_qty"_s, Qt::Key_F2), QStringList());
    EXPECT_EQ(press(*sheet->dw_2, u"s_terms"_s, Qt::Key_F2), QStringList{u"ue_update"_s});
}

// F2 in the lines posts ue_update but triggers ue_after_item_changed at once, so the amount is
// written while the save still waits. The key is pressed without press(), whose yield would run
// the save before the amounts could be read.
TEST_F(ReceivingKeys, LinesF2BringsTheChangedLineUpToDateBeforeTheSaveRuns)
{
    open();
    fill(u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
    listen();
    // A quantity changed as the itemchanged script notes it, its amount not yet written.
    sheet->dw_1->SetItem(1, u"d_qty"_s, 6);
    sheet->i_b_item_changed = true;
    sheet->i_l_row_changed = 1;
    sheet->dw_1->SetFocus();
    sheet->dw_1->SetColumn(u"d_qty"_s);
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_F2);
    // 6 x 2.5 = 15, where the line as filled came to 4 x 2.5 = 10.
    EXPECT_EQ(text(*sheet->dw_1, 1, u"d_amount"_s), u"15"_s);
    EXPECT_EQ(header(u"d_total_amount"_s), u"15"_s);
    EXPECT_TRUE(heard.isEmpty()) << "the save runs after the key";
    rt::Yield();
    EXPECT_EQ(heard, QStringList{u"ue_update"_s});
}

TEST_F(ReceivingKeys, EnterMovesToTheNextFieldAndShiftEnterBack)
{
    open();
    struct Move
    {
        bool header;
        const char16_t *from;
        Qt::KeyboardModifiers modifiers;
        const char16_t *to;
    };
    // The handler compares the whole modifier value with Shift, so only Shift by itself moves
    // back. Ctrl+Enter and Ctrl+Shift+Enter go forward, the latter here from d_qty to d_unit_cost.
    const Move moves[] = {
        {true, u"dt_date", Qt::NoModifier, u"s_supplier_code"},
        {true, u"s_supplier_code", Qt::ShiftModifier, u"dt_date"},
        {true, u"s_ref_form_no", Qt::ControlModifier, u"s_terms"},
        {false, u"s_item_code", Qt::NoModifier, u"d_qty"},
        {false, u"d_unit_cost", Qt::ShiftModifier, u"d_qty"},
        {false, u"d_qty", Qt::ControlModifier | Qt::ShiftModifier, u"d_unit_cost"},
    };
    for (const Move &m : moves) {
        uo_dw &control = m.header ? static_cast<uo_dw &>(*sheet->dw_2) : *sheet->dw_1;
        SCOPED_TRACE(QString::fromUtf16(m.from).toStdString());
        press(control, QString::fromUtf16(m.from), Qt::Key_Return, m.modifiers);
        EXPECT_EQ(control.GetColumnName(), QString::fromUtf16(m.to));
        EXPECT_EQ(control.GetRow(), 1) << "Enter never moves down a row";
    }
}

TEST_F(ReceivingKeys, LeavingTheLastFieldOfAnEditedLastLineAddsALine)
{
    open();
    press(*sheet->dw_1, u"d_unit_cost"_s, Qt::Key_Tab);
    EXPECT_EQ(sheet->dw_1->RowCount(), 1) << "the last line is still untouched";
    type(*sheet->dw_1, 1, u"s_item_code"_s, u"NAIL"_s);

    // Arriving at the unit cost leaves the cursor there for the cost.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        press(*sheet->dw_1, u"d_qty"_s, key);
        EXPECT_EQ(sheet->dw_1->RowCount(), 1);
        EXPECT_EQ(sheet->dw_1->GetColumnName(), u"d_unit_cost"_s);
    }
    // Leaving it adds the line, and the cursor goes to its item code.
    press(*sheet->dw_1, u"d_unit_cost"_s, Qt::Key_Tab);
    ASSERT_EQ(sheet->dw_1->RowCount(), 2);
    EXPECT_EQ(sheet->dw_1->GetRow(), 2);
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"s_item_code"_s);
    type(*sheet->dw_1, 2, u"s_item_code"_s, u"GLUE"_s);
    press(*sheet->dw_1, u"d_unit_cost"_s, Qt::Key_Return);
    EXPECT_EQ(sheet->dw_1->RowCount(), 3);
    EXPECT_EQ(sheet->dw_1->GetRow(), 3);

    // From an earlier line, or onto an untouched last line, no line is added.
    press(*sheet->dw_1, u"d_unit_cost"_s, Qt::Key_Tab);
    EXPECT_EQ(sheet->dw_1->RowCount(), 3);
    sheet->dw_1->SetRow(1);
    press(*sheet->dw_1, u"d_unit_cost"_s, Qt::Key_Tab);
    EXPECT_EQ(sheet->dw_1->RowCount(), 3);
}

TEST_F(ReceivingKeys, EveryKeyRecordsTheRowItWasPressedOn)
{
    open();
    sheet->ue_insert();
    sheet->ue_insert();
    sheet->dw_1->SetRow(2);
    // F4 has no case of its own in either key map, so the row can only have been stored before the
    // key is looked at. Row 2 tells the current row apart from a fixed first row.
    press(*sheet->dw_1, u"d_qty"_s, Qt::Key_F4);
    EXPECT_EQ(sheet->dw_1->i_l_clicked_row, 2);
    press(*sheet->dw_2, u"s_terms"_s, Qt::Key_F4);
    EXPECT_EQ(sheet->dw_2->i_l_clicked_row, 1);
}

} // namespace
} // namespace receivingtest
