// The cashier's keys on the header and the lines.
#include "transaction/sales/testing/sales_test_fixture.h"

#include "ui/text_controls.h"
#include "utility/w_print_preview.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using sales::testing::SalesFixture;

// Presses keys on an open sales sheet, whose header is dw_2 and whose lines are dw_1, and checks
// where the caret, the row and the sheet's messages end up. SetUp opens a fresh sheet for each
// test. Tests that loop over controls() send the same key from the header and then from the lines
// of that one sheet, so a round must not leave behind anything that the next round's checks could
// mistake for their own result.
class SalesKeys : public SalesFixture
{
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        open();
    }
    // The focus may sit on the control itself or on a widget inside it, such as the editor of the
    // current column, so both count.
    bool focusIn(const uo_dw &control) const
    {
        const QWidget *f = QApplication::focusWidget();
        return f == &control || control.isAncestorOf(f);
    }
    std::vector<uo_dw *> controls() { return {sheet->dw_2, sheet->dw_1}; }
};

TEST_F(SalesKeys, F8FromEitherControlTakesTheCursorToTheCash)
{
    for (uo_dw *control : controls()) {
        // Clearing the prompt and moving the focus to the lines keeps the second round from
        // passing on what the first left behind.
        sheet->st_1->setText(QString());
        sheet->dw_1->SetFocus();
        press(*control, Qt::Key_F8);
        EXPECT_TRUE(focusIn(*sheet->dw_2)) << qPrintable(control->objectName());
        EXPECT_EQ(sheet->dw_2->GetColumnName(), u"d_cash_payment"_s);
        EXPECT_EQ(sheet->st_1->Text(), w_sales_entry::PromptSave);
    }
}

TEST_F(SalesKeys, F3FromEitherControlStartsANewSaleAndF12PreviewsTheInvoice)
{
    for (uo_dw *control : controls()) {
        const QString before = header("s_tran_no");
        // The made-up number marks the old sale: it must still stand right after the key and give
        // way to the earlier number only once rt::Yield() has run the posted work.
        sheet->dw_2->SetItem(1, u"s_tran_no"_s, u"SAL0000099"_s);
        rt::testing::pressKey(*control, Qt::Key_F3, Qt::ControlModifier);
        EXPECT_EQ(header("s_tran_no"), u"SAL0000099"_s) << "posted, not run at once";
        rt::Yield();
        EXPECT_EQ(header("s_tran_no"), before) << qPrintable(control->objectName());

        press(*control, Qt::Key_F12);
        ASSERT_NE(w_print_preview::current(), nullptr) << qPrintable(control->objectName());
        // Left open, this preview could still be the current one in the next round and satisfy its
        // check without a new one.
        w_print_preview::current()->Close();
        rt::Yield();
    }
}

TEST_F(SalesKeys, F1FromEitherControlOpensTheListOfSales)
{
    answerLookup(QString());
    for (uo_dw *control : controls())
        press(*control, Qt::Key_F1);
    EXPECT_EQ(user.modal().opened(), (QStringList{u"w_browse"_s, u"w_browse"_s}));
}

TEST_F(SalesKeys, EnterMovesOnAndShiftEnterBackInEitherControl)
{
    sheet->dw_2->SetFocus();
    ASSERT_EQ(sheet->dw_2->SetColumn(u"s_customer_code"_s), 1);
    press(*sheet->dw_2, Qt::Key_Return);
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"d_cash_payment"_s);
    press(*sheet->dw_2, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"s_customer_code"_s);
    // Qt::Key_Enter is the keypad's key, distinct from the Qt::Key_Return pressed above; both make
    // the same step from customer to cash.
    press(*sheet->dw_2, Qt::Key_Enter, Qt::ControlModifier);
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"d_cash_payment"_s) << "Ctrl+Enter is Enter";

    sheet->dw_1->SetFocus();
    ASSERT_EQ(sheet->dw_1->SetColumn(u"c_sale_type"_s), 1);
    press(*sheet->dw_1, Qt::Key_Return);
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"s_display_description"_s);
    EXPECT_EQ(sheet->dw_1->GetRow(), 1) << "Enter moves to the next field, not the next row";
    press(*sheet->dw_1, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"c_sale_type"_s);
}

TEST_F(SalesKeys, OnlyUpAndDownInTheLinesSetTheArrowFlag)
{
    ASSERT_EQ(sheet->dw_1->SetColumn(u"d_qty"_s), 1);
    // The flag outlasts the press that set it, until a key in the lines other than Up or Down,
    // here Tab, clears it.
    press(*sheet->dw_1, Qt::Key_Down);
    EXPECT_TRUE(sheet->i_b_is_arrow_key_pressed);
    press(*sheet->dw_2, Qt::Key_A);
    EXPECT_TRUE(sheet->i_b_is_arrow_key_pressed) << "a key in the header leaves it";
    press(*sheet->dw_1, Qt::Key_Up);
    EXPECT_TRUE(sheet->i_b_is_arrow_key_pressed);
    press(*sheet->dw_1, Qt::Key_Tab);
    EXPECT_FALSE(sheet->i_b_is_arrow_key_pressed);
}

TEST_F(SalesKeys, TabAddsALineOnlyFromTheQuantityOrAmountOfAnEditedLastLine)
{
    // The untouched first line: Tab out of its quantity adds nothing.
    ASSERT_EQ(sheet->dw_1->SetColumn(u"d_qty"_s), 1);
    press(*sheet->dw_1, Qt::Key_Tab);
    EXPECT_EQ(sheet->dw_1->RowCount(), 1);

    ASSERT_EQ(sheet->dw_1->SetColumn(u"s_display_description"_s), 1);
    sellItem(u"nail"_s, u"2"_s);
    ASSERT_EQ(sheet->dw_1->RowCount(), 2) << "out of an edited last line's quantity";
    EXPECT_EQ(sheet->dw_1->GetRow(), 2);
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"s_display_description"_s);

    sheet->dw_1->SetRow(1);
    ASSERT_EQ(sheet->dw_1->SetColumn(u"d_qty"_s), 1);
    press(*sheet->dw_1, Qt::Key_Tab);
    EXPECT_EQ(sheet->dw_1->RowCount(), 2) << "not from a line before the last";

    ASSERT_EQ(sheet->dw_1->GetRow(), 2) << "Tab went on to the next line";
    ASSERT_EQ(sheet->dw_1->SetColumn(u"s_display_description"_s), 1);
    sellItem(u"anchor"_s);
    sheet->dw_1->SetRow(2);
    ASSERT_EQ(sheet->dw_1->SetColumn(u"c_sale_type"_s), 1);
    press(*sheet->dw_1, Qt::Key_Tab);
    EXPECT_EQ(sheet->dw_1->RowCount(), 2) << "not from another column of the last line";

    ASSERT_EQ(sheet->dw_1->SetColumn(u"d_qty"_s), 1);
    // Qt reports Shift+Tab as Key_Backtab, not as Key_Tab with a modifier, so the rule has to know
    // both keys.
    press(*sheet->dw_1, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(sheet->dw_1->RowCount(), 3) << "Shift+Tab runs the same rule";

    sheet->dw_2->SetFocus();
    ASSERT_EQ(sheet->dw_2->SetColumn(u"d_discount"_s), 1);
    press(*sheet->dw_2, Qt::Key_Tab);
    EXPECT_EQ(sheet->dw_1->RowCount(), 3) << "the header never adds a line";
}

} // namespace
