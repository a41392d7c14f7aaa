/*
 * Drives the receiving window through its events and checks what a user would notice: the values
 * in header and lines, the commands enabled, the questions asked and the rows left in the
 * database. A test puts the lock row, the stored documents and the queued answers in place before
 * the call that needs them, since questions are answered from that queue while the call runs. The
 * state shared by form and tests is the REM row of transaction_parameter, which holds the last
 * number used, the lock flag and the lock's holder. Command states are compared as one whole
 * string per form state.
 */
#include "transaction/receiving/testing/receiving_test_fixture.h"

#include "posting/ledger_controls.h"
#include "testing/fault_injection.h"
#include "utility/w_print_preview.h"

#include <QAbstractItemView>

namespace receivingtest {
namespace {

// A document not stored yet: it can be edited and saved, but there is nothing to delete, post or
// print.
const QString kNewFormCommands =
    u"New Form:on, Insert Row:on, Delete Row:on, Delete Form:off, Save:on, Post Form:off, Browse:on, "
    u"Print:off, Close:on, Unlock Form:on, Hide/Show More Fields:on"_s;
// With the lock held by someone else the lines and the save are off, while New Form and Unlock
// Form stay on as the way out.
const QString kLockedCommands =
    u"New Form:on, Insert Row:off, Delete Row:off, Delete Form:off, Save:off, Post Form:off, Browse:on, "
    u"Print:off, Close:on, Unlock Form:on, Hide/Show More Fields:on"_s;
// Differs from the new form in Delete Form and Post Form, which need a stored open document; Print
// waits until it is posted.
const QString kOpenCommands =
    u"New Form:on, Insert Row:on, Delete Row:on, Delete Form:on, Save:on, Post Form:on, Browse:on, "
    u"Print:off, Close:on, Unlock Form:on, Hide/Show More Fields:on"_s;
const QString kClosedCommands =
    u"New Form:on, Insert Row:off, Delete Row:off, Delete Form:off, Save:off, Post Form:off, Browse:on, "
    u"Print:on, Close:on, Unlock Form:on, Hide/Show More Fields:on"_s;

class ReceivingForm : public ReceivingFixture
{
protected:
    // Joins flag and holder with a bar: "Y|Admin" is held, "N|" is free. In SQL a null on either
    // side makes the whole result null, so "N|" also shows that the name was emptied and not set
    // to null.
    QString lock()
    {
        return value(u"SELECT c_locked || '|' || s_user_name FROM transaction_parameter WHERE s_form_name = 'REM'"_s);
    }
    // Sets the last number along with the holder, so that the next proposal is REM0000042. A
    // proposal of REM0000001 would show that the stored number had been ignored.
    void lockedBy(const QString &holder)
    {
        exec({u"UPDATE transaction_parameter SET s_last_tran_no = 'REM0000041', c_locked = 'Y', "
              "s_user_name = '%1' WHERE s_form_name = 'REM'"_s.arg(holder)});
    }
};

TEST_F(ReceivingForm, ANewFormStartsUnderTheLockWithAProposedNumberAndOneUntouchedLine)
{
    open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Title(), u"Receiving Entry"_s);
    EXPECT_EQ(header(u"s_tran_no"_s), u"REM0000001"_s);
    EXPECT_EQ(header(u"c_status"_s), u"OP"_s);
    EXPECT_EQ(header(u"s_location_code"_s), u"MAIN"_s);
    EXPECT_EQ(header(u"s_location_name"_s), u"Main store"_s);
    EXPECT_EQ(header(u"s_prepared_by"_s), u"Admin"_s);
    EXPECT_TRUE(sheet->dw_2->GetItemString(1, u"s_supplier_code"_s).toString().trimmed().isEmpty());
    EXPECT_EQ(sheet->dw_2->GetItemDateTime(1, u"dt_date"_s).toDateTime().date(), QDate::currentDate());
    // The defaults checked above are already in the header, yet its status must still be New;
    // otherwise closing an untouched form would ask about saving.
    EXPECT_EQ(sheet->dw_2->store().getItemStatus(1, 0), rt::RowStatus::New) << "nothing to save yet";
    ASSERT_EQ(sheet->dw_1->RowCount(), 1);
    EXPECT_EQ(text(*sheet->dw_1, 1, u"s_tran_no"_s), u"REM0000001"_s);
    EXPECT_EQ(sheet->dw_1->store().getItemStatus(1, 0), rt::RowStatus::New);
    // Each control keeps its own current column, so the line can stand on the item code while the
    // keyboard focus is in the header.
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"s_item_code"_s);
    // The caret is in the date: no cell of the line is painted as the one typed into.
    const QWidget *caret = sheet->focusWidget();
    ASSERT_NE(caret, nullptr);
    EXPECT_TRUE(sheet->dw_2->isAncestorOf(caret)) << caret->metaObject()->className();
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"dt_date"_s);
    auto *lines = qobject_cast<QAbstractItemView *>(sheet->dw_1->presentation());
    ASSERT_NE(lines, nullptr);
    EXPECT_TRUE(lines->selectionModel()->selectedIndexes().isEmpty()) << "no line cell is painted as current";
    EXPECT_EQ(commandStates(*sheet), kNewFormCommands);
    EXPECT_EQ(lock(), u"Y|Admin"_s) << "the proposal takes the numbering lock";
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM transaction_parameter WHERE s_last_tran_no IS NOT NULL"_s), u"0"_s)
        << "only a save stores a number";
    EXPECT_TRUE(askedCodes().isEmpty());

    // An untouched form closes without a question and gives its lock back.
    frame->ue_close();
    rt::Yield();
    EXPECT_TRUE(askedCodes().isEmpty());
    EXPECT_EQ(lock(), u"N|"_s);
    // The released lock must also be committed, not merely written in a transaction left open.
    EXPECT_FALSE(sqlca.inTransaction());
}

TEST_F(ReceivingForm, AnotherUsersLockLeavesTheFormReadOnlyUntilUnlocked)
{
    lockedBy(u"bob"_s);
    // Queued before the form opens, because the question about the lock is asked during the
    // opening.
    user.prompter().answer(1);
    open();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000014"_s});
    EXPECT_EQ(user.prompter().asked().value(0).extras, QStringList{u"bob"_s});
    EXPECT_EQ(sheet->dw_2->RowCount(), 0);
    EXPECT_EQ(sheet->dw_1->RowCount(), 0);
    EXPECT_EQ(commandStates(*sheet), kLockedCommands);
    EXPECT_EQ(sheet->dw_2->Describe(u"s_supplier_code.edit.displayonly"_s), u"yes"_s);

    user.prompter().answer(1);
    sheet->ue_unlock_form();
    EXPECT_EQ(askedCodes().last(), u"SYS0000015"_s);
    EXPECT_EQ(lock(), u"N|"_s);
    sheet->ue_new_form();
    // Unlocking alone starts no document; the new form does, and takes the number after the stored
    // 41.
    EXPECT_EQ(header(u"s_tran_no"_s), u"REM0000042"_s);
    EXPECT_EQ(commandStates(*sheet), kNewFormCommands);
    EXPECT_EQ(lock(), u"Y|Admin"_s);
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(ReceivingForm, ClosingReleasesOnlyTheUsersOwnLock)
{
    struct Case
    {
        const char *holder;
        QString after;
    };
    for (const Case &c : {Case{"Admin", u"N|"_s}, Case{"bob", u"Y|bob"_s}}) {
        SCOPED_TRACE(c.holder);
        open();
        // Written after the opening, which takes the lock for Admin itself. With "bob" the row
        // looks as if another user had taken the lock over while the form was open, and closing
        // must leave it at "Y|bob".
        exec({u"UPDATE transaction_parameter SET c_locked = 'Y', s_user_name = '%1' WHERE s_form_name = 'REM'"_s.arg(
            QString::fromLatin1(c.holder))});
        sheet->ue_close();
        rt::Yield();
        // The guarded pointer is null once the sheet is destroyed, so a destroyed sheet and one
        // merely closed both count.
        EXPECT_TRUE(sheet.isNull() || sheet->isClosed());
        EXPECT_EQ(lock(), c.after);
    }
}

// A new document saved, through the close question or before closing, gives the flag back and
// keeps the name until the sheet closes; closing then frees the row.
TEST_F(ReceivingForm, ClosingAfterANewDocumentWasSavedFreesTheLock)
{
    for (const bool throughTheQuestion : {true, false}) {
        SCOPED_TRACE(throughTheQuestion ? "saved through the close question" : "saved before closing");
        exec({u"UPDATE transaction_parameter SET c_locked = 'N', s_user_name = '' WHERE s_form_name = 'REM'"_s});
        // The list of questions grows over both rounds; this mark lets the check below look at the
        // current round alone.
        const qsizetype asked = askedCodes().size();
        open();
        fill(u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
        // The answer depends on the question's code, so the two routes may ask in different
        // orders. Four are queued to cover either route, and one left over answers the next round
        // by the same rule.
        for (int i = 0; i < 4; ++i) // yes to saving and its number, no to posting
            user.prompter().answer([](const rt::Question &q) { return q.code == u"SYS0000016" ? 2 : 1; });
        if (!throughTheQuestion) {
            sheet->ue_update();
            rt::Yield();
        }
        sheet->ue_close();
        rt::Yield();
        EXPECT_TRUE(sheet.isNull() || sheet->isClosed());
        // The save question must appear when the document is still unsaved at closing, and must
        // not appear when it was saved before.
        EXPECT_EQ(askedCodes().mid(asked).contains(u"SYS0000002"_s), throughTheQuestion);
        EXPECT_EQ(lock(), u"N|"_s);
        EXPECT_FALSE(sqlca.inTransaction());
    }
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM receiving_hdr"_s), u"2"_s);
}

TEST_F(ReceivingForm, TheUsersOwnLockDoesNotStopANewForm)
{
    // The holder is written in lower case while the user is "Admin", so the form has to recognise
    // its own user whatever the case.
    lockedBy(u"admin"_s);
    open();
    EXPECT_TRUE(askedCodes().isEmpty());
    EXPECT_EQ(header(u"s_tran_no"_s), u"REM0000042"_s);
    EXPECT_EQ(commandStates(*sheet), kNewFormCommands);
}

TEST_F(ReceivingForm, WithoutADefaultLocationTheCodeIsABlank)
{
    // Replaced before the opening, because the new header takes its default location then. The
    // code becomes one blank and not an empty string, and no location name is found for it.
    QFile ini(QDir(db.folder()).filePath(u"app.ini"_s));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[system]\nappdir=\n");
    ini.close();
    open();
    EXPECT_EQ(header(u"s_location_code"_s), u" "_s);
    EXPECT_EQ(header(u"s_location_name"_s), QString());
}

TEST_F(ReceivingForm, ShowingAStoredDocumentSetsTheFormsState)
{
    storeDocument(u"REM0000007"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}, {u"GLUE"_s, u"1"_s, u"6"_s}});
    storeDocument(u"REM0000008"_s, u"CL"_s, u"S002"_s, {{u"BOLT"_s, u"3"_s, u"1"_s}});
    open();

    sheet->ue_retrieve(u"   "_s);
    EXPECT_EQ(header(u"s_tran_no"_s), u"REM0000001"_s) << "a blank number does nothing";

    sheet->ue_retrieve(u"REM0000007"_s);
    EXPECT_EQ(header(u"s_supplier_name"_s), u"Acme Hardware"_s);
    EXPECT_EQ(header(u"s_location_name"_s), u"Main store"_s);
    // 4 x 2.5 for the nails plus 1 x 6 for the glue.
    EXPECT_EQ(header(u"d_total_amount"_s), u"16"_s);
    EXPECT_EQ(sheet->dw_1->RowCount(), 2);
    EXPECT_EQ(commandStates(*sheet), kOpenCommands);
    EXPECT_EQ(sheet->dw_2->Describe(u"s_supplier_code.edit.displayonly"_s), u"no"_s);

    sheet->ue_retrieve(u"REM0000008"_s);
    EXPECT_EQ(commandStates(*sheet), kClosedCommands);
    EXPECT_EQ(sheet->dw_2->Describe(u"s_supplier_code.edit.displayonly"_s), u"yes"_s);

    // A number no header has empties the header and leaves the lines.
    sheet->ue_retrieve(u"REM0000099"_s);
    EXPECT_EQ(sheet->dw_2->RowCount(), 0);
    // The line left is the one of REM0000008, and the commands keep the state that closed document
    // gave them.
    EXPECT_EQ(sheet->dw_1->RowCount(), 1);
    EXPECT_EQ(commandStates(*sheet), kClosedCommands);
}

// The posted document's columns are still protected when the new form adds its first line
// and places the caret.
TEST_F(ReceivingForm, NewFormOnAPostedDocumentStartsOnTheDate)
{
    storeDocument(u"REM0000008"_s, u"CL"_s, u"S002"_s, {{u"BOLT"_s, u"3"_s, u"1"_s}});
    open();
    // Moves the header off the date first, so that finding the caret there later shows that the
    // new form placed it.
    sheet->dw_2->SetColumn(u"s_terms"_s);
    sheet->ue_retrieve(u"REM0000008"_s);
    sheet->ue_new_form();
    rt::Yield();
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"dt_date"_s);
    EXPECT_EQ(commandStates(*sheet), kNewFormCommands);
    // The first line was added to an open form: its item code takes what is typed.
    type(*sheet->dw_1, 1, u"s_item_code"_s, u"NAIL"_s);
    EXPECT_EQ(text(*sheet->dw_1, 1, u"s_item_name"_s), u"Nails 2in"_s);
}

TEST_F(ReceivingForm, BrowseListsTheDocumentsAndShowsTheOneChosen)
{
    storeDocument(u"REM0000007"_s, u"CL"_s, u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
    open();
    // The choice is set before browsing, as the call returns with it already made; the empty
    // choice further down stands for leaving the list without choosing.
    chooseInBrowse(u"REM0000007"_s);
    sheet->ue_browse();
    EXPECT_EQ(browsed, QStringList{u"dw_browse_received/s_tran_no"_s});
    EXPECT_EQ(header(u"s_tran_no"_s), u"REM0000007"_s);
    EXPECT_EQ(commandStates(*sheet), kClosedCommands);

    chooseInBrowse(QString());
    sheet->ue_browse();
    EXPECT_EQ(header(u"s_tran_no"_s), u"REM0000007"_s) << "nothing chosen changes nothing";
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(ReceivingForm, DeleteFormRemovesHeaderAndLinesTogether)
{
    storeDocument(u"REM0000007"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}, {u"GLUE"_s, u"1"_s, u"6"_s}});
    open();
    sheet->ue_delete_form();
    EXPECT_TRUE(askedCodes().isEmpty()) << "an untouched new form has nothing to delete";

    sheet->ue_retrieve(u"REM0000007"_s);
    user.prompter().answer(2);
    sheet->ue_delete_form();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000008"_s});
    EXPECT_EQ(user.prompter().asked().value(0).extras, QStringList{u"this recod."_s});
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM receiving_dtl"_s), u"2"_s);

    // A failure at any statement of the deletion leaves the whole document, and the form shows
    // it again: the status check, the header, then each line.
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        // Two answers per round: one confirms the deletion, the other acknowledges the error. None
        // pending afterwards shows that both were asked for.
        user.prompter().answer(1);
        user.prompter().answer(1);
        {
            // Makes the k-th statement fail: 1 is the status check, 2 the header, 3 and 4 the two
            // lines. The inner block ends the injection before the checks run their own queries,
            // and fired() guards against a round in which nothing failed.
            rt::testing::FaultInjection fault(sqlca, k);
            sheet->ue_delete_form();
            ASSERT_TRUE(fault.fired());
        }
        EXPECT_EQ(askedCodes().last(), k == 1 ? u"SYS0000001"_s : u"SYS0000010"_s);
        EXPECT_EQ(user.prompter().pendingAnswers(), 0);
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM receiving_hdr WHERE s_tran_no = 'REM0000007'"_s), u"1"_s);
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM receiving_dtl"_s), u"2"_s);
        EXPECT_EQ(header(u"s_tran_no"_s), u"REM0000007"_s);
        EXPECT_EQ(sheet->dw_1->RowCount(), 2);
        EXPECT_FALSE(sqlca.inTransaction());
    }

    // After four failed attempts the same form must still be able to delete, this time with the
    // confirmation as its only question.
    user.prompter().answer(1);
    sheet->ue_delete_form();
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM receiving_hdr"_s), u"0"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM receiving_dtl"_s), u"0"_s);
    EXPECT_EQ(header(u"s_tran_no"_s), u"REM0000001"_s) << "a new form follows";
    EXPECT_EQ(commandStates(*sheet), kNewFormCommands);
}

TEST_F(ReceivingForm, ADocumentPostedMeanwhileIsNotDeleted)
{
    storeDocument(u"REM0000007"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
    open();
    sheet->ue_retrieve(u"REM0000007"_s);
    // Posts the document behind the form's back. The form still holds it as open and the user
    // confirms, so only a look at the stored status can stop the deletion.
    postStored(u"REM0000007"_s);
    user.prompter().answer(1);
    sheet->ue_delete_form();
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM receiving_dtl"_s), u"1"_s);
    EXPECT_EQ(value(u"SELECT c_status FROM receiving_hdr"_s), u"CL"_s);
    EXPECT_EQ(commandStates(*sheet), kClosedCommands) << "the form shows it as it is stored";
    EXPECT_FALSE(sqlca.inTransaction());
}

TEST_F(ReceivingForm, PrintPreviewsTheReceiptOfTheDocumentShown)
{
    storeDocument(u"REM0000007"_s, u"CL"_s, u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}, {u"GLUE"_s, u"1"_s, u"6"_s}});
    open();
    sheet->ue_retrieve(u"REM0000007"_s);
    sheet->ue_print();
    w_print_preview *preview = w_print_preview::current();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->report().dataObject(), u"r_receiving_entry"_s);
    // The report has one row per line of the document, and the header's number can be read from
    // its first row.
    EXPECT_EQ(preview->report().rowCount(), 2);
    EXPECT_EQ(preview->report().getItemString(1, u"receiving_hdr_s_tran_no"_s).toString(), u"REM0000007"_s);

    sheet->ue_print();
    EXPECT_NE(w_print_preview::current(), nullptr);
    EXPECT_TRUE(preview->isClosed()) << "one preview at a time";
    w_print_preview::current()->Close();
}

TEST_F(ReceivingForm, TheLinkedSaveCarriesHeaderPostingControlsAndLines)
{
    open();
    // Stops here on a wrong size, since the lines below index the list directly. They also fix the
    // order: header, payables, cost layers.
    ASSERT_EQ(sheet->dw_1->i_dw_link.size(), 3u);
    EXPECT_EQ(sheet->dw_1->i_dw_link[0], static_cast<uo_dw *>(sheet->dw_2));
    EXPECT_EQ(sheet->dw_1->i_dw_link[1], sheet->dw_accounts_payable);
    EXPECT_EQ(sheet->dw_1->i_dw_link[2], static_cast<uo_dw *>(sheet->dw_inv));
    EXPECT_EQ(sheet->dw_inv->DataObject(), u"dw_inventory"_s);
    EXPECT_EQ(sheet->dw_accounts_payable->DataObject(), u"dw_accounts_payable"_s);
    EXPECT_FALSE(sheet->dw_inv->isVisible());
    EXPECT_FALSE(sheet->dw_accounts_payable->isVisible());
}

TEST_F(ReceivingForm, AnInsertedLineLeftBlankIsNotSaved)
{
    open();
    fill(u"S001"_s, {{u"NAIL"_s, u"4"_s, u"2.5"_s}});
    ASSERT_EQ(sheet->dw_1->RowCount(), 2) << "Tab past the cost of an edited last line adds one";
    sheet->ue_insert();
    ASSERT_EQ(sheet->dw_1->RowCount(), 3);
    EXPECT_EQ(text(*sheet->dw_1, 3, u"s_tran_no"_s), u"REM0000001"_s);
    EXPECT_EQ(sheet->dw_1->GetRow(), 3);
    user.prompter().answer(1);
    user.prompter().answer(2);
    sheet->ue_update();
    rt::Yield();
    // Of three lines, the one added by Tab and the one inserted carry a document number but no
    // item, and neither reaches the table.
    EXPECT_EQ(rows(u"SELECT s_tran_no, s_item_code FROM receiving_dtl"_s), QStringList{u"REM0000001|NAIL"_s});
}

TEST_F(ReceivingForm, TheTutorialMovesOnWhenTheFormOpensAndCloses)
{
    gb_tutorial_on = true;
    // The file name carries the step: opening moves it from 7 to 8, closing from 8 to 9.
    gs_tutorial_index_file = u"tutorial-index-part7.txt"_s;
    open();
    EXPECT_EQ(gs_tutorial_index_file, u"tutorial-index-part8.txt"_s);
    sheet->ue_close();
    rt::Yield();
    EXPECT_EQ(gs_tutorial_index_file, u"tutorial-index-part9.txt"_s);
}

} // namespace
} // namespace receivingtest
