// A document's header and its lines gone through by Tab alone on a real desk: Tab from the
// header's last field that takes typing goes on to the lines, Shift+Tab from the lines' first
// field back to the header's last one, and what was typed on the way is what is stored.
#include "roads/entry_road_fixture.h"

using namespace Qt::StringLiterals;

namespace {

class HeaderLinesRoad : public roads::EntryRoadFixture
{
protected:
    void SetUp() override
    {
        EntryRoadFixture::SetUp();
        if (HasFatalFailure())
            return;
        exec({u"INSERT INTO misc_payables_master (s_misc_ap_code, s_description) VALUES ('P1', 'Power company')"_s,
              u"INSERT INTO accounts (s_account_code, s_account_title) VALUES ('5010', 'Utilities')"_s});
        // Every header field shown.
        ASSERT_NO_FATAL_FAILURE(displayMode(false));
    }

    // Tab from field to field of `dw`, each reached in turn.
    ::testing::AssertionResult tabThrough(const QString &dw, const QStringList &columns, int row = 0)
    {
        for (const QString &column : columns) {
            if (auto there = typeThenMove({}, u"Tab"_s, dw, column, row); !there)
                return there;
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(HeaderLinesRoad, APurchaseOrderIsTypedFromItsHeaderIntoItsLinesAndBack)
{
    ASSERT_TRUE(start(u"w_supplier_po"_s));
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(waitForSheet(u"w_supplier_po"_s));
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"s_supplier_code"_s));
    ASSERT_TRUE(typeThenMove(u"S001"_s, u"Tab"_s, u"dw_2"_s, u"s_terms"_s));
    type(u"30 days"_s);
    ASSERT_TRUE(tabThrough(u"dw_2"_s, {u"dt_due_date"_s, u"s_ref_form_no"_s, u"s_remarks"_s}));
    type(u"Rush order"_s);
    // The remarks are the header's last field: Tab goes on to the first line.
    ASSERT_TRUE(typeThenMove({}, u"Tab"_s, u"dw_1"_s, u"s_item_code"_s, 1));
    // The item's name and unit take no typing: Tab passes over them.
    type(u"NAIL"_s);
    ASSERT_TRUE(tabThrough(u"dw_1"_s, {u"d_unit_cost"_s}, 1));
    retype(u"1.5"_s);
    ASSERT_TRUE(typeThenMove({}, u"Tab"_s, u"dw_1"_s, u"d_qty"_s, 1));
    retype(u"4"_s);

    // Back from the line's first field to the header's last one, and the remarks mended there.
    for (const char16_t *column : {u"d_unit_cost", u"s_item_code"})
        ASSERT_TRUE(typeThenMove({}, u"shift+Tab"_s, u"dw_1"_s, QString::fromUtf16(column), 1));
    ASSERT_TRUE(typeThenMove({}, u"shift+Tab"_s, u"dw_2"_s, u"s_remarks"_s));
    retype(u"Rush order by Friday"_s);
    key(u"F2"_s);
    ASSERT_NO_FATAL_FAILURE(expectSavedAndPosted());

    ASSERT_TRUE(waitForRows(u"SELECT s_supplier_code, s_terms, s_remarks, c_status, d_total_amount"
                            " FROM supplier_po_entry_hdr"_s,
                            {u"S001|30 days|Rush order by Friday|CL|6"_s}));
    EXPECT_EQ(rows(u"SELECT s_item_code, d_qty, d_unit_cost, d_amount FROM supplier_po_entry_dtl"_s),
              QStringList{u"NAIL|4|1.5|6"_s});
    EXPECT_EQ(books(), QStringList());
}

TEST_F(HeaderLinesRoad, AMiscellaneousPayableIsTypedFromItsHeaderIntoItsLinesAndBack)
{
    ASSERT_TRUE(start(u"w_misc_payables_entry"_s));
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(waitForSheet(u"w_misc_payables_entry"_s));
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"dt_date"_s));
    ASSERT_TRUE(tabThrough(u"dw_2"_s, {u"s_misc_ap_code"_s}));
    ASSERT_TRUE(typeThenMove(u"P1"_s, u"Tab"_s, u"dw_2"_s, u"s_terms"_s));
    type(u"30 days"_s);
    ASSERT_TRUE(tabThrough(u"dw_2"_s, {u"dt_due_date"_s, u"s_remarks"_s, u"s_ref_form_no"_s}));
    type(u"INV-7"_s);
    ASSERT_TRUE(tabThrough(u"dw_2"_s, {u"s_prepared_by"_s, u"s_approved_by"_s}));
    type(u"Ann"_s);
    // Approved By is the header's last field: Tab goes on to the first account line.
    ASSERT_TRUE(typeThenMove({}, u"Tab"_s, u"dw_1"_s, u"s_account_code"_s, 1));
    ASSERT_TRUE(typeThenMove(u"5010"_s, u"Tab"_s, u"dw_1"_s, u"d_amount"_s, 1));
    type(u"60"_s);
    ASSERT_TRUE(typeThenMove({}, u"shift+Tab"_s, u"dw_1"_s, u"s_account_code"_s, 1));
    ASSERT_TRUE(typeThenMove({}, u"shift+Tab"_s, u"dw_2"_s, u"s_approved_by"_s));
    retype(u"Ben"_s);
    key(u"F2"_s);
    ASSERT_NO_FATAL_FAILURE(expectSavedAndPosted());

    ASSERT_TRUE(waitForRows(u"SELECT s_misc_ap_code, s_ref_form_no, s_terms, s_approved_by, d_total_amount, c_status"
                            " FROM misc_payables_hdr"_s,
                            {u"P1|INV-7|30 days|Ben|60|CL"_s}));
    EXPECT_EQ(rows(u"SELECT s_account_code, d_amount FROM misc_payables_dtl"_s), QStringList{u"5010|60"_s});
}

} // namespace
