/*
 * Tests the customer form on a real database, from opening and saving to deleting, browsing and
 * closing. The CustomerForm fixture opens the sheet on a new record; a test then fills its data
 * window, sends commands through the frame or the keyboard, and checks the customer table, the CUS
 * numbering row and the status of the row on screen. Answers are queued before the command that
 * asks for them. A second connection or a thread plays another user, and FaultInjection makes a
 * chosen statement fail so that the rollback can be observed.
 */
#include "maintenance/masters/w_m_customer.h"
#include "maintenance/masters/master_references.h"

#include "core/message.h"
#include "maintenance/masters/testing/master_sheet_test_fixture.h"
#include "services/str_pass.h"
#include "testing/data_window_driver.h"
#include "testing/fault_injection.h"
#include "testing/test_server.h"
#include "ui/picture.h"
#include "utility/uo_easy_bar.h"
#include "window/free_form/free_form_control.h"

#include <QSemaphore>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The single placeholder takes the code drawn by the other user. The type 'R' is the one the
// fixture stores.
const QString kInsertCustomer =
    u"INSERT INTO customer (s_customer_code, s_customer_name, s_customer_type_code, d_balance, "
    u"d_adv_pay) VALUES (?, 'Other', 'R', 0, 0)"_s;

class CustomerForm : public masters::testing::MasterSheetTest
{
protected:
    void SetUp() override
    {
        MasterSheetTest::SetUp();
        exec({u"INSERT INTO customer_type VALUES ('R', 'Retail')"_s});
        form = openSheet<w_m_customer>(u"w_m_customer"_s);
        ASSERT_NE(form, nullptr);
        // Lets work queued while the sheet opened finish, so that the tests start from the
        // proposed record.
        rt::Yield();
    }
    uo_dw &dw() { return *form->dw_1; }
    QString shown(const QString &column) { return dw().GetItemString(1, column).toString(); }
    // Sets the two required fields a new record leaves blank; the third, the code, is already
    // proposed. After this the record can be saved.
    void fill(const QString &name = u"Ann"_s, const QString &type = u"R"_s)
    {
        dw().SetItem(1, u"s_customer_name"_s, rt::Value(name));
        dw().SetItem(1, u"s_customer_type_code"_s, rt::Value(type));
    }
    // The whole table as one string in code order, such as "CUS0000001=Other,CUS0000002=Ann". An
    // empty table compares equal to QString().
    QString customers()
    {
        return joined(u"SELECT s_customer_code || '=' || s_customer_name FROM customer "
                      u"ORDER BY s_customer_code"_s);
    }
    // Column 0 asks for the status of the row as a whole. The result is dereferenced unchecked, so
    // row 1 must exist.
    rt::RowStatus status() { return *dw().store().getItemStatus(1, 0); }

    // Turns null by itself when the sheet is deleted, which is why the closing tests accept either
    // a null pointer or a closed form.
    QPointer<w_m_customer> form;
};

TEST_F(CustomerForm, OpensOnANewRecordWithAProposedCode)
{
    EXPECT_EQ(form->Title(), u"Customer Master File"_s);
    ASSERT_EQ(dw().RowCount(), 1);
    EXPECT_EQ(shown(u"s_customer_code"_s), u"CUS0000001"_s);
    EXPECT_EQ(shown(u"d_balance"_s), u"0"_s);
    EXPECT_EQ(shown(u"d_adv_pay"_s), u"0"_s);
    EXPECT_EQ(status(), rt::RowStatus::NewModified) << "counts as changed although untouched";
    EXPECT_FALSE(form->uo_1->picture(u"p_help"_s)->isVisibleTo(form->uo_1)) << "save-only bar";
    EXPECT_TRUE(form->uo_1->picture(u"p_save"_s)->isVisibleTo(form->uo_1));
    EXPECT_EQ(numbering(u"CUS"_s, u"s_last_tran_no"_s), QString()) << "a proposal is not stored";
    // Proposing a code already takes the lock, while the last number stays blank until a save.
    EXPECT_EQ(numbering(u"CUS"_s, u"c_locked"_s), u"Y"_s);
    EXPECT_EQ(QString::fromLatin1(form->menu()->metaObject()->className()), u"a_main_menu_freeform"_s);
}

// The required fields are tested in order; the first blank one is named and gets the cursor.
struct BlankCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char *name;
    // A null QVariant puts a null into the field, and text made of blanks goes in as it is; the
    // form must treat both as missing.
    QVariant code, customerName, type;
    // The label is what the message has to name, and the column is where the cursor has to land.
    const char16_t *label;
    const char16_t *column;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const BlankCase &c, std::ostream *os)
{
    *os << c.name;
}

// clang-format off
const BlankCase kBlankCases[] = {
    {"AllBlankNamesTheCodeOnly", QVariant(), QVariant(), QVariant(), u"Customer code", u"s_customer_code"},
    {"NameMissing", u"CUS0000001"_s, QVariant(), u"R"_s, u"Customer name", u"s_customer_name"},
    {"NameOfBlanks", u"CUS0000001"_s, u"   "_s, u"R"_s, u"Customer name", u"s_customer_name"},
    {"TypeMissing", u"CUS0000001"_s, u"Ann"_s, QVariant(), u"Customer type code",
     u"s_customer_type_code"},
};
// clang-format on

class CustomerBlankField : public CustomerForm, public ::testing::WithParamInterface<BlankCase>
{
};

TEST_P(CustomerBlankField, IsNamedAndNothingIsWritten)
{
    const BlankCase &c = GetParam();
    // A null needs its type stated, as rt::Value cannot take it from an empty variant.
    const auto value = [](const QVariant &v) {
        return v.isNull() ? rt::Value::null(rt::ValueType::String) : rt::Value(v.toString());
    };
    // Overwrites the code the form proposed, which is the only way to get a blank one for the
    // first case.
    dw().SetItem(1, u"s_customer_code"_s, value(c.code));
    dw().SetItem(1, u"s_customer_name"_s, value(c.customerName));
    dw().SetItem(1, u"s_customer_type_code"_s, value(c.type));
    frame->ue_update();
    // One message even when all three fields are blank: the check stops at the first it finds.
    ASSERT_EQ(askedCodes(), QStringList{u"SYS0000003"_s});
    EXPECT_EQ(extrasOf(0), QStringList{QString::fromUtf16(c.label)});
    EXPECT_EQ(dw().GetColumnName(), QString::fromUtf16(c.column));
    EXPECT_EQ(customers(), QString());
    EXPECT_EQ(numbering(u"CUS"_s, u"s_last_tran_no"_s), QString());
    EXPECT_FALSE(sqlca.inTransaction()) << "nothing left pending";
    // The record still counts as new, so it can be completed and saved later.
    EXPECT_EQ(status(), rt::RowStatus::NewModified);
}

INSTANTIATE_TEST_SUITE_P(Cases, CustomerBlankField, ::testing::ValuesIn(kBlankCases),
                         [](const auto &param) { return std::string(param.param.name); });

TEST_F(CustomerForm, SaveStoresTheRecordWithItsCodeAsTheLastNumber)
{
    fill();
    // F2 is the save key; the later save in this test goes through the frame instead, so both ways
    // are covered.
    rt::testing::pressKey(dw(), Qt::Key_F2);
    rt::Yield();
    EXPECT_TRUE(askedCodes().isEmpty());
    EXPECT_EQ(customers(), u"CUS0000001=Ann"_s);
    EXPECT_EQ(scalar(u"SELECT d_balance || '/' || d_adv_pay FROM customer"_s), u"0/0"_s);
    EXPECT_EQ(numbering(u"CUS"_s, u"s_last_tran_no"_s), u"CUS0000001"_s);
    EXPECT_EQ(numbering(u"CUS"_s, u"c_locked"_s), u"N"_s);
    EXPECT_EQ(numbering(u"CUS"_s, u"s_user_name"_s), u"Admin"_s) << "the holder's name stays";
    EXPECT_EQ(status(), rt::RowStatus::NotModified);

    // A stored customer saved again draws nothing and leaves the numbering alone.
    exec({u"UPDATE transaction_parameter SET c_locked = 'Y' WHERE s_form_name = 'CUS'"_s});
    dw().SetItem(1, u"s_customer_name"_s, rt::Value(u"Anne"_s));
    frame->ue_update();
    EXPECT_EQ(customers(), u"CUS0000001=Anne"_s);
    EXPECT_EQ(numbering(u"CUS"_s, u"s_last_tran_no"_s), u"CUS0000001"_s);
    // The lock was set to 'Y' by hand before this save. Had the save gone through the numbering
    // again, it would have put it back to 'N'.
    EXPECT_EQ(numbering(u"CUS"_s, u"c_locked"_s), u"Y"_s);

    frame->ue_insert();
    // The last number stored is now CUS0000001, so the next proposal is one higher.
    EXPECT_EQ(shown(u"s_customer_code"_s), u"CUS0000002"_s);
}

TEST_F(CustomerForm, ACodeSavedByAnotherUserMeanwhileIsDrawnAgain)
{
    ASSERT_EQ(shown(u"s_customer_code"_s), u"CUS0000001"_s);
    // Saved after the form had made its proposal, so the code on screen is out of date without the
    // form knowing.
    EXPECT_EQ(otherUserSaves(u"CUS"_s, kInsertCustomer), u"CUS0000001"_s)
        << "the other user was shown the same proposal";
    fill();
    frame->ue_update();
    EXPECT_TRUE(askedCodes().isEmpty());
    // The save reads the stored last number, CUS0000001, and moves to CUS0000002; the record on
    // screen takes the new code as well.
    EXPECT_EQ(shown(u"s_customer_code"_s), u"CUS0000002"_s);
    EXPECT_EQ(customers(), u"CUS0000001=Other,CUS0000002=Ann"_s);
    EXPECT_EQ(numbering(u"CUS"_s, u"s_last_tran_no"_s), u"CUS0000002"_s);
}

// The other user's save is still open when this one starts: this save waits for it instead of
// reading the counter before it is committed.
TEST_F(CustomerForm, TheCounterIsReadOnlyOnceAnOpenSaveOfAnotherUserHasEnded)
{
    // Tells this thread when the other user's rows are written but not yet committed.
    QSemaphore writing;
    std::thread bob([&] {
        rt::Transaction connection;
        rt::testing::pointAt(connection, db.path());
        ASSERT_EQ(connection.connect(), 0);
        ASSERT_EQ(connection.begin(), 0);
        connection.execute(u"UPDATE transaction_parameter SET s_last_tran_no = 'CUS0000001' "
                           u"WHERE s_form_name = 'CUS'"_s);
        connection.execute(kInsertCustomer, {u"CUS0000001"_s});
        // Released before the commit, so that the form's save starts while the other transaction
        // still holds its write lock.
        writing.release();
        // Holds the transaction open long enough for the save below to run into it. A save that
        // did not wait would miss CUS0000001 as the last number.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(connection.commit(), 0);
    });
    writing.acquire();
    fill();
    frame->ue_update();
    // The thread uses locals of this test by reference and must have ended before they go; its
    // commit is also done by now.
    bob.join();
    EXPECT_TRUE(askedCodes().isEmpty()) << qPrintable(askedCodes().join(u','));
    EXPECT_EQ(customers(), u"CUS0000001=Other,CUS0000002=Ann"_s);
}

TEST_F(CustomerForm, AFailedWriteGivesTheNumberBack)
{
    fill();
    int statements = 0;
    {
        // With 0 no statement fails and the object only counts them. A second new customer takes
        // the same steps, so this count is the position of its last statement.
        rt::testing::FaultInjection count(sqlca, 0);
        frame->ue_update();
        statements = count.statementsSeen();
    }
    ASSERT_EQ(numbering(u"CUS"_s, u"s_last_tran_no"_s), u"CUS0000001"_s);
    frame->ue_insert();
    fill(u"Ben"_s);
    // Answers the error message that the failed save will show.
    user.prompter().answer(1);
    {
        // The same save's last statement: the record's own write.
        rt::testing::FaultInjection fault(sqlca, statements);
        frame->ue_update();
        ASSERT_TRUE(fault.fired());
        EXPECT_TRUE(fault.failedStatement().startsWith(u"INSERT INTO customer"_s))
            << qPrintable(fault.failedStatement());
    }
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000010"_s});
    // The second save had drawn CUS0000002 before its INSERT failed; the rollback takes the
    // counter back to CUS0000001.
    EXPECT_EQ(numbering(u"CUS"_s, u"s_last_tran_no"_s), u"CUS0000001"_s) << "rolled back with the write";
    EXPECT_FALSE(sqlca.inTransaction());
    EXPECT_EQ(status(), rt::RowStatus::NewModified) << "still new, so the next save draws again";
}

// Each step of the save failed in turn, the number drawn and its lock given back included: the
// validation gives back what it took through the save's unit of work (no begin, commit or
// rollback of its own), so the counter and its lock are as they were and nothing is pending.
TEST_F(CustomerForm, EveryFailedStepOfTheSaveGivesTheNumberAndTheLockBack)
{
    // The numbering row as "number|lock|user". Before the first save that is "|Y|Admin": no number
    // stored yet, and the lock held for the proposal.
    const auto counter = [&] {
        return numbering(u"CUS"_s, u"s_last_tran_no"_s) + u'|' + numbering(u"CUS"_s, u"c_locked"_s) + u'|'
               + numbering(u"CUS"_s, u"s_user_name"_s);
    };
    const QString before = counter();
    fill();
    // Run k makes the save's statement k fail. Once k is greater than the number of statements the
    // fault no longer fires, that save succeeds and the loop ends.
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        // Messages add up over the runs, so each run is measured against the count before it.
        const qsizetype shown = askedCodes().size();
        bool fired = false;
        {
            // The inner scope removes the fault before the checks below run queries of their own.
            rt::testing::FaultInjection fault(sqlca, k);
            frame->ue_update();
            fired = fault.fired();
        }
        if (!fired)
            break;
        EXPECT_EQ(askedCodes().size(), shown + 1) << "one message for a failed save";
        EXPECT_FALSE(sqlca.inTransaction()) << "nothing waits for a later COMMIT";
        EXPECT_EQ(counter(), before);
        EXPECT_EQ(customers(), QString());
        // A limit for the loop, which has no other end if the fault keeps firing.
        ASSERT_LT(k, 20) << "the save never got through";
    }
    // The failed runs used up no number: the save that got through still has the first one.
    EXPECT_EQ(customers(), u"CUS0000001=Ann"_s);
}

TEST_F(CustomerForm, DeleteAsksAndStartsANewRecord)
{
    fill();
    frame->ue_update();
    ASSERT_EQ(customers(), u"CUS0000001=Ann"_s);

    // Answer 2 is No and answer 1 is Yes; the question is asked once for each attempt.
    user.prompter().answer(2);
    frame->ue_delete_row();
    EXPECT_EQ(customers(), u"CUS0000001=Ann"_s) << "no: nothing happens";

    user.prompter().answer(1);
    frame->ue_delete_row();
    EXPECT_EQ(customers(), QString());
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000008"_s, u"SYS0000008"_s}));
    EXPECT_EQ(extrasOf(1), QStringList{u"this record"_s});
    EXPECT_EQ(status(), rt::RowStatus::NewModified);
    // Deleting does not turn the counter back, so the deleted customer's number is not proposed
    // again.
    EXPECT_EQ(shown(u"s_customer_code"_s), u"CUS0000002"_s);
    EXPECT_FALSE(sqlca.inTransaction());
}

TEST_F(CustomerForm, DeletingAnUnsavedRecordWritesNothing)
{
    user.prompter().answer(1);
    frame->ue_delete_row();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000008"_s}) << "asked although untouched";
    EXPECT_EQ(customers(), QString());
    EXPECT_EQ(dw().RowCount(), 1);
    // The first proposal was never stored as the last number, so the new record gets the same
    // code.
    EXPECT_EQ(shown(u"s_customer_code"_s), u"CUS0000001"_s);

    // Proposing a code normally leaves the row as NewModified. Forcing it to New gives a record
    // without any values, and for that the delete needs no answer.
    dw().store().setItemStatus(1, 0, rt::Buffer::Primary, rt::RowStatus::New);
    frame->ue_delete_row();
    EXPECT_EQ(askedCodes().size(), 1) << "a record without values is not asked about";
}

TEST_F(CustomerForm, AFailedDeleteIsRolledBackAndTheRecordStays)
{
    fill();
    frame->ue_update();
    // An unsaved change, so that the check below can tell a fresh read of the record from a row
    // merely left on screen.
    dw().SetItem(1, u"s_customer_name"_s, rt::Value(u"Unsaved"_s));
    // Two answers are needed: the first confirms the delete, the second is for the error message
    // that follows.
    user.prompter().answer(1);
    user.prompter().answer(1);
    {
        // The DELETE follows the look for whatever names the customer.
        rt::testing::FaultInjection refused(sqlca, 1 + int(masters::referencesOf(u"customer"_s)->namedBy.size()));
        // The DELETE comes after one query per entry in namedBy. If three entries named the
        // customer, it would be statement 4, and that is the one made to fail.
        frame->ue_delete_row();
        EXPECT_TRUE(refused.fired());
        EXPECT_TRUE(refused.failedStatement().startsWith(u"DELETE"_s)) << qPrintable(refused.failedStatement());
    }
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000008"_s, u"SYS0000010"_s}));
    EXPECT_FALSE(sqlca.inTransaction()) << "no half delete waits for a later COMMIT";
    EXPECT_EQ(customers(), u"CUS0000001=Ann"_s);
    ASSERT_EQ(dw().RowCount(), 1);
    EXPECT_EQ(shown(u"s_customer_name"_s), u"Ann"_s) << "the stored record is shown again";
    EXPECT_EQ(status(), rt::RowStatus::NotModified);
    // A row left in the delete buffer would be deleted after all by the next update.
    EXPECT_EQ(dw().store().deletedCount(), 0);
}

// Two users edit the same customer: the later save is refused, never overwrites the first,
// and the form then shows the customer as stored.
TEST_F(CustomerForm, ASaveOverAnotherUsersChangeIsRefusedAndShowsTheStoredRecord)
{
    fill();
    frame->ue_update();
    ASSERT_EQ(customers(), u"CUS0000001=Ann"_s);
    ASSERT_EQ(other->execute(u"UPDATE customer SET s_customer_name = 'Annie' "
                             u"WHERE s_customer_code = 'CUS0000001'"_s),
              0);
    // Committed before the form saves, so the conflict is with a stored change and not with a
    // lock.
    ASSERT_EQ(other->commit(), 0);

    // The form read "Ann" and the table now holds "Annie", so the field it wants to change no
    // longer has the value it started from.
    dw().SetItem(1, u"s_customer_name"_s, rt::Value(u"Anna"_s));
    user.prompter().answer(1);
    frame->ue_update();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000010"_s});
    EXPECT_EQ(customers(), u"CUS0000001=Annie"_s);
    EXPECT_EQ(shown(u"s_customer_name"_s), u"Annie"_s);
    EXPECT_EQ(status(), rt::RowStatus::NotModified);
    EXPECT_FALSE(sqlca.inTransaction());

    // A change to another field of a customer someone else changed meanwhile goes through.
    ASSERT_EQ(other->execute(u"UPDATE customer SET s_tel_no = '555' "
                             u"WHERE s_customer_code = 'CUS0000001'"_s),
              0);
    ASSERT_EQ(other->commit(), 0);
    // The form changes only the address and the other user changed only the telephone number. The
    // two do not touch the same field, so both survive.
    dw().SetItem(1, u"s_address_1"_s, rt::Value(u"Main St"_s));
    frame->ue_update();
    EXPECT_EQ(askedCodes().size(), 1);
    EXPECT_EQ(scalar(u"SELECT s_customer_name || '/' || s_address_1 || '/' || s_tel_no FROM customer"_s),
              u"Annie/Main St/555"_s);
}

TEST_F(CustomerForm, DeletingACustomerAnotherUserDeletedStartsANewRecord)
{
    fill();
    frame->ue_update();
    ASSERT_EQ(other->execute(u"DELETE FROM customer"_s), 0);
    ASSERT_EQ(other->commit(), 0);
    // One answer for the delete question and one for the message that the customer is no longer
    // there.
    user.prompter().answer(1);
    user.prompter().answer(1);
    frame->ue_delete_row();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000008"_s, u"SYS0000010"_s}));
    EXPECT_EQ(status(), rt::RowStatus::NewModified);
    // The deleted customer had stored CUS0000001 as the last number, and its removal leaves that
    // in place.
    EXPECT_EQ(shown(u"s_customer_code"_s), u"CUS0000002"_s);
    EXPECT_FALSE(sqlca.inTransaction());
}

TEST_F(CustomerForm, BrowseShowsThePickedCustomer)
{
    exec({u"INSERT INTO customer VALUES ('CUS0000007', 'Ben', 'R', 'a', 'b', 't', 5, 0)"_s});
    str_pass asked;
    user.modal().on(u"w_browse"_s, [&](rt::Window &w) {
        // Read while the lookup is opening, because the message object is shared and the lookup's
        // answer will replace its contents.
        asked = rt::message().objectParm.value<str_pass>();
        masters::testing::pick(w, u"CUS0000007"_s);
    });
    fill(u"Unsaved"_s);
    // F1 is the browse key, and its lookup runs modally in the handler registered above.
    rt::testing::pressKey(dw(), Qt::Key_F1);
    rt::Yield();
    EXPECT_EQ(asked.s_param1, u"dw_customer_browse"_s);
    EXPECT_EQ(asked.s_param2, u"s_customer_code"_s);
    EXPECT_EQ(shown(u"s_customer_name"_s), u"Ben"_s) << "replaced without a question";
    EXPECT_EQ(status(), rt::RowStatus::NotModified);
    EXPECT_TRUE(askedCodes().isEmpty());
}

TEST_F(CustomerForm, BrowseWithoutAChoiceKeepsTheRecord)
{
    // An empty string is the lookup's answer when nothing was chosen, and the form must not try to
    // load a customer with it.
    user.modal().on(u"w_browse"_s, [](rt::Window &w) { rt::CloseWithReturn(&w, u""_s); });
    fill(u"Unsaved"_s);
    frame->ue_browse();
    EXPECT_EQ(shown(u"s_customer_name"_s), u"Unsaved"_s);
    EXPECT_EQ(status(), rt::RowStatus::NewModified);
}

TEST_F(CustomerForm, ClosingAsksBeforeDroppingTypedInputAndFreesTheUsersLock)
{
    fill(u"Unsaved"_s);
    ASSERT_EQ(numbering(u"CUS"_s, u"s_user_name"_s), u"Admin"_s);
    // Answer 2 is No: close without saving.
    user.prompter().answer(2);
    frame->ue_close();
    rt::Yield();
    EXPECT_TRUE(form.isNull() || form->isClosed());
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000002"_s});
    EXPECT_EQ(customers(), QString()) << "no: the input is dropped";
    EXPECT_EQ(numbering(u"CUS"_s, u"c_locked"_s), u"N"_s);
    // Closing also clears the holder's name, unlike a save, which sets the lock to 'N' and leaves
    // the name.
    EXPECT_EQ(numbering(u"CUS"_s, u"s_user_name"_s), QString());
}

TEST_F(CustomerForm, ClosingLeavesAnotherUsersLockAlone)
{
    exec({u"UPDATE transaction_parameter SET c_locked = 'Y', s_user_name = 'BOB' "
          u"WHERE s_form_name = 'CUS'"_s});
    // Escape closes the form. The numbering row now names BOB and the signed-in user is Admin, so
    // the lock is not this form's to free.
    rt::testing::pressKey(dw(), Qt::Key_Escape);
    rt::Yield();
    EXPECT_TRUE(form.isNull() || form->isClosed());
    EXPECT_EQ(numbering(u"CUS"_s, u"c_locked"_s), u"Y"_s);
    EXPECT_EQ(numbering(u"CUS"_s, u"s_user_name"_s), u"BOB"_s);
}

TEST_F(CustomerForm, F3StartsAnotherNewRecordAndDropsUnsavedInput)
{
    fill(u"Unsaved"_s);
    rt::testing::pressKey(dw(), Qt::Key_F3);
    rt::Yield();
    EXPECT_EQ(dw().RowCount(), 1);
    EXPECT_TRUE(dw().GetItemString(1, u"s_customer_name"_s).isNull());
    // The dropped record never stored its number, so the same code is proposed once more.
    EXPECT_EQ(shown(u"s_customer_code"_s), u"CUS0000001"_s);
    EXPECT_TRUE(askedCodes().isEmpty());
}

} // namespace
