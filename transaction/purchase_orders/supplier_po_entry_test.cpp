// Keying in an order: typed supplier and item codes, the pick lists, the add-a-record dialogs,
// and the line amounts and total that follow unit cost and quantity.
#include "transaction/purchase_orders/testing/supplier_po_test_fixture.h"

namespace purchaseorderstest {
namespace {

// Stands in for a master form's add-a-record dialog where the program has none yet: a response
// window the scripted user closes with a code.
class AddRecordDialog : public rt::Window
{
    Q_OBJECT
public:
    AddRecordDialog() { setKind(rt::WindowKind::Response); }
};

class PurchaseOrderEntry : public PurchaseOrderFixture
{
protected:
    void SetUp() override
    {
        PurchaseOrderFixture::SetUp();
        for (const QString &name : {u"w_m_supplier_with_return"_s, u"w_m_item_master_with_return"_s}) {
            if (!rt::ClassRegistry::isRegistered(name))
                rt::ClassRegistry::add(name, [] { return static_cast<QObject *>(new AddRecordDialog); });
        }
    }
    // The add-a-record dialog of that class returns `code` when it closes. Another form's tests
    // in this program may have put their own stand-in under the name first: the action goes to
    // the class the name opens, whichever it is.
    // The add-a-record dialog of `className` gives back `code`: the masters' dialog, when the
    // program carries it, is closed showing the stored record `code` (none when no record has
    // it, and it then hands back nothing); a stand-in simply returns it.
    void dialogReturns(const QString &className, const QString &code)
    {
        const auto close = [code](rt::Window &w) {
            if (auto *record = w.findChild<uo_dw *>(u"dw_1"_s)) {
                record->Retrieve({rt::Value(code)});
                w.closeWithoutQuery();
            } else {
                rt::CloseWithReturn(&w, code);
            }
        };
        user.modal().on(className, close);
        if (QObject *opened = rt::ClassRegistry::create(className)) {
            user.modal().on(QString::fromLatin1(opened->metaObject()->className()), close);
            delete opened;
        }
    }
    QString supplierShown()
    {
        return QStringList{header(u"s_supplier_code"_s), header(u"s_supplier_name"_s), header(u"s_address_1"_s),
                           header(u"s_address_2"_s), header(u"s_tel_no"_s)}
            .join(u'|');
    }
    QString lineShown(int row)
    {
        return QStringList{line(row, u"s_item_code"_s), line(row, u"s_item_name"_s), line(row, u"s_unit"_s),
                           line(row, u"d_unit_cost"_s), line(row, u"d_qty"_s)}
            .join(u'|');
    }
};

TEST_F(PurchaseOrderEntry, ATypedSupplierCodeIsLookedUpAndFillsNameAndAddresses)
{
    open();
    type(*sheet->dw_2, 1, u"s_supplier_code"_s, u"s001"_s);
    EXPECT_EQ(supplierShown(), u"s001|Acme Hardware|12 Main St|Springfield|null"_s)
        << "the telephone number is the pick list's to fill";
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"s_terms"_s);
    EXPECT_TRUE(askedCodes().isEmpty());

    user.prompter().answer(1);
    type(*sheet->dw_2, 1, u"s_supplier_code"_s, u"NOPE"_s);
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000007"_s});
    EXPECT_EQ(user.prompter().asked().value(0).extras, (QStringList{u"Supplier Code"_s, u"'NOPE'"_s}));
    EXPECT_EQ(supplierShown(), u"s001|Acme Hardware|12 Main St|Springfield|null"_s) << "the code is refused";
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"s_supplier_code"_s) << "the caret stays on the refused code";
    EXPECT_EQ(sheet->dw_2->GetText(), u"NOPE"_s);

    type(*sheet->dw_2, 1, u"s_supplier_code"_s, QString());
    EXPECT_EQ(header(u"s_supplier_code"_s), QString()) << "clearing is accepted";
    EXPECT_EQ(header(u"s_supplier_name"_s), u"Acme Hardware"_s) << "and looks nothing up";
    type(*sheet->dw_2, 1, u"s_remarks"_s, u"next edit goes in"_s);
    EXPECT_EQ(header(u"s_remarks"_s), u"next edit goes in"_s);
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000007"_s});
    EXPECT_EQ(user.problems(), QString());
}

// A typed code is a bound value: quotes and wildcards are text, never SQL.
TEST_F(PurchaseOrderEntry, TypedCodesAreDataNotStatements)
{
    open();
    for (const QString &typed : {u"x'OR'1'='1"_s, u"%"_s, u"S00_"_s}) {
        SCOPED_TRACE(qPrintable(typed));
        user.prompter().answer(1);
        user.prompter().answer(1);
        type(*sheet->dw_2, 1, u"s_supplier_code"_s, typed);
        type(*sheet->dw_1, 1, u"s_item_code"_s, typed);
        EXPECT_EQ(askedCodes().mid(askedCodes().size() - 2), (QStringList{u"SYS0000007"_s, u"SYS0000007"_s}));
        EXPECT_EQ(header(u"s_supplier_name"_s), u"null"_s);
        EXPECT_EQ(line(1, u"s_item_name"_s), u"null"_s);
    }
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(PurchaseOrderEntry, ATypedItemCodeFillsNameAndUnitAndLeavesTheFigures)
{
    open();
    type(*sheet->dw_1, 1, u"d_unit_cost"_s, u"12.5"_s);
    type(*sheet->dw_1, 1, u"s_item_code"_s, u"NAIL"_s);
    EXPECT_EQ(lineShown(1), u"NAIL|Nails 2in|BOX|12.5|0"_s) << "no cost is taken from the item";

    type(*sheet->dw_1, 1, u"s_item_code"_s, u"BOLT"_s);
    EXPECT_EQ(lineShown(1), u"BOLT|Bolts M8||12.5|0"_s) << "an item without a unit shows none";

    user.prompter().answer(1);
    type(*sheet->dw_1, 1, u"s_item_code"_s, u"NOPE"_s);
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000007"_s});
    EXPECT_EQ(user.prompter().asked().value(0).extras, (QStringList{u"Item Code"_s, u"'NOPE'"_s}));
    EXPECT_EQ(lineShown(1), u"BOLT|Bolts M8||12.5|0"_s);

    type(*sheet->dw_1, 1, u"s_item_code"_s, QString());
    EXPECT_EQ(line(1, u"s_item_code"_s), QString()) << "an empty code is accepted";
    EXPECT_EQ(line(1, u"s_item_name"_s), u"Bolts M8"_s);
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(PurchaseOrderEntry, LineAmountsAndTheTotalFollowCostAndQuantity)
{
    open();
    fill(u"S001"_s, {{u"NAIL"_s, u"12.5"_s, u"4"_s}, {u"GLUE"_s, u"1.2"_s, u"3"_s}});
    EXPECT_EQ(line(1, u"d_amount"_s), u"50"_s);
    EXPECT_EQ(line(2, u"d_amount"_s), u"3.6"_s);
    EXPECT_EQ(header(u"d_total_amount"_s), u"53.6"_s);

    // A new line adds nothing until it has figures; an item change leaves them.
    sheet->ue_insert();
    EXPECT_EQ(line(3, u"f_amount"_s), u"0"_s);
    EXPECT_EQ(header(u"d_total_amount"_s), u"53.6"_s);
    type(*sheet->dw_1, 2, u"s_item_code"_s, u"BOLT"_s);
    EXPECT_EQ(header(u"d_total_amount"_s), u"53.6"_s);

    type(*sheet->dw_1, 2, u"d_qty"_s, u"5"_s);
    EXPECT_EQ(line(2, u"d_amount"_s), u"6"_s);
    EXPECT_EQ(header(u"d_total_amount"_s), u"56"_s);
}

TEST_F(PurchaseOrderEntry, DeletingALineTakesItOutOfTheTotalAtOnce)
{
    open();
    fill(u"S001"_s, {{u"NAIL"_s, u"12.5"_s, u"4"_s}, {u"GLUE"_s, u"1.2"_s, u"3"_s}, {u"BOLT"_s, u"2"_s, u"1"_s}});
    ASSERT_EQ(header(u"d_total_amount"_s), u"55.6"_s);
    ASSERT_EQ(sheet->dw_1->RowCount(), 4) << "the cursor waits on a fresh line";
    sheet->dw_1->SetRow(2);
    frame->ue_delete_row();
    EXPECT_EQ(sheet->dw_1->RowCount(), 3);
    EXPECT_EQ(line(2, u"s_item_code"_s), u"BOLT"_s);
    EXPECT_EQ(header(u"d_total_amount"_s), u"52"_s);

    // Deleting an untouched line changes nothing worth saving.
    sheet->ue_new_form();
    rt::Yield();
    sheet->dw_1->SetRow(1);
    sheet->ue_delete_row();
    EXPECT_EQ(sheet->dw_2->store().modifiedCount(), 0);
    EXPECT_EQ(header(u"d_total_amount"_s), u"0"_s);
}

TEST_F(PurchaseOrderEntry, TheSupplierPickListFillsTheWholeSupplier)
{
    open();
    chooseInBrowse(QString());
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_2, u"p_search_s_supplier_code"_s, 1));
    EXPECT_EQ(browsed, QStringList{u"dw_browse_supplier/s_supplier_code"_s});
    EXPECT_EQ(header(u"s_supplier_name"_s), u"null"_s) << "nothing chosen changes nothing";

    chooseInBrowse(u"S002"_s);
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_2, u"p_search_s_supplier_code"_s, 1));
    EXPECT_EQ(supplierShown(), u"S002|Bolt Brothers|3 Dock Rd||555-0202"_s);
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"s_terms"_s);

    // F1 on the supplier code opens the same list.
    chooseInBrowse(u"S001"_s);
    sheet->dw_2->SetFocus();
    sheet->dw_2->SetColumn(u"s_supplier_code"_s);
    rt::testing::pressKey(*sheet->dw_2, Qt::Key_F1);
    EXPECT_EQ(supplierShown(), u"S001|Acme Hardware|12 Main St|Springfield|555-0101"_s);
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(PurchaseOrderEntry, TheItemPickListFillsTheLineItWasAskedFor)
{
    open();
    sheet->ue_insert();
    sheet->ue_insert();
    type(*sheet->dw_1, 3, u"d_unit_cost"_s, u"7"_s);
    sheet->dw_1->SetRow(1);

    chooseInBrowse(u"GLUE"_s);
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_1, u"p_search_s_item_code"_s, 3));
    EXPECT_EQ(browsed, QStringList{u"dw_browse_item/s_item_code"_s});
    EXPECT_EQ(lineShown(3), u"GLUE|Wood glue|BTL|7|0"_s) << "the clicked line, its figures kept";
    EXPECT_EQ(line(1, u"s_item_code"_s), u"null"_s);

    // F1 in the item code fills the line the cursor is on, reached with the keyboard.
    chooseInBrowse(u"NAIL"_s);
    sheet->dw_1->SetFocus();
    sheet->dw_1->SetRow(2);
    sheet->dw_1->SetColumn(u"s_item_code"_s);
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_F1);
    EXPECT_EQ(lineShown(2), u"NAIL|Nails 2in|BOX|0|0"_s);
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(PurchaseOrderEntry, AddedSuppliersAndItemsAreTakenOnlyWhenStored)
{
    open();
    // A dialog closed on a record it never saved hands back a code that is not stored.
    dialogReturns(u"w_m_supplier_with_return"_s, u"S099"_s);
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_2, u"p_search_new_supplier_code"_s, 1));
    EXPECT_EQ(header(u"s_supplier_code"_s), u"null"_s);

    exec(
        {u"INSERT INTO supplier (s_supplier_code, s_supplier_name, s_tel_no) VALUES ('S099', 'New Parts', '555-0999')"_s});
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_2, u"p_search_new_supplier_code"_s, 1));
    EXPECT_EQ(supplierShown(), u"S099|New Parts|||555-0999"_s);
    EXPECT_NE(sheet->dw_2->GetColumnName(), u"s_terms"_s) << "the cursor stays where it was";

    dialogReturns(u"w_m_item_master_with_return"_s, u"I099"_s);
    type(*sheet->dw_1, 1, u"d_qty"_s, u"3"_s);
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_1, u"p_search_new_item_code"_s, 1));
    EXPECT_EQ(line(1, u"s_item_code"_s), u"null"_s);
    exec({u"INSERT INTO item_master (s_item_code, s_item_name, s_unit) VALUES ('I099', 'Hinges', 'PR')"_s});
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_1, u"p_search_new_item_code"_s, 1));
    EXPECT_EQ(lineShown(1), u"I099|Hinges|PR|0|3"_s);

    // Blanks only: nothing is looked up.
    dialogReturns(u"w_m_supplier_with_return"_s, u"   "_s);
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_2, u"p_search_new_supplier_code"_s, 1));
    EXPECT_EQ(header(u"s_supplier_code"_s), u"S099"_s);
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(PurchaseOrderEntry, AClosedOrderOpensNoListAndNoDialog)
{
    storeOrder(u"PO0000008"_s, u"CL"_s, u"S002"_s, {{u"BOLT"_s, u"1"_s, u"5"_s}});
    open();
    sheet->ue_retrieve(u"PO0000008"_s);
    for (const char16_t *picture : {u"p_search_s_supplier_code", u"p_search_new_supplier_code"})
        rt::testing::clickObject(*sheet->dw_2, QString::fromUtf16(picture), 1);
    for (const char16_t *picture : {u"p_search_s_item_code", u"p_search_new_item_code"})
        rt::testing::clickObject(*sheet->dw_1, QString::fromUtf16(picture), 1);
    sheet->dw_1->SetFocus();
    sheet->dw_1->SetColumn(u"s_item_code"_s);
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_F1);
    EXPECT_TRUE(user.modal().opened().isEmpty());
    EXPECT_EQ(supplierShown(), u"S002|Bolt Brothers|3 Dock Rd|null|555-0202"_s);
}

} // namespace
} // namespace purchaseorderstest

#include "supplier_po_entry_test.moc"
