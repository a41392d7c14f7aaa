/*
 * Plays the user in the dialogs that hand a customer, supplier or item code back to the form that
 * opened them. The tests go through openDialog(), whose callback works in the dialog while it is
 * modal, and then compare the string left in rt::message() with the rows in the database. Any
 * answer a question will need is queued before the dialog opens, because the opening call returns
 * only after the dialog has ended. A code comes back when its record is stored; a mere proposal or
 * a dialog without a record gives an empty string.
 */
#include "maintenance/masters/pick_and_return_dialogs.h"

#include "core/message.h"
#include "maintenance/masters/testing/master_sheet_test_fixture.h"
#include "ui/menu_popup.h"
#include "window/free_form/free_form_control.h"

using namespace Qt::StringLiterals;

namespace {

// Counts the pop-up menus shown.
class CountedPopups : public rt::PopupDriver
{
public:
    // Keeps the driver it replaces so that the destructor can put it back; otherwise later menus
    // would go to an object that no longer exists.
    CountedPopups() { m_previous = rt::setPopupDriver(this); }
    ~CountedPopups() override { rt::setPopupDriver(m_previous); }
    QAction *exec(QMenu &, const QPoint &) override
    {
        // Null is the result of a menu left without a choice, as with QMenu::exec(), so the caller
        // has no action to run.
        ++calls;
        return nullptr;
    }
    int calls = 0;

private:
    rt::PopupDriver *m_previous = nullptr;
};

class PickAndReturn : public masters::testing::MasterSheetTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because it provides the database these rows go into. The
        // item tests refer to T1 and C1 by code.
        MasterSheetTest::SetUp();
        exec({u"INSERT INTO item_type VALUES ('T1', 'Tools')"_s, u"INSERT INTO class VALUES ('C1', 'Hardware')"_s,
              u"INSERT INTO customer_type VALUES ('R', 'Retail')"_s});
    }
    // Opens the dialog as an entry form does (modally, by class name, no parameter), lets
    // `act` work in it and returns the string the dialog handed back; "<not closed>" when the
    // dialog did not close by itself.
    QString openDialog(const QString &className, const std::function<void(masters::NumberedMasterForm &)> &act)
    {
        // Set from inside the modal handler, which runs during rt::Open() below, so capturing
        // these locals by reference is sound.
        bool closedByItself = false;
        user.modal().on(className, [&](rt::Window &w) {
            auto &dialog = dynamic_cast<masters::NumberedMasterForm &>(w);
            EXPECT_EQ(dialog.kind(), rt::WindowKind::Response);
            act(dialog);
            // Gives events still pending after the callback their turn before the closing state is
            // read.
            rt::Yield();
            closedByItself = dialog.isClosing();
        });
        // A value other than "" is planted first, so an empty result proves that the dialog wrote
        // it and that it was not simply there before.
        rt::message().setParm(u"left over"_s);
        QPointer<rt::Window> dialog;
        EXPECT_EQ(rt::Open(dialog, className, frame), 1);
        return closedByItself ? rt::message().StringParm : u"<not closed>"_s;
    }
};

TEST_F(PickAndReturn, CustomerDialogClosedAtOnceReturnsNothingWithoutAQuestion)
{
    const QString code = openDialog(u"w_m_customer_with_return"_s, [](masters::NumberedMasterForm &d) {
        EXPECT_EQ(d.Title(), u"Customer Master File"_s);
        d.Close();
    });
    EXPECT_EQ(code, u""_s) << "the proposal names no customer";
    // This form asks on closing only after a change by the user, and the proposed record was left
    // untouched.
    EXPECT_TRUE(askedCodes().isEmpty());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM customer"_s), u"0"_s);
    EXPECT_EQ(numbering(u"CUS"_s, u"c_locked"_s), u"N"_s) << "its lock is freed as the form frees it";
}

TEST_F(PickAndReturn, ADialogsOvertakenProposalIsReplacedByTheSavedCode)
{
    const QString code = openDialog(u"w_m_supplier_with_return"_s, [this](masters::NumberedMasterForm &d) {
        EXPECT_EQ(d.Title(), u"Supplier Master File - [Add New]"_s);
        // A failed ASSERT leaves only this lambda, not the test, so d.Close() would be skipped and
        // openDialog() would report "<not closed>".
        ASSERT_EQ(d.uf_shown_code(), u"SUP0000001"_s);
        // Both programs hold SUP0000001 as their proposal. The other user stores it first, through
        // the one placeholder that receives the drawn code, so the save below has to move on to
        // SUP0000002.
        otherUserSaves(u"SUP"_s, u"INSERT INTO supplier "
                                 u"(s_supplier_code) VALUES (?)"_s);
        d.dw_1->SetItem(1, u"s_supplier_name"_s, rt::Value(u"Acme"_s));
        rt::triggerEvent(&d, "ue_update");
        d.Close();
    });
    EXPECT_EQ(code, u"SUP0000002"_s);
    EXPECT_TRUE(askedCodes().isEmpty()) << "saved: nothing left to ask about";
    EXPECT_EQ(scalar(u"SELECT s_supplier_name FROM supplier WHERE s_supplier_code = 'SUP0000002'"_s), u"Acme"_s);
}

TEST_F(PickAndReturn, SupplierAndItemDialogsAskTheirCloseQuestionFirst)
{
    for (const QString &className : {u"w_m_supplier_with_return"_s, u"w_m_item_master_with_return"_s}) {
        SCOPED_TRACE(qPrintable(className));
        // Answer 2 is No: the proposed record is dropped. One answer is queued per dialog, since
        // each of the two asks once.
        user.prompter().answer(2);
        const QString code = openDialog(className, [](masters::NumberedMasterForm &d) { d.Close(); });
        EXPECT_EQ(code, u""_s) << "not saved: nothing to fill in";
    }
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000002"_s, u"SYS0000002"_s}));

    // Yes saves through the close question, and the saved item's code comes back.
    user.prompter().answer(1);
    const QString saved = openDialog(u"w_m_item_master_with_return"_s, [](masters::NumberedMasterForm &d) {
        d.dw_1->SetItem(1, u"s_item_name"_s, rt::Value(u"Hammer"_s));
        d.dw_1->SetItem(1, u"s_type_code"_s, rt::Value(u"T1"_s));
        d.dw_1->SetItem(1, u"s_class_code"_s, rt::Value(u"C1"_s));
        d.dw_1->SetItem(1, u"s_unit"_s, rt::Value(u"pc"_s));
        d.Close();
    });
    // The first number of the series is still free, because the item dialog refused in the loop
    // stored nothing.
    EXPECT_EQ(saved, u"ITM0000001"_s);
    EXPECT_EQ(scalar(u"SELECT s_item_name FROM item_master WHERE s_item_code = 'ITM0000001'"_s), u"Hammer"_s);
}

TEST_F(PickAndReturn, ItemDialogReturnsAPickedItem)
{
    exec({u"INSERT INTO item_master VALUES ('ITM0000009', 'Saw', 'T1', 'C1', 'pc', 4, 9, 5)"_s});
    // Registered before the dialog opens, since the lookup opens inside it, as a second modal
    // window within the first.
    user.modal().on(u"w_browse"_s, [](rt::Window &w) { masters::testing::pick(w, u"ITM0000009"_s); });
    const QString code = openDialog(u"w_m_item_master_with_return"_s, [](masters::NumberedMasterForm &d) {
        EXPECT_EQ(d.Title(), u"Item Master File - [Add New Item]"_s);
        rt::triggerEvent(&d, "ue_browse");
        d.Close();
    });
    EXPECT_EQ(code, u"ITM0000009"_s);
    EXPECT_TRUE(askedCodes().isEmpty()) << "the picked item is unchanged";
}

TEST_F(PickAndReturn, ADialogWithoutARecordReturnsNothing)
{
    const QString code = openDialog(u"w_m_customer_with_return"_s, [](masters::NumberedMasterForm &d) {
        // Leaves the data window without a row, so there is no current record whose code could be
        // returned.
        d.dw_1->Reset();
        d.Close();
    });
    EXPECT_EQ(code, u""_s);
}

TEST_F(PickAndReturn, RightClickShowsNoMenuAndTheCustomerDialogKeepsItsLayout)
{
    // Declared outside the loop so that one count covers all three dialogs and the sheet after
    // them.
    CountedPopups popups;
    for (const QString &className :
         {u"w_m_customer_with_return"_s, u"w_m_supplier_with_return"_s, u"w_m_item_master_with_return"_s}) {
        // Meant for the supplier and item dialogs; the untouched customer dialog closes without a
        // question.
        user.prompter().answer(2);
        openDialog(className, [&](masters::NumberedMasterForm &d) {
            rt::triggerEvent(d.dw_1, "rbuttondown", 5L, 5L, 1L, u"s_unit"_s);
            if (className == u"w_m_customer_with_return") {
                // The record's size is taken before the window grows by 400 by 200 units, and must
                // be the same afterwards.
                const QSize record(d.dw_1->Width(), d.dw_1->Height());
                d.Resize(d.Width() + 400, d.Height() + 200);
                // Lets the resize events be handled first; comparing earlier could pass merely
                // because no layout had run yet.
                QCoreApplication::processEvents();
                EXPECT_EQ(QSize(d.dw_1->Width(), d.dw_1->Height()), record);
            }
            d.Close();
        });
    }
    EXPECT_EQ(popups.calls, 0);

    // The forms themselves keep the sheet's pop-up.
    auto *sheet = openSheet<w_m_item_master>(u"w_m_item_master"_s);
    ASSERT_NE(sheet, nullptr);
    // The same event with the same arguments now raises the count from 0 to 1, which shows that
    // the zero above comes from the dialogs and not from a driver that misses menus.
    rt::triggerEvent(sheet->dw_1, "rbuttondown", 5L, 5L, 1L, u"s_unit"_s);
    EXPECT_EQ(popups.calls, 1);
}

} // namespace
