// The stock setup definitions: they load, the item search lists what the sheets ask for, and
// a beginning inventory line whose item row is gone is still found.
#include "dw/data_store.h"
#include "dw/definition_registry.h"
#include "maintenance/stock_setup/stock_setup_test_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

class StockSetupDefinitions : public stock_setup::testing::StockSetupFixture
{
protected:
    std::unique_ptr<rt::DataStore> open(const QString &name)
    {
        QString error;
        const rt::Definition *def = rt::DefinitionRegistry::find(name, &error);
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
    ASSERT_EQ(lines->retrieve(), 1);
    EXPECT_TRUE(lines->getItemString(1, u"s_item_name"_s).isNull());
    auto markup = open(u"dw_markup_dtl"_s);
    EXPECT_EQ(markup->insertRow(0), 1);
}

} // namespace
