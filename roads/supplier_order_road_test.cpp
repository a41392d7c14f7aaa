// A purchase order and supplier deliveries typed at on a real desk: the order saved once by F2
// and posted, and a delivery over its order's quantity corrected where the message sends the
// caret; what was typed must be what is stored and posted, and the books must hold.
#include "roads/entry_road_fixture.h"
#include "testing/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

class SupplierOrderRoad : public roads::EntryRoadFixture
{
protected:
    void SetUp() override
    {
        EntryRoadFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(displayMode(false));
    }

    // An order of ten boxes of nails, posted.
    void postedOrder()
    {
        exec({u"INSERT INTO supplier_po_entry_hdr (s_tran_no, dt_date, s_supplier_code, d_total_amount, s_prepared_by,"
              " c_status) VALUES ('PO00000001', '2024-04-01 09:00:00', 'S001', 15, 'ann', 'CL')"_s,
              u"INSERT INTO supplier_po_entry_dtl (s_tran_no, s_item_code, d_qty, d_unit_cost, d_amount)"
              " VALUES ('PO00000001', 'NAIL', 10, 1.5, 15)"_s,
              u"INSERT INTO accounts_payable (s_system_tran_no, i_no, s_supplier_code, dt_date, s_ref_tran_no, c_type,"
              " d_amount) VALUES ('SEED000001', 1, 'S001', '2024-04-01 09:00:00', 'PO00000001', 'PO', 15)"_s});
    }
};

TEST_F(SupplierOrderRoad, AnOrderTypedAndSavedByF2IsSavedOnceAndPosted)
{
    ASSERT_TRUE(start(u"w_supplier_po"_s));
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(waitForSheet(u"w_supplier_po"_s));
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"s_supplier_code"_s));
    type(u"S001"_s);
    key(u"Tab"_s);
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"s_terms"_s));
    type(u"30 days"_s);

    ASSERT_TRUE(click(u"dw_1"_s, u"s_item_code"_s, 1));
    // The item's name and unit take no typing: Tab passes over them, and the cost and the
    // quantity are typed over what the fields hold, in one stream.
    type(u"NAIL"_s);
    key(u"Tab"_s);
    type(u"1.5"_s);
    key(u"Tab"_s);
    type(u"4"_s);
    key(u"Tab"_s);
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_item_code"_s, 2));
    // One save, whose number is told once.
    key(u"F2"_s);
    ASSERT_NO_FATAL_FAILURE(expectSavedAndPosted());

    ASSERT_TRUE(waitForRows(u"SELECT s_supplier_code, s_terms, c_status, d_total_amount"
                            " FROM supplier_po_entry_hdr"_s,
                            {u"S001|30 days|CL|6"_s}));
    EXPECT_EQ(rows(u"SELECT s_item_code, d_qty, d_unit_cost,"
                   " d_amount FROM supplier_po_entry_dtl"_s),
              QStringList{u"NAIL|4|1.5|6"_s});
    EXPECT_EQ(rows(u"SELECT SUM(d_amount) AS d_amount FROM accounts_payable WHERE c_type = 'PO'"_s),
              QStringList{u"6"_s});
    EXPECT_EQ(books(), QStringList());
}

TEST_F(SupplierOrderRoad, AnOverDeliveryIsCorrectedWhereTheMessageSendsTheCaretAndNewFormStartsOnTheOrder)
{
    ASSERT_NO_FATAL_FAILURE(postedOrder());
    ASSERT_TRUE(start(u"w_supplier_delivery"_s));
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(waitForSheet(u"w_supplier_delivery"_s));
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"s_supplier_code"_s));

    // The order picked from its number's field; eleven boxes said to be delivered, the cost
    // passed, and the supplier's form number typed last, in the header, before F2.
    ASSERT_TRUE(click(u"dw_2"_s, u"s_ref_po_no"_s));
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"s_ref_po_no"_s));
    key(u"F1"_s);
    ASSERT_NO_FATAL_FAILURE(expectMessage(u"Browse"_s));
    ASSERT_TRUE(click(u"dw_1"_s, u"d_dr_qty"_s, 1));
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"d_dr_qty"_s, 1));
    retype(u"11"_s);
    key(u"Tab"_s);
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"d_unit_cost"_s, 1));
    ASSERT_TRUE(click(u"dw_2"_s, u"s_ref_form_no"_s));
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"s_ref_form_no"_s));
    type(u"DR-55"_s);
    key(u"F2"_s);
    ASSERT_NO_FATAL_FAILURE(expectMessage(u"SYS0000018"_s));
    // The caret is back on the delivered quantity: the correction is typed at once, and
    // replaces the quantity refused.
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"d_dr_qty"_s, 1));
    type(u"8"_s);
    key(u"F2"_s);
    ASSERT_NO_FATAL_FAILURE(expectSavedAndPosted());
    ASSERT_TRUE(waitForRows(u"SELECT s_ref_po_no, s_ref_form_no, c_status, d_total_amount"
                            " FROM supplier_delivery_hdr"_s,
                            {u"PO00000001|DR-55|CL|12"_s}));

    // New Form: the caret waits on the order number, and the rest of the order is received.
    key(u"F3"_s);
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"s_ref_po_no"_s));
    key(u"F1"_s);
    ASSERT_NO_FATAL_FAILURE(expectMessage(u"Browse"_s));
    ASSERT_TRUE(click(u"dw_1"_s, u"d_dr_qty"_s, 1));
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"d_dr_qty"_s, 1));
    retype(u"2"_s);
    key(u"F2"_s);
    // The posting says the order is now delivered in full.
    ASSERT_NO_FATAL_FAILURE(expectSavedAndPosted(u"SYS0000042"_s));

    ASSERT_TRUE(waitForRows(u"SELECT s_ref_po_no, COALESCE(s_ref_form_no, ''), c_status,"
                            " d_total_amount FROM supplier_delivery_hdr ORDER BY s_tran_no"_s,
                            {u"PO00000001|DR-55|CL|12"_s, u"PO00000001||CL|3"_s}));
    EXPECT_EQ(rows(u"SELECT s_item_code, d_qty, d_dr_qty, d_amount"
                   " FROM supplier_delivery_dtl ORDER BY s_tran_no"_s),
              (QStringList{u"NAIL|10|8|12"_s, u"NAIL|10|2|3"_s}));
    EXPECT_EQ(rows(u"SELECT d_stock_on_hand FROM item_master WHERE s_item_code = 'NAIL'"_s), QStringList{u"30"_s});
    EXPECT_EQ(books(), QStringList());
}

// An order number that is not stored is refused with its message, and stays in its field,
// selected: the right number typed next replaces it, and the delivery is received against it.
TEST_F(SupplierOrderRoad, ARefusedOrderNumberStaysSelectedForTheNextToReplace)
{
    ASSERT_NO_FATAL_FAILURE(postedOrder());
    ASSERT_TRUE(start(u"w_supplier_delivery"_s));
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(waitForSheet(u"w_supplier_delivery"_s));
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"s_supplier_code"_s));
    ASSERT_TRUE(click(u"dw_2"_s, u"s_ref_po_no"_s));
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"s_ref_po_no"_s));

    type(u"PO99"_s);
    key(u"Tab"_s);
    ASSERT_NO_FATAL_FAILURE(expectMessage(u"SYS0000007"_s));
    ASSERT_TRUE(
        waitFor([](const roads::Desk &d) { return d[u"column"_s] == u"s_ref_po_no"_s && d[u"text"_s] == u"PO99"_s; },
                u"the refused number still in its field"_s));
    type(u"PO00000001"_s);
    key(u"Tab"_s);
    key(u"F2"_s);
    ASSERT_NO_FATAL_FAILURE(expectSavedAndPosted(u"SYS0000042"_s));
    ASSERT_TRUE(waitForRows(u"SELECT s_ref_po_no, c_status, d_total_amount FROM supplier_delivery_hdr"_s,
                            {u"PO00000001|CL|15"_s}));
    EXPECT_EQ(rows(u"SELECT s_item_code, d_dr_qty FROM supplier_delivery_dtl"_s), QStringList{u"NAIL|10"_s});
    EXPECT_EQ(books(), QStringList());
}

} // namespace
