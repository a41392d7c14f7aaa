// The opening stock typed on a real desk: each line's fields in the order the caret takes them,
// a new line only once the last field of a line is left, a quantity still being typed kept by
// Insert Row, and the lines posted as cost layers.
#include "posting/testing/books_check.h"
#include "roads/road_fixture.h"

using namespace Qt::StringLiterals;

namespace {

class BeginningInventoryRoad : public roads::RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        exec({u"INSERT INTO item_master (s_item_code, s_item_name) VALUES ('I1', 'Hammer'), ('I2', 'Saw')"_s,
              u"INSERT INTO location (s_location_code, s_location_name) VALUES ('MAIN', 'Main store')"_s});
        systemSettings("defaultloc=MAIN\n");
    }
    ::testing::AssertionResult enter(const QString &text, const QString &leave, const QString &next, int row)
    {
        return typeThenMove(text, leave, u"dw_1"_s, next, row);
    }
};

TEST_F(BeginningInventoryRoad, LinesTypedByKeyboardArePostedAsLayers)
{
    ASSERT_TRUE(start(u"w_m_beg_inv"_s));
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(waitForSheet(u"w_m_beg_inv"_s));
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_item_code"_s, 1));

    // By Tab: the unit cost stands before the quantity, and only leaving the quantity, the
    // line's last field, adds the next line.
    ASSERT_TRUE(enter(u"I1"_s, u"Tab"_s, u"dt_date"_s, 1));
    ASSERT_TRUE(enter({}, u"Tab"_s, u"d_unit_cost"_s, 1));
    ASSERT_TRUE(enter(u"2.5"_s, u"Tab"_s, u"d_qty"_s, 1));
    ASSERT_TRUE(enter(u"4"_s, u"Tab"_s, u"s_item_code"_s, 2));

    // By Enter, and Insert Row while the quantity is still being typed.
    ASSERT_TRUE(enter(u"I2"_s, u"Return"_s, u"dt_date"_s, 2));
    ASSERT_TRUE(enter({}, u"Return"_s, u"d_unit_cost"_s, 2));
    ASSERT_TRUE(enter(u"3"_s, u"Return"_s, u"d_qty"_s, 2));
    type(u"10"_s);
    ASSERT_TRUE(click(u"toolbar:Insert Row"_s));
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_item_code"_s, 3));

    // Posting drops the blank third line and saves the lines with their layers.
    ASSERT_TRUE(click(u"toolbar:Post Form"_s));
    ASSERT_TRUE(waitForRows(
        u"SELECT i_no, s_item_code, d_qty, d_unit_cost, d_amount, c_status FROM beginning_inventory ORDER BY i_no"_s,
        {u"1|I1|4|2.5|10|CL"_s, u"2|I2|10|3|30|CL"_s}));
    EXPECT_TRUE(waitForRows(u"SELECT s_item_code, s_location_code, c_type, c_in_out, d_qty, d_remaining_qty,"
                            " d_unit_cost, d_amount, s_ref_tran_no FROM inventory ORDER BY s_item_code"_s,
                            {u"I1|MAIN|B|I|4|4|2.5|10|BEGINV"_s, u"I2|MAIN|B|I|10|10|3|30|BEGINV"_s}));
    EXPECT_EQ(posting::testing::booksCheck(db()), QStringList());
}

} // namespace
