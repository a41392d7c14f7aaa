// The purchase order's definitions over stored orders: a stored order is always found again,
// also when its supplier or an item is gone from the master files, and the printout's lines
// and totals.
#include "transaction/purchase_orders/testing/supplier_po_test_fixture.h"

#include "testing/definition_rows.h"

namespace purchaseorderstest {
namespace {

class PurchaseOrderDefinitions : public PurchaseOrderFixture
{
protected:
    // The rows of a definition retrieved through sqlca, as "a|b|..." of the named columns.
    QStringList read(const QString &definition, const std::vector<rt::Value> &arguments, const QStringList &columns)
    {
        return rt::testing::definitionRows(definition, sqlca, arguments, columns);
    }
};

TEST_F(PurchaseOrderDefinitions, AnOrderWhoseSupplierAndItemAreGoneStillOpensListsAndPrints)
{
    storeOrder(u"PO0000007"_s, u"CL"_s, u"S001"_s, {{u"NAIL"_s, u"2"_s, u"3"_s}, {u"GLUE"_s, u"4"_s, u"1"_s}});
    exec({u"DELETE FROM supplier WHERE s_supplier_code = 'S001'"_s,
          u"DELETE FROM item_master WHERE s_item_code = 'GLUE'"_s});

    EXPECT_EQ(read(u"dw_supplier_po_hdr"_s, {rt::Value(u"PO0000007"_s)},
                   {u"s_tran_no"_s, u"s_supplier_code"_s, u"s_supplier_name"_s, u"d_total_amount"_s, u"compute_1"_s}),
              QStringList{u"PO0000007|S001|null|10|CLOSED"_s});
    EXPECT_EQ(read(u"dw_supplier_po_dtl"_s, {rt::Value(u"PO0000007"_s)},
                   {u"s_item_code"_s, u"s_item_name"_s, u"f_amount"_s, u"f_total_amount"_s}),
              (QStringList{u"GLUE|null|4|10"_s, u"NAIL|Nails 2in|6|10"_s}));
    EXPECT_EQ(read(u"dw_browse_supplier_po"_s, {}, {u"s_tran_no"_s, u"s_supplier_name"_s, u"s_ref_form_no"_s}),
              QStringList{u"PO0000007|null|RF-77"_s})
        << "closed orders are listed too";
    EXPECT_EQ(read(u"r_supplier_po"_s, {rt::Value(u"PO0000007"_s)},
                   {u"supplier_po_entry_dtl_s_item_code"_s, u"item_master_s_item_name"_s,
                    u"supplier_po_entry_dtl_d_amount"_s, u"supplier_po_entry_hdr_d_total_amount"_s, u"compute_1"_s}),
              (QStringList{u"GLUE|null|4|10|10"_s, u"NAIL|Nails 2in|6|10|10"_s}));

    open();
    sheet->ue_retrieve(u"PO0000007"_s);
    EXPECT_EQ(header(u"s_tran_no"_s), u"PO0000007"_s);
    EXPECT_EQ(sheet->dw_1->RowCount(), 2);
}

TEST_F(PurchaseOrderDefinitions, AnOrderWithoutLinesPrintsNothing)
{
    storeOrder(u"PO0000009"_s, u"OP"_s, u"S002"_s, {});
    EXPECT_EQ(read(u"r_supplier_po"_s, {rt::Value(u"PO0000009"_s)}, {u"supplier_po_entry_hdr_s_tran_no"_s}),
              QStringList());
}

// An order whose supplier, or a line's item, is gone since it was saved is not posted: the
// posting's save refuses the code, naming the field (and the line), though the line is stored
// as it was; the order stays open with nothing of the posting written.
struct GoneCase
{
    const char *name;
    const char *gone;
    QStringList extras;
};

void PrintTo(const GoneCase &c, std::ostream *os)
{
    *os << c.name;
}

class PurchaseOrderGone : public PurchaseOrderDefinitions, public ::testing::WithParamInterface<GoneCase>
{
};

TEST_P(PurchaseOrderGone, IsNotPosted)
{
    storeOrder(u"PO0000007"_s, u"OP"_s, u"S002"_s, {{u"NAIL"_s, u"2"_s, u"3"_s}, {u"GLUE"_s, u"4"_s, u"1"_s}});
    exec({QString::fromLatin1(GetParam().gone)});
    open();
    sheet->ue_retrieve(u"PO0000007"_s);
    ASSERT_EQ(sheet->dw_1->RowCount(), 2);
    user.prompter().answer(1);
    user.prompter().answer(1);
    user.prompter().answer(2);
    sheet->ue_post_form();
    rt::Yield();
    ASSERT_FALSE(user.prompter().asked().isEmpty());
    EXPECT_EQ(user.prompter().asked().last().title, u"SYS0000007"_s);
    EXPECT_EQ(user.prompter().asked().last().extras, GetParam().extras);
    EXPECT_EQ(rows(u"SELECT c_status FROM supplier_po_entry_hdr"_s), QStringList{u"OP"_s});
    EXPECT_EQ(rows(u"SELECT s_supplier_code, d_amount FROM accounts_payable"_s), QStringList());
    EXPECT_EQ(header(u"c_status"_s), u"OP"_s);
    EXPECT_EQ(books(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Codes, PurchaseOrderGone,
    ::testing::Values(
        GoneCase{"Supplier", "DELETE FROM supplier WHERE s_supplier_code = 'S002'", {u"Supplier Code"_s, u"'S002'"_s}},
        GoneCase{
            "Item", "DELETE FROM item_master WHERE s_item_code = 'GLUE'", {u"Item Code"_s, u"'GLUE' on line 1"_s}}),
    [](const auto &param) { return std::string(param.param.name); });

} // namespace
} // namespace purchaseorderstest
