// Filling an issuance: customers and items typed, picked from their lists or added through the
// masters' dialogs, and the line amounts and total that follow the quantities and issued costs.
#include "transaction/issuance/testing/issuance_test_fixture.h"

#include <QApplication>

namespace issuancetest {
namespace {

class IssuanceEntry : public IssuanceFixture
{
};

TEST_F(IssuanceEntry, TypedCodesAreLookedUpAndUnknownOnesRefused)
{
    ASSERT_NE(open(), nullptr);
    type(*sheet->dw_2, 1, u"s_customer_code"_s, u"C001"_s);
    EXPECT_EQ(header(u"s_customer_name"_s), u"Cora Reyes"_s);
    // An unknown customer is refused, told with the field and the code; the code before it stays.
    user.prompter().answer(1);
    type(*sheet->dw_2, 1, u"s_customer_code"_s, u"NOPE"_s);
    EXPECT_EQ(header(u"s_customer_code"_s), u"C001"_s);
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000007"_s});
    EXPECT_EQ(user.prompter().asked().value(0).extras, (QStringList{u"Customer Code"_s, u"'NOPE'"_s}));
    // The caret stays on it until it is corrected.
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"s_customer_code"_s);
    EXPECT_EQ(sheet->dw_2->GetText(), u"NOPE"_s);
    type(*sheet->dw_2, 1, u"s_customer_code"_s, u"C001"_s);

    // A blank unit becomes "KG"; the costs are the item's; the amount follows.
    type(*sheet->dw_1, 1, u"d_qty"_s, u"4"_s);
    type(*sheet->dw_1, 1, u"s_item_code"_s, u"BOLT"_s);
    EXPECT_EQ(line(1, u"s_item_name"_s), u"Bolts M8"_s);
    EXPECT_EQ(line(1, u"s_unit"_s), u"KG"_s);
    EXPECT_EQ(line(1, u"d_unit_cost"_s), u"2"_s);
    EXPECT_EQ(line(1, u"d_issued_cost"_s), u"3"_s);
    EXPECT_EQ(line(1, u"d_amount"_s), u"12"_s);
    EXPECT_EQ(header(u"d_total_amount"_s), u"12"_s);

    type(*sheet->dw_1, 1, u"s_item_code"_s, u"NOPE"_s);
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000007"_s, u"SYS0000007"_s}));
    EXPECT_EQ(user.prompter().asked().value(1).extras, (QStringList{u"Item Code"_s, u"'NOPE'"_s}));
    EXPECT_EQ(line(1, u"s_item_code"_s), u"BOLT"_s);

    // The reference form number hands the keyboard to the lines.
    type(*sheet->dw_2, 1, u"s_ref_form_no"_s, u"RF-1"_s);
    EXPECT_TRUE(sheet->dw_1->hasFocus() || sheet->dw_1->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"s_item_code"_s);
}

TEST_F(IssuanceEntry, ListsAndDialogsFillTheLineTheyWereOpenedFor)
{
    ASSERT_NE(open(), nullptr);
    chooseInBrowse(u"C002"_s);
    sheet->ue_button_clicked(u"p_search_s_customer_code"_s);
    EXPECT_EQ(header(u"s_customer_code"_s) + u'/' + header(u"s_customer_name"_s), u"C002/Dan Ortiz"_s);
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"s_terms"_s);

    // The second line's picture, while the first line is current.
    type(*sheet->dw_1, 1, u"s_item_code"_s, u"NAIL"_s);
    sheet->ue_insert();
    sheet->dw_1->SetRow(1);
    chooseInBrowse(u"BOLT"_s);
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_1, u"p_search_s_item_code"_s, 2));
    rt::Yield();
    EXPECT_EQ(line(1, u"s_item_code"_s), u"NAIL"_s);
    EXPECT_EQ(line(2, u"s_item_code"_s) + u'|' + line(2, u"s_unit"_s) + u'|' + line(2, u"d_unit_cost"_s) + u'|'
                  + line(2, u"d_issued_cost"_s),
              u"BOLT|  |2|3"_s)
        << "picked: the stored unit as it is, both costs";
    EXPECT_EQ(browsed, (QStringList{u"dw_customer_browse/s_customer_code"_s, u"dw_browse_item/s_item_code"_s}));

    // Added customers and items: only a code that was saved is taken.
    dialogReturns(u"w_m_customer_with_return"_s, u"NEW9"_s);
    sheet->ue_button_clicked(u"p_search_new_customer_code"_s);
    EXPECT_EQ(header(u"s_customer_code"_s), u"C002"_s);
    dialogReturns(u"w_m_customer_with_return"_s, u"C001"_s);
    sheet->ue_button_clicked(u"p_search_new_customer_code"_s);
    EXPECT_EQ(header(u"s_customer_code"_s) + u'/' + header(u"s_customer_name"_s), u"C001/Cora Reyes"_s);

    dialogReturns(u"w_m_item_master_with_return"_s, u"GLUE"_s);
    sheet->dw_1->i_l_clicked_row = 2;
    sheet->ue_button_clicked(u"p_search_new_item_code"_s);
    EXPECT_EQ(line(2, u"s_item_code"_s) + u'|' + line(2, u"s_item_name"_s) + u'|' + line(2, u"s_unit"_s) + u'|'
                  + line(2, u"d_issued_cost"_s),
              u"GLUE|Wood glue|BTL|3"_s)
        << "added: code, name and unit; the line keeps its costs";
    EXPECT_EQ(askedCodes(), QStringList());
    EXPECT_EQ(user.modal().unhandled(), QStringList());

    // A posted document opens no list and no dialog.
    storeDocument(u"ISS0000009"_s, u"CL"_s, u"C001"_s, {{u"NAIL"_s, u"1"_s, u"2.5"_s}});
    sheet->ue_retrieve(u"ISS0000009"_s);
    const qsizetype opened = user.modal().opened().size();
    for (const char16_t *picture : {u"p_search_s_customer_code", u"p_search_new_customer_code", u"p_search_s_item_code",
                                    u"p_search_new_item_code"})
        sheet->ue_button_clicked(QString::fromUtf16(picture));
    EXPECT_EQ(user.modal().opened().size(), opened);
}

TEST_F(IssuanceEntry, AmountsAndTheTotalFollowQuantitiesAndIssuedCosts)
{
    ASSERT_NE(open(), nullptr);
    // Before any quantity or cost has changed the amount step does nothing.
    rt::triggerEvent(sheet->dw_1, "ue_after_item_changed");
    EXPECT_EQ(header(u"d_total_amount"_s), u"0"_s);
    EXPECT_EQ(sheet->dw_2->store().getItemStatus(1, 0), rt::RowStatus::New);

    fill(u"C001"_s, {{u"NAIL"_s, u"3"_s}, {u"BOLT"_s, u"2"_s}});
    EXPECT_EQ(line(1, u"d_amount"_s) + u' ' + line(2, u"d_amount"_s) + u' ' + header(u"d_total_amount"_s),
              u"7.5 6 13.5"_s);
    type(*sheet->dw_1, 1, u"d_issued_cost"_s, u"4"_s);
    EXPECT_EQ(line(1, u"d_amount"_s) + u' ' + header(u"d_total_amount"_s), u"12 18"_s);

    // An emptied quantity leaves the line without an amount.
    sheet->dw_1->SetItem(2, u"d_qty"_s, rt::Value::null(rt::ValueType::Decimal));
    sheet->i_b_item_changed = true;
    sheet->i_l_row_changed = 2;
    rt::triggerEvent(sheet->dw_1, "ue_after_item_changed");
    EXPECT_EQ(line(2, u"d_amount"_s) + u' ' + header(u"d_total_amount"_s), u"null 12"_s);

    // The line last changed is gone: nothing is written to it, and the total follows the rest.
    sheet->dw_1->DeleteRow(2);
    rt::triggerEvent(sheet->dw_1, "ue_after_item_changed");
    EXPECT_EQ(sheet->dw_1->RowCount(), 1);
    EXPECT_EQ(header(u"d_total_amount"_s), u"12"_s);
}

} // namespace
} // namespace issuancetest
