/*
 * Checks the delivery's data definitions against a database, without opening a form. The retrieval
 * tests store deliveries through the fixture, run a definition with the delivery number as its
 * argument, and compare the rows as joined text, so that values, row order and row count are
 * checked together. The remaining tests cover the loading of the definitions and the table's
 * refusal of a repeated item.
 */
#include "transaction/deliveries/testing/deliveries_test_fixture.h"

#include "dw/definition_registry.h"
#include "testing/definition_rows.h"

namespace deliverytest {
namespace {

class DeliveryDefinitions : public DeliveryDataFixture
{
protected:
    // The rows a definition retrieves, as "a|b|..." of the named columns.
    QStringList retrieve(const QString &definition, const QStringList &columns, const std::vector<rt::Value> &args = {})
    {
        // A null column comes back as the word null, which is how the tests tell a missing master
        // row from an empty text.
        return rt::testing::definitionRows(definition, sqlca, args, columns);
    }
};

TEST_F(DeliveryDefinitions, EveryDefinitionOfTheProgramLoads)
{
    // An empty list from loadAll means success. The four names are looked up as well, so the test
    // also fails when loading reports nothing but one of them cannot be found.
    EXPECT_EQ(rt::DefinitionRegistry::loadAll(), QStringList());
    for (const QString &name : {u"dw_supplier_delivery_hdr"_s, u"dw_supplier_delivery_dtl"_s,
                                u"dw_browse_supplier_delivery"_s, u"r_supplier_delivery"_s})
        EXPECT_NE(rt::DefinitionRegistry::find(name), nullptr) << qPrintable(name);
}

// The line amount and the total follow the delivered quantity, not the ordered one.
TEST_F(DeliveryDefinitions, TheLinesAddUpWhatWasDelivered)
{
    // A line is given as item, ordered, delivered and unit cost. NAIL brings 6 x 1.5 = 9 and BOLT
    // 4 x 2 = 8, together 17; by ordered quantity NAIL would bring 15 and the total would be 23.
    storeDelivery(u"SDR0000003"_s, u"OP"_s, u"PO00000001"_s, u"S001"_s,
                  {{u"NAIL"_s, u"10"_s, u"6"_s, u"1.5"_s}, {u"BOLT"_s, u"4"_s, u"4"_s, u"2"_s}});
    // The rows come by item code, so BOLT precedes NAIL although it was stored second, and each
    // row repeats the delivery's total.
    EXPECT_EQ(retrieve(u"dw_supplier_delivery_dtl"_s,
                       {u"s_item_code"_s, u"s_item_name"_s, u"d_qty"_s, u"d_dr_qty"_s, u"f_amount"_s,
                        u"f_total_amount"_s, u"d_stock_on_hand"_s},
                       {rt::Value(u"SDR0000003"_s)}),
              (QStringList{u"BOLT|Bolts M8|4|4|8|17|0"_s, u"NAIL|Nails 2in|10|6|9|17|10"_s}));
    EXPECT_EQ(retrieve(u"dw_supplier_delivery_hdr"_s,
                       {u"s_tran_no"_s, u"s_ref_po_no"_s, u"s_supplier_name"_s, u"s_tel_no"_s, u"d_total_amount"_s,
                        u"d_balance"_s, u"compute_1"_s},
                       {rt::Value(u"SDR0000003"_s)}),
              QStringList{u"SDR0000003|PO00000001|Acme Hardware|555-0101|17|100|OPEN"_s});
}

// The supplier and items only supply names: a delivery whose master rows are gone is still
// found, listed, shown whole and printed whole; the status reads as a word.
TEST_F(DeliveryDefinitions, ADeliveryWhoseMasterRowsAreGoneIsStillFound)
{
    // Neither supplier S009 nor item GONE has a master row, so this one delivery covers both gaps.
    // Its total is 4 x 2.5 + 1 x 3 = 13.
    storeDelivery(u"SDR0000007"_s, u"CL"_s, u"PO00000002"_s, u"S009"_s,
                  {{u"NAIL"_s, u"4"_s, u"4"_s, u"2.5"_s}, {u"GONE"_s, u"1"_s, u"1"_s, u"3"_s}});
    storeDelivery(u"SDR0000008"_s, u"SV"_s, u"PO00000001"_s, u"S001"_s, {{u"GLUE"_s, u"2"_s, u"2"_s, u"4"_s}});
    // XX is a status without a word of its own, and the browse below shows it as empty text;
    // having no lines, the delivery totals 0.
    storeDelivery(u"SDR0000009"_s, u"XX"_s, u"PO00000001"_s, u"S002"_s, {});
    const rt::Value number(u"SDR0000007"_s);
    EXPECT_EQ(retrieve(u"dw_supplier_delivery_hdr"_s, {u"s_tran_no"_s, u"s_supplier_name"_s, u"compute_1"_s}, {number}),
              QStringList{u"SDR0000007|null|CLOSED"_s});
    // The line of the unknown item must still count: a lookup that dropped it would leave one row
    // and a total of 10.
    EXPECT_EQ(retrieve(u"dw_supplier_delivery_dtl"_s, {u"s_item_code"_s, u"s_item_name"_s, u"f_total_amount"_s},
                       {number}),
              (QStringList{u"GONE|null|13"_s, u"NAIL|Nails 2in|13"_s}));
    EXPECT_EQ(retrieve(u"dw_browse_supplier_delivery"_s,
                       {u"s_tran_no"_s, u"s_supplier_name"_s, u"d_total_amount"_s, u"compute_1"_s}),
              (QStringList{u"SDR0000007|null|13|CLOSED"_s, u"SDR0000008|Acme Hardware|8|SAVED"_s,
                           u"SDR0000009|Bolt Brothers|0|"_s}));
    EXPECT_EQ(retrieve(u"r_supplier_delivery"_s,
                       {u"supplier_delivery_dtl_s_item_code"_s, u"item_master_s_item_name"_s,
                        u"supplier_delivery_dtl_d_dr_qty"_s, u"supplier_delivery_hdr_s_ref_po_no"_s,
                        u"compute_total"_s},
                       {number}),
              (QStringList{u"GONE|null|1|PO00000002|13"_s, u"NAIL|Nails 2in|4|PO00000002|13"_s}));
    EXPECT_EQ(retrieve(u"r_supplier_delivery"_s, {u"supplier_delivery_dtl_s_item_code"_s},
                       {rt::Value(u"SDR0000009"_s)}),
              QStringList())
        << "a delivery without lines prints nothing";
}

// Two lines of one item in one delivery are refused by the table, as on the order.
TEST_F(DeliveryDefinitions, AnItemOccursOncePerDelivery)
{
    storeDelivery(u"SDR0000010"_s, u"OP"_s, u"PO00000001"_s, u"S001"_s, {{u"NAIL"_s, u"4"_s, u"4"_s, u"1"_s}});
    // The item is given in lower case, so the table has to take nail and NAIL as the same item to
    // refuse it; execute reports the refusal as -1.
    EXPECT_EQ(
        sqlca.execute(u"INSERT INTO supplier_delivery_dtl (s_tran_no, s_item_code) VALUES ('SDR0000010', 'nail')"_s),
        -1);
    sqlca.rollback();
}

} // namespace
} // namespace deliverytest
