/*
 * Runs the form's browse, print, delete and unlock commands against stored deliveries and checks
 * what the clerk sees as well as what the tables hold. Answers to prompts and to the browse list
 * are queued before the command that asks for them, because the command does not return until it
 * has been answered. Injected database faults show that a failed deletion or unlock leaves the
 * stored rows as they were and no transaction open.
 */
#include "transaction/deliveries/testing/delivery_form_test_fixture.h"

#include "testing/fault_injection.h"
#include "utility/w_print_preview.h"

namespace deliverytest {
namespace {

using DeliveryCommands = DeliveryFormFixture;

TEST_F(DeliveryCommands, BrowseListsEveryDeliveryAndShowsTheOneChosen)
{
    // One closed and one open delivery, so that the command states checked after each choice
    // differ and show which one was loaded.
    storeDelivery(u"SDR0000007"_s, u"CL"_s, u"PO00000001"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"4"_s, u"2.5"_s}});
    storeDelivery(u"SDR0000008"_s, u"OP"_s, u"PO00000001"_s, u"S009"_s, {{u"NAIL"_s, u"10"_s, u"6"_s, u"2.5"_s}});
    open();
    chooseInBrowse(u"SDR0000007"_s);
    sheet->ue_browse();
    // Each opening of the list is noted as its definition and the column it answers with.
    EXPECT_EQ(browsed, QStringList{u"dw_browse_supplier_delivery/s_tran_no"_s});
    EXPECT_EQ(header(u"s_tran_no"_s), u"SDR0000007"_s);
    EXPECT_EQ(commandStates(*sheet), kClosedCommands);

    // A delivery whose supplier row is gone is listed and opens, open for entry.
    chooseInBrowse(u"SDR0000008"_s);
    sheet->ue_browse();
    EXPECT_EQ(header(u"s_tran_no"_s), u"SDR0000008"_s);
    EXPECT_EQ(commandStates(*sheet), kOpenCommands);

    // An empty answer stands for leaving the list without a choice.
    chooseInBrowse(QString());
    sheet->ue_browse();
    EXPECT_EQ(header(u"s_tran_no"_s), u"SDR0000008"_s) << "nothing chosen changes nothing";
    EXPECT_EQ(user.problems(), QString());
}

TEST_F(DeliveryCommands, PrintPreviewsTheReceiptOfTheDeliveryShown)
{
    // Two lines, because the report has a row per line and repeats the header's number on each.
    storeDelivery(u"SDR0000007"_s, u"CL"_s, u"PO00000001"_s, u"S001"_s,
                  {{u"NAIL"_s, u"10"_s, u"4"_s, u"2.5"_s}, {u"GLUE"_s, u"1"_s, u"1"_s, u"6"_s}});
    open();
    sheet->ue_retrieve(u"SDR0000007"_s);
    sheet->ue_print();
    w_print_preview *preview = w_print_preview::current();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->report().dataObject(), u"r_supplier_delivery"_s);
    EXPECT_EQ(preview->report().rowCount(), 2);
    EXPECT_EQ(preview->report().getItemString(1, u"supplier_delivery_hdr_s_tran_no"_s).toString(), u"SDR0000007"_s);

    // Printing again replaces the preview instead of adding a second one.
    sheet->ue_print();
    EXPECT_NE(w_print_preview::current(), nullptr);
    EXPECT_TRUE(preview->isClosed()) << "one preview at a time";
    w_print_preview::current()->Close();
}

// The header total follows the lines that remain; deleting the last line leaves it.
TEST_F(DeliveryCommands, DeletingALineRecomputesTheTotalFromTheRemainingLines)
{
    // BOLT brings 4 x 2.5 = 10 and GLUE 2 x 6 = 12, so the header starts at 22 and deleting the
    // first line must leave 12.
    storeDelivery(u"SDR0000007"_s, u"OP"_s, u"PO00000001"_s, u"S001"_s,
                  {{u"BOLT"_s, u"10"_s, u"4"_s, u"2.5"_s}, {u"GLUE"_s, u"3"_s, u"2"_s, u"6"_s}});
    open();
    sheet->ue_retrieve(u"SDR0000007"_s);
    ASSERT_EQ(header(u"d_total_amount"_s), u"22"_s);
    sheet->dw_1->SetRow(1);
    sheet->ue_delete_row();
    ASSERT_EQ(sheet->dw_1->RowCount(), 1);
    EXPECT_EQ(header(u"d_total_amount"_s), u"12"_s) << "2 delivered at 6";
    sheet->ue_delete_row();
    EXPECT_EQ(sheet->dw_1->RowCount(), 0);
    EXPECT_EQ(header(u"d_total_amount"_s), u"12"_s);
    EXPECT_TRUE(askedCodes().isEmpty());
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM supplier_delivery_dtl"_s), u"2"_s) << "written only by the next save";
}

TEST_F(DeliveryCommands, DeleteFormRemovesHeaderAndLinesTogether)
{
    storeDelivery(u"SDR0000007"_s, u"OP"_s, u"PO00000001"_s, u"S001"_s,
                  {{u"NAIL"_s, u"10"_s, u"4"_s, u"2.5"_s}, {u"GLUE"_s, u"1"_s, u"1"_s, u"6"_s}});
    open();
    sheet->ue_delete_form();
    EXPECT_TRUE(askedCodes().isEmpty()) << "an untouched new delivery has nothing to delete";

    sheet->ue_retrieve(u"SDR0000007"_s);
    // Answer 2 declines the question, so both lines must still be stored; answer 1 further down
    // confirms it.
    user.prompter().answer(2);
    sheet->ue_delete_form();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000008"_s});
    EXPECT_EQ(user.prompter().asked().value(0).extras, QStringList{u"this recod."_s});
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM supplier_delivery_dtl"_s), u"2"_s);

    // A failure at any statement of the deletion leaves the whole delivery, and the form
    // shows it again: the status check, the header, then each line.
    for (int k = 1; k <= 4; ++k) {
        // With two lines the deletion runs four statements: 1 reads the status, 2 deletes the
        // header, 3 and 4 delete a line each.
        SCOPED_TRACE(k);
        // The first answer confirms the deletion, the second acknowledges the error message. The
        // check that no answer is pending proves that both were shown.
        user.prompter().answer(1);
        user.prompter().answer(1);
        {
            // The scope ends the fault before the queries below use the same connection.
            rt::testing::FaultInjection fault(sqlca, k);
            sheet->ue_delete_form();
            ASSERT_TRUE(fault.fired());
        }
        // A failed status check is reported under a different code from a failed delete, since
        // nothing has been deleted at that point.
        EXPECT_EQ(askedCodes().last(), k == 1 ? u"SYS0000001"_s : u"SYS0000010"_s);
        EXPECT_EQ(user.prompter().pendingAnswers(), 0);
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM supplier_delivery_hdr WHERE s_tran_no = 'SDR0000007'"_s), u"1"_s);
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM supplier_delivery_dtl"_s), u"2"_s);
        EXPECT_EQ(header(u"s_tran_no"_s), u"SDR0000007"_s);
        EXPECT_EQ(sheet->dw_1->RowCount(), 2);
        EXPECT_FALSE(sqlca.inTransaction());
    }

    // Without a fault the same deletion goes through, so the failed attempts left nothing behind
    // that blocks it.
    user.prompter().answer(1);
    sheet->ue_delete_form();
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM supplier_delivery_hdr"_s), u"0"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM supplier_delivery_dtl"_s), u"0"_s);
    EXPECT_EQ(header(u"s_tran_no"_s), u"SDR0000001"_s) << "a new delivery follows";
    EXPECT_EQ(commandStates(*sheet), kNewFormCommands);
}

TEST_F(DeliveryCommands, ADeliveryPostedMeanwhileIsNotDeleted)
{
    storeDelivery(u"SDR0000007"_s, u"OP"_s, u"PO00000001"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"4"_s, u"2.5"_s}});
    open();
    sheet->ue_retrieve(u"SDR0000007"_s);
    // Closes the delivery in the database while the form still shows it as open. The deletion
    // therefore has to go by the stored status, not the one on the screen.
    postStored(u"SDR0000007"_s);
    user.prompter().answer(1);
    sheet->ue_delete_form();
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM supplier_delivery_dtl"_s), u"1"_s);
    EXPECT_EQ(value(u"SELECT c_status FROM supplier_delivery_hdr"_s), u"CL"_s);
    EXPECT_EQ(commandStates(*sheet), kClosedCommands) << "the form shows it as it is stored";
    EXPECT_FALSE(sqlca.inTransaction());
}

// The lock is freed whoever holds it, and the release is announced even when it was free.
TEST_F(DeliveryCommands, UnlockFreesTheFormLockWhoeverHoldsIt)
{
    lockedBy(u"bob"_s);
    // This answers the notice that another user holds the lock, which appears while the form
    // opens.
    user.prompter().answer(1);
    open();
    ASSERT_EQ(askedCodes(), QStringList{u"SYS0000014"_s});
    sheet->ue_unlock_form();
    EXPECT_EQ(askedCodes().last(), u"SYS0000015"_s);
    // The lock reads as its flag and its holder, so a freed one has N and no name.
    EXPECT_EQ(lock(), u"N|"_s);
    sheet->ue_unlock_form();
    EXPECT_EQ(askedCodes().last(), u"SYS0000015"_s);

    lockedBy(u"bob"_s);
    {
        // The fault hits the first statement of the release, and the lock must still name its
        // holder afterwards.
        rt::testing::FaultInjection fault(sqlca, 1);
        sheet->ue_unlock_form();
        ASSERT_TRUE(fault.fired());
    }
    EXPECT_EQ(askedCodes().last(), u"SYS0000001"_s);
    EXPECT_EQ(lock(), u"Y|bob"_s) << "a failed release keeps the lock as it was";
    EXPECT_FALSE(sqlca.inTransaction());
}

} // namespace
} // namespace deliverytest
