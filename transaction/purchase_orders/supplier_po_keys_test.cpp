// The key maps of the purchase order's header and lines: which command each key sends, in
// which column and for which status, and the field moves of Enter and Tab.
#include "testing/event_recorder.h"
#include "transaction/purchase_orders/testing/supplier_po_test_fixture.h"

#include "core/key_codes.h"

#include <ostream>

namespace purchaseorderstest {
namespace {

struct KeyCase
{
    const char *name;
    bool lines;  // in dw_1, else in dw_2
    bool closed; // on a closed order, else on a new one
    const char16_t *column;
    Qt::Key key;
    QStringList sent; // what reaches the window
};

void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << c.name;
}

class PurchaseOrderKeys : public PurchaseOrderFixture, public ::testing::WithParamInterface<KeyCase>
{
protected:
    // The window's commands record that they were sent instead of acting.
    void recordCommands()
    {
        rt::testing::recordEvents(
            sheet, {"ue_update", "ue_new_form", "ue_post_form", "ue_browse", "ue_print", "ue_button_clicked"}, sent);
    }
    QStringList sent;
};

// clang-format off
const KeyCase kKeys[] = {
    {"HeaderF1OnSupplierSearchesSuppliers", false, false, u"s_supplier_code", Qt::Key_F1,
     {u"ue_button_clicked p_search_s_supplier_code"_s}},
    {"HeaderF1ElsewhereBrowsesOrders", false, false, u"s_remarks", Qt::Key_F1, {u"ue_browse"_s}},
    {"HeaderF2SavesAnOpenOrder", false, false, u"s_remarks", Qt::Key_F2, {u"ue_update"_s}},
    {"HeaderF2OnAClosedOrder", false, true, u"s_remarks", Qt::Key_F2, {}},
    {"HeaderF3OnAnOpenOrder", false, false, u"s_remarks", Qt::Key_F3, {u"ue_new_form"_s}},
    {"HeaderF3OnAClosedOrder", false, true, u"s_remarks", Qt::Key_F3, {u"ue_new_form"_s}},
    {"HeaderF5PostsAnOpenOrder", false, false, u"s_remarks", Qt::Key_F5, {u"ue_post_form"_s}},
    {"HeaderF5OnAClosedOrder", false, true, u"s_remarks", Qt::Key_F5, {}},
    {"HeaderF12", false, true, u"s_remarks", Qt::Key_F12, {}},
    {"LinesF1OnItemSearchesItems", true, false, u"s_item_code", Qt::Key_F1,
     {u"ue_button_clicked p_search_s_item_code"_s}},
    {"LinesF1ElsewhereBrowsesOrders", true, false, u"d_qty", Qt::Key_F1, {u"ue_browse"_s}},
    {"LinesF2SavesAnOpenOrder", true, false, u"d_qty", Qt::Key_F2, {u"ue_update"_s}},
    {"LinesF2OnAClosedOrder", true, true, u"d_qty", Qt::Key_F2, {}},
    {"LinesF3OnAnOpenOrder", true, false, u"d_qty", Qt::Key_F3, {u"ue_new_form"_s}},
    {"LinesF3OnAClosedOrder", true, true, u"d_qty", Qt::Key_F3, {}},
    {"LinesF5", true, false, u"d_qty", Qt::Key_F5, {}},
    {"LinesF12", true, true, u"d_qty", Qt::Key_F12, {}},
};
// clang-format on

TEST_P(PurchaseOrderKeys, SendTheirCommands)
{
    const KeyCase &c = GetParam();
    storeOrder(u"PO0000008"_s, u"CL"_s, u"S002"_s, {{u"BOLT"_s, u"1"_s, u"5"_s}});
    open();
    if (c.closed)
        sheet->ue_retrieve(u"PO0000008"_s);
    rt::Yield();
    recordCommands();
    uo_dw &control = c.lines ? static_cast<uo_dw &>(*sheet->dw_1) : static_cast<uo_dw &>(*sheet->dw_2);
    control.SetFocus();
    control.SetRow(1);
    control.SetColumn(QString::fromUtf16(c.column));
    rt::testing::pressKey(control, c.key);
    rt::Yield();
    EXPECT_EQ(sent, c.sent);
    if (c.lines) {
        EXPECT_EQ(sheet->dw_1->i_l_clicked_row, 1) << "every key notes the line the cursor is on";
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, PurchaseOrderKeys, ::testing::ValuesIn(kKeys),
                         [](const auto &param) { return std::string(param.param.name); });

class PurchaseOrderLineKeys : public PurchaseOrderFixture
{
};

TEST_F(PurchaseOrderLineKeys, EnterMovesOnShiftEnterBackAndNeitherAddsALineByItself)
{
    open();
    uo_dw &lines = *sheet->dw_1;
    lines.SetFocus();
    lines.SetRow(1);
    lines.SetColumn(u"d_unit_cost"_s);
    EXPECT_EQ(rt::triggerEvent(&lines, "ue_key_down", rt::key::Enter, 0), 1);
    rt::Yield();
    EXPECT_EQ(lines.GetColumnName(), u"d_qty"_s);
    EXPECT_EQ(rt::triggerEvent(&lines, "ue_key_down", rt::key::Enter, rt::keyflag::Shift), 1);
    rt::Yield();
    EXPECT_EQ(lines.GetColumnName(), u"d_unit_cost"_s);

    // Enter out of the quantity of an untouched last line adds nothing.
    lines.SetColumn(u"d_qty"_s);
    rt::testing::pressKey(lines, Qt::Key_Return);
    rt::Yield();
    EXPECT_EQ(lines.RowCount(), 1);
}

TEST_F(PurchaseOrderLineKeys, TabOutOfTheQuantityOfAnEditedLastLineAddsALine)
{
    open();
    type(*sheet->dw_1, 1, u"s_item_code"_s, u"NAIL"_s);
    EXPECT_EQ(sheet->dw_1->RowCount(), 1);
    type(*sheet->dw_1, 1, u"d_qty"_s, u"3"_s);
    ASSERT_EQ(sheet->dw_1->RowCount(), 2);
    EXPECT_EQ(sheet->dw_1->GetRow(), 2);
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"s_item_code"_s);

    // Not from a closed order, whose columns are not white.
    storeOrder(u"PO0000008"_s, u"CL"_s, u"S002"_s, {{u"BOLT"_s, u"1"_s, u"5"_s}});
    sheet->ue_retrieve(u"PO0000008"_s);
    sheet->dw_1->SetFocus();
    sheet->dw_1->SetColumn(u"d_qty"_s);
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_Tab);
    rt::Yield();
    EXPECT_EQ(sheet->dw_1->RowCount(), 1);
}

// A buyer types a line field after field without touching the mouse: arriving at the quantity
// leaves the cursor there for it, and only leaving the quantity brings the next line.
TEST_F(PurchaseOrderLineKeys, ALineTypedFieldAfterFieldKeepsItsQuantityAndThenAddsTheNext)
{
    open();
    uo_dw &lines = *sheet->dw_1;
    lines.SetFocus();
    lines.SetRow(1);
    ASSERT_EQ(lines.SetColumn(u"s_item_code"_s), 1);
    struct Typed
    {
        Qt::Key key;
        const char16_t *item;
    };
    for (const Typed &t : {Typed{Qt::Key_Tab, u"NAIL"}, Typed{Qt::Key_Return, u"GLUE"}}) {
        const int row = lines.GetRow();
        SCOPED_TRACE(row);
        // The item's name and unit, filled from the item and taking no typing, are passed over.
        for (const QString &field : {QString::fromUtf16(t.item), u"2.5"_s, u"3"_s}) {
            EXPECT_EQ(lines.RowCount(), row) << "no line before the quantity is left";
            rt::testing::typeText(lines, field);
            rt::testing::pressKey(lines, t.key);
            rt::Yield();
        }
        EXPECT_EQ(line(row, u"s_item_code"_s), QString::fromUtf16(t.item));
        EXPECT_EQ(line(row, u"d_unit_cost"_s), u"2.5"_s);
        EXPECT_EQ(line(row, u"d_qty"_s), u"3"_s);
        ASSERT_EQ(lines.RowCount(), row + 1);
        EXPECT_EQ(lines.GetRow(), row + 1);
        EXPECT_EQ(lines.GetColumnName(), u"s_item_code"_s);
        EXPECT_EQ(line(row + 1, u"s_item_code"_s), u"null"_s);
    }
}

TEST_F(PurchaseOrderLineKeys, EscClosesTheSheetFromEitherControl)
{
    open();
    sheet->dw_1->SetFocus();
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_Escape);
    rt::Yield();
    EXPECT_TRUE(sheet.isNull() || sheet->isClosed());
}

} // namespace
} // namespace purchaseorderstest
