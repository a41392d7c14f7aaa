// The issuance form from the keyboard, and its two layouts: every command reached from either
// control, Enter moving through the fields and adding a line only past the last input of an
// edited last line, the save and posting keys only on an open document, and the basic layout
// hiding the secondary header fields without losing what they hold.
#include "transaction/issuance/testing/issuance_test_fixture.h"

#include "core/units.h"
#include "ui/picture.h"
#include "ui/shape_controls.h"
#include "utility/w_print_preview.h"

#include <QApplication>

namespace issuancetest {
namespace {

// Sends key presses to the form and checks the column, row or document state they lead to. press()
// sets focus, row and column, sends the key and lets queued events run, because the form's key
// maps post most commands instead of running them at once; a check made before rt::Yield() would
// still see the old state. AnswersByCode and the browsed list record what was asked and which
// lists opened. Control positions read back have been through pixels, so the expected ones make
// the same round trip in unitsY() before they are compared.
int unitsY(int units)
{
    return rt::units::toUnitsY(rt::units::toPixelsY(units));
}

class IssuanceKeys : public IssuanceFixture
{
protected:
    // Rows count from 1. The focus is set first so that this control's key map gets the key, and
    // the cell must be in place before the key is sent: the maps branch on GetColumnName() and
    // copy GetRow() into i_l_clicked_row, which decides the line a lookup fills.
    void press(uo_dw &control, const QString &column, int row, Qt::Key key,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        control.SetFocus();
        control.SetRow(row);
        control.SetColumn(column);
        rt::testing::pressKey(control, key, modifiers);
        rt::Yield();
    }
};

TEST_F(IssuanceKeys, EnterMovesThroughTheFieldsAndEnterOrTabPastAnEditedLastLineAddsALine)
{
    ASSERT_NE(open(), nullptr);
    press(*sheet->dw_2, u"dt_date"_s, 1, Qt::Key_Return);
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"s_customer_code"_s);
    rt::testing::pressKey(*sheet->dw_2, Qt::Key_Return, Qt::ShiftModifier);
    rt::Yield();
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"dt_date"_s);
    // The key map tests the flags for equality with Shift, so Ctrl falls through to ue_send_tab.
    // Key_Enter, the keypad's key, has to reach the same row of the map as Key_Return.
    rt::testing::pressKey(*sheet->dw_2, Qt::Key_Enter, Qt::ControlModifier);
    rt::Yield();
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"s_customer_code"_s) << "Ctrl+Enter moves on as Enter does";

    // On the untouched first line nothing is added.
    press(*sheet->dw_1, u"d_issued_cost"_s, 1, Qt::Key_Return);
    EXPECT_EQ(sheet->dw_1->RowCount(), 1);
    press(*sheet->dw_1, u"d_issued_cost"_s, 1, Qt::Key_Tab);
    EXPECT_EQ(sheet->dw_1->RowCount(), 1) << "nor by Tab";
    type(*sheet->dw_1, 1, u"s_item_code"_s, u"NAIL"_s);
    press(*sheet->dw_1, u"d_issued_cost"_s, 1, Qt::Key_Return);
    ASSERT_EQ(sheet->dw_1->RowCount(), 2);
    EXPECT_EQ(sheet->dw_1->GetRow(), 2);
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"s_item_code"_s);
    // The added line already carries the header's document number, before anything is typed into
    // it.
    EXPECT_EQ(line(2, u"s_tran_no"_s), u"ISS0000001"_s);
    press(*sheet->dw_1, u"d_issued_cost"_s, 2, Qt::Key_Return);
    EXPECT_EQ(sheet->dw_1->RowCount(), 2) << "the new line is still untouched";
    EXPECT_EQ(askedCodes(), QStringList());
}

TEST_F(IssuanceKeys, SaveAndPostKeysActOnAnOpenDocumentOnlyAndTheOthersInAnyState)
{
    layer(u"SYS0000900"_s, u"NAIL"_s, u"2026-01-01"_s, u"10"_s, u"10"_s);
    storeDocument(u"ISS0000005"_s, u"OP"_s, u"C001"_s, {{u"NAIL"_s, u"2"_s, u"2.5"_s}});
    storeDocument(u"ISS0000006"_s, u"CL"_s, u"C001"_s, {{u"GLUE"_s, u"1"_s, u"6"_s}});
    ASSERT_NE(open(), nullptr);

    // A posted document: F2 and F5 do nothing, F12 previews, F3 starts a new document.
    sheet->ue_retrieve(u"ISS0000006"_s);
    const QStringList before = stored();
    {
        AnswersByCode answers;
        press(*sheet->dw_1, u"s_item_code"_s, 1, Qt::Key_F2);
        // Shift is held to show that the function keys ignore modifiers: what stops F5 here is the
        // CL status, which the key map reads from the header at each press.
        press(*sheet->dw_2, u"s_remarks"_s, 1, Qt::Key_F5, Qt::ShiftModifier);
        EXPECT_EQ(answers.asked, QStringList());
        EXPECT_EQ(stored(), before);
        press(*sheet->dw_1, u"s_item_code"_s, 1, Qt::Key_F12);
        ASSERT_NE(w_print_preview::current(), nullptr);
        EXPECT_EQ(w_print_preview::current()->report().getItemString(1, u"issuance_hdr_s_tran_no"_s).toString(),
                  u"ISS0000006"_s);
        w_print_preview::current()->Close();
        press(*sheet->dw_2, u"s_remarks"_s, 1, Qt::Key_F3);
        // The proposed number does not come from the stored documents: ISS0000005 and ISS0000006
        // exist, yet the new form gets ISS0000001.
        EXPECT_EQ(header(u"s_tran_no"_s), u"ISS0000001"_s);
        EXPECT_EQ(header(u"c_status"_s), u"OP"_s);
    }
    // An open document: F5 offers the posting, F2 (with Ctrl too) saves.
    sheet->ue_retrieve(u"ISS0000005"_s);
    {
        // Answer 2 declines the posting question, so the document stays open for the F2 step that
        // follows.
        AnswersByCode answers({{u"SYS0000016"_s, 2}});
        press(*sheet->dw_2, u"s_remarks"_s, 1, Qt::Key_F5);
        EXPECT_EQ(answers.asked, QStringList{u"SYS0000016"_s});
    }
    {
        AnswersByCode answers({{u"SYS0000016"_s, 2}});
        type(*sheet->dw_2, 1, u"s_remarks"_s, u"keyed"_s);
        press(*sheet->dw_1, u"d_qty"_s, 1, Qt::Key_F2, Qt::ControlModifier);
        // press() has already yielded once, which runs the posted ue_update; this second round
        // lets the posting that the save queues ask its question.
        rt::Yield();
        EXPECT_EQ(answers.asked, QStringList{u"SYS0000016"_s}) << "saved, then offered for posting";
        EXPECT_EQ(value(u"SELECT s_remarks FROM issuance_hdr WHERE s_tran_no = 'ISS0000005'"_s), u"keyed"_s);
    }
}

TEST_F(IssuanceKeys, F1LooksUpFromTheCodeColumnsAndOpensTheListOfIssuancesElsewhere)
{
    ASSERT_NE(open(), nullptr);
    chooseInBrowse(u"C002"_s);
    press(*sheet->dw_2, u"s_customer_code"_s, 1, Qt::Key_F1);
    EXPECT_EQ(header(u"s_customer_code"_s), u"C002"_s);

    type(*sheet->dw_1, 1, u"s_item_code"_s, u"NAIL"_s);
    sheet->ue_insert();
    chooseInBrowse(u"GLUE"_s);
    press(*sheet->dw_1, u"s_item_code"_s, 2, Qt::Key_F1);
    EXPECT_EQ(line(1, u"s_item_code"_s) + u'/' + line(2, u"s_item_code"_s), u"NAIL/GLUE"_s);

    chooseInBrowse(QString());
    // Neither dt_date nor d_qty is a code column, so F1 posts ue_browse from both controls and the
    // same list of issuances opens twice.
    press(*sheet->dw_2, u"dt_date"_s, 1, Qt::Key_F1);
    press(*sheet->dw_1, u"d_qty"_s, 1, Qt::Key_F1);
    EXPECT_EQ(browsed, (QStringList{u"dw_customer_browse/s_customer_code"_s, u"dw_browse_item/s_item_code"_s,
                                    u"dw_browse_issuance/s_tran_no"_s, u"dw_browse_issuance/s_tran_no"_s}));
}

TEST_F(IssuanceKeys, TheHeaderKeepsItsHighlightedColumnWhenTheLinesTakeTheFocus)
{
    ASSERT_NE(open(), nullptr);
    sheet->dw_2->SetFocus();
    sheet->dw_2->SetColumn(u"s_terms"_s);
    rt::Yield();
    // Asserted before the focus moves, since the last check means something only if the column had
    // been highlighted to begin with.
    ASSERT_EQ(sheet->dw_2->Describe(u"s_terms.background.color"_s), u"14800298"_s);
    sheet->dw_1->SetFocus();
    rt::Yield();
    EXPECT_FALSE(sheet->dw_2->i_b_focus);
    EXPECT_EQ(sheet->dw_2->Describe(u"s_terms.background.color"_s), u"14800298"_s);
}

// In the basic layout the terms are hidden, so the customer's check cannot send the caret
// there: the key that leaves the accepted code goes on to the line's item code, and from there
// past the item's name, which takes no typing, to the quantity.
TEST_F(IssuanceKeys, InTheBasicLayoutTheKeysAfterTheCustomerReachTheLine)
{
    // Set before open(), because the form picks its layout from the user level while it opens.
    gs_user_level = u"basic"_s;
    ASSERT_NE(open(), nullptr);
    // Both keys are tried because they leave the header by different routes: Tab goes straight to
    // uf_tab_key(), while Enter posts ue_send_tab to the control.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        sheet->dw_2->SetFocus();
        sheet->dw_2->SetColumn(u"s_customer_code"_s);
        rt::testing::typeText(*sheet->dw_2, u"C001"_s);
        rt::testing::pressKey(*sheet->dw_2, key);
        rt::Yield();
        EXPECT_EQ(header(u"s_customer_name"_s), u"Cora Reyes"_s);
        EXPECT_EQ(QApplication::focusWidget(), rt::testing::keyTarget(*sheet->dw_1)) << key;
        EXPECT_EQ(sheet->dw_1->GetColumnName(), u"s_item_code"_s) << key;
        rt::testing::typeText(*sheet->dw_1, u"NAIL"_s);
        rt::testing::pressKey(*sheet->dw_1, key);
        rt::Yield();
        EXPECT_EQ(sheet->dw_1->GetColumnName(), u"d_qty"_s) << key;
    }
    EXPECT_EQ(askedCodes(), QStringList());
}

TEST_F(IssuanceKeys, EscInEitherControlClosesTheSheet)
{
    ASSERT_NE(open(), nullptr);
    press(*sheet->dw_1, u"s_item_code"_s, 1, Qt::Key_Escape);
    // The sheet may already be deleted or merely closed after the yield, so the pointer is tested
    // before it is used.
    EXPECT_TRUE(sheet.isNull() || sheet->isClosed());
    EXPECT_EQ(value(u"SELECT c_locked FROM transaction_parameter WHERE s_form_name = 'ISS'"_s), u"N"_s);
}

TEST_F(IssuanceKeys, BasicModeHidesTheSecondaryFieldsAndKeepsWhatTheyHold)
{
    gs_user_level = u"basic"_s;
    ASSERT_NE(open(), nullptr);
    // These names have to match kSecondaryObjects in issuance_modes.cpp; an object added there but
    // not here would go unchecked.
    const QStringList secondary{u"s_location_name"_s, u"s_location_code_t"_s, u"s_terms"_s,       u"s_terms_t"_s,
                                u"dt_due_date"_s,     u"dt_due_date_t"_s,     u"s_remarks"_s,     u"s_remarks_t"_s,
                                u"s_ref_form_no"_s,   u"s_ref_form_no_t"_s,   u"s_prepared_by"_s, u"s_prepared_by_t"_s,
                                u"s_approved_by"_s,   u"s_approved_by_t"_s};
    const auto layout = [this, &secondary]() {
        QStringList shown;
        for (const QString &name : secondary)
            shown << sheet->dw_2->Describe(name + u".visible"_s);
        // Equal flags collapse into a single 0 or 1. If one object were switched differently from
        // the rest, the text would start with something like "0,1" and match neither layout.
        shown.removeDuplicates();
        return u"%1 total %2/%3 header %4 lines %5 box %6 bar %7 window %8"_s.arg(shown.join(u','))
            .arg(sheet->dw_2->Describe(u"d_total_amount.y"_s), sheet->dw_2->Describe(u"d_total_amount_t.y"_s))
            .arg(sheet->dw_2->Height())
            .arg(sheet->dw_1->Y())
            .arg(sheet->gb_1->Y())
            .arg(sheet->p_2->Y())
            .arg(sheet->Height());
    };
    // The numbers are those of kBasic. The total's y of 96 is not converted, because it is an
    // attribute inside the data window that reads back as written, whereas the controls' own
    // positions go through unitsY().
    const QString basic = u"0 total 96/96 header %1 lines %2 box %3 bar %4 window %5"_s.arg(unitsY(188))
                              .arg(unitsY(448))
                              .arg(unitsY(404))
                              .arg(unitsY(340))
                              .arg(unitsY(1275));
    const QString advanced = u"1 total 172/172 header %1 lines %2 box %3 bar %4 window %5"_s.arg(unitsY(496))
                                 .arg(unitsY(756))
                                 .arg(unitsY(712))
                                 .arg(unitsY(648))
                                 .arg(unitsY(1556));
    EXPECT_TRUE(sheet->i_b_basic);
    EXPECT_EQ(layout(), basic);
    sheet->ue_change_to_basic_mode();
    EXPECT_EQ(layout(), basic) << "twice is once";
    sheet->ue_hide_show_more_fields();
    EXPECT_FALSE(sheet->i_b_basic);
    EXPECT_EQ(layout(), advanced);

    // What the hidden fields hold is saved with the document.
    layer(u"SYS0000900"_s, u"NAIL"_s, u"2026-01-01"_s, u"10"_s, u"10"_s);
    fill(u"C001"_s, {{u"NAIL"_s, u"1"_s}});
    // The terms are typed while the advanced layout shows them and hidden again before the save,
    // so the stored "cash" must come from a column that is no longer visible.
    type(*sheet->dw_2, 1, u"s_terms"_s, u"cash"_s);
    sheet->ue_hide_show_more_fields();
    EXPECT_TRUE(sheet->i_b_basic);
    AnswersByCode answers({{u"SYS0000016"_s, 2}});
    sheet->ue_update();
    rt::Yield();
    EXPECT_EQ(value(u"SELECT s_terms FROM issuance_hdr"_s), u"cash"_s);
}

} // namespace
} // namespace issuancetest
