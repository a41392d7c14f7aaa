/*
 * Checks the data definitions of the receiving program against the test database, without opening
 * a form. Documents are stored through the fixture, a definition is retrieved by name with its
 * arguments, and the rows come back as joined text that is compared as a whole. A mismatch in row
 * order, a null or a computed column therefore fails the test just as a missing row does.
 */
#include "transaction/receiving/testing/receiving_test_fixture.h"

#include "dw/definition_registry.h"
#include "testing/definition_rows.h"

namespace receivingtest {
namespace {

class ReceivingDefinitions : public ReceivingFixture
{
protected:
    // The rows a definition retrieves, as "a|b|..." of the named columns.
    QStringList retrieve(const QString &definition, const QStringList &columns, const std::vector<rt::Value> &args = {})
    {
        return rt::testing::definitionRows(definition, sqlca, args, columns);
    }
};

TEST_F(ReceivingDefinitions, EveryDefinitionOfTheProgramLoads)
{
    // An empty list means that no definition failed to load. The loop then looks up each name,
    // since a definition that was not registered at all might not be reported as a failure.
    EXPECT_EQ(rt::DefinitionRegistry::loadAll(), QStringList());
    for (const QString &name : {u"dw_receiving_hdr"_s, u"dw_receiving_dtl"_s, u"dw_browse_received"_s,
                                u"dw_browse_supplier"_s, u"r_receiving_entry"_s})
        EXPECT_NE(rt::DefinitionRegistry::find(name), nullptr) << qPrintable(name);
}

// Supplier, location and item only supply names: a document whose master rows are gone is
// still found, listed, shown whole and printed whole.
TEST_F(ReceivingDefinitions, ADocumentWhoseMasterRowsAreGoneIsStillFound)
{
    // S009, GONE and NOWHERE have no master rows, while NAIL has one, so rows with and without a
    // name are seen side by side. The amounts are 4 x 2.5 = 10 and 1 x 3 = 3, and the total of 13
    // is repeated on both lines. GONE is stored second but comes out first.
    storeDocument(u"REM0000007"_s, u"CL"_s, u"S009"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}, {u"GONE"_s, u"1"_s, u"3"_s}},
                  u"NOWHERE"_s);
    storeDocument(u"REM0000008"_s, u"OP"_s, u"S001"_s, {{u"GLUE"_s, u"2"_s, u"4"_s}});
    const rt::Value number(u"REM0000007"_s);
    EXPECT_EQ(retrieve(u"dw_receiving_hdr"_s,
                       {u"s_tran_no"_s, u"s_supplier_name"_s, u"s_location_name"_s, u"compute_1"_s}, {number}),
              QStringList{u"REM0000007|null|null|CLOSED"_s});
    EXPECT_EQ(retrieve(u"dw_receiving_dtl"_s, {u"s_item_code"_s, u"s_item_name"_s, u"d_amount"_s, u"f_total_amount"_s},
                       {number}),
              (QStringList{u"GONE|null|3|13"_s, u"NAIL|Nails 2in|10|13"_s}));
    EXPECT_EQ(retrieve(u"dw_browse_received"_s, {u"s_tran_no"_s, u"s_supplier_name"_s, u"compute_1"_s}),
              (QStringList{u"REM0000007|null|CLOSED"_s, u"REM0000008|Acme Hardware|OPEN"_s}));
    EXPECT_EQ(retrieve(u"r_receiving_entry"_s,
                       {u"receiving_dtl_s_item_code"_s, u"item_master_s_item_name"_s, u"compute_total"_s}, {number}),
              (QStringList{u"GONE|null|13"_s, u"NAIL|Nails 2in|13"_s}));
    EXPECT_EQ(retrieve(u"r_receiving_entry"_s, {u"receiving_dtl_s_item_code"_s}, {rt::Value(u"REM0000099"_s)}),
              QStringList())
        << "a document without lines prints nothing";
}

TEST_F(ReceivingDefinitions, TheSupplierListShowsEverySupplier)
{
    EXPECT_EQ(retrieve(u"dw_browse_supplier"_s, {u"s_supplier_code"_s, u"s_supplier_name"_s, u"d_balance"_s}),
              (QStringList{u"S001|Acme Hardware|100"_s, u"S002|Bolt Brothers|null"_s}));
}

} // namespace
} // namespace receivingtest
