// Set Markup opened from the menu and typed at on a real desk: the first keys after opening
// reach the first line's item code, Enter past the price adds a line, a price still being typed
// is kept by Insert Row, and Save stores the prices.
#include "roads/road_fixture.h"

using namespace Qt::StringLiterals;

namespace {

class MarkupRoad : public roads::RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        exec({u"INSERT INTO item_master (s_item_code, s_item_name, d_current_unit_cost, d_current_selling_price)"
              " VALUES ('I1', 'Hammer', 10, 12), ('I2', 'Saw', 20, 0), ('I3', 'Drill', 30, 40)"_s});
    }
};

TEST_F(MarkupRoad, TheFirstKeysReachTheGridAndTheTypedPricesAreSaved)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(chooseFromMenu(u"alt+i Inventory, m Maintenance, Set Markup"_s));
    ASSERT_TRUE(waitForSheet(u"w_markup"_s));

    // The caret stands in the first line's item code, where the first keys go.
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_item_code"_s, 1));
    // The item's name and last cost take no typing: Tab passes over them to the markup.
    ASSERT_TRUE(typeThenMove(u"I1"_s, u"Tab"_s, u"dw_1"_s, u"d_markup"_s, 1));
    ASSERT_TRUE(typeThenMove(u"5"_s, u"Tab"_s, u"dw_1"_s, u"d_selling_price"_s, 1));
    ASSERT_TRUE(typeThenMove({}, u"Return"_s, u"dw_1"_s, u"s_item_code"_s, 2));

    // The second line's price, and Insert Row from the menu before leaving it.
    ASSERT_TRUE(typeThenMove(u"I2"_s, u"Tab"_s, u"dw_1"_s, u"d_markup"_s, 2));
    ASSERT_TRUE(typeThenMove({}, u"Tab"_s, u"dw_1"_s, u"d_selling_price"_s, 2));
    type(u"30"_s);
    ASSERT_TRUE(menuKey(u"alt+f"_s, u"File"_s, u"Insert Row"_s));
    key(u"Return"_s);
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_item_code"_s, 3));

    key(u"F2"_s);
    QString shown;
    ASSERT_TRUE(answer(u"Return"_s, &shown));
    EXPECT_TRUE(waitForRows(u"SELECT s_item_code, d_current_selling_price FROM item_master ORDER BY 1"_s,
                            {u"I1|15"_s, u"I2|30"_s, u"I3|40"_s}));
}

// The tester's road: an item code typed in another case names its item, shown as the item
// spells it, and its price is saved; a code naming no item is refused where it was typed, and
// Save stores nothing while it stands there.
TEST_F(MarkupRoad, ACodeInAnotherCaseNamesItsItemAndOneOfNoItemIsRefusedWhereTyped)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(chooseFromMenu(u"alt+i Inventory, m Maintenance, Set Markup"_s));
    ASSERT_TRUE(waitForSheet(u"w_markup"_s));
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_item_code"_s, 1));

    ASSERT_TRUE(typeThenMove(u"i1"_s, u"Tab"_s, u"dw_1"_s, u"d_markup"_s, 1));
    EXPECT_EQ(cellText(u"dw_1:1:s_item_code"_s), u"I1"_s);
    ASSERT_TRUE(typeThenMove(u"3"_s, u"Tab"_s, u"dw_1"_s, u"d_selling_price"_s, 1));
    ASSERT_TRUE(typeThenMove({}, u"Return"_s, u"dw_1"_s, u"s_item_code"_s, 2));

    type(u"XYZNOPE"_s);
    key(u"Tab"_s);
    QString title;
    ASSERT_TRUE(answer(u"Return"_s, &title));
    EXPECT_EQ(title, u"SYS0000007"_s);
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_item_code"_s, 2));
    key(u"F2"_s);
    ASSERT_TRUE(answer(u"Return"_s, &title));
    EXPECT_EQ(title, u"SYS0000007"_s) << "no \"Saved.\"";
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_item_code"_s, 2));
    EXPECT_TRUE(waitForRows(u"SELECT s_item_code, d_current_selling_price FROM item_master ORDER BY 1"_s,
                            {u"I1|12"_s, u"I2|0"_s, u"I3|40"_s}));

    // Typed over, the refused text gives way to an item's code, and the save goes through.
    ASSERT_TRUE(typeThenMove(u"i3"_s, u"Tab"_s, u"dw_1"_s, u"d_markup"_s, 2));
    key(u"F2"_s);
    ASSERT_TRUE(answer(u"Return"_s, &title));
    EXPECT_TRUE(waitForRows(u"SELECT s_item_code, d_current_selling_price FROM item_master ORDER BY 1"_s,
                            {u"I1|13"_s, u"I2|0"_s, u"I3|40"_s}));
}

} // namespace
