/*
 * Drives the supplier form through the application frame against a test database, with the stress
 * on when a supplier's code may change and who holds the numbering lock. The fixture opens each
 * test on a new supplier in row 1. Tests write values into the data control, queue answers ahead
 * of the questions, fire frame events, and then compare the supplier table, the "SUP" numbering
 * row and the recorded questions.
 */
#include "maintenance/masters/w_m_supplier.h"

#include "maintenance/masters/testing/master_sheet_test_fixture.h"
#include "testing/data_window_driver.h"
#include "utility/uo_easy_bar.h"
#include "window/free_form/free_form_control.h"

using namespace Qt::StringLiterals;

namespace {

// The placeholder takes the code that otherUserSaves draws for the simulated second user.
const QString kInsertSupplier = u"INSERT INTO supplier (s_supplier_code, s_supplier_name, "
                                u"d_balance, d_adv_pay) VALUES (?, 'Other', 0, 0)"_s;

class SupplierForm : public masters::testing::MasterSheetTest
{
protected:
    void SetUp() override
    {
        MasterSheetTest::SetUp();
        form = openSheet<w_m_supplier>(u"w_m_supplier"_s);
        ASSERT_NE(form, nullptr);
        rt::Yield();
    }
    uo_dw &dw() { return *form->dw_1; }
    QString shown(const QString &column) { return dw().GetItemString(1, column).toString(); }
    QString suppliers()
    {
        return joined(u"SELECT s_supplier_code || '=' || s_supplier_name FROM supplier "
                      u"ORDER BY s_supplier_code"_s);
    }
    // The property as worked out for row 1, so it follows the row from new, "0", to stored, "1".
    QString codeProtect() { return dw().store().propertyValue(1, u"s_supplier_code"_s, u"protect"_s).toString(); }
    bool closed() { return form.isNull() || form->isClosed(); }

    QPointer<w_m_supplier> form;
};

TEST_F(SupplierForm, OpensOnANewSupplierWhoseCodeCanBeTypedOver)
{
    EXPECT_EQ(form->Title(), u"Supplier Master File"_s);
    EXPECT_EQ(form->uo_easybar->objectName(), u"uo_easybar"_s);
    EXPECT_EQ(shown(u"s_supplier_code"_s), u"SUP0000001"_s);
    EXPECT_EQ(shown(u"d_balance"_s), u"0"_s);
    EXPECT_EQ(codeProtect(), u"0"_s) << "a new supplier's code is editable";
    // MINE passes the required check because it is not blank, yet the save overwrites it with the
    // drawn code, both in the table and on the screen.
    dw().SetItem(1, u"s_supplier_code"_s, rt::Value(u"MINE"_s));
    dw().SetItem(1, u"s_supplier_name"_s, rt::Value(u"Acme"_s));
    frame->ue_update();
    EXPECT_EQ(suppliers(), u"SUP0000001=Acme"_s) << "the drawn code is stored, not the typed one";
    EXPECT_EQ(shown(u"s_supplier_code"_s), u"SUP0000001"_s);
    EXPECT_EQ(numbering(u"SUP"_s, u"s_last_tran_no"_s), u"SUP0000001"_s);
    EXPECT_EQ(codeProtect(), u"1"_s) << "a stored supplier's code is not";
}

TEST_F(SupplierForm, CodeAndNameAreRequired)
{
    // A single space counts as no code, although the save would draw one anyway: the check runs
    // first and stops the save.
    dw().SetItem(1, u"s_supplier_code"_s, rt::Value(u" "_s));
    dw().SetItem(1, u"s_supplier_name"_s, rt::Value(u"Acme"_s));
    frame->ue_update();
    // The code is filled again so that the second check gets past it and reaches the missing name.
    dw().SetItem(1, u"s_supplier_code"_s, rt::Value(u"SUP0000001"_s));
    dw().SetItem(1, u"s_supplier_name"_s, rt::Value::null(rt::ValueType::String));
    frame->ue_update();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000003"_s, u"SYS0000003"_s}));
    EXPECT_EQ(extrasOf(0), QStringList{u"Supplier code"_s});
    EXPECT_EQ(extrasOf(1), QStringList{u"Supplier name"_s});
    // The refused save leaves the cursor in the field it complained about.
    EXPECT_EQ(dw().GetColumnName(), u"s_supplier_name"_s);
    EXPECT_EQ(suppliers(), QString());
}

TEST_F(SupplierForm, AStoredSuppliersCodeCannotBeChanged)
{
    exec({u"INSERT INTO supplier VALUES ('SUP0000004', 'Acme', 'a', 'b', 't', 7, 0, 2)"_s});
    // Starts as true, so the check below also fails if the browse window never opened and the
    // handler never ran.
    bool browsing = true;
    user.modal().on(u"w_browse"_s, [&](rt::Window &w) {
        browsing = form->i_b_is_browsing;
        masters::testing::pick(w, u"SUP0000004"_s);
    });
    rt::testing::pressKey(dw(), Qt::Key_F1);
    rt::Yield();
    EXPECT_FALSE(browsing) << "the supplier form skips the window's browse step";
    ASSERT_EQ(shown(u"s_supplier_name"_s), u"Acme"_s);
    EXPECT_EQ(codeProtect(), u"1"_s);
    dw().SetFocus();
    // SetColumn returns 1 when the cursor moves; the protected code column refuses it.
    EXPECT_NE(dw().SetColumn(u"s_supplier_code"_s), 1) << "the cursor cannot go there";

    dw().SetItem(1, u"s_supplier_name"_s, rt::Value(u"Acme Ltd"_s));
    frame->ue_update();
    EXPECT_EQ(suppliers(), u"SUP0000004=Acme Ltd"_s);
    EXPECT_EQ(scalar(u"SELECT d_qty FROM supplier"_s), u"2"_s) << "kept: the form never writes it";
    // Opening a sheet shows a number without recording it as the last one; that happens when a new
    // supplier is saved. Saving a stored supplier therefore leaves this empty.
    EXPECT_EQ(numbering(u"SUP"_s, u"s_last_tran_no"_s), QString()) << "no code drawn";
}

// A code is a bound value wherever it goes: quotes and wildcards in it are just characters.
TEST_F(SupplierForm, ACodeWithQuotesAndWildcardsIsReadAsItIs)
{
    // The doubled quote is SQL for a single one, so the stored code is O'B%_1. The second supplier
    // is there to show that the save touches no other row.
    exec({u"INSERT INTO supplier (s_supplier_code, s_supplier_name) VALUES "
          u"('O''B%_1', 'Quoted'), ('OXB1', 'Other')"_s});
    user.modal().on(u"w_browse"_s, [](rt::Window &w) { masters::testing::pick(w, u"O'B%_1"_s); });
    frame->ue_browse();
    ASSERT_EQ(dw().RowCount(), 1);
    EXPECT_EQ(shown(u"s_supplier_name"_s), u"Quoted"_s);
    dw().SetItem(1, u"s_tel_no"_s, rt::Value(u"555"_s));
    frame->ue_update();
    // Sorted by name, so Other comes before Quoted; the dash stands for a telephone number that is
    // still null.
    EXPECT_EQ(joined(u"SELECT s_supplier_code || '=' || COALESCE(s_tel_no, '-') "
                     u"FROM supplier ORDER BY s_supplier_name"_s),
              u"OXB1=-,O'B%_1=555"_s);
}

TEST_F(SupplierForm, SavingThroughTheCloseQuestionNumbersAsSaveDoes)
{
    // The other user takes SUP0000001 while this sheet displays it, so the save on closing must
    // draw SUP0000002 instead of storing what is shown.
    EXPECT_EQ(otherUserSaves(u"SUP"_s, kInsertSupplier), u"SUP0000001"_s);
    dw().SetItem(1, u"s_supplier_name"_s, rt::Value(u"Acme"_s));
    user.prompter().answer(1);
    frame->ue_close();
    rt::Yield();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000002"_s});
    EXPECT_TRUE(closed());
    EXPECT_EQ(suppliers(), u"SUP0000001=Other,SUP0000002=Acme"_s);
    EXPECT_EQ(numbering(u"SUP"_s, u"s_last_tran_no"_s), u"SUP0000002"_s);
    EXPECT_EQ(numbering(u"SUP"_s, u"c_locked"_s), u"N"_s);
    EXPECT_EQ(numbering(u"SUP"_s, u"s_user_name"_s), QString()) << "the closing frees the lock row";
}

// The sheet the close question keeps open keeps numbering its new supplier: the lock stays with
// it until the sheet closes.
TEST_F(SupplierForm, TheLockStaysWhileTheCloseQuestionKeepsTheSheet)
{
    // Opening the new supplier already took the lock for the signed-in user, before anything was
    // saved.
    ASSERT_EQ(numbering(u"SUP"_s, u"s_user_name"_s), u"Admin"_s);
    user.prompter().answer(1); // save
    user.prompter().answer(1); // OK to "SYS0000003"
    frame->ue_close();
    rt::Yield();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000002"_s, u"SYS0000003"_s}));
    EXPECT_FALSE(closed());
    EXPECT_EQ(numbering(u"SUP"_s, u"c_locked"_s), u"Y"_s);
    EXPECT_EQ(numbering(u"SUP"_s, u"s_user_name"_s), u"Admin"_s);

    // The second attempt answers No, so the missing name no longer matters: the sheet closes,
    // nothing is stored and the lock row is freed.
    user.prompter().answer(2);
    frame->ue_close();
    rt::Yield();
    EXPECT_TRUE(closed());
    EXPECT_EQ(suppliers(), QString());
    EXPECT_EQ(numbering(u"SUP"_s, u"c_locked"_s), u"N"_s);
    EXPECT_EQ(numbering(u"SUP"_s, u"s_user_name"_s), QString());
}

TEST_F(SupplierForm, DeleteAsksWithItsOwnText)
{
    dw().SetItem(1, u"s_supplier_name"_s, rt::Value(u"Acme"_s));
    // Saved first, so that the delete acts on a stored supplier.
    frame->ue_update();
    user.prompter().answer(1);
    frame->ue_delete_row();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000008"_s});
    EXPECT_EQ(extrasOf(0), QStringList{u"this recod."_s});
    EXPECT_EQ(suppliers(), QString());
    // A deleted code is not handed out again: the last number stays at SUP0000001, so the new
    // supplier is offered SUP0000002, and its code can be typed over once more.
    EXPECT_EQ(shown(u"s_supplier_code"_s), u"SUP0000002"_s);
    EXPECT_EQ(codeProtect(), u"0"_s);
}

// A name longer than forty characters is refused with a word, never cut: the text stays whole.
TEST_F(SupplierForm, ANameLongerThanFortyCharactersIsRefusedNotCut)
{
    dw().SetFocus();
    ASSERT_EQ(dw().SetColumn(u"s_supplier_name"_s), 1);
    // Typed text stays in the edit field until AcceptText moves it to the row, so the length is
    // judged there and not while typing.
    rt::testing::typeText(dw(), QString(45, u'x'));
    // Queued for the message that the refused AcceptText shows.
    user.prompter().answer(1);
    EXPECT_EQ(dw().AcceptText(), -1);
    ASSERT_EQ(user.prompter().asked().size(), 1);
    EXPECT_TRUE(
        user.prompter().asked().first().text.contains(u"takes at most 40 characters, and the text typed has 45"_s))
        << qPrintable(user.prompter().asked().first().text);
    EXPECT_EQ(dw().GetText(), QString(45, u'x'));
    // Typing again replaces the 45 characters, and exactly 40 is still accepted, which fixes the
    // limit as inclusive.
    rt::testing::typeText(dw(), QString(40, u'x'));
    EXPECT_EQ(dw().AcceptText(), 1);
    EXPECT_EQ(shown(u"s_supplier_name"_s).size(), 40);
}

} // namespace
