// The sales form: a new sale, the number lock, the remembered sale type, the customer search,
// browsing, reading a sale back, the editing states and the display modes.
#include "transaction/sales/testing/sales_test_fixture.h"

#include "core/message.h"
#include "services/app_globals.h"
#include "ui/drop_down_editor.h"
#include "ui/text_controls.h"
#include "utility/w_print_preview.h"
#include "window/free_form/a_w_free_form.h"
#include "window/free_form/free_form_control.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QScopeGuard>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using sales::testing::SalesFixture;

// Compared as one whole string, so every command's state and the order count. A new sale differs
// from a stored open one in two entries: Delete Form and Post Form are off.
constexpr const char16_t *NewSaleCommands =
    u"New Form:on, Insert Row:on, Delete Row:on, Delete Form:off, Save:on, Post Form:off, "
    u"Browse:on, Print:off, Close:on, Unlock Form:on, Hide/Show More Fields:on";
constexpr const char16_t *OpenSaleCommands =
    u"New Form:on, Insert Row:on, Delete Row:on, Delete Form:on, Save:on, Post Form:on, "
    u"Browse:on, Print:off, Close:on, Unlock Form:on, Hide/Show More Fields:on";
// Of the three states only this one has Print on; everything that would change the sale or its
// lines is off.
constexpr const char16_t *ClosedSaleCommands =
    u"New Form:on, Insert Row:off, Delete Row:off, Delete Form:off, Save:off, Post Form:off, "
    u"Browse:on, Print:on, Close:on, Unlock Form:on, Hide/Show More Fields:on";

// The tests that need stored sales call storeSales before open(), so the rows are in the database
// when the sheet starts.
class SalesForm : public SalesFixture
{
protected:
    // Two stored sales of a customer deleted since (no master row): SAL0000007 open with an
    // item and a service line, SAL0000008 posted.
    void storeSales()
    {
        // The header totals agree with the lines: 1 for the bolt and 150 for the delivery make
        // 151, and the single assembly line makes 80. Sale type '1' is an item line, '2' a service
        // line.
        exec({u"INSERT INTO sales_entry_hdr (s_tran_no, dt_date, s_customer_code, s_location_code,"
              " d_cash_payment, d_total_amount, s_prepared_by, c_status) VALUES"
              " ('SAL0000007', '2024-03-02 10:30:00', 'GONE', 'MAIN', 200, 151, 'Admin', 'OP'),"
              " ('SAL0000008', '2024-03-03 11:00:00', 'GONE', 'MAIN', 80, 80, 'Admin', 'CL')"_s,
              u"INSERT INTO sales_entry_dtl (s_tran_no, c_sale_type, s_product_code, s_description,"
              " d_qty, d_selling_price, d_amount) VALUES"
              " ('SAL0000007', '1', 'I3', 'Anchor Bolt', 1, 1, 1),"
              " ('SAL0000007', '2', 'S1', 'Delivery', 1, 0, 150),"
              " ('SAL0000008', '2', 'S2', 'Assembly', 1, 0, 80)"_s});
        postStored(u"SAL0000008"_s);
    }
};

TEST_F(SalesForm, OpensOnANewUntouchedSaleOfTheWalkInCustomer)
{
    open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Title(), u"Sales Entry"_s);
    EXPECT_EQ(header("s_tran_no"), u"SAL0000001"_s);
    EXPECT_EQ(header("s_customer_code"), u"WALKIN"_s);
    // The helper gives a null column as "<null>", which keeps it apart from an empty string; other
    // tests here expect QString() where the column is set but empty.
    EXPECT_EQ(header("s_customer_name"), u"<null>"_s) << "the name is not looked up";
    EXPECT_EQ(header("s_location_code"), u"MAIN"_s);
    EXPECT_EQ(header("s_prepared_by"), u"Admin"_s);
    EXPECT_EQ(header("c_status"), u"OP"_s);
    EXPECT_EQ(sheet->st_1->Text(), w_sales_entry::PromptCash);
    ASSERT_EQ(sheet->dw_1->RowCount(), 1);
    EXPECT_EQ(line(1, "c_sale_type"), u"1"_s);
    EXPECT_EQ(lineDecimal(1, "d_qty"), u"1.00"_s);
    EXPECT_EQ(line(1, "s_tran_no"), u"SAL0000001"_s);
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"s_display_description"_s);
    const QWidget *focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == sheet->dw_1 || sheet->dw_1->isAncestorOf(focus)) << "the cashier types the first line at once";
    auto *lines = qobject_cast<QAbstractItemView *>(sheet->dw_1->presentation());
    ASSERT_NE(lines, nullptr);
    EXPECT_TRUE(lines->selectionModel()->isSelected(lines->currentIndex())) << "the caret's cell is painted as current";
    EXPECT_EQ(sheet->dw_2->store().modifiedCount(), 0) << "an untouched sale counts as unchanged";
    EXPECT_EQ(sheet->dw_1->store().modifiedCount(), 0);
    EXPECT_EQ(commandStates(*sheet), QString::fromUtf16(NewSaleCommands));
    // Joining the two columns checks in one value that the number lock is held ('Y') and that it
    // is held by the signed-in user.
    EXPECT_EQ(scalar(u"SELECT c_locked || s_user_name FROM transaction_parameter WHERE s_form_name = 'SAL'"_s),
              u"YAdmin"_s);
    EXPECT_TRUE(askedCodes().isEmpty());
}

// A big shop's item list costs more to read than the rest of the sheet: the sheet is drawn first,
// on its first line with the caret in it, and the lists are read right after, before any key.
TEST_F(SalesForm, IsDrawnOnItsFirstLineBeforeTheItemListIsRead)
{
    // The frame has to be on screen before the sheet opens, because a window that is not exposed
    // gets no paint event for the filter below to catch.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    // Installed on the application, so it sees the events of every object and picks out the first
    // paint of a sales sheet. The callback is cleared after it has run, so later paints do not
    // overwrite what was noted at the first one.
    struct Drawn : QObject
    {
        std::function<void()> seen;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (seen && event->type() == QEvent::Paint && qobject_cast<w_sales_entry *>(watched)) {
                seen();
                seen = nullptr;
            }
            // False lets the paint event go on to the sheet; the filter only watches.
            return false;
        }
    } drawn;
    // Start values that fail the checks below: if the sheet is never painted, the count stays -1
    // and the list flag stays false.
    int linesDrawn = -1;
    QString columnDrawn;
    bool listUnreadWhenDrawn = false;
    // The callback goes through the fixture's sheet pointer, which is set only when openSheet
    // returns. It therefore relies on the first paint coming later, while rt::Yield() handles the
    // waiting events.
    drawn.seen = [&] {
        linesDrawn = sheet->dw_1->RowCount();
        columnDrawn = sheet->dw_1->GetColumnName();
        listUnreadWhenDrawn = sheet->i_dddw_item_master && sheet->i_dddw_item_master->readPending()
                              && sheet->i_dddw_item_master->rowCount() == 0;
    };
    qApp->installEventFilter(&drawn);
    sheet = openSheet<w_sales_entry>(u"w_sales_entry"_s);
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->i_dddw_item_master, nullptr);
    rt::Yield();
    qApp->removeEventFilter(&drawn);

    EXPECT_EQ(linesDrawn, 1) << "drawn with its first line";
    EXPECT_EQ(columnDrawn, u"s_display_description"_s);
    EXPECT_TRUE(listUnreadWhenDrawn) << "the item list was read before the sheet was drawn";
    EXPECT_FALSE(sheet->i_dddw_item_master->readPending());
    EXPECT_EQ(sheet->i_dddw_item_master->rowCount(), 4) << "read once the sheet is drawn";
    EXPECT_EQ(sheet->i_dddw_services->rowCount(), 2);
    // The typed text is put in upper case and matched anywhere in the upper-case name, as like
    // '%BOLT%'. That finds the word at the end of "Anchor Bolt" and at the start of "Bolt's 50%
    // off".
    typeIn(*sheet->dw_1, u"bolt"_s);
    auto *editor = qobject_cast<rt::DropDownEditor *>(sheet->dw_1->editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->listed(), (QStringList{u"Anchor Bolt"_s, u"Bolt's 50% off"_s}));
}

TEST_F(SalesForm, MissingSettingsGiveABlankCustomerAndLocationAndItemLines)
{
    // Rewritten before open(), because the new sale takes its default customer and location while
    // the sheet opens.
    writeFile(u"app.ini"_s, "[system]\n");
    open();
    // A missing setting gives a single space, neither null nor an empty string.
    EXPECT_EQ(header("s_customer_code"), u" "_s);
    EXPECT_EQ(header("s_location_code"), u" "_s);
    EXPECT_EQ(line(1, "c_sale_type"), u"1"_s);
}

TEST_F(SalesForm, ALockHeldByAnotherUserLeavesTheFormReadOnlyButBrowsing)
{
    storeSales();
    // The insert turns into an update when the 'SAL' row exists already, so the lock ends up with
    // bob either way.
    exec({u"INSERT INTO transaction_parameter (s_form_name, s_last_tran_no, c_locked, s_user_name)"
          " VALUES ('SAL', 'SAL0000008', 'Y', 'bob')"
          " ON CONFLICT (s_form_name) DO UPDATE SET s_last_tran_no = excluded.s_last_tran_no,"
          " c_locked = excluded.c_locked, s_user_name = excluded.s_user_name"_s});
    // The answer is queued before open(), because the box is asked while the sheet is opening.
    user.prompter().answer(1);
    open();
    ASSERT_EQ(askedCodes(), QStringList{u"SYS0000014"_s});
    EXPECT_EQ(user.prompter().asked().at(0).extras, QStringList{u"bob"_s});
    // A holder whose program stopped frees the lock by signing in again (the sign-in releases
    // every lock of its user): the box says so, Sales having no unlock of its own, and its save
    // keeping the lock for the sale after.
    EXPECT_TRUE(user.prompter().asked().at(0).text.endsWith(
        u"\n\nTry again once that user closes the form or signs in again."_s))
        << qPrintable(user.prompter().asked().at(0).text);
    EXPECT_EQ(sheet->dw_2->RowCount(), 0) << "no sale is started";
    EXPECT_EQ(sheet->dw_1->RowCount(), 0);
    // Describe answers "1" for a protected column, although uf_enable_form sets it with the word
    // 'yes'.
    EXPECT_EQ(sheet->dw_1->Describe(u"d_qty.protect"_s), u"1"_s);
    EXPECT_EQ(commandStates(*sheet),
              u"New Form:on, Insert Row:off, Delete Row:off, Delete Form:off, Save:off, Post Form:off, "
              u"Browse:on, Print:off, Close:on, Unlock Form:on, Hide/Show More Fields:on"_s);

    // Called directly on the sheet, so it is the event itself that has to refuse the line, not
    // just a disabled command.
    sheet->ue_insert();
    EXPECT_EQ(sheet->dw_1->RowCount(), 0);
    // The lookup's answer has to be in place before F1, since the key leads to the browse that
    // asks for it. Bob's lock row still stands when the open sale is read back, yet the form
    // becomes editable.
    answerLookup(u"SAL0000007"_s);
    press(*sheet->dw_1, Qt::Key_F1);
    EXPECT_EQ(header("s_tran_no"), u"SAL0000007"_s);
    EXPECT_EQ(sheet->dw_1->Describe(u"d_qty.protect"_s), u"0"_s) << "an open sale is editable";
    EXPECT_EQ(commandStates(*sheet), QString::fromUtf16(OpenSaleCommands));
}

TEST_F(SalesForm, TheLastSaleTypeChosenStartsEveryNewLineAndOutlivesTheForm)
{
    // Written before open(), so that the first line already starts with the stored type 2.
    writeFile(u"settings.ini"_s, "[sales]\nlastsalestype=2\n");
    open();
    EXPECT_EQ(line(1, "c_sale_type"), u"2"_s);
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"s_services"_s) << "the item column is not offered on a service line";

    // Part of a name is enough for a pick: "Delivery" contains "deliv" whatever the case, and the
    // line gets the code S1 from the list's current row.
    sellItem(u"deliv"_s);
    EXPECT_EQ(line(1, "s_product_code"), u"S1"_s);
    // Asserted because the keys that follow go to the current column; if the move failed, they
    // would change something else.
    ASSERT_EQ(sheet->dw_1->SetColumn(u"c_sale_type"_s), 1);
    // Up moves the choice from type 2 back to type 1, and Tab leaves the column so that the change
    // is accepted. The item-changed code then writes the setting, nulls the product code and
    // zeroes the amount, and the header total follows.
    press(*sheet->dw_1, Qt::Key_Up);
    press(*sheet->dw_1, Qt::Key_Tab);
    EXPECT_EQ(line(1, "c_sale_type"), u"1"_s);
    EXPECT_TRUE(readFile(u"settings.ini"_s).contains("lastsalestype=1")) << "written at once";
    EXPECT_EQ(line(1, "s_product_code"), u"<null>"_s) << "the service does not stay on an item line";
    EXPECT_EQ(lineDecimal(1, "d_amount"), u"0.00"_s);
    EXPECT_EQ(headerDecimal("d_total_amount"), u"0.00"_s);

    // The new line takes the type stored a moment ago, not the 2 the form was opened with, and the
    // caret goes to the column that fits it.
    sheet->ue_insert();
    EXPECT_EQ(line(2, "c_sale_type"), u"1"_s);
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"s_display_description"_s);
}

TEST_F(SalesForm, TheCustomerSearchTakesAPickedCustomerAndItsName)
{
    open();
    // A customer added by another user while the sale is on the form.
    std::unique_ptr<rt::Transaction> other = db.connectAnother();
    ASSERT_NE(other, nullptr);
    // Inserted and committed over a second connection, so the sale's own connection can see the
    // row only by reading the table again.
    ASSERT_EQ(other->execute(u"INSERT INTO customer (s_customer_code, s_customer_name) VALUES ('C9', 'Nico Cruz')"_s),
              0);
    ASSERT_EQ(other->commit(), 0);

    answerLookup(u"C9"_s);
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_2, u"p_search_s_customer_code"_s, 1));
    // Lets the events posted by the click run before the header is checked.
    rt::Yield();
    EXPECT_EQ(header("s_customer_code"), u"C9"_s) << "the list is read when the search opens";
    EXPECT_EQ(header("s_customer_name"), u"Nico Cruz"_s);

    // A null answer stands for a cancelled lookup.
    answerLookup(QString());
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_2, u"p_search_s_customer_code"_s, 1));
    EXPECT_EQ(header("s_customer_code"), u"C9"_s) << "a cancelled search changes nothing";

    // Picked from the list, then deleted by another user before the name is read.
    user.modal().on(u"w_browse"_s, [&other](rt::Window &w) {
        auto &lookup = static_cast<w_browse &>(w);
        // Puts the list on the row of C1, searching rows 1 to 9, while that customer is still on
        // file.
        lookup.dw_1->SetRow(lookup.dw_1->store().findValue(u"s_customer_code"_s, rt::Value(u"C1"_s), 1, 9));
        // Deleted and committed after the row is current but before ue_select, so the pick still
        // returns C1 while the read of its name finds nothing.
        other->execute(u"DELETE FROM customer WHERE s_customer_code = 'C1'"_s);
        other->commit();
        lookup.ue_select();
    });
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_2, u"p_search_s_customer_code"_s, 1));
    EXPECT_EQ(header("s_customer_code"), u"C1"_s) << "a code no longer on file is still taken";
    // The name of the customer before, Nico Cruz, must not stay beside the new code; it becomes an
    // empty string, not null.
    EXPECT_EQ(header("s_customer_name"), QString());
    EXPECT_EQ(user.problems(), QString());
}

// The cashier adds a customer without leaving the sale: the customer form's add dialog numbers
// and stores the record, and the sale takes its code and name; a dialog closed without saving
// leaves the sale's customer alone.
TEST_F(SalesForm, ACustomerAddedOnTheFlyIsTakenOnceStored)
{
    // Puts the customer type on file that the dialog's handler gives the new record below.
    exec({u"INSERT INTO customer_type (s_customer_type_code, s_customer_type_name) VALUES ('RT', 'Retail')"_s});
    open();
    // Registered before the click, because the dialog is modal and the handler has to act while it
    // is open. The save is triggered, not posted, so it has finished by the time the dialog
    // closes.
    user.modal().on(u"w_m_customer_with_return"_s, [](rt::Window &w) {
        auto &dialog = dynamic_cast<a_w_free_form &>(w);
        dialog.dw_1->SetItem(1, u"s_customer_name"_s, rt::Value(u"Lara Santos"_s));
        dialog.dw_1->SetItem(1, u"s_customer_type_code"_s, rt::Value(u"RT"_s));
        rt::triggerEvent(&dialog, "ue_update");
        dialog.Close();
    });
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_2, u"p_search_new_customer_code"_s, 1));
    rt::Yield();
    // The handler sets no code, so this one was given by the dialog's save; the query below shows
    // that the record was stored under it.
    EXPECT_EQ(header("s_customer_code"), u"CUS0000001"_s);
    EXPECT_EQ(header("s_customer_name"), u"Lara Santos"_s);
    EXPECT_EQ(scalar(u"SELECT s_customer_name FROM customer WHERE s_customer_code = 'CUS0000001'"_s), u"Lara Santos"_s);

    // Opened and closed again without saving: the sale keeps its customer.
    user.modal().on(u"w_m_customer_with_return"_s, [](rt::Window &w) { w.Close(); });
    ASSERT_TRUE(rt::testing::clickObject(*sheet->dw_2, u"p_search_new_customer_code"_s, 1));
    rt::Yield();
    EXPECT_EQ(header("s_customer_code"), u"CUS0000001"_s);
    EXPECT_EQ(header("s_customer_name"), u"Lara Santos"_s);
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(SalesForm, TheCustomerSearchDoesNothingOnAReadOnlySale)
{
    storeSales();
    open();
    // The posted sale is what makes the form read-only here: its status is 'CL'.
    sheet->ue_retrieve(u"SAL0000008"_s);
    EXPECT_EQ(sheet->dw_2->Describe(u"s_customer_code.edit.displayonly"_s), u"yes"_s);
    // The event is called directly instead of clicking the picture, so the sheet itself has to
    // turn the search down; no window may have opened.
    sheet->ue_button_clicked(u"p_search_s_customer_code"_s);
    EXPECT_TRUE(user.modal().opened().isEmpty());
}

TEST_F(SalesForm, BrowsingReadsASaleBackInTheStateOfItsStatus)
{
    storeSales();
    open();
    // Spaces are trimmed away, so this answer counts the same as no choice at all.
    answerLookup(u"   "_s);
    frame->ue_browse();
    rt::Yield();
    // The stored sales SAL0000007 and SAL0000008 do not move the numbering: the new sale still
    // starts at SAL0000001.
    EXPECT_EQ(header("s_tran_no"), u"SAL0000001"_s) << "blanks are no answer";

    answerLookup(u"SAL0000007"_s);
    frame->ue_browse();
    rt::Yield();
    EXPECT_EQ(header("s_tran_no"), u"SAL0000007"_s);
    EXPECT_EQ(header("s_customer_name"), u"<null>"_s) << "found although GONE is no customer";
    ASSERT_EQ(sheet->dw_1->RowCount(), 2);
    // The stored rows carry only s_description. Reading back copies it into the pick column of the
    // line's type and leaves the other one empty, so each line shows its text in one place.
    EXPECT_EQ(line(1, "s_display_description"), u"Anchor Bolt"_s);
    EXPECT_EQ(line(1, "s_services"), QString());
    EXPECT_EQ(line(2, "s_services"), u"Delivery"_s);
    EXPECT_EQ(line(2, "s_display_description"), QString());
    EXPECT_EQ(sheet->dw_1->store().modifiedCount(), 0) << "filling the pick columns is no change";
    EXPECT_EQ(commandStates(*sheet), QString::fromUtf16(OpenSaleCommands));

    answerLookup(u"SAL0000008"_s);
    frame->ue_browse();
    rt::Yield();
    EXPECT_EQ(commandStates(*sheet), QString::fromUtf16(ClosedSaleCommands));
    // The lines are locked along with the commands.
    EXPECT_EQ(sheet->dw_1->Describe(u"s_services.protect"_s), u"1"_s);
    sheet->ue_insert();
    EXPECT_EQ(sheet->dw_1->RowCount(), 1) << "no line is added to a posted sale";
    // The event returns before it reaches the ancestor's delete, because the status is not "OP".
    sheet->ue_delete_row();
    EXPECT_EQ(sheet->dw_1->RowCount(), 1) << "nor taken from it";

    // The commands stay those of the closed sale shown just before, since no status was read that
    // could change them.
    sheet->ue_retrieve(u"SAL9999999"_s);
    EXPECT_EQ(sheet->dw_2->RowCount(), 0) << "a number that finds nothing empties the header";
    EXPECT_EQ(commandStates(*sheet), QString::fromUtf16(ClosedSaleCommands)) << "and changes nothing else";
}

TEST_F(SalesForm, PrintingPreviewsTheInvoiceOnce)
{
    storeSales();
    open();
    sheet->ue_retrieve(u"SAL0000007"_s);
    press(*sheet->dw_1, Qt::Key_F12);
    // A QPointer, because the second print may delete this window; it then turns null instead of
    // dangling, and the check below tests for null before it asks isClosed().
    QPointer<w_print_preview> first = w_print_preview::current();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->report().dataObject(), u"r_sales_invoice"_s);
    // One row for each of the two stored lines of SAL0000007.
    EXPECT_EQ(first->report().rowCount(), 2) << "the walk-in sale's lines print";
    sheet->ue_print();
    rt::Yield();
    EXPECT_TRUE(first.isNull() || first->isClosed()) << "the second print closes the first preview";
    ASSERT_NE(w_print_preview::current(), nullptr);
    // Closed here so that the preview does not outlive the test.
    w_print_preview::current()->Close();
}

TEST_F(SalesForm, TheEditingStatesSwitchTheEntryColumnsAndClearTheListFilters)
{
    // A colour other than white, so that the read-only and the editable state can be told apart.
    gs_back_color = u"14408667"_s;
    open();
    // Narrows the list to one item before the loop. The first pass has to bring back all four, and
    // the later passes have to keep them.
    sheet->i_dddw_item_master->setFilter(u"s_item_code = 'I1'"_s);
    sheet->i_dddw_item_master->filter();
    // The read-only state is set twice in a row to show that repeating it changes nothing, and the
    // editable state then has to undo it completely.
    for (const bool editable : {false, false, true}) {
        sheet->uf_enable_form(editable);
        const QString color = editable ? u"16777215"_s : u"14408667"_s;
        const QString protect = editable ? u"0"_s : u"1"_s;
        for (const char *column : {"dt_date", "d_discount", "d_cash_payment"}) {
            EXPECT_EQ(sheet->dw_2->Describe(QString::fromLatin1(column) + u".protect"_s), protect) << column;
            EXPECT_EQ(sheet->dw_2->Describe(QString::fromLatin1(column) + u".background.color"_s), color) << column;
        }
        for (const char *column : {"c_sale_type", "s_display_description", "s_services", "d_qty", "d_amount"}) {
            EXPECT_EQ(sheet->dw_1->Describe(QString::fromLatin1(column) + u".protect"_s), protect) << column;
            EXPECT_EQ(sheet->dw_1->Describe(QString::fromLatin1(column) + u".background.color"_s), color) << column;
        }
        // This property is set with true or false but read back as yes or no, while protect is set
        // with yes or no and read back as 1 or 0.
        EXPECT_EQ(sheet->dw_2->Describe(u"s_customer_code.edit.displayonly"_s), editable ? u"no"_s : u"yes"_s);
        EXPECT_EQ(sheet->dw_2->Describe(u"s_customer_code.protect"_s), u"0"_s) << "never protected";
        EXPECT_EQ(sheet->dw_2->Describe(u"d_cash_payment.visible"_s), u"1"_s);
        EXPECT_EQ(sheet->i_dddw_item_master->rowCount(), 4) << "the item list shows every item again";
    }
    sheet->uf_enable_form(false);
    // InsertRow(0) appends, so the added line is row 2. The protection is read for that row
    // because it did not exist when the form was made read-only.
    sheet->dw_1->InsertRow(0);
    EXPECT_EQ(sheet->dw_1->store().propertyValue(2, u"d_qty"_s, u"protect"_s).toString(), u"1"_s)
        << "a line added later is protected too";
}

// The level decides the mode the sheet opens in, and toggles is how often the mode is switched
// after that. The two widths are separate because a sheet opened in advanced mode and never
// switched keeps 1495 for f_change, while a switch to advanced mode sets both fields to 1499.
struct ModeCase
{
    const char *name;
    const char *level;
    int toggles;
    bool shown;
    int cashWidth;
    int changeWidth;
};

// GoogleTest calls this to show the parameter in its messages. It is found by argument-dependent
// lookup, so it has to stay in the namespace of ModeCase.
void PrintTo(const ModeCase &c, std::ostream *os)
{
    *os << c.name;
}

class SalesModes : public SalesForm, public ::testing::WithParamInterface<ModeCase>
{
};

TEST_P(SalesModes, BasicModeHidesTheSecondaryHeaderFieldsAndWidensCashAndChange)
{
    const ModeCase &c = GetParam();
    // Set before open(), because the starting mode is chosen while the sheet opens.
    gs_user_level = QString::fromLatin1(c.level);
    open();
    // Set before the mode is switched, so the later check shows that hiding the column and showing
    // it again leave its value alone.
    sheet->dw_2->SetItem(1, u"d_discount"_s, rt::Value(5));
    for (int i = 0; i < c.toggles; ++i)
        frame->ue_hide_show_more_fields();
    for (const char *object : {"s_tran_no", "t_tran_no", "dt_date", "t_date", "s_customer_code", "t_customer_code",
                               "s_customer_name", "d_discount", "t_discount", "s_prepared_by", "t_prepared_by",
                               "s_approved_by", "t_approved_by", "p_search_s_customer_code", "f_status"})
        EXPECT_EQ(sheet->dw_2->Describe(QString::fromLatin1(object) + u".visible"_s), c.shown ? u"1"_s : u"0"_s)
            << object;
    EXPECT_EQ(sheet->dw_2->Describe(u"d_cash_payment.width"_s).toInt(), c.cashWidth);
    EXPECT_EQ(sheet->dw_2->Describe(u"f_change.width"_s).toInt(), c.changeWidth);
    EXPECT_EQ(sheet->dw_2->Describe(u"d_total_amount.visible"_s), u"1"_s);
    EXPECT_EQ(headerDecimal("d_discount"), u"5.00"_s) << "hidden fields keep their values";
    // A new sale resets the header's data but not the properties of its columns, so the width has
    // to be the same as before.
    sheet->ue_new_form();
    EXPECT_EQ(sheet->dw_2->Describe(u"d_cash_payment.width"_s).toInt(), c.cashWidth) << "a new sale keeps the mode";
    EXPECT_EQ(sheet->dw_2->Describe(u"t_prepared_by.text"_s), u"Prepared By:"_s) << "the preparer's caption";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Modes, SalesModes,
                         ::testing::Values(ModeCase{"OpenedAdvanced", "adv", 0, true, 1499, 1495},
                                           ModeCase{"OpenedBasic", "basic", 0, false, 2496, 2496},
                                           ModeCase{"BasicThenAdvanced", "basic", 1, true, 1499, 1499},
                                           ModeCase{"AdvancedThenBasic", "adv", 1, false, 2496, 2496}),
                         [](const auto &param) { return std::string(param.param.name); });
// clang-format on

} // namespace

namespace {

TEST_F(SalesForm, TheTutorialStepsOnWhenTheFormOpensAndCloses)
{
    QStringList told;
    // Takes the place of the frame's event, so the messages meant for other windows are noted as
    // "window:event" and not delivered.
    rt::setScript(frame, "ue_triggerevent_to_window", [&told](const rt::EventArgs &a) -> long {
        told << a.value(0).toString() + u':' + a.value(1).toString();
        return 0;
    });
    // Both globals outlive the test, and a failed ASSERT returns early; the guard resets them on
    // every way out.
    const auto restore = qScopeGuard([] {
        gb_tutorial_on = false;
        gs_tutorial_index_file.clear();
    });
    // The tutorial has to be on and at its part 11 before the sheet opens, since opening is the
    // step that moves the index on to part 12.
    gb_tutorial_on = true;
    gs_tutorial_index_file = u"tutorial-index-part11.txt"_s;
    open();
    EXPECT_EQ(gs_tutorial_index_file, u"tutorial-index-part12.txt"_s);
    sheet->Close();
    // Lets the events posted by closing run before the notes are compared.
    rt::Yield();
    // The whole list is compared, so an extra message, a missing one or another order fails the
    // test.
    EXPECT_EQ(told,
              (QStringList{u"Tutorial - tutorial-index-part2.txt:ue_refresh_tutorial"_s, u"Form Explorer:activate"_s}));
}

} // namespace
