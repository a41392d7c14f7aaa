// The markup sheet: an item's price from its last cost plus a markup amount and back, saved
// as the item's selling price and nothing else; the sheets of this folder open from the menu.
#include "maintenance/stock_setup/w_markup.h"

#include "maintenance/stock_setup/testing/stock_setup_test_fixture.h"
#include "ui/menu.h"
#include "ui/menu_item.h"
#include "window/header_detail/header_detail_controls.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

class Markup : public stock_setup::testing::StockSetupFixture
{
protected:
    void SetUp() override
    {
        StockSetupFixture::SetUp();
        sheet = openSheet<w_markup>(u"w_markup"_s);
        ASSERT_NE(sheet, nullptr);
        rt::Yield();
    }
    uo_dw &grid() { return *sheet->dw_1; }
    // Cost, markup and price of a line, as shown.
    QString figures(int row)
    {
        return decimal(grid(), row, "d_last_unit_cost") + u'/' + decimal(grid(), row, "d_markup") + u'/'
               + decimal(grid(), row, "d_selling_price");
    }
    QString prices()
    {
        // Each item as code=price/stock, the numbers as stored.
        const std::optional<QStringList> found = rt::testing::queryRows(
            sqlca, u"SELECT s_item_code, d_current_selling_price, d_stock_on_hand FROM item_master ORDER BY 1"_s);
        if (!found)
            return u"<error: "_s + sqlca.SQLErrText() + u'>';
        QStringList out;
        for (const QString &row : *found) {
            const QStringList f = row.split(u'|');
            out << f.value(0) + u'=' + f.value(1) + u'/' + f.value(2);
        }
        return out.join(u", "_s);
    }

    QPointer<w_markup> sheet;
};

TEST_F(Markup, PriceFromCostPlusMarkupAndBackIsSavedAsTheSellingPriceOnly)
{
    ASSERT_EQ(grid().RowCount(), 1);
    EXPECT_EQ(figures(1), u"0.00/0.00/0.00"_s);
    EXPECT_EQ(grid().GetColumnName(), u"s_item_code"_s);

    type(grid(), 1, u"s_item_code"_s, u"B"_s);
    EXPECT_EQ(cell(grid(), 1, "s_item_name"), u"Beta nut"_s);
    EXPECT_EQ(figures(1), u"15.00/5.00/20.00"_s);
    type(grid(), 1, u"d_markup"_s, u"7"_s);
    EXPECT_EQ(figures(1), u"15.00/7.00/22.00"_s) << "cost plus markup";
    type(grid(), 1, u"d_selling_price"_s, u"30"_s);
    EXPECT_EQ(figures(1), u"15.00/15.00/30.00"_s) << "price minus cost";
    type(grid(), 1, u"d_selling_price"_s, u"0"_s);
    EXPECT_EQ(figures(1), u"15.00/0.00/0.00"_s) << "no price, no markup";
    type(grid(), 1, u"d_markup"_s, u"9"_s);

    // Another program changes the stock meanwhile: the save keeps it.
    ASSERT_EQ(other->execute(u"UPDATE item_master SET d_stock_on_hand = 4 WHERE s_item_code = 'B'"_s), 0);
    ASSERT_EQ(other->commit(), 0);
    openBooks();
    press(grid(), Qt::Key_F2);
    EXPECT_EQ(askedCodes(), QStringList{u""_s});
    EXPECT_EQ(user.prompter().asked().at(0).text, u"Saved."_s);
    EXPECT_EQ(prices(), u"A=3/7, B=24/4, C=0/0, D=null/0"_s);

    // Back from the item: the stored price reads as the same markup.
    sheet->ue_insert();
    ASSERT_EQ(grid().RowCount(), 2);
    type(grid(), 2, u"s_item_code"_s, u"B"_s);
    EXPECT_EQ(figures(2), u"15.00/9.00/24.00"_s);
    user.prompter().answer(2);
    sheet->Close();
    EXPECT_EQ(askedCodes(), (QStringList{u""_s, u"SYS0000002"_s})) << "a line filled since the save asks";
}

TEST_F(Markup, AMarkupStillBeingTypedIsSavedAsItsPrice)
{
    type(grid(), 1, u"s_item_code"_s, u"A"_s);
    grid().SetRow(1);
    grid().SetColumn(u"d_markup"_s);
    rt::testing::typeText(grid(), u"1.5"_s);
    sheet->ue_update();
    EXPECT_EQ(prices(), u"A=3.5/7, B=20/0, C=0/0, D=null/0"_s);
    EXPECT_EQ(figures(1), u"2.00/1.50/3.50"_s);
}

// A markup with more places than the field takes is refused as Enter leaves it: the caret stays
// in the markup with what was typed, so the correction goes there and not into the price; left
// there, it stops the save, though the lines are saved through another control.
TEST_F(Markup, ARefusedMarkupKeepsTheCaretAndStopsTheSave)
{
    type(grid(), 1, u"s_item_code"_s, u"A"_s);
    const QString before = prices();
    grid().SetRow(1);
    grid().SetColumn(u"d_markup"_s);
    rt::testing::typeText(grid(), u"0.3333"_s);
    user.prompter().answer(1);
    press(grid(), Qt::Key_Return);
    ASSERT_EQ(user.prompter().asked().size(), 1);
    EXPECT_EQ(user.prompter().asked().last().title, u"Invalid Value"_s);
    EXPECT_EQ(grid().GetColumnName(), u"d_markup"_s);
    EXPECT_EQ(grid().GetText(), u"0.3333"_s);

    user.prompter().answer(1);
    press(grid(), Qt::Key_F2);
    ASSERT_EQ(user.prompter().asked().size(), 2);
    EXPECT_EQ(user.prompter().asked().last().title, u"Invalid Value"_s) << "told again, no \"Saved.\"";
    EXPECT_EQ(prices(), before);

    rt::testing::typeText(grid(), u"0.33"_s);
    press(grid(), Qt::Key_Return);
    EXPECT_EQ(grid().GetColumnName(), u"d_selling_price"_s);
    EXPECT_EQ(figures(1), u"2.00/0.33/2.33"_s);
    EXPECT_EQ(user.prompter().asked().size(), 2);
}

// An item code is read as the database compares it: typed in another case it names the item,
// which the line then shows as the item spells it, and its price is saved. One that names no
// item is refused where it was typed, the text kept with the caret; no "Saved." comes of it.
TEST_F(Markup, AnItemCodeIsFoundWhateverItsCaseAndOneOfNoItemIsRefused)
{
    grid().SetFocus();
    type(grid(), 1, u"s_item_code"_s, u"b"_s);
    EXPECT_EQ(cell(grid(), 1, "s_item_code"), u"B"_s);
    EXPECT_EQ(cell(grid(), 1, "s_item_name"), u"Beta nut"_s);
    rt::testing::typeText(grid(), u"3"_s);
    press(grid(), Qt::Key_Tab);
    press(grid(), Qt::Key_F2);
    EXPECT_EQ(user.prompter().asked().value(0).text, u"Saved."_s);
    EXPECT_EQ(prices(), u"A=3/7, B=18/0, C=0/0, D=null/0"_s);

    sheet->ue_insert();
    type(grid(), 2, u"s_item_code"_s, u"XYZNOPE"_s);
    ASSERT_EQ(askedCodes(), (QStringList{u""_s, u"SYS0000007"_s}));
    EXPECT_EQ(user.prompter().asked().last().extras, (QStringList{u"Item Code"_s, u"'XYZNOPE'"_s}));
    EXPECT_EQ(grid().GetRow(), 2);
    EXPECT_EQ(grid().GetColumnName(), u"s_item_code"_s);
    EXPECT_EQ(grid().GetText(), u"XYZNOPE"_s);
    press(grid(), Qt::Key_F2);
    EXPECT_EQ(askedCodes(), (QStringList{u""_s, u"SYS0000007"_s, u"SYS0000007"_s})) << "no \"Saved.\"";
    EXPECT_EQ(prices(), u"A=3/7, B=18/0, C=0/0, D=null/0"_s);
}

TEST_F(Markup, EachItemTakesItsLastLinesPriceAndALineWithoutAPriceWritesNothing)
{
    type(grid(), 1, u"s_item_code"_s, u"A"_s);
    type(grid(), 1, u"d_selling_price"_s, u"12"_s);
    sheet->ue_insert();
    type(grid(), 2, u"s_item_code"_s, u"A"_s); // fetched twice
    type(grid(), 2, u"d_selling_price"_s, u"14"_s);
    sheet->ue_insert();
    type(grid(), 3, u"s_item_code"_s, u"B"_s);
    grid().SetItem(3, u"d_selling_price"_s, rt::Value::null(rt::ValueType::Decimal));
    sheet->ue_insert();
    type(grid(), 4, u"s_item_code"_s, u"c"_s); // names C, whatever the case
    EXPECT_EQ(cell(grid(), 4, "s_item_code"), u"C"_s);
    EXPECT_EQ(figures(4), u"1.00/0.00/0.00"_s) << "no price, no markup";
    sheet->ue_insert();
    type(grid(), 5, u"s_item_code"_s, u"D"_s);
    EXPECT_EQ(figures(5), u"<null>/<null>/<null>"_s) << "no price, no markup";

    sheet->ue_update();
    EXPECT_EQ(askedCodes(), QStringList{u""_s}) << "saved, each item written once";
    EXPECT_EQ(prices(), u"A=14/7, B=20/0, C=0/0, D=null/0"_s);
    sheet->ue_update();
    EXPECT_EQ(askedCodes(), (QStringList{u""_s, u""_s})) << "saved again";
}

TEST_F(Markup, APriceAnotherUserSetMeanwhileIsNotOverwrittenSilently)
{
    type(grid(), 1, u"s_item_code"_s, u"A"_s);
    type(grid(), 1, u"d_selling_price"_s, u"5"_s);
    ASSERT_EQ(other->execute(u"UPDATE item_master SET d_current_selling_price = 4 WHERE s_item_code = 'A'"_s), 0);
    ASSERT_EQ(other->commit(), 0);
    sheet->ue_update();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000010"_s}) << "refused, and no \"Saved.\"";
    EXPECT_EQ(prices(), u"A=4/7, B=20/0, C=0/0, D=null/0"_s);
}

TEST_F(Markup, TheCloseQuestionSavesAsSaveDoes)
{
    EXPECT_TRUE(sheet->closequery() == 0) << "an untouched sheet asks nothing";
    EXPECT_TRUE(askedCodes().isEmpty());
    type(grid(), 1, u"s_item_code"_s, u"B"_s);
    type(grid(), 1, u"d_markup"_s, u"1"_s);
    user.prompter().answer(1);
    sheet->Close();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000002"_s, u""_s}));
    EXPECT_TRUE(sheet.isNull() || sheet->isClosed());
    EXPECT_EQ(prices(), u"A=3/7, B=16/0, C=0/0, D=null/0"_s);
}

TEST_F(Markup, InsertRowWaitsForTheLastLineAndKeysLeaveTheLinesAlone)
{
    sheet->ue_insert();
    EXPECT_EQ(grid().RowCount(), 1) << "the last line is still untouched";
    type(grid(), 1, u"s_item_code"_s, u"A"_s);
    for (Qt::Key key : {Qt::Key_F3, Qt::Key_F5, Qt::Key_F12})
        press(grid(), key);
    grid().SetRow(1);
    grid().SetColumn(u"d_selling_price"_s);
    press(grid(), Qt::Key_Tab);
    EXPECT_EQ(grid().RowCount(), 2) << "Tab past the last line's price adds a line, as Enter does";
    EXPECT_EQ(figures(1), u"2.00/1.00/3.00"_s);
    grid().DeleteRow(2);
    answerSearch(u"B"_s);
    grid().SetColumn(u"s_item_code"_s);
    press(grid(), Qt::Key_F1);
    EXPECT_EQ(cell(grid(), 1, "s_item_code"), u"B"_s);
    EXPECT_EQ(figures(1), u"15.00/5.00/20.00"_s);
    sheet->ue_insert();
    EXPECT_EQ(grid().RowCount(), 2);
    EXPECT_TRUE(askedCodes().isEmpty());
}

struct Entry
{
    const char *item;
    const char *window;
    const char *sheetMenu;
};

void PrintTo(const Entry &e, std::ostream *os)
{
    *os << e.item;
}

class StockSetupMenuEntry : public stock_setup::testing::StockSetupFixture, public ::testing::WithParamInterface<Entry>
{
};

// The hidden entry acts too once the access filter shows it.
TEST_P(StockSetupMenuEntry, OpensItsSheetWithItsSheetMenu)
{
    frame->setMenu(rt::Menu::create(u"a_main_menu"_s, frame));
    rt::MenuItem *item = frame->menu()->findItem(QString::fromLatin1(GetParam().item));
    ASSERT_NE(item, nullptr);
    rt::triggerEvent(item, "clicked");
    rt::Yield();
    rt::Window *sheet = frame->GetActiveSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->className(), QString::fromLatin1(GetParam().window));
    ASSERT_NE(sheet->menu(), nullptr);
    EXPECT_EQ(QString::fromLatin1(sheet->menu()->metaObject()->className()), QString::fromLatin1(GetParam().sheetMenu));
    EXPECT_TRUE(user.prompter().asked().isEmpty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(StockSetup, StockSetupMenuEntry,
                         ::testing::Values(Entry{"m_beginninginventory", "w_m_beg_inv", "a_m_beginning_inventory"},
                                           Entry{"m_setmarkup", "w_markup", "a_main_menu_maintenance"}),
                         [](const auto &param) { return std::string(param.param.item); });
// clang-format on

} // namespace
