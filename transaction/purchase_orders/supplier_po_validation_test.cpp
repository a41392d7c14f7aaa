// Saving an order: the checks in their order, each stopping the save with its message and its
// field, the lines nobody touched, the amounts and the total the order is stored with, and the
// final number.
#include "transaction/purchase_orders/testing/supplier_po_test_fixture.h"

#include <QApplication>
#include <ostream>

namespace purchaseorderstest {
namespace {

class PurchaseOrderValidation : public PurchaseOrderFixture
{
protected:
    QStringList storedOrders()
    {
        return rows(u"SELECT s_tran_no, c_status, d_total_amount FROM supplier_po_entry_hdr"_s);
    }
    QStringList storedLines()
    {
        return rows(u"SELECT s_tran_no, s_item_code, d_unit_cost, d_qty, d_amount FROM supplier_po_entry_dtl "
                    "ORDER BY s_item_code"_s);
    }
};

// An order keyed in, the save, and where it stops.
struct RefusalCase
{
    const char *name;
    QString supplier;
    QList<QStringList> lines; // item, unit cost, quantity; an empty item leaves it untouched
    QString code;
    QString label;
    bool onHeader;
    int row;
    QString column;
};

void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class PurchaseOrderRefusal : public PurchaseOrderValidation, public ::testing::WithParamInterface<RefusalCase>
{
};

// clang-format off
const RefusalCase kRefusals[] = {
    {"SupplierBeforeAnyLine", {}, {{u"NAIL"_s, u"0"_s, u"0"_s}}, u"SYS0000003"_s, u"Supplier Code"_s, true, 1,
     u"s_supplier_code"_s},
    {"ItemOfLine2BeforeCostOfLine3", u"S001"_s,
     {{u"NAIL"_s, u"2"_s, u"3"_s}, {u""_s, u"4"_s, u"5"_s}, {u"GLUE"_s, u"0"_s, u"5"_s}}, u"SYS0000003"_s,
     u"Item Code"_s, false, 2, u"s_item_code"_s},
    {"UnitCostZero", u"S001"_s, {{u"NAIL"_s, u"2"_s, u"3"_s}, {u"GLUE"_s, u"0"_s, u"5"_s}}, u"SYS0000011"_s,
     u"Unit Cost"_s, false, 2, u"d_unit_cost"_s},
    {"CostBeforeQuantityOfOneLine", u"S001"_s, {{u"NAIL"_s, u"0"_s, u"0"_s}}, u"SYS0000011"_s, u"Unit Cost"_s,
     false, 1, u"d_unit_cost"_s},
    {"QuantityZero", u"S001"_s, {{u"NAIL"_s, u"2"_s, u"0"_s}}, u"SYS0000011"_s, u"Qty"_s, false, 1, u"d_qty"_s},
    // A line without a quantity would have no amount, and its payable none either.
    {"QuantityMissing", u"S001"_s, {{u"NAIL"_s, u"2"_s, u""_s}}, u"SYS0000011"_s, u"Qty"_s, false, 1, u"d_qty"_s},
    {"UnitCostMissing", u"S001"_s, {{u"NAIL"_s, u""_s, u"3"_s}}, u"SYS0000011"_s, u"Unit Cost"_s, false, 1,
     u"d_unit_cost"_s},
    // A negative figure would owe the supplier a negative amount.
    {"UnitCostNegative", u"S001"_s, {{u"NAIL"_s, u"2"_s, u"3"_s}, {u"GLUE"_s, u"-2"_s, u"5"_s}}, u"SYS0000011"_s,
     u"Unit Cost"_s, false, 2, u"d_unit_cost"_s},
    {"QuantityNegative", u"S001"_s, {{u"NAIL"_s, u"2"_s, u"-3"_s}}, u"SYS0000011"_s, u"Qty"_s, false, 1, u"d_qty"_s},
};
// clang-format on

TEST_P(PurchaseOrderRefusal, StopsAtTheFirstFailureWithItsMessageAndField)
{
    const RefusalCase &c = GetParam();
    open();
    if (!c.supplier.isEmpty())
        type(*sheet->dw_2, 1, u"s_supplier_code"_s, c.supplier);
    for (int i = 0; i < c.lines.size(); ++i) {
        if (sheet->dw_1->RowCount() < i + 1)
            sheet->ue_insert();
        const QStringList &l = c.lines[i];
        if (!l[0].isEmpty())
            type(*sheet->dw_1, i + 1, u"s_item_code"_s, l[0]);
        type(*sheet->dw_1, i + 1, u"d_unit_cost"_s, l[1]);
        type(*sheet->dw_1, i + 1, u"d_qty"_s, l[2]);
        if (l[1].isEmpty()) {
            ASSERT_EQ(line(i + 1, u"d_unit_cost"_s), u"null"_s) << "a cleared figure is none at all";
        }
        if (l[2].isEmpty()) {
            ASSERT_EQ(line(i + 1, u"d_qty"_s), u"null"_s) << "a cleared figure is none at all";
        }
    }
    user.prompter().answer(1);
    EXPECT_EQ(sheet->ue_update(), 0);
    rt::Yield();
    EXPECT_EQ(askedCodes(), QStringList{c.code});
    EXPECT_EQ(user.prompter().asked().value(0).extras, QStringList{c.label});
    uo_dw &control = c.onHeader ? static_cast<uo_dw &>(*sheet->dw_2) : static_cast<uo_dw &>(*sheet->dw_1);
    EXPECT_EQ(control.GetRow(), c.row);
    EXPECT_EQ(control.GetColumnName(), c.column);
    EXPECT_TRUE(control.hasFocus() || control.isAncestorOf(QApplication::focusWidget()));

    EXPECT_EQ(storedOrders(), QStringList());
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM supplier_po_entry_dtl"_s), u"0"_s);
    EXPECT_EQ(header(u"s_tran_no"_s), u"PO0000001"_s) << "no number is taken";
    EXPECT_FALSE(sqlca.inTransaction());
    EXPECT_EQ(user.problems(), QString());
}

INSTANTIATE_TEST_SUITE_P(Checks, PurchaseOrderRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto &param) { return std::string(param.param.name); });

TEST_F(PurchaseOrderValidation, AnOrderOfUntouchedLinesLosesThemAndGetsAFreshOne)
{
    open();
    type(*sheet->dw_2, 1, u"s_supplier_code"_s, u"S001"_s);
    sheet->ue_insert();
    user.prompter().answer(1);
    EXPECT_EQ(sheet->ue_update(), 0);
    EXPECT_EQ(sheet->dw_1->RowCount(), 0) << "both untouched lines are gone";
    rt::Yield();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000009"_s});
    ASSERT_EQ(sheet->dw_1->RowCount(), 1) << "one fresh line once the save has returned";
    EXPECT_EQ(sheet->dw_1->store().getItemStatus(1, 0), rt::RowStatus::New);
    EXPECT_EQ(storedOrders(), QStringList());
}

TEST_F(PurchaseOrderValidation, ASavedOrderTakesItsFinalNumberAndDropsItsUntouchedLines)
{
    open();
    fill(u"S002"_s, {{u"NAIL"_s, u"12.5"_s, u"4"_s}});
    sheet->ue_insert();
    sheet->ue_insert();
    type(*sheet->dw_1, 4, u"s_item_code"_s, u"GLUE"_s);
    type(*sheet->dw_1, 4, u"d_unit_cost"_s, u"2"_s);
    type(*sheet->dw_1, 4, u"d_qty"_s, u"3"_s);
    // Another buyer saves an order meanwhile: the proposal is not final.
    exec({u"UPDATE transaction_parameter SET s_last_tran_no = 'PO0000001' WHERE s_form_name = 'PO'"_s});

    user.prompter().answer(1); // the number
    user.prompter().answer(2); // not posted now
    EXPECT_EQ(sheet->ue_update(), 1);
    rt::Yield();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000013"_s, u"SYS0000016"_s}));
    EXPECT_EQ(user.prompter().asked().value(0).extras, (QStringList{u"Transaction No."_s, u"PO0000002"_s}));
    EXPECT_EQ(storedOrders(), QStringList{u"PO0000002|OP|56"_s});
    EXPECT_EQ(storedLines(), (QStringList{u"PO0000002|GLUE|2|3|6"_s, u"PO0000002|NAIL|12.5|4|50"_s}));
    EXPECT_EQ(value(u"SELECT s_last_tran_no FROM transaction_parameter WHERE s_form_name = 'PO'"_s), u"PO0000002"_s);
    // The form shows the order as stored.
    EXPECT_EQ(header(u"s_tran_no"_s), u"PO0000002"_s);
    EXPECT_EQ(sheet->dw_1->RowCount(), 2);
    EXPECT_EQ(commandStates(*sheet), kOpenCommands);
    EXPECT_EQ(user.problems(), QString());
}

// The stored total is the lines' sum whatever came last: an edit still in the field, a deleted
// line, or a total that was wrong before.
TEST_F(PurchaseOrderValidation, TheTotalIsTheSumOfTheLinesAtEverySave)
{
    storeOrder(u"PO0000007"_s, u"OP"_s, u"S001"_s,
               {{u"NAIL"_s, u"2"_s, u"3"_s}, {u"GLUE"_s, u"4"_s, u"1"_s}, {u"BOLT"_s, u"1.5"_s, u"2"_s}});
    exec({u"UPDATE supplier_po_entry_hdr SET d_total_amount = 999"_s,
          u"UPDATE supplier_po_entry_dtl SET d_amount = 0 WHERE s_item_code = 'GLUE'"_s});
    open();
    sheet->ue_retrieve(u"PO0000007"_s);
    // Shown as its lines figure it, whatever was stored.
    ASSERT_EQ(header(u"d_total_amount"_s), u"13"_s);
    const auto rowOf = [this](const char16_t *item) {
        return sheet->dw_1->Find(u"s_item_code = '%1'"_s.arg(QString::fromUtf16(item)), 1, sheet->dw_1->RowCount());
    };
    sheet->dw_1->SetRow(rowOf(u"NAIL"));
    sheet->ue_delete_row();
    EXPECT_EQ(header(u"d_total_amount"_s), u"7"_s) << "the deleted line is out of the total at once";
    sheet->dw_1->SetFocus();
    sheet->dw_1->SetRow(rowOf(u"GLUE"));
    sheet->dw_1->SetColumn(u"d_qty"_s);
    rt::testing::typeText(*sheet->dw_1, u"2"_s); // still in the field when the save starts

    user.prompter().answer(1);
    user.prompter().answer(2);
    EXPECT_EQ(sheet->ue_update(), 1);
    rt::Yield();
    EXPECT_EQ(rows(u"SELECT s_item_code, d_unit_cost, d_qty, d_amount FROM supplier_po_entry_dtl ORDER BY 1"_s),
              (QStringList{u"BOLT|1.5|2|3"_s, u"GLUE|4|2|8"_s}));
    EXPECT_EQ(value(u"SELECT d_total_amount FROM supplier_po_entry_hdr"_s), u"11"_s);
    EXPECT_EQ(header(u"d_total_amount"_s), u"11"_s);
}

// A new order whose final number cannot be drawn is not saved under its proposal, which
// another order could take.
TEST_F(PurchaseOrderValidation, ANewOrderWithoutAFinalNumberIsNotSaved)
{
    open();
    fill(u"S001"_s, {{u"NAIL"_s, u"2"_s, u"3"_s}});
    exec({u"UPDATE transaction_parameter SET s_last_tran_no = 'PO9999999' WHERE s_form_name = 'PO'"_s});
    user.prompter().answer(1);
    EXPECT_EQ(sheet->ue_update(), 0);
    rt::Yield();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000001"_s});
    EXPECT_EQ(storedOrders(), QStringList());
    EXPECT_FALSE(sqlca.inTransaction());
    EXPECT_EQ(line(1, u"s_item_code"_s), u"NAIL"_s) << "the buyer's work stays on screen";
}

// Typed, a repeated item is refused at its line; one that reaches the save all the same (set by
// a script, not typed) is refused by the table, and the save gives back all it took.
TEST_F(PurchaseOrderValidation, AnItemTwiceInOneOrderIsRefusedByTheDatabase)
{
    open();
    fill(u"S001"_s, {{u"NAIL"_s, u"2"_s, u"3"_s}, {u"BOLT"_s, u"1"_s, u"1"_s}});
    sheet->dw_1->SetItem(2, u"s_item_code"_s, u"NAIL"_s);
    user.prompter().answer(1);
    EXPECT_EQ(sheet->ue_update(), -1);
    rt::Yield();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000004"_s});
    EXPECT_EQ(storedOrders(), QStringList());
    EXPECT_EQ(value(u"SELECT s_last_tran_no FROM transaction_parameter WHERE s_form_name = 'PO'"_s), u"null"_s)
        << "the number drawn went back with the save";
    EXPECT_EQ(sheet->dw_1->RowCount(), 2) << "every edit stays; no reload";
    EXPECT_FALSE(sqlca.inTransaction());
}

} // namespace
} // namespace purchaseorderstest
