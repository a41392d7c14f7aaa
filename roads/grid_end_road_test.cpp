// Keys typed at a grid's end on a real desk, each path typed slowly (waiting for the caret at
// each step) and in one stream: Tab past a payable's last amount begins the next account line,
// and the code and name typed into an empty code table are kept and saved.
#include "posting/testing/books_check.h"
#include "roads/road_fixture.h"

using namespace Qt::StringLiterals;

namespace {

enum class Pace { Slowly, InOneStream };

std::string paceName(const ::testing::TestParamInfo<Pace> &pace)
{
    return pace.param == Pace::Slowly ? "Slowly" : "InOneStream";
}

class GridEndRoad : public roads::RoadFixture, public ::testing::WithParamInterface<Pace>
{
protected:
    bool slowly() const { return GetParam() == Pace::Slowly; }
    // `text`, then `leave`; typed slowly, the caret is waited for in `column` of `dw` on `row`.
    ::testing::AssertionResult step(const QString &text, const QString &leave, const QString &dw, const QString &column,
                                    int row)
    {
        if (slowly())
            return typeThenMove(text, leave, dw, column, row);
        type(text);
        key(leave);
        return ::testing::AssertionSuccess();
    }
};

// The account line's amount, Tab, and the next account and amount: two lines, 60 and 40, never
// "60" with the next keys after it.
TEST_P(GridEndRoad, TabPastAPayablesLastAmountBeginsTheNextLine)
{
    exec({u"INSERT INTO misc_payables_master (s_misc_ap_code, s_description) VALUES ('P1', 'Power company')"_s,
          u"INSERT INTO accounts (s_account_code, s_account_title) VALUES ('5010', 'Utilities'), ('5020', 'Rent')"_s});
    ASSERT_TRUE(start(u"w_misc_payables_entry"_s));
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(waitForSheet(u"w_misc_payables_entry"_s));
    ASSERT_TRUE(click(u"dw_2"_s, u"s_misc_ap_code"_s));
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"s_misc_ap_code"_s));
    ASSERT_TRUE(typeThenMove(u"P1"_s, u"Tab"_s, u"dw_2"_s, u"s_terms"_s));
    ASSERT_TRUE(typeThenMove(u"30 days"_s, u"Tab"_s, u"dw_2"_s, u"dt_due_date"_s));
    for (const QString &column : {u"s_remarks"_s, u"s_ref_form_no"_s})
        ASSERT_TRUE(typeThenMove({}, u"Tab"_s, u"dw_2"_s, column));
    type(u"INV-7"_s);
    ASSERT_TRUE(click(u"cell:dw_1:1:s_account_code"_s));
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_account_code"_s, 1));

    ASSERT_TRUE(step(u"5010"_s, u"Tab"_s, u"dw_1"_s, u"d_amount"_s, 1));
    ASSERT_TRUE(step(u"60"_s, u"Tab"_s, u"dw_1"_s, u"s_account_code"_s, 2));
    ASSERT_TRUE(step(u"5020"_s, u"Tab"_s, u"dw_1"_s, u"d_amount"_s, 2));
    type(u"40"_s);
    key(u"F2"_s);

    ASSERT_TRUE(answerCode(u"SYS0000013"_s));
    ASSERT_TRUE(answerCode(u"SYS0000016"_s)); // post now: yes
    ASSERT_TRUE(answerCode(u"SYS0000035"_s, u"Escape"_s));
    ASSERT_TRUE(waitForRows(u"SELECT s_misc_ap_code, d_total_amount, c_status FROM misc_payables_hdr"_s,
                            {u"P1|100|CL"_s}));
    EXPECT_EQ(rows(u"SELECT s_account_code, d_amount FROM misc_payables_dtl ORDER BY 1"_s),
              (QStringList{u"5010|60"_s, u"5020|40"_s}));
    EXPECT_EQ(posting::testing::booksCheck(db(), {{u"misc_payables_hdr"_s, u"accounts_payable"_s, u"MPE"_s,
                                                   u"d_total_amount"_s}}),
              QStringList());
    EXPECT_TRUE(waitForSheet(u"w_misc_payables_entry"_s));
}

// A new database's Item Type: the grid has no row, and the code, Tab, the name and F2 store
// the row as typed.
TEST_P(GridEndRoad, AnEmptyCodeGridKeepsWhatIsTypedIntoIt)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(chooseFromMenu(u"alt+i Inventory, m Maintenance, Item Type"_s));
    ASSERT_TRUE(waitForSheet(u"w_m_item_type"_s));
    ASSERT_TRUE(waitFor([](const roads::Desk &d) { return d[u"dw"_s] == u"dw_1"; }, u"the keyboard in the grid"_s));

    ASSERT_TRUE(step(u"IT1"_s, u"Tab"_s, u"dw_1"_s, u"s_type_name"_s, 1));
    type(u"Hardware"_s);
    key(u"F2"_s);
    EXPECT_TRUE(waitForRows(u"SELECT s_type_code, s_type_name FROM item_type"_s, {u"IT1|Hardware"_s}));
    EXPECT_TRUE(waitForField(u"dw_1"_s, u"s_type_name"_s, 1));
}

INSTANTIATE_TEST_SUITE_P(Paces, GridEndRoad, ::testing::Values(Pace::Slowly, Pace::InOneStream), paceName);

} // namespace
