// The issuance sheet as a clerk meets it: a new document under the "ISS" lock, another user's
// lock, stored documents shown open or closed, the list of issuances, the receipt preview and
// the form's column protection.
#include "transaction/issuance/testing/issuance_test_fixture.h"

#include "utility/w_print_preview.h"

#include <QDate>

namespace issuancetest {
namespace {

// Compared as one whole string with what commandStates() returns, so the order of the commands,
// their spelling and the ", " between them all count. On a new form Delete Form, Post Form and
// Print are off; kOpen shows them coming on once a stored open document is loaded.
const QString kNewForm = u"New Form:on, Insert Row:on, Delete Row:on, Delete Form:off, Save:on, Post Form:off, "
                         u"Browse:on, Print:off"_s;
const QString kOpen = u"New Form:on, Insert Row:on, Delete Row:on, Delete Form:on, Save:on, Post Form:on, "
                      u"Browse:on, Print:on"_s;
// Differs from kLocked in Print alone: a posted document can't be changed, but its receipt can
// still be printed.
const QString kClosed = u"New Form:on, Insert Row:off, Delete Row:off, Delete Form:off, Save:off, "
                        u"Post Form:off, Browse:on, Print:on"_s;
// The state when another user holds the "ISS" lock: the form has no document, so beyond starting a
// new form or browsing for a stored one nothing is on.
const QString kLocked = u"New Form:on, Insert Row:off, Delete Row:off, Delete Form:off, Save:off, "
                        u"Post Form:off, Browse:on, Print:off"_s;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class IssuanceForm : public IssuanceFixture
{
};

TEST_F(IssuanceForm, AFreshFormProposesANumberUnderTheLockWithTheDefaultLocationAndOneUntouchedLine)
{
    // An ASSERT, because every check below goes through the sheet that open() sets up.
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(sheet->Title(), u"Issuance"_s);
    EXPECT_EQ(header(u"s_tran_no"_s), u"ISS0000001"_s);
    EXPECT_EQ(sheet->dw_2->GetItemDateTime(1, u"dt_date"_s).toDateTime().date(), QDate::currentDate());
    EXPECT_EQ(header(u"c_status"_s), u"OP"_s);
    EXPECT_EQ(header(u"compute_1"_s), u"OPEN"_s);
    EXPECT_EQ(header(u"s_location_code"_s), u"MAIN"_s);
    EXPECT_EQ(header(u"s_location_name"_s), u"Main store"_s);
    EXPECT_EQ(header(u"s_prepared_by"_s), u"Admin"_s);
    EXPECT_EQ(header(u"d_total_amount"_s), u"0"_s);
    ASSERT_EQ(sheet->dw_1->RowCount(), 1);
    EXPECT_EQ(line(1, u"s_tran_no"_s), u"ISS0000001"_s);
    // Column 0 asks for the status of the row as a whole. New means that the defaults filled in
    // above don't count as user input, which is what lets ue_close() further down finish without
    // asking about changes.
    EXPECT_EQ(sheet->dw_1->store().getItemStatus(1, 0), rt::RowStatus::New) << "the line is untouched";
    EXPECT_EQ(sheet->dw_2->store().getItemStatus(1, 0), rt::RowStatus::New) << "the header is untouched";
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"s_item_code"_s);
    EXPECT_TRUE(sheet->uf_is_enabled());
    EXPECT_EQ(commandStates(*sheet, switchedCommands), kNewForm);
    // value() joins the columns with "|" and writes a database null as "null". The last number is
    // still null although ISS0000001 is on the form, so showing a number doesn't use it up, while
    // the lock is already held in the user's name.
    EXPECT_EQ(value(u"SELECT s_last_tran_no, c_locked, s_user_name FROM transaction_parameter "
                    "WHERE s_form_name = 'ISS'"_s),
              u"null|Y|Admin"_s)
        << "proposed, not recorded; the lock is taken";

    // Nothing to save: the sheet closes without a question and gives its lock back.
    sheet->ue_close();
    // Lets the posted events run before the check. Whether the window object is already deleted by
    // then is left open, so the next line accepts a null pointer as well as a closed sheet.
    rt::Yield();
    EXPECT_TRUE(sheet.isNull() || sheet->isClosed());
    EXPECT_EQ(askedCodes(), QStringList());
    // Nothing follows the "|", so the user name is emptied rather than set to null, which would
    // read "N|null".
    EXPECT_EQ(value(u"SELECT c_locked, s_user_name FROM transaction_parameter WHERE s_form_name = 'ISS'"_s), u"N|"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM issuance_hdr"_s), u"0"_s);
}

TEST_F(IssuanceForm, AMissingDefaultLocationLeavesOneBlankAndNoName)
{
    // Written before open(), so that the new form already meets settings that name no default
    // location.
    writeAppIni("[system]\nappdir=.\n");
    ASSERT_NE(open(), nullptr);
    // The code is one space, neither empty nor null, while the name is an empty string. Code that
    // tests for a missing location has to allow for the space.
    EXPECT_EQ(header(u"s_location_code"_s), u" "_s);
    EXPECT_EQ(header(u"s_location_name"_s), u""_s);
    EXPECT_EQ(header(u"s_prepared_by"_s), u"Admin"_s);
}

TEST_F(IssuanceForm, AnotherUsersLockMakesTheFormReadOnlyAndIsNeverTouched)
{
    exec({u"UPDATE transaction_parameter SET s_last_tran_no = 'ISS0000004', c_locked = 'Y', s_user_name = 'bob' "
          "WHERE s_form_name = 'ISS'"_s});
    // Checks the setup itself: an UPDATE that matches no row raises no error, and the rest would
    // then run without bob's lock.
    ASSERT_EQ(value(u"SELECT c_locked, s_user_name FROM transaction_parameter WHERE s_form_name = 'ISS'"_s),
              u"Y|bob"_s);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000014"_s});
    // value(0) gives an empty entry when nothing was asked, so a missing message fails this
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(user.prompter().asked().value(0).extras, QStringList{u"bob"_s});
    EXPECT_FALSE(sheet->uf_is_enabled());
    EXPECT_EQ(sheet->dw_2->RowCount(), 0);
    EXPECT_EQ(commandStates(*sheet, switchedCommands), kLocked);
    // Calls the handler directly, past the switched-off Insert Row command, to show that the
    // handler refuses by itself.
    sheet->ue_insert();
    EXPECT_EQ(sheet->dw_1->RowCount(), 0) << "no line on a read-only form";

    // A stored open document still opens for editing; the lock only guards new documents.
    storeDocument(u"ISS0000002"_s, u"OP"_s, u"C001"_s, {{u"NAIL"_s, u"2"_s, u"2.5"_s}});
    sheet->ue_retrieve(u"ISS0000002"_s);
    EXPECT_EQ(commandStates(*sheet, switchedCommands), kOpen);
    EXPECT_TRUE(sheet->uf_is_enabled());

    sheet->ue_close();
    rt::Yield();
    // Closing gives back only a lock the sheet took itself. In the fresh form's test the same
    // close leaves "N|"; here the row must still read "Y|bob".
    EXPECT_EQ(value(u"SELECT c_locked, s_user_name FROM transaction_parameter WHERE s_form_name = 'ISS'"_s),
              u"Y|bob"_s);
}

TEST_F(IssuanceForm, StoredDocumentsOpenByTheirStatusAndAnUnknownNumberEmptiesOnlyTheHeader)
{
    storeDocument(u"ISS0000002"_s, u"OP"_s, u"C001"_s, {{u"NAIL"_s, u"2"_s, u"2.5"_s}, {u"BOLT"_s, u"1"_s, u"3"_s}});
    storeDocument(u"ISS0000003"_s, u"CL"_s, u"C002"_s, {{u"GLUE"_s, u"1"_s, u"6"_s}});
    // A document whose customer, location and item rows are gone is still found.
    storeDocument(u"ISS0000004"_s, u"OP"_s, u"GONE"_s, {{u"LOST"_s, u"3"_s, u"1"_s}}, u"NOWHERE"_s);
    ASSERT_NE(open(), nullptr);

    sheet->ue_retrieve(u"ISS0000002"_s);
    EXPECT_EQ(header(u"s_customer_name"_s), u"Cora Reyes"_s);
    EXPECT_EQ(header(u"compute_1"_s), u"OPEN"_s);
    EXPECT_EQ(sheet->dw_1->RowCount(), 2);
    EXPECT_EQ(line(1, u"s_item_name"_s), u"Bolts M8"_s);
    EXPECT_EQ(commandStates(*sheet, switchedCommands), kOpen);
    EXPECT_TRUE(sheet->uf_is_enabled());

    sheet->ue_retrieve(u"ISS0000003"_s);
    EXPECT_EQ(header(u"compute_1"_s), u"CLOSED"_s);
    EXPECT_EQ(commandStates(*sheet, switchedCommands), kClosed);
    EXPECT_FALSE(sheet->uf_is_enabled());
    sheet->ue_insert();
    EXPECT_EQ(sheet->dw_1->RowCount(), 1) << "no line is added to a posted document";

    // Coming from the closed ISS0000003, this also shows that the commands and the protection are
    // worked out anew for each document found, and don't stay closed.
    sheet->ue_retrieve(u"ISS0000004"_s);
    EXPECT_EQ(header(u"s_customer_code"_s), u"GONE"_s);
    // The code comes from the document itself and survives; the name has no customer row to come
    // from and is null. A lookup that dropped unmatched rows would lose the whole document here.
    EXPECT_EQ(header(u"s_customer_name"_s), u"null"_s);
    EXPECT_EQ(line(1, u"s_item_code"_s), u"LOST"_s);
    EXPECT_EQ(commandStates(*sheet, switchedCommands), kOpen);

    sheet->ue_retrieve(u"   "_s);
    EXPECT_EQ(header(u"s_tran_no"_s), u"ISS0000004"_s) << "a blank number changes nothing";
    // A well-formed number with no document behind it, unlike the blank one above, does run the
    // retrieval: the header ends up with no row, while lines and commands remain those of
    // ISS0000004.
    sheet->ue_retrieve(u"ISS0000099"_s);
    EXPECT_EQ(sheet->dw_2->RowCount(), 0);
    EXPECT_EQ(line(1, u"s_item_code"_s), u"LOST"_s) << "the lines stay";
    EXPECT_EQ(commandStates(*sheet, switchedCommands), kOpen) << "the state stays";
    EXPECT_EQ(askedCodes(), QStringList());
}

// The document's total stands below its lines.
TEST_F(IssuanceForm, TheLinesTotalShowsBelowTheLines)
{
    // 2 x 2.5 + 1 x 1000 = 1005; the large second cost takes the total past a thousand, so the
    // separator and the two decimals are checked too.
    storeDocument(u"ISS0000002"_s, u"OP"_s, u"C001"_s, {{u"NAIL"_s, u"2"_s, u"2.5"_s}, {u"BOLT"_s, u"1"_s, u"1000"_s}});
    ASSERT_NE(open(), nullptr);
    sheet->ue_retrieve(u"ISS0000002"_s);
    EXPECT_EQ(rt::testing::shownText(*sheet->dw_1, u"f_d_total_amount"_s), u"1,005.00"_s);
}

// The posted document's columns are still protected when the new form places the header's
// caret; the posted first line then takes the focus.
TEST_F(IssuanceForm, NewFormOnAPostedDocumentStartsOnTheDateAndThenTheFirstLine)
{
    storeDocument(u"ISS0000008"_s, u"CL"_s, u"C001"_s, {{u"NAIL"_s, u"3"_s, u"2.5"_s}});
    open();
    // Puts the header on another column first, so that finding dt_date at the end proves the caret
    // was moved there.
    sheet->dw_2->SetColumn(u"s_customer_code"_s);
    sheet->ue_retrieve(u"ISS0000008"_s);
    sheet->ue_new_form();
    rt::Yield();
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"dt_date"_s);
    ASSERT_EQ(sheet->dw_1->RowCount(), 1);
    EXPECT_EQ(sheet->dw_1->GetColumnName(), u"s_item_code"_s);
    EXPECT_EQ(commandStates(*sheet, switchedCommands), kNewForm);
}

TEST_F(IssuanceForm, BrowseLoadsTheChosenDocumentAndAClosedListChangesNothing)
{
    storeDocument(u"ISS0000007"_s, u"CL"_s, u"C001"_s, {{u"NAIL"_s, u"2"_s, u"2.5"_s}});
    ASSERT_NE(open(), nullptr);
    // Leaves an unsaved change in the header, which has to survive a list closed without a choice
    // and vanish without a question once a document is chosen.
    type(*sheet->dw_2, 1, u"s_remarks"_s, u"unsaved"_s);

    // The empty string stands for closing the list without picking a row.
    chooseInBrowse(QString());
    sheet->ue_browse();
    EXPECT_EQ(browsed, QStringList{u"dw_browse_issuance/s_tran_no"_s});
    EXPECT_EQ(header(u"s_remarks"_s), u"unsaved"_s) << "nothing was chosen";

    chooseInBrowse(u"ISS0000007"_s);
    sheet->ue_browse();
    EXPECT_EQ(header(u"s_tran_no"_s), u"ISS0000007"_s);
    EXPECT_EQ(commandStates(*sheet, switchedCommands), kClosed);
    EXPECT_EQ(askedCodes(), QStringList()) << "unsaved changes are dropped without a question";
}

TEST_F(IssuanceForm, PrintPreviewsTheReceiptOfTheShownNumberOneAtATime)
{
    storeDocument(u"ISS0000002"_s, u"CL"_s, u"C001"_s, {{u"NAIL"_s, u"2"_s, u"2.5"_s}, {u"BOLT"_s, u"1"_s, u"3"_s}});
    ASSERT_NE(open(), nullptr);
    sheet->ue_retrieve(u"ISS0000002"_s);
    sheet->ue_print();
    // A QPointer turns null by itself if the window is deleted, so the check after the second
    // print can still look at the first preview.
    QPointer<w_print_preview> first = w_print_preview::current();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->report().definition().name, u"r_issuance_entry"_s);
    // One report row for each of the two lines, with the customer's name readable on the row.
    EXPECT_EQ(first->report().rowCount(), 2);
    EXPECT_EQ(first->report().getItemString(1, u"customer_s_customer_name"_s).toString(), u"Cora Reyes"_s);

    sheet->ue_print();
    rt::Yield();
    EXPECT_TRUE(first.isNull() || first->isClosed()) << "the earlier preview closed";
    ASSERT_NE(w_print_preview::current(), nullptr);
    // Closes the second preview as well, so that it isn't left open behind this test.
    w_print_preview::current()->Close();
}

TEST_F(IssuanceForm, ProtectionLocksTheNineInputColumnsAndLeavesTheOthers)
{
    ASSERT_NE(open(), nullptr);
    // d_unit_cost isn't among the columns that uf_enable_form() switches. Its protection and
    // colour are noted before the form goes off and on again, and compared afterwards.
    const QString before = sheet->dw_1->Describe(u"d_unit_cost.protect"_s) + u'/'
                           + sheet->dw_1->Describe(u"d_unit_cost.background.color"_s);
    sheet->uf_enable_form(false);
    // The two code columns are locked through edit.displayonly and the other seven through
    // protect, so each entry names the attribute to read.
    for (const auto &[control, column, attribute] :
         std::initializer_list<std::tuple<uo_dw *, const char16_t *, const char16_t *>>{
             {sheet->dw_2, u"dt_date", u"protect"},
             {sheet->dw_2, u"s_customer_code", u"edit.displayonly"},
             {sheet->dw_2, u"s_ref_form_no", u"protect"},
             {sheet->dw_2, u"s_terms", u"protect"},
             {sheet->dw_2, u"dt_due_date", u"protect"},
             {sheet->dw_2, u"s_remarks", u"protect"},
             {sheet->dw_1, u"s_item_code", u"edit.displayonly"},
             {sheet->dw_1, u"d_qty", u"protect"},
             {sheet->dw_1, u"d_issued_cost", u"protect"}}) {
        const QString name = QString::fromUtf16(column);
        SCOPED_TRACE(qPrintable(name));
        const QString locked = control->Describe(name + u'.' + QString::fromUtf16(attribute));
        // protect answers "1" and edit.displayonly answers "yes"; either one means locked.
        EXPECT_TRUE(locked == u"1"_s || locked == u"yes"_s) << qPrintable(locked);
        EXPECT_EQ(control->Describe(name + u".background.color"_s), gs_back_color);
    }
    // Switching back on has to undo both ways of locking, so one column of each kind is checked
    // below.
    sheet->uf_enable_form(true);
    EXPECT_EQ(sheet->dw_1->Describe(u"d_qty.protect"_s), u"0"_s);
    EXPECT_EQ(sheet->dw_1->Describe(u"d_qty.background.color"_s), u"16777215"_s);
    EXPECT_EQ(sheet->dw_2->Describe(u"s_customer_code.edit.displayonly"_s), u"no"_s);
    EXPECT_EQ(sheet->dw_1->Describe(u"d_unit_cost.protect"_s) + u'/'
                  + sheet->dw_1->Describe(u"d_unit_cost.background.color"_s),
              before)
        << "a column outside the switch keeps what its definition gives it";
}

} // namespace
} // namespace issuancetest
