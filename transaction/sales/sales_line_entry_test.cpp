// Entering sale lines as a cashier: lists that narrow as the text is typed (taken literally),
// picks that fill and price the line, amounts and the total.
#include "transaction/sales/testing/sales_test_fixture.h"

#include "ui/drop_down_editor.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using sales::testing::SalesFixture;

// Types into the item or service column of an open sheet and follows a line from the narrowed list
// to the sale's total. Typing narrows the list, Tab takes the highlighted entry and fills in code,
// description, price and amount, and a Tab out of the quantity brings the total in the header up
// to date. A refused pick raises a message and leaves the line's product as it was. Tests that
// expect a message queue its answer with user.prompter() before the key that raises it, then read
// the message code from askedCodes().
class SalesLines : public SalesFixture
{
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        open();
    }
    // Reads the names offered by the editor of the current column. An editor that is no drop-down
    // gives "<no list>", so that case cannot pass for a list narrowed to nothing.
    QStringList listedItems()
    {
        auto *editor = qobject_cast<rt::DropDownEditor *>(sheet->dw_1->editor());
        return editor ? editor->listed() : QStringList{u"<no list>"_s};
    }
};

TEST_F(SalesLines, TheItemListNarrowsToNamesContainingTheTypedTextTakenLiterally)
{
    // Case and the blanks around the text do not count: taken with its blanks, "  bolt " would be
    // found in neither name.
    typeIn(*sheet->dw_1, u"  bolt "_s);
    EXPECT_EQ(listedItems(), (QStringList{u"Anchor Bolt"_s, u"Bolt's 50% off"_s}));
    typeIn(*sheet->dw_1, u"t's 50%"_s);
    EXPECT_EQ(listedItems(), QStringList{u"Bolt's 50% off"_s}) << "a quote and % are characters";
    // Read as a pattern, "n_ils" would match "Nails 2in", so an empty list shows that the
    // underscore is compared as itself.
    typeIn(*sheet->dw_1, u"n_ils"_s);
    EXPECT_TRUE(listedItems().isEmpty()) << "_ is no wildcard";
    // typeIn() replaced the earlier text, so five backspaces take back exactly the five characters
    // of "n_ils".
    press(*sheet->dw_1, Qt::Key_Backspace);
    press(*sheet->dw_1, Qt::Key_Backspace);
    press(*sheet->dw_1, Qt::Key_Backspace);
    press(*sheet->dw_1, Qt::Key_Backspace);
    press(*sheet->dw_1, Qt::Key_Backspace);
    EXPECT_EQ(listedItems().size(), 4) << "no text, the whole list";
}

TEST_F(SalesLines, APickedItemFillsAndPricesTheLine)
{
    sellItem(u"nail"_s);
    EXPECT_EQ(line(1, "s_product_code"), u"I1"_s);
    EXPECT_EQ(line(1, "s_description"), u"Nails 2in"_s);
    EXPECT_EQ(lineDecimal(1, "d_selling_price"), u"0.30"_s) << "a selling price below 1 sells at cost";
    EXPECT_EQ(line(1, "s_display_description"), u"Nails 2in"_s) << "the pick column shows the name";
    // Before a quantity is typed the amount already stands at the price of one piece.
    EXPECT_EQ(lineDecimal(1, "d_amount"), u"0.30"_s);
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"d_qty"_s);

    typeIn(*sheet->dw_1, u"10"_s);
    press(*sheet->dw_1, Qt::Key_Tab);
    EXPECT_EQ(lineDecimal(1, "d_amount"), u"3.00"_s);
    EXPECT_EQ(headerDecimal("d_total_amount"), u"3.00"_s);
    ASSERT_EQ(sheet->dw_1->RowCount(), 2) << "Tab out of the last line's quantity adds a line";
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"s_display_description"_s);

    sellItem(u"anchor"_s, u"3"_s);
    EXPECT_EQ(lineDecimal(2, "d_selling_price"), u"1.00"_s) << "exactly 1 is the selling price";
    EXPECT_EQ(lineDecimal(2, "d_amount"), u"3.00"_s);
    sellItem(u"bolt's"_s, u"3"_s);
    EXPECT_EQ(lineDecimal(3, "d_selling_price"), u"2.50"_s);
    EXPECT_EQ(lineDecimal(3, "d_amount"), u"7.50"_s);
    // Three lines make the total: 10 x 0.30 = 3.00, 3 x 1.00 = 3.00 and 3 x 2.50 = 7.50.
    EXPECT_EQ(headerDecimal("d_total_amount"), u"13.50"_s);

    sellItem(u"washer"_s);
    // A missing price is not treated as one below 1: the cost does not stand in for it, and the
    // amount stays null as well.
    EXPECT_EQ(line(4, "d_selling_price"), u"<null>"_s) << "an item without a selling price";
    EXPECT_EQ(line(4, "d_amount"), u"<null>"_s);
}

// The table would refuse a second line of the same item only at the save, in its own words:
// the line says so at once, names the item and the line that holds it, and is left as it was.
TEST_F(SalesLines, AnItemAlreadyOnTheSaleIsRefusedAtItsLineBeforeAnySave)
{
    sellItem(u"nail"_s, u"2"_s);
    ASSERT_EQ(sheet->dw_1->RowCount(), 2);
    user.prompter().answer(1);
    sellItem(u"nail"_s);
    ASSERT_EQ(askedCodes(), QStringList{u"SYS0000004"_s});
    const QStringList extras = user.prompter().asked().at(0).extras;
    EXPECT_TRUE(extras.join(u' ').contains(u"Nails 2in (I1) is already on line 1"_s)) << qPrintable(extras.join(u'|'));
    EXPECT_EQ(line(2, "s_product_code"), u"<null>"_s);
    EXPECT_EQ(line(2, "s_display_description"), u"<null>"_s);
    EXPECT_EQ(sheet->dw_1->GetRow(), 2);
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"s_display_description"_s);
    EXPECT_EQ(headerDecimal("d_total_amount"), u"0.60"_s) << "the refused pick adds nothing";

    sellItem(u"anchor"_s, u"1"_s);
    EXPECT_EQ(line(2, "s_product_code"), u"I3"_s);
    EXPECT_EQ(askedCodes().size(), 1);
}

TEST_F(SalesLines, ArrowsChooseInTheNarrowedList)
{
    typeIn(*sheet->dw_1, u"o"_s);
    ASSERT_EQ(listedItems(), (QStringList{u"Anchor Bolt"_s, u"Bolt's 50% off"_s}));
    // Typing leaves the first match highlighted, so a single Down reaches the second, Bolt's 50%
    // off, which is item I2.
    press(*sheet->dw_1, Qt::Key_Down);
    EXPECT_TRUE(sheet->i_b_is_arrow_key_pressed);
    EXPECT_EQ(listedItems().size(), 2) << "moving in the list does not narrow it";
    press(*sheet->dw_1, Qt::Key_Tab);
    EXPECT_EQ(line(1, "s_product_code"), u"I2"_s) << "the second of the two, as highlighted";
    EXPECT_EQ(lineDecimal(1, "d_selling_price"), u"2.50"_s);
}

TEST_F(SalesLines, APickFromAnEmptyListIsRefusedAndTheListShowsEverythingAgain)
{
    sellItem(u"nail"_s, u"1"_s);
    sheet->dw_1->SetRow(1);
    ASSERT_EQ(sheet->dw_1->SetColumn(u"s_display_description"_s), 1);
    user.prompter().answer(1);
    typeIn(*sheet->dw_1, u"zzz"_s);
    press(*sheet->dw_1, Qt::Key_Tab);
    ASSERT_EQ(askedCodes(), QStringList{u"SYS0000007"_s});
    EXPECT_EQ(user.prompter().asked().at(0).extras, QStringList{u"Item Code"_s});
    EXPECT_EQ(line(1, "s_product_code"), u"I1"_s) << "the line keeps its item";
    EXPECT_EQ(line(1, "s_display_description"), u"Nails 2in"_s);
    EXPECT_EQ(sheet->i_dddw_item_master->rowCount(), 4);
}

TEST_F(SalesLines, AnItemGoneFromTheMasterFileIsRefused)
{
    typeIn(*sheet->dw_1, u"washer"_s);
    // The list was read before the row is deleted and still offers the washer, so the refusal
    // shows that the pick is looked up in the table when Tab is pressed.
    exec({u"DELETE FROM item_master WHERE s_item_code = 'I4'"_s});
    user.prompter().answer(1);
    press(*sheet->dw_1, Qt::Key_Tab);
    ASSERT_EQ(askedCodes(), QStringList{u"SYS0000007"_s});
    EXPECT_EQ(line(1, "s_product_code"), u"<null>"_s);
    // Four, not three: the list keeps the rows it has read, the deleted washer among them.
    EXPECT_EQ(sheet->i_dddw_item_master->rowCount(), 4) << "the item list's filter is cleared";
}

TEST_F(SalesLines, AServiceLineTakesTheServicesAmountWhateverItsQuantity)
{
    writeFile(u"settings.ini"_s, "[sales]\nlastsalestype=2\n");
    sellItem(u"nail"_s, u"2"_s);
    ASSERT_EQ(line(2, "c_sale_type"), u"2"_s);
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"s_services"_s);
    sellItem(u"deliv"_s);
    EXPECT_EQ(line(2, "s_product_code"), u"S1"_s);
    EXPECT_EQ(line(2, "s_description"), u"Delivery"_s);
    EXPECT_EQ(line(2, "s_services"), u"Delivery"_s);
    EXPECT_EQ(lineDecimal(2, "d_amount"), u"150.00"_s);
    // The nails give 2 x 0.30 = 0.60 and the delivery adds 150.00.
    EXPECT_EQ(headerDecimal("d_total_amount"), u"150.60"_s);

    typeIn(*sheet->dw_1, u"3"_s);
    press(*sheet->dw_1, Qt::Key_Tab);
    EXPECT_EQ(lineDecimal(2, "d_amount"), u"150.00"_s) << "the quantity does not price a service";
    EXPECT_EQ(headerDecimal("d_total_amount"), u"150.60"_s);
    ASSERT_EQ(sheet->dw_1->RowCount(), 3);
    sheet->dw_1->SetRow(2);
    ASSERT_EQ(sheet->dw_1->SetColumn(u"d_amount"_s), 1);
    typeIn(*sheet->dw_1, u"175"_s);
    press(*sheet->dw_1, Qt::Key_Tab);
    EXPECT_EQ(headerDecimal("d_total_amount"), u"175.60"_s) << "a typed amount refreshes the total";
}

TEST_F(SalesLines, DeletingALineLeavesTheRemainingLinesTotal)
{
    sellItem(u"nail"_s, u"10"_s);
    sellItem(u"anchor"_s, u"2"_s);
    ASSERT_EQ(headerDecimal("d_total_amount"), u"5.00"_s);
    sheet->dw_1->SetRow(3);
    frame->ue_delete_row();
    sheet->dw_1->SetRow(1);
    frame->ue_delete_row();
    EXPECT_EQ(headerDecimal("d_total_amount"), u"2.00"_s);
    frame->ue_delete_row();
    EXPECT_EQ(sheet->dw_1->RowCount(), 0);
    EXPECT_EQ(headerDecimal("d_total_amount"), u"2.00"_s) << "the last line's deletion leaves the total";
}

} // namespace
