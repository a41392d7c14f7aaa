/*
 * Drives the supplier delivery sheet against planted database rows and checks what it shows,
 * allows and asks. A typical test plants data with storeDelivery or lockedBy, calls the sheet's
 * own events and yields, so that work those events posted has run before the caret and commands
 * are read. dw_2 holds the header and dw_1 the lines, while hidden controls carry the stock and
 * payable rows of the same save. Questions go to the fixture's prompter and come back through
 * askedCodes, so an empty list means the sheet asked nothing. The last test repeats one layout
 * check per user level.
 */
#include "transaction/deliveries/testing/delivery_form_test_fixture.h"

#include "posting/ledger_controls.h"
#include "posting/master_updaters.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>

namespace deliverytest {
namespace {

using DeliveryForm = DeliveryFormFixture;

TEST_F(DeliveryForm, ANewDeliveryStartsWithAProposedNumberAndOneUntouchedLine)
{
    open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Title(), u"Supplier Delivery"_s);
    EXPECT_EQ(header(u"s_tran_no"_s), u"SDR0000001"_s);
    EXPECT_EQ(header(u"c_status"_s), u"OP"_s);
    EXPECT_EQ(header(u"compute_1"_s), u"OPEN"_s);
    EXPECT_EQ(header(u"s_prepared_by"_s), u"Admin"_s);
    EXPECT_EQ(header(u"d_total_amount"_s), u"0"_s);
    EXPECT_EQ(sheet->dw_2->GetItemDateTime(1, u"dt_date"_s).toDateTime().date(), QDate::currentDate());
    // Column 0 asks for the status of the row as a whole. New means inserted but not edited, which
    // is why the close at the end of this test has nothing to ask about.
    EXPECT_EQ(sheet->dw_2->store().getItemStatus(1, 0), rt::RowStatus::New) << "nothing to save yet";
    ASSERT_EQ(sheet->dw_1->RowCount(), 1);
    EXPECT_EQ(text(*sheet->dw_1, 1, u"d_dr_qty"_s), u"0"_s);
    EXPECT_EQ(sheet->dw_1->store().getItemStatus(1, 0), rt::RowStatus::New);
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"s_supplier_code"_s) << "the posted retrieval ran after the new form";
    EXPECT_EQ(commandStates(*sheet), kNewFormCommands);
    EXPECT_EQ(entryAttributes(), kEditable);
    EXPECT_TRUE(askedCodes().isEmpty());

    // A later New Form puts the cursor on the order number.
    sheet->ue_new_form();
    rt::Yield();
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"s_ref_po_no"_s);
    EXPECT_EQ(sheet->dw_1->RowCount(), 1);

    // An untouched delivery closes without a question and stores nothing.
    frame->ue_close();
    rt::Yield();
    EXPECT_TRUE(askedCodes().isEmpty());
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM supplier_delivery_hdr"_s), u"0"_s);
}

TEST_F(DeliveryForm, TheSignedInUsersOwnLockIsNoObstacle)
{
    // The lock has to stand before open(), because opening already runs New Form and that is where
    // a lock is noticed.
    lockedBy(u"admin"_s);
    open();
    EXPECT_TRUE(askedCodes().isEmpty());
    EXPECT_EQ(header(u"s_tran_no"_s), u"SDR0000001"_s);
    EXPECT_EQ(commandStates(*sheet), kNewFormCommands);
}

TEST_F(DeliveryForm, AnotherUsersLockKeepsWhatTheSheetShowsReadOnly)
{
    storeDelivery(u"SDR0000004"_s, u"OP"_s, u"PO00000001"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"6"_s, u"1.5"_s}});
    open();
    sheet->ue_retrieve(u"SDR0000004"_s);
    // The lock is planted only after the retrieval. Opening runs New Form too, so an earlier lock
    // would be met there and not by the call under test.
    lockedBy(u"bob"_s);
    // The answer is queued first because the question comes up inside ue_new_form.
    user.prompter().answer(1);
    sheet->ue_new_form();
    rt::Yield();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000014"_s});
    EXPECT_EQ(user.prompter().asked().value(0).extras, QStringList{u"bob"_s});
    EXPECT_EQ(header(u"s_tran_no"_s), u"SDR0000004"_s) << "nothing is reset";
    EXPECT_EQ(sheet->dw_1->RowCount(), 1);
    EXPECT_EQ(commandStates(*sheet), kLockedCommands);
    EXPECT_EQ(entryAttributes(), kReadOnly);
}

// A stored delivery opens by its status: only a posted one is read-only and printable.
TEST_F(DeliveryForm, ARetrievedDeliveryTakesTheStateOfItsStatus)
{
    struct Case
    {
        QString status, word, commands;
        QString attributes;
    };
    // The blank status has no word to show but still counts as open, so the lock on entry hangs on
    // CL and not on a missing OP.
    const QList<Case> cases = {
        {u"OP"_s, u"OPEN"_s, kOpenCommands, kEditable},
        {u"SV"_s, u"SAVED"_s, kOpenCommands, kEditable},
        {u""_s, u""_s, kOpenCommands, kEditable},
        {u"CL"_s, u"CLOSED"_s, kClosedCommands, kReadOnly},
    };
    open();
    // Counting from 10 keeps the suffix at two digits, so the numbers run from SDR0000010 to
    // SDR0000013 at the full width of a delivery number.
    int n = 10;
    for (const Case &c : cases) {
        const QString number = u"SDR00000%1"_s.arg(n++);
        storeDelivery(number, c.status, u"PO00000001"_s, u"S001"_s,
                      {{u"NAIL"_s, u"10"_s, u"6"_s, u"1.5"_s}, {u"GLUE"_s, u"2"_s, u"2"_s, u"4"_s}});
        // The same sheet takes one delivery after another, so each pass must replace the header,
        // lines and commands left by the pass before.
        sheet->ue_retrieve(number);
        rt::Yield();
        EXPECT_EQ(header(u"s_tran_no"_s), number) << qPrintable(c.status);
        EXPECT_EQ(header(u"compute_1"_s), c.word);
        EXPECT_EQ(header(u"s_supplier_name"_s), u"Acme Hardware"_s);
        EXPECT_EQ(sheet->dw_1->RowCount(), 2);
        EXPECT_EQ(commandStates(*sheet), c.commands) << qPrintable(c.status);
        EXPECT_EQ(sheet->dw_2->GetColumnName(), u"s_supplier_code"_s);
        EXPECT_EQ(entryAttributes(), c.attributes) << qPrintable(c.status);
    }
    EXPECT_TRUE(askedCodes().isEmpty());
}

// The delivery's total, of what was delivered, stands below its lines.
TEST_F(DeliveryForm, TheLinesTotalShowsBelowTheLines)
{
    open();
    // Each line gives item, ordered quantity, delivered quantity and unit cost. The total is 6 x
    // 1.5 + 2 x 4 = 17.00; taking the ordered 10 nails instead would give 23.00.
    storeDelivery(u"SDR0000010"_s, u"OP"_s, u"PO00000001"_s, u"S001"_s,
                  {{u"NAIL"_s, u"10"_s, u"6"_s, u"1.5"_s}, {u"GLUE"_s, u"2"_s, u"2"_s, u"4"_s}});
    sheet->ue_retrieve(u"SDR0000010"_s);
    EXPECT_EQ(rt::testing::shownText(*sheet->dw_1, u"f_total_amount"_s), u"17.00"_s) << "as the amounts above it";
}

// The posted delivery's columns are still protected when the new form places the caret, and
// the first line comes after it.
TEST_F(DeliveryForm, NewFormOnAPostedDeliveryStartsOnTheOrderNumber)
{
    storeDelivery(u"SDR0000008"_s, u"CL"_s, u"PO00000001"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"6"_s, u"1.5"_s}});
    open();
    sheet->ue_retrieve(u"SDR0000008"_s);
    rt::Yield();
    sheet->ue_new_form();
    rt::Yield();
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"s_ref_po_no"_s);
    // Focus may rest on the header control itself or on an editor widget inside it, and both count
    // as the caret being in the header.
    EXPECT_TRUE(sheet->dw_2->hasFocus() || sheet->dw_2->isAncestorOf(QApplication::focusWidget()))
        << "the first line is added without taking the caret";
    EXPECT_EQ(sheet->dw_1->RowCount(), 1);
}

TEST_F(DeliveryForm, ANumberWithoutAStoredHeaderOnlyEmptiesTheHeader)
{
    storeDelivery(u"SDR0000005"_s, u"CL"_s, u"PO00000001"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"6"_s, u"1.5"_s}});
    open();
    sheet->ue_retrieve(u"SDR0000005"_s);
    // Blanks are turned away before anything is read, so the posted delivery stays whole. The
    // unknown number below does reach the header and leaves it with no row, but goes no further:
    // lines, commands and protection are still those of SDR0000005.
    sheet->ue_retrieve(u"   "_s);
    EXPECT_EQ(header(u"s_tran_no"_s), u"SDR0000005"_s) << "a blank number retrieves nothing";

    sheet->ue_retrieve(u"SDR0000099"_s);
    rt::Yield();
    EXPECT_EQ(sheet->dw_2->RowCount(), 0);
    EXPECT_EQ(sheet->dw_1->RowCount(), 1) << "the lines stay as they were";
    EXPECT_EQ(commandStates(*sheet), kClosedCommands) << "and so do the commands";
    EXPECT_EQ(entryAttributes(), kReadOnly);
}

// The switch writes the attributes of the columns, so lines added later share them, and it
// works on empty controls.
TEST_F(DeliveryForm, TheEntryStateBelongsToTheColumns)
{
    open();
    sheet->dw_1->Reset();
    sheet->dw_2->Reset();
    sheet->uf_enable_form(false);
    // The second call shows that switching off twice is the same as once; a toggle would leave the
    // columns editable here.
    sheet->uf_enable_form(false);
    EXPECT_EQ(entryAttributes(), kReadOnly);
    EXPECT_TRUE(sheet->dw_1->isVisible());
    EXPECT_TRUE(sheet->dw_2->isVisible());
    // One line is inserted while entry is off and one after it is on again. Both must end up
    // editable, which holds only if the state sits on the columns and not on the rows present at
    // the time of the switch.
    sheet->dw_1->InsertRow(0);
    sheet->uf_enable_form(true);
    sheet->dw_1->InsertRow(0);
    EXPECT_EQ(entryAttributes(), kEditable);
}

// Header, stock-in layers and payables are written in that order with the lines, in one
// transaction; the supplier row is never part of it.
TEST_F(DeliveryForm, TheLinkedSaveCarriesHeaderPostingControlsAndLines)
{
    open();
    // An ASSERT, since the three index reads below need the list to be that long. The position in
    // the list is the order of writing, so inserting a control in the middle changes the save.
    ASSERT_EQ(sheet->dw_1->i_dw_link.size(), 3u);
    EXPECT_EQ(sheet->dw_1->i_dw_link[0], static_cast<uo_dw *>(sheet->dw_2));
    EXPECT_EQ(sheet->dw_1->i_dw_link[1], static_cast<uo_dw *>(sheet->dw_inv));
    EXPECT_EQ(sheet->dw_1->i_dw_link[2], sheet->dw_accounts_payable);
    EXPECT_EQ(sheet->dw_inv->DataObject(), u"dw_inventory"_s);
    EXPECT_EQ(sheet->dw_accounts_payable->DataObject(), u"dw_accounts_payable"_s);
    EXPECT_EQ(sheet->dw_sup_update->DataObject(), u"dw_supplier_update"_s);
    EXPECT_EQ(sheet->dw_3->DataObject(), u"dw_supplier_po_dtl"_s);
    // The casts give the braced list a single element type, uo_dw *, without which it would not
    // compile.
    for (uo_dw *hidden : {static_cast<uo_dw *>(sheet->dw_inv), sheet->dw_accounts_payable,
                          static_cast<uo_dw *>(sheet->dw_sup_update), sheet->dw_3})
        EXPECT_FALSE(hidden->isVisible());
}

// The parameter is the user level the sheet is opened under.
class DeliveryLayout : public DeliveryFormFixture, public ::testing::WithParamInterface<const char *>
{
};

// Every line column shows under its heading, the amount too, without scrolling across at the
// sheet's own size, also beside the scroll bar of many lines.
TEST_P(DeliveryLayout, EveryLineColumnShowsUnderItsHeading)
{
    // The level is a global and is set ahead of open(), so that the sheet is built under it.
    gs_user_level = QString::fromLatin1(GetParam());
    open();
    // Pending layout events must be handled before headings and sizes are read.
    QApplication::processEvents();
    EXPECT_EQ(rt::testing::gridHeadings(*sheet->dw_1),
              (QStringList{u"Item Code"_s, u"Item Name"_s, u"Unit"_s, u"Ordered Qty"_s, u"D.R. Qty"_s, u"Unit Cost"_s,
                           u"Amount"_s}));
    auto *grid = qobject_cast<QTableView *>(sheet->dw_1->presentation());
    ASSERT_NE(grid, nullptr);
    // With the line a new delivery starts with, this makes 13, enough to overflow the grid.
    for (int more = 0; more < 12; ++more)
        sheet->dw_1->InsertRow(0);
    QApplication::processEvents();
    // Guards the next check: only when the vertical bar is needed does it take width away from the
    // columns. A horizontal maximum of 0 then means there is nothing to scroll across to.
    ASSERT_GT(grid->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << "the lines fit their control";
    // mapTo turns the control's origin into sheet coordinates, so both rectangles are compared in
    // the same system.
    EXPECT_TRUE(sheet->rect().contains(QRect(sheet->dw_1->mapTo(sheet, QPoint()), sheet->dw_1->size())));
}

// The parameter itself becomes the test name suffix, so a new level must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Modes, DeliveryLayout, ::testing::Values("adv", "basic"),
                         [](const auto &param) { return std::string(param.param); });

} // namespace
} // namespace deliverytest
