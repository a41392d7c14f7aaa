// The purchase order sheet as a frame: opening, a new order under the "PO" lock, lines,
// retrieving orders in their states, the pick list of orders and the printout.
#include "transaction/purchase_orders/testing/supplier_po_test_fixture.h"

#include "utility/w_print_preview.h"

#include <QApplication>

namespace purchaseorderstest {
namespace {

// The tests call the events of `sheet` and `frame`, then read the result back from the controls,
// the recorded prompts and the database. The expected states and switchedColumns() are compared as
// whole lists, so the column order there and in columnsAs() has to change together.
class PurchaseOrderForm : public PurchaseOrderFixture
{
protected:
    // Each of the nine switched columns as "<column>:<attribute>/<colour>".
    QStringList switchedColumns()
    {
        QStringList out;
        // Two attributes are read per column, the one that blocks entry and the background, so a
        // column that is blocked but keeps its old colour shows up as a difference. An editable
        // date gives dt_date:0/16777215.
        const auto add = [&out](const uo_dw &control, const QString &column, const QString &attribute) {
            out << column + u':' + control.Describe(column + u'.' + attribute) + u'/'
                       + control.Describe(column + u".background.color"_s);
        };
        // Dates and numbers are switched by protect, which reads 0 or 1, text columns by
        // edit.displayonly, which reads no or yes. Reading the other attribute for a column would
        // miss the switch.
        for (const char16_t *column : {u"dt_date", u"dt_due_date"})
            add(*sheet->dw_2, QString::fromUtf16(column), u"protect"_s);
        for (const char16_t *column : {u"s_supplier_code", u"s_ref_form_no", u"s_terms", u"s_remarks"})
            add(*sheet->dw_2, QString::fromUtf16(column), u"edit.displayonly"_s);
        add(*sheet->dw_1, u"s_item_code"_s, u"edit.displayonly"_s);
        for (const char16_t *column : {u"d_qty", u"d_unit_cost"})
            add(*sheet->dw_1, QString::fromUtf16(column), u"protect"_s);
        return out;
    }
    static QStringList columnsAs(const QString &protect, const QString &displayOnly, const QString &colour)
    {
        // QString::arg() with several arguments fills the markers in ascending order, so a string
        // holding %1 and %3 takes its first argument for %1 and its second for %3. With 1, yes and
        // 14408667 the list holds d_qty:1/14408667 and s_terms:yes/14408667.
        return {u"dt_date:%1/%3"_s.arg(protect, colour),
                u"dt_due_date:%1/%3"_s.arg(protect, colour),
                u"s_supplier_code:%2/%3"_s.arg(displayOnly, colour),
                u"s_ref_form_no:%2/%3"_s.arg(displayOnly, colour),
                u"s_terms:%2/%3"_s.arg(displayOnly, colour),
                u"s_remarks:%2/%3"_s.arg(displayOnly, colour),
                u"s_item_code:%2/%3"_s.arg(displayOnly, colour),
                u"d_qty:%1/%3"_s.arg(protect, colour),
                u"d_unit_cost:%1/%3"_s.arg(protect, colour)};
    }
    const QStringList editable = columnsAs(u"0"_s, u"no"_s, u"16777215"_s);
    const QStringList readOnly = columnsAs(u"1"_s, u"yes"_s, u"14408667"_s);
};

TEST_F(PurchaseOrderForm, OpensWithAnEditableNewOrderUnderTheLock)
{
    open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Title(), u"Supplier P.O."_s);
    EXPECT_EQ(header(u"s_tran_no"_s), u"PO0000001"_s) << "a proposed number";
    EXPECT_EQ(sheet->dw_2->GetItemDateTime(1, u"dt_date"_s).toDateTime().date(), QDate::currentDate());
    EXPECT_EQ(header(u"s_prepared_by"_s), u"Admin"_s);
    EXPECT_EQ(header(u"c_status"_s), u"OP"_s);
    EXPECT_EQ(header(u"compute_1"_s), u"OPEN"_s);
    ASSERT_EQ(sheet->dw_1->RowCount(), 1) << "one empty line";
    EXPECT_EQ(line(1, u"s_tran_no"_s), u"PO0000001"_s);
    EXPECT_EQ(line(1, u"d_qty"_s), u"0"_s);
    // New, not NewModified: the number and the zero quantity filled in by the form do not count as
    // entry, so closing the sheet below raises no question.
    EXPECT_EQ(sheet->dw_1->store().getItemStatus(1, 0), rt::RowStatus::New);
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"s_supplier_code"_s);
    EXPECT_TRUE(sheet->dw_2->hasFocus() || sheet->dw_2->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(commandStates(*sheet), kNewOrderCommands);
    EXPECT_EQ(switchedColumns(), editable);
    // COALESCE is needed because joining a null with || makes the whole text null, which would
    // hide the lock columns too.
    EXPECT_EQ(value(u"SELECT COALESCE(s_last_tran_no, 'none') || '|' || c_locked || '|' || s_user_name "
                    "FROM transaction_parameter WHERE s_form_name = 'PO'"_s),
              u"none|Y|Admin"_s)
        << "the number is only proposed, under the user's lock";

    // Neither the untouched header nor the untouched line is a change worth asking about.
    sheet->Close();
    // Closing may already have destroyed the window, so the pointer is tested for null before the
    // window is asked.
    EXPECT_TRUE(sheet.isNull() || sheet->isClosed());
    EXPECT_TRUE(askedCodes().isEmpty());
}

TEST_F(PurchaseOrderForm, AnotherUsersLockLeavesAnEmptyReadOnlySheet)
{
    // Opening is what checks the lock and shows the message, so both the foreign lock and the
    // answer to that message have to be in place before open().
    lockedBy(u"bob"_s);
    user.prompter().answer(1);
    open();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000014"_s});
    EXPECT_EQ(user.prompter().asked().value(0).extras, QStringList{u"bob"_s});
    EXPECT_EQ(sheet->dw_2->RowCount(), 0);
    EXPECT_EQ(sheet->dw_1->RowCount(), 0) << "no first line on a locked form";
    EXPECT_EQ(commandStates(*sheet), kLockedCommands);
    EXPECT_EQ(switchedColumns(), readOnly);

    // Neither Insert Row nor a search picture acts on it.
    sheet->ue_insert();
    sheet->ue_button_clicked(u"p_search_s_supplier_code"_s);
    EXPECT_EQ(sheet->dw_1->RowCount(), 0);
    EXPECT_TRUE(user.modal().opened().isEmpty());
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(PurchaseOrderForm, NewFormUnderAnotherUsersLockKeepsTheOrderShownReadOnly)
{
    storeOrder(u"PO0000007"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"2"_s, u"3"_s}});
    open();
    sheet->ue_retrieve(u"PO0000007"_s);
    // The sheet opens and retrieves before bob takes the lock, so the refusal comes from New Form
    // and not from opening.
    lockedBy(u"bob"_s);
    user.prompter().answer(1);
    sheet->ue_new_form();
    rt::Yield();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000014"_s});
    // The stored order has status OP and would otherwise be editable. The refused lock makes it
    // read-only, but its header and line are not thrown away.
    EXPECT_EQ(header(u"s_tran_no"_s), u"PO0000007"_s);
    EXPECT_EQ(sheet->dw_1->RowCount(), 1);
    EXPECT_EQ(commandStates(*sheet), kLockedCommands);
    EXPECT_EQ(switchedColumns(), readOnly);
}

TEST_F(PurchaseOrderForm, ARetrievedOrderIsEditableWhileOpenAndReadOnlyOnceClosed)
{
    // The line amounts are 2 x 3 = 6 and 4 x 1 = 4, which gives the total of 10 expected below.
    storeOrder(u"PO0000007"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"2"_s, u"3"_s}, {u"GLUE"_s, u"4"_s, u"1"_s}});
    storeOrder(u"PO0000008"_s, u"CL"_s, u"S002"_s, {{u"BOLT"_s, u"1"_s, u"5"_s}});
    open();

    // The closed order comes first, so that the open one retrieved later proves the columns are
    // also switched back to editable.
    sheet->ue_retrieve(u"PO0000008"_s);
    EXPECT_EQ(header(u"compute_1"_s), u"CLOSED"_s);
    EXPECT_EQ(header(u"s_supplier_name"_s), u"Bolt Brothers"_s);
    EXPECT_EQ(sheet->dw_1->RowCount(), 1);
    EXPECT_EQ(commandStates(*sheet), kClosedCommands);
    EXPECT_EQ(switchedColumns(), readOnly);
    // The supplier code had the column highlight when it turned read-only: leaving it gives it
    // the read-only colour, not the white it had before.
    sheet->dw_2->SetFocus();
    sheet->dw_2->SetColumn(u"s_remarks"_s);
    EXPECT_EQ(sheet->dw_2->Describe(u"s_supplier_code.background.color"_s), u"14408667"_s);
    sheet->ue_insert();
    EXPECT_EQ(sheet->dw_1->RowCount(), 1) << "a closed order gets no line";
    // A current row is set first, so the row count stays at 1 because the deletion is refused and
    // not because no row was selected.
    sheet->dw_1->SetRow(1);
    sheet->ue_delete_row();
    EXPECT_EQ(sheet->dw_1->RowCount(), 1) << "nor loses one";

    sheet->ue_retrieve(u"PO0000007"_s);
    EXPECT_EQ(header(u"compute_1"_s), u"OPEN"_s);
    EXPECT_EQ(header(u"s_address_1"_s), u"12 Main St"_s);
    EXPECT_EQ(header(u"d_total_amount"_s), u"10"_s);
    EXPECT_EQ(sheet->dw_1->RowCount(), 2);
    EXPECT_EQ(commandStates(*sheet), kOpenCommands);
    rt::Yield();
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"s_supplier_code"_s);
    // Away from the highlighted supplier code, every switched column shows its own colour.
    sheet->dw_2->SetColumn(u"s_tran_no"_s);
    EXPECT_EQ(switchedColumns(), editable);
}

TEST_F(PurchaseOrderForm, AnOpenOrderIsSavedWhileAnotherUserHoldsTheLock)
{
    storeOrder(u"PO0000007"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"2"_s, u"3"_s}});
    lockedBy(u"bob"_s);
    user.prompter().answer(1); // the lock
    open();
    // Queued after open(), so it is left for the question the save raises, SYS0000016.
    user.prompter().answer(2); // not posted now
    // The lock goes with proposing a new number. An order that already has one can be retrieved
    // and edited even on a sheet that opened empty and read-only.
    sheet->ue_retrieve(u"PO0000007"_s);
    type(*sheet->dw_2, 1, u"s_remarks"_s, u"call first"_s);
    EXPECT_EQ(sheet->ue_update(), 1);
    rt::Yield();
    // A stored order keeps its number untold.
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000014"_s, u"SYS0000016"_s}));
    EXPECT_EQ(value(u"SELECT s_remarks FROM supplier_po_entry_hdr"_s), u"call first"_s);
    EXPECT_EQ(value(u"SELECT c_locked || '|' || s_user_name FROM transaction_parameter WHERE s_form_name = 'PO'"_s),
              u"Y|bob"_s)
        << "the form never touches the lock";
}

TEST_F(PurchaseOrderForm, TheOrderListRetrievesTheChosenOrder)
{
    storeOrder(u"PO0000007"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"2"_s, u"3"_s}});
    storeOrder(u"PO0000008"_s, u"CL"_s, u"S002"_s, {{u"BOLT"_s, u"1"_s, u"5"_s}, {u"GLUE"_s, u"2"_s, u"5"_s}});
    open();

    chooseInBrowse(QString());
    sheet->ue_browse();
    EXPECT_EQ(browsed, QStringList{u"dw_browse_supplier_po/s_tran_no"_s});
    EXPECT_EQ(header(u"s_tran_no"_s), u"PO0000001"_s) << "nothing chosen changes nothing";
    EXPECT_EQ(commandStates(*sheet), kNewOrderCommands);

    chooseInBrowse(u"PO0000008"_s);
    // The same event, this time through the frame, which hands it on to the sheet.
    frame->ue_browse();
    EXPECT_EQ(header(u"s_tran_no"_s), u"PO0000008"_s);
    EXPECT_EQ(sheet->dw_1->RowCount(), 2);
    EXPECT_EQ(commandStates(*sheet), kClosedCommands);
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(PurchaseOrderForm, ANumberWithoutAnOrderEmptiesOnlyTheHeader)
{
    open();
    sheet->ue_retrieve(u"PO0000999"_s);
    EXPECT_EQ(sheet->dw_2->RowCount(), 0);
    EXPECT_EQ(sheet->dw_1->RowCount(), 1) << "the lines stay";
    EXPECT_EQ(commandStates(*sheet), kNewOrderCommands) << "and so does the menu";
    EXPECT_TRUE(askedCodes().isEmpty());
}

TEST_F(PurchaseOrderForm, InsertRowAlwaysAppendsAFurtherLine)
{
    open();
    // The first line is still untouched, yet a second is added rather than the first reused. The
    // new line gets the order number at once and still counts as unmodified.
    frame->ue_insert();
    ASSERT_EQ(sheet->dw_1->RowCount(), 2);
    EXPECT_EQ(sheet->dw_1->GetRow(), 2);
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"s_item_code"_s);
    EXPECT_EQ(line(2, u"s_tran_no"_s), u"PO0000001"_s);
    EXPECT_EQ(sheet->dw_1->store().getItemStatus(2, 0), rt::RowStatus::New);
}

// Payable rows a posting left unsaved never reach another order's save.
TEST_F(PurchaseOrderForm, NewFormAndRetrieveEmptyThePostingControls)
{
    storeOrder(u"PO0000007"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"2"_s, u"3"_s}});
    open();
    // Puts a payable row straight into the posting control without saving it, which is the state a
    // posting that stopped halfway leaves behind.
    const auto leaveARow = [this] {
        const int row = sheet->dw_accounts_payable->InsertRow(0);
        sheet->dw_accounts_payable->SetItem(row, u"s_system_tran_no"_s, u"SYS0000099"_s);
        sheet->dw_accounts_payable->SetItem(row, u"i_no"_s, 1);
    };
    leaveARow();
    sheet->ue_retrieve(u"PO0000007"_s);
    EXPECT_EQ(sheet->dw_accounts_payable->RowCount(), 0);
    // Retrieving has just emptied the control, so a fresh row is needed to test New Form on its
    // own.
    leaveARow();
    // New Form drops the order's unsaved changes without a question.
    type(*sheet->dw_2, 1, u"s_remarks"_s, u"not kept"_s);
    sheet->ue_new_form();
    rt::Yield();
    EXPECT_TRUE(askedCodes().isEmpty());
    EXPECT_EQ(header(u"s_tran_no"_s), u"PO0000001"_s);
    // The remark the order was stored with is still there, so the typed one never reached the
    // database.
    EXPECT_EQ(value(u"SELECT s_remarks FROM supplier_po_entry_hdr"_s), u"rush"_s);
    EXPECT_EQ(sheet->dw_accounts_payable->RowCount(), 0);
    EXPECT_EQ(sheet->dw_supplier_update->RowCount(), 0);
}

TEST_F(PurchaseOrderForm, PrintPreviewsTheOrderShown)
{
    storeOrder(u"PO0000007"_s, u"CL"_s, u"S001"_s, {{u"NAIL"_s, u"2"_s, u"3"_s}, {u"GLUE"_s, u"4"_s, u"1"_s}});
    open();
    sheet->ue_retrieve(u"PO0000007"_s);
    frame->ue_print();
    w_print_preview *preview = w_print_preview::current();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->report().dataObject(), u"r_supplier_po"_s);
    ASSERT_EQ(preview->report().rowCount(), 2);
    EXPECT_EQ(preview->report().getItemString(1, u"supplier_po_entry_hdr_s_tran_no"_s).toString(), u"PO0000007"_s);
    // In the report compute_1 is the order total, 2 x 3 + 4 x 1 = 10, while in the sheet's header
    // the same name gives the status text.
    EXPECT_EQ(preview->report().getItemString(1, u"compute_1"_s).toString(), u"10"_s);

    // The first preview is still open here; the second print has to close it and put its own in
    // place.
    sheet->ue_print();
    EXPECT_NE(w_print_preview::current(), nullptr);
    EXPECT_TRUE(preview->isClosed()) << "one preview at a time";
    w_print_preview::current()->Close();
}

} // namespace
} // namespace purchaseorderstest
