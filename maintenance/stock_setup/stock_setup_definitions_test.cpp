// The stock setup definitions: they load, the item search lists what the sheets ask for, and
// a beginning inventory line whose item row is gone is still found.
#include "dw/data_store.h"
#include "dw/definition_registry.h"
#include "maintenance/stock_setup/testing/stock_setup_test_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Checks definitions at the level of the data store, without opening a sheet: a test lays rows by
// SQL, open() looks a definition up by name and ties it to the shared sqlca transaction, and
// retrieve() reads those rows back. The fixture's SetUp has already stored items A to D, so item
// counts start from four. Rows a test adds go in before the retrieve that is to show them.
class StockSetupDefinitions : public stock_setup::testing::StockSetupFixture
{
protected:
    std::unique_ptr<rt::DataStore> open(const QString &name)
    {
        QString error;
        const rt::Definition *def = rt::DefinitionRegistry::find(name, &error);
        // EXPECT, not ASSERT: gtest's fatal assertions return without a value, so they cannot
        // stand in a function that returns one. A name not found fails the test here and leaves
        // the store without a definition, which the check below allows for.
        EXPECT_NE(def, nullptr) << qPrintable(error);
        auto store = std::make_unique<rt::DataStore>();
        if (def) {
            store->setDataObject(*def);
            store->setTransaction(&sqlca);
        }
        return store;
    }
};

TEST_F(StockSetupDefinitions, TheItemSearchListsCodeNameTypeClassUnitCostAndStock)
{
    auto list = open(u"dw_browse_item_code"_s);
    ASSERT_EQ(list->retrieve(), 4);
    QStringList shown;
    for (const rt::ColumnDef &c : list->definition().columns)
        shown << c.heading;
    EXPECT_EQ(shown, (QStringList{u"Item Code"_s, u"Item Name"_s, u"Type"_s, u"Class"_s, u"Unit"_s,
                                  u"Current Unit Cost"_s, u"Stock On Hand"_s}));
    EXPECT_EQ(list->describe(u"d_stock_on_hand.format"_s), u"#,##0.00"_s);
}

TEST_F(StockSetupDefinitions, ALineWhoseItemIsGoneIsStillFound)
{
    exec({u"INSERT INTO beginning_inventory (s_tran_no, i_no, s_item_code, d_qty, d_unit_cost, d_amount, c_status)"
          " VALUES ('BEGINV', 1, 'GONE', 1, 1, 1, 'OP')"_s});
    auto lines = open(u"dw_beg_inv"_s);
    // No item row has the code GONE. A query that demanded a match would give 0 rows; the line is
    // kept and its name reads as null.
    ASSERT_EQ(lines->retrieve(), 1);
    EXPECT_TRUE(lines->getItemString(1, u"s_item_name"_s).isNull());
    auto markup = open(u"dw_markup_dtl"_s);
    EXPECT_EQ(markup->insertRow(0), 1);
}

// The lists no sheet opens still read what they say: every item (whatever its type or class),
// the selling price in the inventory file list, and a sale with its customer's name and lines.
TEST_F(StockSetupDefinitions, TheUnopenedListsReadItemsAndSales)
{
    exec({u"INSERT INTO item_master (s_item_code, s_item_name, s_type_code, s_class_code, s_unit,"
          " d_current_selling_price) VALUES ('ZZ', 'Orphan', 'NOTYPE', 'NOCLASS', 'pc', 7.5)"_s,
          u"INSERT INTO customer (s_customer_code, s_customer_name) VALUES ('CU1', 'Ana Reyes')"_s,
          u"INSERT INTO sales_entry_hdr (s_tran_no, s_customer_code, d_total_amount, c_status)"
          " VALUES ('SAL1', 'CU1', 20, 'CL'), ('SAL2', 'WALKIN', 5, 'CL')"_s,
          u"INSERT INTO sales_entry_dtl (s_tran_no, c_sale_type, s_product_code, d_qty, d_amount) VALUES"
          " ('SAL1', '2', 'S1', 1, 15), ('SAL1', '1', 'ZZ', 2, 5), ('SAL2', '1', 'ZZ', 1, 5)"_s});
    auto items = open(u"dw_item_browse"_s);
    // ZZ sorts after the fixture's A to D, so the row count 5 is also ZZ's row number, and `all`
    // serves as both in the two item lists below.
    const int all = items->retrieve();
    EXPECT_EQ(all, 5) << "four items of the fixture and one without type or class rows";
    EXPECT_EQ(items->getItemString(all, u"s_item_code"_s).toString(), u"ZZ"_s) << "listed by code";
    auto file = open(u"dw_browse_inv_file"_s);
    ASSERT_EQ(file->retrieve(), all);
    EXPECT_EQ(file->getItemDecimal(all, u"d_current_selling_price"_s).toString(), u"7.5"_s);

    auto header = open(u"dw_sales_service_hdr"_s);
    ASSERT_EQ(header->retrieve({rt::Value(u"SAL1"_s)}), 1);
    EXPECT_EQ(header->getItemString(1, u"s_customer_name"_s).toString(), u"Ana Reyes"_s);
    ASSERT_EQ(header->retrieve({rt::Value(u"SAL2"_s)}), 1) << "a walk-in code without a customer row";
    auto lines = open(u"dw_sales_service_dtl"_s);
    // SAL1's lines went in as S1 (sale type '2'), then ZZ (sale type '1'), and come back the other
    // way round. The argument keeps SAL2's line out.
    ASSERT_EQ(lines->retrieve({rt::Value(u"SAL1"_s)}), 2);
    EXPECT_EQ(lines->getItemString(1, u"s_product_code"_s).toString(), u"ZZ"_s);
    EXPECT_EQ(lines->getItemString(2, u"s_product_code"_s).toString(), u"S1"_s);
}

} // namespace
