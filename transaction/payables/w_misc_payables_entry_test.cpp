// The payables sheet as it opens, starts a document, meets another user's lock, shows stored
// documents and switches its columns and commands with the document's state.
#include "transaction/payables/testing/payables_test_fixture.h"

#include "ui/data_store_model.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>

namespace payablestest {
namespace {

// The expected states are compared as one text, so the order and spelling of the commands matter.
// Delete Form and Post Form are off because a new document has nothing stored to delete or post.
const QString kNewCommands =
    u"New Form:on, Insert Row:on, Delete Row:on, Insert Explanation:on, Delete Explanation:on, Delete Form:off, "
    u"Save:on, Post Form:off, Browse:on, Print:off, Exit:on, Unlock Form:on"_s;
// Differs from a new document only in Delete Form and Post Form, which a stored open document
// allows.
const QString kOpenCommands =
    u"New Form:on, Insert Row:on, Delete Row:on, Insert Explanation:on, Delete Explanation:on, Delete Form:on, "
    u"Save:on, Post Form:on, Browse:on, Print:off, Exit:on, Unlock Form:on"_s;
const QString kReadOnlyCommands =
    u"New Form:on, Insert Row:off, Delete Row:off, Insert Explanation:off, Delete Explanation:off, "
    u"Delete Form:off, Save:off, Post Form:off, Browse:on, Print:off, Exit:on, Unlock Form:on"_s;
// Differs from the read-only state only in Print, which is on for a posted document.
const QString kPostedCommands =
    u"New Form:on, Insert Row:off, Delete Row:off, Insert Explanation:off, Delete Explanation:off, "
    u"Delete Form:off, Save:off, Post Form:off, Browse:on, Print:on, Exit:on, Unlock Form:on"_s;

class PayablesSheet : public PayablesFixture
{
protected:
    // Marks the form code as held by the given user. An empty holder leaves c_locked at 'Y' with a
    // blank name, which the form is expected to treat as free. The row for MPE must already exist,
    // since this is an update.
    void lockFor(const QString &holder)
    {
        exec({u"UPDATE transaction_parameter SET c_locked = 'Y', s_user_name = '%1' WHERE s_form_name = 'MPE'"_s.arg(
            holder)});
    }
};

// Checks the whole starting state at once: proposed number, defaults, row statuses, commands,
// focus and what the database holds.
TEST_F(PayablesSheet, OpensWithANewDocumentUnderAProposedNumber)
{
    open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Title(), u"Miscellaneous Payables Entry "_s);
    EXPECT_EQ(header(u"s_tran_no"_s), u"MPE0000001"_s);
    EXPECT_EQ(header(u"c_status"_s), u"OP"_s);
    EXPECT_EQ(header(u"compute_1"_s), u"OPEN"_s);
    EXPECT_EQ(header(u"s_prepared_by"_s), u"Admin"_s);
    EXPECT_EQ(header(u"d_total_amount"_s), u"0"_s);
    EXPECT_NE(header(u"dt_date"_s), u"null"_s);
    EXPECT_EQ(sheet->dw_2->store().getItemStatus(1, 0), rt::RowStatus::New) << "an untouched header";

    // One untouched account line; one pay line, a changed row carrying the number.
    ASSERT_EQ(sheet->dw_1->RowCount(), 1);
    EXPECT_EQ(sheet->dw_1->store().getItemStatus(1, 0), rt::RowStatus::New);
    EXPECT_EQ(text(*sheet->dw_1, 1, u"s_tran_no"_s), u"MPE0000001"_s);
    ASSERT_EQ(sheet->dw_3->RowCount(), 1);
    // NewModified is what gets this line saved with the document, while the New header and account
    // line above count as untouched. Resetting its status in ue_new_form would break this
    // expectation.
    EXPECT_EQ(sheet->dw_3->store().getItemStatus(1, 0), rt::RowStatus::NewModified);
    EXPECT_EQ(text(*sheet->dw_3, 1, u"s_tran_no"_s), u"MPE0000001"_s);
    EXPECT_EQ(text(*sheet->dw_3, 1, u"c_pay_type"_s), u"2"_s);

    EXPECT_EQ(commandStates(*sheet), kNewCommands);
    EXPECT_EQ(sheet->dw_2->Describe(u"s_remarks.edit.displayonly"_s), u"no"_s);
    EXPECT_TRUE(sheet->dw_2->hasFocus() || sheet->dw_2->isAncestorOf(QApplication::focusWidget()))
        << "the focus ends in the header";
    // Nothing is stored yet; the number is only proposed, and the form code is now this user's.
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM misc_payables_hdr"_s), u"0"_s);
    // The last number is still null, shown as "-", so proposing MPE0000001 did not use it up. The
    // lock, in contrast, is written as soon as the form opens.
    EXPECT_EQ(value(u"SELECT COALESCE(s_last_tran_no, '-') || '|' || c_locked || '|' || s_user_name "
                    "FROM transaction_parameter WHERE s_form_name = 'MPE'"_s),
              u"-|Y|Admin"_s);
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(PayablesSheet, AnotherUsersLockMakesTheFormReadOnlyAndNamesThem)
{
    lockFor(u"maria"_s);
    // The answer has to be waiting before the form opens, because the question is asked during
    // opening.
    user.prompter().answer(1);
    open();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000014"_s});
    EXPECT_EQ(user.prompter().asked().value(0).extras, QStringList{u"maria"_s});
    EXPECT_EQ(sheet->dw_2->RowCount(), 0) << "nothing to work on";
    EXPECT_EQ(commandStates(*sheet), kReadOnlyCommands);
    EXPECT_EQ(sheet->dw_2->Describe(u"s_remarks.edit.displayonly"_s), u"yes"_s);

    // Neither lines nor pay lines can be added.
    sheet->ue_insert();
    sheet->ue_action_1();
    EXPECT_EQ(sheet->dw_1->RowCount(), 0);
    EXPECT_EQ(sheet->dw_3->RowCount(), 0);

    // A stored open document can still be browsed to and changed.
    storeDocument(u"MPE0000040"_s, u"OP"_s, {{u"5010"_s, u"100"_s}});
    // Set up before ue_browse, which opens the pick list modally and returns only after a choice.
    chooseInBrowse(u"MPE0000040"_s);
    frame->ue_browse();
    EXPECT_EQ(header(u"s_tran_no"_s), u"MPE0000040"_s);
    // The lock blocks new numbers, not work on stored documents: retrieval sets the state from the
    // status "OP" alone.
    EXPECT_EQ(commandStates(*sheet), kOpenCommands);

    // New Form while the lock is still held: the document stays, read-only.
    user.prompter().answer(1);
    // The second answer is for the lock question, which each attempt at a new document asks again.
    frame->ue_new_form();
    EXPECT_EQ(askedCodes().last(), u"SYS0000014"_s);
    EXPECT_EQ(header(u"s_tran_no"_s), u"MPE0000040"_s);
    EXPECT_EQ(commandStates(*sheet), kReadOnlyCommands);
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(PayablesSheet, TheUsersOwnLockOrAFreeOneStartsADocument)
{
    // Admin is the signed-in user, so the second holder shows that names are compared without
    // regard to case, and the empty one stands for a lock nobody holds.
    for (const QString &holder : {u"Admin"_s, u"ADMIN"_s, QString()}) {
        SCOPED_TRACE(holder.toStdString());
        lockFor(holder);
        open();
        EXPECT_EQ(askedCodes(), QStringList());
        EXPECT_EQ(commandStates(*sheet), kNewCommands);
        // Closes without the save question, so that each holder meets a newly opened form.
        sheet->closeWithoutQuery();
        rt::Yield();
    }
}

TEST_F(PayablesSheet, RetrievalShowsTheStoredDocumentByItsStatus)
{
    // The fixture sums the lines into the header, so this document's total is 100 + 50 = 150, the
    // figure expected below.
    storeDocument(u"MPE0000007"_s, u"OP"_s, {{u"5010"_s, u"100"_s}, {u"5020"_s, u"50"_s}});
    storeDocument(u"MPE0000008"_s, u"CL"_s, {{u"5030"_s, u"25"_s}});
    // storeDocument writes no pay lines, so they are added here: a cash line (type 1) without a
    // bank and a check line (type 2) with one.
    exec({u"INSERT INTO misc_payables_pay_dtl (s_tran_no, c_pay_type, s_bank_code, s_check_no, d_amount) VALUES"
          " ('MPE0000007', '1', NULL, NULL, 60), ('MPE0000007', '2', 'B02', 'C-881', 90)"_s});
    open();

    sheet->ue_retrieve(u"MPE0000007"_s);
    EXPECT_EQ(header(u"s_description"_s), u"City Water District"_s);
    EXPECT_EQ(header(u"d_total_amount"_s), u"150"_s);
    EXPECT_EQ(sheet->dw_1->RowCount(), 2);
    EXPECT_EQ(text(*sheet->dw_1, 2, u"s_account_title"_s), u"Power expense"_s);
    ASSERT_EQ(sheet->dw_3->RowCount(), 2);
    EXPECT_EQ(text(*sheet->dw_3, 1, u"s_bank_name"_s), u"null"_s) << "a cash line has no bank";
    EXPECT_EQ(text(*sheet->dw_3, 2, u"s_bank_name"_s), u"Harbour Trust"_s);
    EXPECT_EQ(commandStates(*sheet), kOpenCommands);
    EXPECT_EQ(sheet->dw_2->Describe(u"s_remarks.edit.displayonly"_s), u"no"_s);

    sheet->ue_retrieve(u"MPE0000008"_s);
    EXPECT_EQ(header(u"compute_1"_s), u"CLOSED"_s);
    EXPECT_EQ(commandStates(*sheet), kPostedCommands);
    EXPECT_EQ(sheet->dw_2->Describe(u"s_remarks.edit.displayonly"_s), u"yes"_s);

    // Blanks, or a number nothing is stored under, change nothing but the header's row.
    sheet->ue_retrieve(u"   "_s);
    EXPECT_EQ(header(u"s_tran_no"_s), u"MPE0000008"_s);
    sheet->ue_retrieve(u"MPE0000999"_s);
    // The header's Retrieve has already replaced its row with nothing when ue_retrieve sees a
    // count below 1 and returns. That is why the header is empty while the single line and the
    // commands still belong to MPE0000008.
    EXPECT_EQ(sheet->dw_2->RowCount(), 0);
    EXPECT_EQ(sheet->dw_1->RowCount(), 1) << "the lines stay as they were";
    EXPECT_EQ(commandStates(*sheet), kPostedCommands) << "the state stays as it was";

    // A document whose payee and account rows are gone is still found.
    storeDocument(u"MPE0000009"_s, u"OP"_s, {{u"9999"_s, u"12"_s}}, u"GONE"_s);
    // Both the header and the line query must keep a row that finds no partner in the master
    // tables; an inner join there would hide the document or its line.
    sheet->ue_retrieve(u"MPE0000009"_s);
    EXPECT_EQ(header(u"s_misc_ap_code"_s), u"GONE"_s);
    EXPECT_EQ(text(*sheet->dw_1, 1, u"s_account_code"_s), u"9999"_s);
}

TEST_F(PayablesSheet, AmountsAndDatesShowAsABookkeeperReadsThem)
{
    storeDocument(u"MPE0000007"_s, u"OP"_s, {{u"5010"_s, u"1234567.5"_s}});
    open();
    sheet->ue_retrieve(u"MPE0000007"_s);
    // Reads the text the grid displays, through the model, because GetItemString would give the
    // stored value without its display format. Model rows count from 0, hence row - 1.
    const auto shown = [](uo_dw &control, int row, const QString &column) {
        const rt::DataStoreModel &model = control.model();
        return model.data(model.index(row - 1, model.columnOf(column))).toString();
    };
    EXPECT_EQ(shown(*sheet->dw_1, 1, u"d_amount"_s), u"1,234,567.50"_s);
    EXPECT_EQ(shown(*sheet->dw_2, 1, u"d_total_amount"_s), u"1,234,567.50"_s);
    // Stored as 2024-06-03 09:15:00; the display puts the month first and drops the time.
    EXPECT_EQ(shown(*sheet->dw_2, 1, u"dt_date"_s), u"06/03/2024"_s);
    EXPECT_EQ(shown(*sheet->dw_2, 1, u"compute_1"_s), u"OPEN"_s);
}

TEST_F(PayablesSheet, BrowseListsEveryDocumentLineAndRetrievesTheChoice)
{
    // Three lines against none: the list has to repeat a document for each line and still show one
    // that has no lines.
    storeDocument(u"MPE0000002"_s, u"CL"_s, {{u"5010"_s, u"100"_s}, {u"5020"_s, u"50"_s}, {u"5030"_s, u"25"_s}});
    storeDocument(u"MPE0000003"_s, u"OP"_s, {});
    open();
    int listed = 0;
    // The handler is registered before F1 is pressed, since it does the choosing while the modal
    // window is open. It searches rows 1 to the listed count and selects the first one found with
    // that number.
    user.modal().on(u"w_browse"_s, [&](rt::Window &w) {
        auto *lookup = qobject_cast<w_browse *>(&w);
        listed = lookup->dw_1->RowCount();
        lookup->dw_1->SetRow(lookup->dw_1->store().findValue(u"s_tran_no"_s, u"MPE0000002"_s, 1, listed));
        lookup->ue_select();
    });
    // F1 in the header reaches the same browse as the menu command.
    rt::testing::pressKey(*sheet->dw_2, Qt::Key_F1);
    rt::Yield();
    EXPECT_EQ(listed, 4) << "three lines of one document, and the document without lines";
    EXPECT_EQ(header(u"s_tran_no"_s), u"MPE0000002"_s);
    EXPECT_EQ(commandStates(*sheet), kPostedCommands);

    // Nothing chosen: the sheet stays as it was.
    chooseInBrowse(QString());
    // An empty choice must not raise ue_retrieve, so the closed document chosen before stays
    // shown.
    sheet->ue_browse();
    EXPECT_EQ(header(u"s_tran_no"_s), u"MPE0000002"_s);
    EXPECT_EQ(user.problems(), QString());
}

// One expected column of uf_enable_form: the control it sits in and which of its two lock
// properties the form writes. The background colour is written for every column listed, so it
// needs no flag.
struct ColumnState
{
    const char *control;
    const char *column;
    bool writesProtect;
    bool writesDisplayOnly;
};

TEST_F(PayablesSheet, ReadOnlyAndEditableColumnsFollowTheDocument)
{
    // Mirrors the write calls in uf_enable_form; a column added or changed there needs the same
    // change here.
    const ColumnState columns[] = {
        {"dw_2", "dt_date", true, false},        {"dw_2", "s_misc_ap_code", true, true},
        {"dw_2", "s_terms", true, false},        {"dw_2", "s_ref_form_no", true, false},
        {"dw_2", "dt_due_date", true, false},    {"dw_2", "s_remarks", true, true},
        {"dw_2", "s_prepared_by", true, false},  {"dw_2", "s_approved_by", true, false},
        {"dw_1", "s_account_code", false, true}, {"dw_1", "d_amount", true, false},
        {"dw_3", "c_pay_type", true, false},     {"dw_3", "s_bank_code", true, false},
        {"dw_3", "s_bank_name", true, false},    {"dw_3", "s_check_no", true, false},
        {"dw_3", "dt_check_date", true, false},  {"dw_3", "d_amount", true, false},
    };
    open();
    const auto control = [this](const char *name) -> uo_dw & {
        // Finds the control by its object name, so the names in the table must match those the
        // controls were created with.
        return *sheet->findChild<uo_dw *>(QString::fromLatin1(name));
    };
    // Taken before the first switch, to prove that the account code's protect setting is never
    // rewritten.
    const QString protectBefore = sheet->dw_1->Describe(u"s_account_code.protect"_s);
    // Goes through both directions twice, so a setting that is applied once but not undone, or not
    // applied again, shows up.
    for (const bool editable : {false, true, false, true}) {
        SCOPED_TRACE(editable);
        sheet->uf_enable_form(editable);
        for (const ColumnState &c : columns) {
            SCOPED_TRACE(c.column);
            uo_dw &dw = control(c.control);
            const QString column = QString::fromLatin1(c.column);
            EXPECT_EQ(dw.Describe(column + u".background.color"_s), editable ? u"16777215"_s : u"14408667"_s);
            if (c.writesProtect) {
                EXPECT_EQ(dw.Describe(column + u".protect"_s), editable ? u"0"_s : u"1"_s);
            }
            if (c.writesDisplayOnly) {
                EXPECT_EQ(dw.Describe(column + u".edit.displayonly"_s), editable ? u"no"_s : u"yes"_s);
            }
        }
        EXPECT_EQ(sheet->dw_1->Describe(u"s_account_code.protect"_s), protectBefore);
        for (const char *name : {"dw_1", "dw_2", "dw_3"})
            EXPECT_TRUE(control(name).isVisible());
    }
    // The columns it never writes keep their definitions.
    EXPECT_EQ(sheet->dw_2->Describe(u"d_total_amount.background.color"_s), u"31185883"_s);
    EXPECT_EQ(sheet->dw_1->Describe(u"s_account_title.edit.displayonly"_s), u"yes"_s);
    EXPECT_EQ(sheet->dw_2->store().modifiedCount(), 0) << "switching changes no data";
}

TEST_F(PayablesSheet, ClosingAsksAboutChangedPayLinesButNotAboutAFreshDocument)
{
    open();
    // An untouched document closes at once.
    EXPECT_EQ(sheet->Close(), 1);
    rt::Yield();
    EXPECT_EQ(askedCodes(), QStringList());

    // Only a pay line changed: the question comes, and cancel keeps the sheet and its change.
    open();
    // Typing the amount marks d_amount as changed in a line that is still new, which is enough for
    // payLinesChanged. The header and account line stay untouched, so the question can come only
    // from the pay line.
    type(*sheet->dw_3, 1, u"d_amount"_s, u"40"_s);
    // Answer 3 is cancel: closequery returns 1, which stops the close, and the typed 40 is still
    // there.
    user.prompter().answer(3);
    EXPECT_EQ(sheet->Close(), 0);
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000002"_s});
    EXPECT_EQ(text(*sheet->dw_3, 1, u"d_amount"_s), u"40"_s);
    // No drops the change and closes.
    user.prompter().answer(2);
    EXPECT_EQ(sheet->Close(), 1);
    rt::Yield();
    // Qt puts off deleteLater until control returns to an event loop, so the pending deletions are
    // sent by hand. Only then does the QPointer turn null and prove that the sheet is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(PayablesSheet, TheLayoutStaysWhateverTheSheetsSize)
{
    open();
    const QRect lines = sheet->dw_1->geometry();
    const QRect pays = sheet->dw_3->geometry();
    // Grows the surrounding container by 300 in both directions; since resize does nothing, the
    // controls must keep their exact geometry.
    sheet->container()->resize(sheet->container()->width() + 300, sheet->container()->height() + 300);
    rt::Yield();
    EXPECT_EQ(sheet->dw_1->geometry(), lines);
    EXPECT_EQ(sheet->dw_3->geometry(), pays);
    EXPECT_FALSE(sheet->dw_accounts_payable->isVisible()) << "the posting control is never shown";
}

// The pay lines show every column whole, the amount too, with a check line and a cash line.
TEST_F(PayablesSheet, ThePayLinesShowEveryColumnWithoutScrolling)
{
    open();
    sheet->dw_3->InsertRow(0);
    // The new document's own pay line is the check line (type 2), so this second row supplies the
    // cash line.
    sheet->dw_3->SetItem(2, u"c_pay_type"_s, u"1"_s);
    // Lets the grid finish its layout, because the scroll bar's range is not final before that.
    QApplication::processEvents();
    auto *grid = qobject_cast<QTableView *>(sheet->dw_3->presentation());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(rt::testing::gridHeadings(*sheet->dw_3),
              (QStringList{u"Pay Type"_s, u" Bank Code"_s, QString(), u" Bank Name"_s, u" Check No"_s, u"Check Date"_s,
                           u" Amount"_s}));
    // A maximum of 0 means there is nothing to scroll to, so the widths of all columns together
    // fit the control.
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << "the pay lines fit their control";
}

} // namespace
} // namespace payablestest
