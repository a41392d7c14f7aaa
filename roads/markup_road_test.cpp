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

} // namespace
