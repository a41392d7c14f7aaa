/*
 * Exercises entry on the receiving form as a user does it: typing codes and quantities, clicking
 * the search pictures, pressing F1 and filling the add-a-record dialogs. Answers to messages,
 * choices in lists and actions in dialogs are set up before the step that needs them, because the
 * windows come up while that step runs. The outcome is then read from the header, the lines and
 * the recorded prompts. Refused or abandoned input is tested next to accepted input, to show that
 * it leaves the earlier values alone.
 */
#include "transaction/receiving/testing/receiving_test_fixture.h"

#include "ui/class_registry.h"
#include "ui/window_open.h"

#include <QApplication>

namespace receivingtest {
namespace {

class ReceivingEntry : public ReceivingFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the update below needs its items. That update has no
        // WHERE clause, so each item on file gets type T and class C and can appear in the list.
        ReceivingFixture::SetUp();
        // The item pick list lists only items whose type and class are on file.
        exec({u"INSERT INTO item_type (s_type_code, s_type_name) VALUES ('T', 'Tools')"_s,
              u"INSERT INTO class (s_class_code, s_class_name) VALUES ('C', 'General')"_s,
              u"UPDATE item_master SET s_type_code = 'T', s_class_code = 'C'"_s});
    }
    // The master form's add-a-record dialog of that class: `fill` sets the record shown, then
    // the dialog saves it (when `save`) and is closed as the user closes it.
    void inDialog(const QString &className, const std::function<void(uo_dw &record)> &fill, bool save)
    {
        // The handler runs later, when a dialog of that class opens, so inDialog() has to be
        // called before the click. `fill` and `save` are captured by value because the parameters
        // are gone by then; what `fill` itself captures by reference must live until the click.
        user.modal().on(className, [fill, save](rt::Window &w) {
            auto *record = w.findChild<uo_dw *>(u"dw_1"_s);
            ASSERT_NE(record, nullptr);
            fill(*record);
            // Without the save the dialog closes on changed data and asks about it, so the test
            // must have an answer queued.
            if (save)
                rt::triggerEvent(&w, "ue_update");
            w.Close();
        });
    }
    QString supplierShown()
    {
        return QStringList{header(u"s_supplier_code"_s), header(u"s_supplier_name"_s), header(u"s_address_1"_s),
                           header(u"s_address_2"_s)}
            .join(u'|');
    }
    QString lineShown(int row)
    {
        return QStringList{text(*sheet->dw_1, row, u"s_item_code"_s), text(*sheet->dw_1, row, u"s_item_name"_s),
                           text(*sheet->dw_1, row, u"s_unit"_s)}
            .join(u'|');
    }
};

TEST_F(ReceivingEntry, ATypedSupplierCodeIsCheckedAndFillsTheSupplier)
{
    open();
    // Lower case finds S001, and the code stays in the header as it was typed.
    type(*sheet->dw_2, 1, u"s_supplier_code"_s, u"s001"_s);
    EXPECT_EQ(supplierShown(), u"s001|Acme Hardware|12 Main St|Springfield"_s);
    EXPECT_TRUE(askedCodes().isEmpty());

    user.prompter().answer(1);
    type(*sheet->dw_2, 1, u"s_supplier_code"_s, u"NOPE"_s);
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000007"_s});
    EXPECT_EQ(user.prompter().asked().value(0).extras, (QStringList{u"Supplier Code"_s, u"'NOPE'"_s}));
    EXPECT_EQ(supplierShown(), u"s001|Acme Hardware|12 Main St|Springfield"_s) << "the code is refused";

    EXPECT_EQ(user.problems(), QString());
}

// A cleared supplier code leaves nothing of the supplier it named: not its name and addresses,
// nor its balance read with a stored document.
TEST_F(ReceivingEntry, ClearingTheSupplierCodeClearsWhatTheSupplierBrought)
{
    storeDocument(u"REM0000007"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
    open();
    sheet->ue_retrieve(u"REM0000007"_s);
    rt::Yield();
    ASSERT_EQ(header(u"d_balance"_s), u"100"_s);
    type(*sheet->dw_2, 1, u"s_supplier_code"_s, QString());
    // The code becomes an empty text, while the columns filled from the supplier become null.
    EXPECT_EQ(header(u"s_supplier_code"_s), u""_s);
    EXPECT_EQ(QStringList({header(u"s_supplier_name"_s), header(u"s_address_1"_s), header(u"s_address_2"_s),
                           header(u"d_balance"_s)}),
              QStringList({u"null"_s, u"null"_s, u"null"_s, u"null"_s}));
    EXPECT_TRUE(askedCodes().isEmpty());

    // The save then asks for a supplier, as for a new document.
    user.prompter().answer(1);
    sheet->ue_update();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000003"_s});
    EXPECT_EQ(user.prompter().asked().value(0).extras, QStringList{u"Supplier Code"_s});
}

TEST_F(ReceivingEntry, ATypedItemCodeIsCheckedAndFillsTheLine)
{
    open();
    type(*sheet->dw_1, 1, u"s_item_code"_s, u"NAIL"_s);
    EXPECT_EQ(lineShown(1), u"NAIL|Nails 2in|BOX"_s);

    type(*sheet->dw_1, 1, u"s_item_code"_s, u"BOLT"_s);
    EXPECT_EQ(lineShown(1), u"BOLT|Bolts M8|KG"_s) << "an item without a unit shows KG";

    user.prompter().answer(1);
    type(*sheet->dw_1, 1, u"s_item_code"_s, u"NOPE"_s);
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000007"_s});
    EXPECT_EQ(user.prompter().asked().value(0).extras, (QStringList{u"Item code"_s, u"'NOPE'"_s}));
    EXPECT_EQ(lineShown(1), u"BOLT|Bolts M8|KG"_s);

    // Unlike a cleared supplier code, a cleared item code leaves the name on the line.
    type(*sheet->dw_1, 1, u"s_item_code"_s, QString());
    EXPECT_EQ(text(*sheet->dw_1, 1, u"s_item_name"_s), u"Bolts M8"_s);
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(ReceivingEntry, LineAmountsAndTheTotalFollowQuantityAndCost)
{
    open();
    // 4 x 2.5 = 10 and 3 x 1.2 = 3.6 make a total of 13.6.
    fill(u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}, {u"GLUE"_s, u"3"_s, u"1.2"_s}});
    EXPECT_EQ(text(*sheet->dw_1, 1, u"d_amount"_s), u"10"_s);
    EXPECT_EQ(text(*sheet->dw_1, 2, u"d_amount"_s), u"3.6"_s);
    EXPECT_EQ(header(u"d_total_amount"_s), u"13.6"_s);

    // 5 x 1.2 = 6, and with the 10 of the first line the total is 16.
    type(*sheet->dw_1, 2, u"d_qty"_s, u"5"_s);
    EXPECT_EQ(text(*sheet->dw_1, 2, u"d_amount"_s), u"6"_s);
    EXPECT_EQ(header(u"d_total_amount"_s), u"16"_s);

    // A new item code or a deleted line leaves the figures until the next change of a quantity
    // or cost (the save recomputes them, see the validation's tests).
    type(*sheet->dw_1, 2, u"s_item_code"_s, u"BOLT"_s);
    EXPECT_EQ(header(u"d_total_amount"_s), u"16"_s);
    // This removes the line worth 10, yet the total stays at 16 for now.
    sheet->dw_1->SetRow(1);
    sheet->ue_delete_row();
    EXPECT_EQ(header(u"d_total_amount"_s), u"16"_s);
    type(*sheet->dw_1, 1, u"d_unit_cost"_s, u"1.5"_s);
    EXPECT_EQ(text(*sheet->dw_1, 1, u"d_amount"_s), u"7.5"_s);
    EXPECT_EQ(header(u"d_total_amount"_s), u"7.5"_s);
}

TEST_F(ReceivingEntry, TheSupplierPickListFillsTheSupplier)
{
    open();
    chooseInBrowse(QString());
    // The assertion makes sure the picture was really hit; otherwise a missed click would look
    // like a list that changed nothing.
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_2, u"p_search_s_supplier_code"_s, 1));
    EXPECT_EQ(browsed, QStringList{u"dw_browse_supplier/s_supplier_code"_s});
    EXPECT_TRUE(header(u"s_supplier_name"_s) == u"null"_s) << "nothing chosen changes nothing";

    chooseInBrowse(u"S002"_s);
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_2, u"p_search_s_supplier_code"_s, 1));
    // The closing bar stands before an empty second address; a null one would read null.
    EXPECT_EQ(supplierShown(), u"S002|Bolt Brothers|3 Dock Rd|"_s);
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"s_terms"_s);
    EXPECT_EQ(header(u"s_terms"_s), u"null"_s) << "the terms are not filled";

    // F1 on the supplier code opens the same list.
    chooseInBrowse(u"S001"_s);
    // F1 acts on the current column, so focus and column are set before the key is pressed.
    sheet->dw_2->SetFocus();
    sheet->dw_2->SetColumn(u"s_supplier_code"_s);
    rt::testing::pressKey(*sheet->dw_2, Qt::Key_F1);
    EXPECT_EQ(supplierShown(), u"S001|Acme Hardware|12 Main St|Springfield"_s);
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(ReceivingEntry, TheItemPickListFillsTheLineItWasAskedFor)
{
    open();
    sheet->ue_insert();
    sheet->ue_insert();
    chooseInBrowse(u"GLUE"_s);
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_1, u"p_search_s_item_code"_s, 2));
    EXPECT_EQ(browsed, QStringList{u"dw_browse_item/s_item_code"_s});
    EXPECT_EQ(lineShown(2), u"GLUE|Wood glue|BTL"_s);
    EXPECT_EQ(lineShown(1), u"null|null|null"_s);
    EXPECT_EQ(sheet->dw_1->store().getItemStatus(2, 0), rt::RowStatus::NewModified) << "the line will be saved";

    // F1 on the item code of the current line; the unit is written as stored.
    chooseInBrowse(u"BOLT"_s);
    sheet->dw_1->SetFocus();
    sheet->dw_1->SetRow(3);
    sheet->dw_1->SetColumn(u"s_item_code"_s);
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_F1);
    EXPECT_EQ(sheet->dw_1->i_l_clicked_row, 3);
    // The item's unit is stored as two blanks. A typed BOLT would show KG here, as that default
    // belongs to the check of typed codes.
    EXPECT_EQ(lineShown(3), u"BOLT|Bolts M8|  "_s);

    // F1 in another column of the lines does nothing.
    sheet->dw_1->SetColumn(u"d_qty"_s);
    rt::testing::pressKey(*sheet->dw_1, Qt::Key_F1);
    // Still the click and the first F1, so no third list was opened.
    EXPECT_EQ(browsed.size(), 2);
}

TEST_F(ReceivingEntry, TheAddDialogsFillOnlyARecordThatWasSaved)
{
    open();
    const auto set = [](uo_dw &record, const QString &column, const QString &value) {
        record.SetItem(1, column, rt::Value(value));
    };
    // A new supplier the user did not save changes nothing (the dialog asks about it first).
    inDialog(
        u"w_m_supplier_with_return"_s, [&](uo_dw &r) { set(r, u"s_supplier_name"_s, u"Unsaved"_s); }, false);
    // Answers the dialog's question about the unsaved record, SYS0000002, by not saving it.
    user.prompter().answer(2);
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_2, u"p_search_new_supplier_code"_s, 1));
    EXPECT_EQ(header(u"s_supplier_name"_s), u"null"_s);

    sheet->dw_2->SetColumn(u"dt_date"_s);
    inDialog(
        u"w_m_supplier_with_return"_s,
        [&](uo_dw &r) {
            set(r, u"s_supplier_name"_s, u"Cask & Co"_s);
            set(r, u"s_address_1"_s, u"Pier 9"_s);
        },
        true);
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_2, u"p_search_new_supplier_code"_s, 1));
    // The test never set this code; it is assigned when the dialog saves the record and then
    // handed back to the form.
    EXPECT_EQ(supplierShown(), u"SUP0000001|Cask & Co|Pier 9|"_s);

    inDialog(
        u"w_m_item_master_with_return"_s, [&](uo_dw &r) { set(r, u"s_item_name"_s, u"Unsaved"_s); }, false);
    user.prompter().answer(2);
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_1, u"p_search_new_item_code"_s, 1));
    EXPECT_EQ(lineShown(1), u"null|null|null"_s);
    // T and C are the codes SetUp() put on file.
    inDialog(
        u"w_m_item_master_with_return"_s,
        [&](uo_dw &r) {
            set(r, u"s_item_name"_s, u"Hinges"_s);
            set(r, u"s_type_code"_s, u"T"_s);
            set(r, u"s_class_code"_s, u"C"_s);
            set(r, u"s_unit"_s, u"PR"_s);
        },
        true);
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_1, u"p_search_new_item_code"_s, 1));
    EXPECT_EQ(lineShown(1), u"ITM0000001|Hinges|PR"_s);
    // One question for each of the two dialogs closed unsaved; the saved ones close without
    // asking.
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000002"_s, u"SYS0000002"_s}));
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(ReceivingEntry, NoPictureActsOnAPostedOrLockedForm)
{
    const QStringList pictures = {u"p_search_s_supplier_code"_s, u"p_search_new_supplier_code"_s};
    const QStringList linePictures = {u"p_search_s_item_code"_s, u"p_search_new_item_code"_s};
    storeDocument(u"REM0000007"_s, u"CL"_s, u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
    open();
    sheet->ue_retrieve(u"REM0000007"_s);
    // The clicks do reach the pictures, so it is the form that ignores them.
    for (const QString &p : pictures)
        EXPECT_TRUE(rt::testing::clickObject(*sheet->dw_2, p, 1));
    for (const QString &p : linePictures)
        EXPECT_TRUE(rt::testing::clickObject(*sheet->dw_1, p, 1));

    // An open document on a form that was made read-only.
    storeDocument(u"REM0000008"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
    sheet->ue_retrieve(u"REM0000008"_s);
    // The status is OP, so the status test lets the pictures pass and the display-only test on the
    // supplier code has to stop them.
    sheet->uf_enable_form(false);
    // The event is called directly, so the result does not depend on whether pictures on a
    // protected form can be clicked.
    for (const QString &p : pictures + linePictures)
        sheet->ue_button_clicked(p);
    EXPECT_TRUE(user.modal().opened().isEmpty());
}

TEST_F(ReceivingEntry, LeavingTheReferenceFormNumberGoesToTheLines)
{
    open();
    type(*sheet->dw_2, 1, u"s_ref_form_no"_s, u"INV-77"_s);
    EXPECT_EQ(header(u"s_ref_form_no"_s), u"INV-77"_s);
    // Focus may sit on the control itself or on an editor widget inside it.
    EXPECT_TRUE(sheet->dw_1->hasFocus() || sheet->dw_1->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"s_item_code"_s);
}

} // namespace
} // namespace receivingtest
