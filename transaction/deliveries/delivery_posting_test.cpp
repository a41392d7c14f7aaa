#include "transaction/deliveries/testing/delivery_form_test_fixture.h"

#include "posting/ledger_controls.h"
#include "posting/testing/busy_steps.h"
#include "testing/fault_injection.h"
#include "testing/test_server.h"

#include <memory>

namespace deliverytest {
namespace {

class DeliveryPosting : public DeliveryFormFixture
{
protected:
    // What a posting changes, as stored: ledger rows, the masters' figures and the deliveries.
    QStringList stored()
    {
        QStringList all;
        all << rows(u"SELECT * FROM inventory ORDER BY s_system_tran_no, i_no"_s)
            << rows(u"SELECT * FROM accounts_payable ORDER BY s_system_tran_no, i_no"_s)
            << rows(u"SELECT s_item_code, d_stock_on_hand FROM item_master ORDER BY 1"_s)
            << rows(u"SELECT s_supplier_code, d_balance FROM supplier ORDER BY 1"_s)
            << rows(u"SELECT s_tran_no, c_status, d_total_amount FROM supplier_delivery_hdr ORDER BY 1"_s)
            << rows(u"SELECT * FROM supplier_po_entry_hdr ORDER BY 1"_s)
            << rows(u"SELECT * FROM supplier_po_entry_dtl ORDER BY 1, 2"_s)
            << rows(u"SELECT s_form_name, s_last_tran_no FROM transaction_parameter ORDER BY 1"_s);
        return all;
    }
    // Every question from here on: yes, but no to printing.
    void answerYesButDoNotPrint()
    {
        for (int i = 0; i < 400; ++i)
            user.prompter().answer([](const rt::Question &q) { return q.code == u"SYS0000035" ? 2 : 1; });
    }
    void expectBackAtOpen()
    {
        EXPECT_EQ(header(u"c_status"_s), u"OP"_s);
        EXPECT_EQ(sheet->dw_2->store().modifiedCount(), 0) << "only the status item was put back";
        EXPECT_EQ(sheet->dw_inv->RowCount(), 0);
        EXPECT_EQ(sheet->dw_accounts_payable->RowCount(), 0);
        EXPECT_FALSE(sqlca.inTransaction());
    }
    int layersOf(const QString &number)
    {
        return value(u"SELECT COUNT(*) FROM inventory WHERE s_ref_tran_no = '%1'"_s.arg(number)).toInt();
    }
    // A delivery of the order saved and posted through the form; the questions answered yes.
    void deliverAndPost(const QString &order, const QList<QStringList> &lines)
    {
        sheet->ue_new_form();
        rt::Yield();
        picked(order, lines);
        sheet->ue_update();
        rt::Yield();
    }
};

// Another program keeps the write lock past the wait at each step of a new delivery's save and
// posting in turn: the step is refused with the busy message and nothing is numbered without
// its counter; saving again posts the delivery once.
TEST_F(DeliveryPosting, ABusyDatabaseAtAnyStepRefusesItAndTheRetryNumbersAndPostsOnce)
{
    storeOrder(u"PO00000001"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"1000"_s, u"1.5"_s}});
    open();
    answerYesButDoNotPrint();
    const QStringList problems =
        posting::testing::busyAtEachStep(db, sqlca,
                                         {.code = u"SDR"_s,
                                          .table = u"supplier_delivery_hdr"_s,
                                          .column = u"s_tran_no"_s,
                                          .start =
                                              [&] {
                                                  sheet->ue_new_form();
                                                  rt::Yield();
                                                  picked(u"PO00000001"_s, {{u"NAIL"_s, u"1000"_s, u"1"_s, u"1.5"_s}});
                                                  sheet->dw_2->SetItem(1, u"s_location_code"_s, u"MAIN"_s);
                                              },
                                          .save =
                                              [&] {
                                                  sheet->ue_update();
                                                  rt::Yield();
                                              },
                                          .done = posting::testing::postedOnScreen(*sheet->dw_2),
                                          .told = [&] { return askedCodes(); },
                                          .questions = [&] { return user.prompter().asked(); }});
    EXPECT_EQ(problems.join(u'\n'), QString());
    EXPECT_EQ(books(), QStringList());
}

TEST_F(DeliveryPosting, DeliveringAllThatWasOrderedPostsOneLayerPerLine)
{
    storeOrder(u"PO00000001"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"1.5"_s}, {u"GLUE"_s, u"4"_s, u"2"_s}});
    const QStringList order = rows(u"SELECT * FROM supplier_po_entry_hdr"_s)
                              + rows(u"SELECT * FROM supplier_po_entry_dtl"_s);
    open();
    picked(u"PO00000001"_s, {{u"NAIL"_s, u"10"_s, u"10"_s, u"1.5"_s}, {u"GLUE"_s, u"4"_s, u"3"_s, u"2"_s}});
    sheet->dw_2->SetItem(1, u"dt_date"_s, QDateTime(QDate(2024, 5, 1), QTime(10, 30)));
    sheet->dw_2->SetItem(1, u"s_location_code"_s, u"MAIN"_s);
    sheet->dw_2->SetItem(1, u"d_total_amount"_s, u"23"_s); // the order's total, as the pick sets it
    answerYesButDoNotPrint();
    sheet->ue_update();
    rt::Yield();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000013"_s, u"SYS0000016"_s, u"SYS0000042"_s, u"SYS0000035"_s}));
    EXPECT_EQ(user.prompter().asked().value(0).extras, (QStringList{u"Transaction No."_s, u"SDR0000001"_s}));
    EXPECT_EQ(user.prompter().asked().value(2).extras, QStringList{u"Nails 2in"_s}) << "the order is complete";

    EXPECT_EQ(rows(u"SELECT s_tran_no, c_status, d_total_amount FROM supplier_delivery_hdr"_s),
              QStringList{u"SDR0000001|CL|21"_s});
    // One system number; each row carries its own line's amount.
    EXPECT_EQ(
        rows(u"SELECT * FROM inventory ORDER BY i_no"_s),
        (QStringList{u"SYS0000001|1|GLUE|MAIN|2024-05-01 10:30:00|null|SDR0000001|SDR|I|3|3|2|6|SDR0000001"_s,
                     u"SYS0000001|2|NAIL|MAIN|2024-05-01 10:30:00|null|SDR0000001|SDR|I|10|10|1.5|15|SDR0000001"_s}));
    EXPECT_EQ(rows(u"SELECT * FROM accounts_payable ORDER BY i_no"_s),
              (QStringList{u"SYS0000001|1|SDR0000001|S001|2024-05-01 10:30:00|I|SDR|null|6|6|null|PO00000001"_s,
                           u"SYS0000001|2|SDR0000001|S001|2024-05-01 10:30:00|I|SDR|null|15|15|null|PO00000001"_s}));
    EXPECT_EQ(rows(u"SELECT s_item_code, d_stock_on_hand FROM item_master ORDER BY 1"_s),
              (QStringList{u"BOLT|0"_s, u"GLUE|6"_s, u"NAIL|20"_s}));
    EXPECT_EQ(value(u"SELECT d_balance FROM supplier WHERE s_supplier_code = 'S001'"_s), u"121"_s)
        << "the balance rises once, by the delivered total";
    EXPECT_EQ(rows(u"SELECT * FROM supplier_po_entry_hdr"_s) + rows(u"SELECT * FROM supplier_po_entry_dtl"_s), order)
        << "the order is never written";
    EXPECT_EQ(books(), QStringList());

    EXPECT_EQ(header(u"compute_1"_s), u"CLOSED"_s);
    EXPECT_EQ(commandStates(*sheet), kClosedCommands);
    EXPECT_EQ(entryAttributes(), kReadOnly);
    EXPECT_FALSE(sqlca.inTransaction());

    // A posted delivery is not posted again.
    sheet->ue_post_form();
    EXPECT_EQ(layersOf(u"SDR0000001"_s), 2);
}

// Ordered 10, delivered 6 earlier: 5 more are 1 too many. Nothing is written, and the form
// is back at an open delivery.
TEST_F(DeliveryPosting, AnOverDeliveryAgainstEarlierDeliveriesIsRefused)
{
    storeOrder(u"PO00000001"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"1.5"_s}});
    open();
    answerYesButDoNotPrint();
    deliverAndPost(u"PO00000001"_s, {{u"NAIL"_s, u"10"_s, u"6"_s, u"1.5"_s}});
    ASSERT_EQ(layersOf(u"SDR0000001"_s), 1);

    deliverAndPost(u"PO00000001"_s, {{u"NAIL"_s, u"10"_s, u"5"_s, u"1.5"_s}});
    EXPECT_EQ(askedCodes().mid(askedCodes().size() - 3),
              (QStringList{u"SYS0000013"_s, u"SYS0000016"_s, u"SYS0000041"_s}));
    EXPECT_EQ(user.prompter().asked().last().extras, (QStringList{u"1.00"_s, u"Nails 2in"_s}));
    EXPECT_EQ(layersOf(u"SDR0000002"_s), 0);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM accounts_payable WHERE s_ref_tran_no = 'SDR0000002'"_s), u"0"_s);
    EXPECT_EQ(value(u"SELECT c_status FROM supplier_delivery_hdr WHERE s_tran_no = 'SDR0000002'"_s), u"OP"_s);
    EXPECT_EQ(value(u"SELECT d_stock_on_hand FROM item_master WHERE s_item_code = 'NAIL'"_s), u"16"_s);
    EXPECT_EQ(value(u"SELECT d_balance FROM supplier WHERE s_supplier_code = 'S001'"_s), u"109"_s);
    expectBackAtOpen();
    EXPECT_EQ(books(), QStringList());

    // Four more complete the order.
    type(*sheet->dw_1, 1, u"d_dr_qty"_s, u"4"_s);
    sheet->ue_update();
    rt::Yield();
    EXPECT_EQ(askedCodes().mid(askedCodes().size() - 3),
              (QStringList{u"SYS0000016"_s, u"SYS0000042"_s, u"SYS0000035"_s}));
    EXPECT_EQ(layersOf(u"SDR0000002"_s), 1);
    EXPECT_EQ(value(u"SELECT d_stock_on_hand FROM item_master WHERE s_item_code = 'NAIL'"_s), u"20"_s);
    EXPECT_EQ(books(), QStringList());
}

// The same item on two orders: what was delivered against one never counts against the other,
// and a delivery never counts itself.
TEST_F(DeliveryPosting, EarlierDeliveriesCountOnlyForTheirOwnOrder)
{
    storeOrder(u"PO00000001"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"1.5"_s}});
    storeOrder(u"PO00000002"_s, u"CL"_s, u"S001"_s, {{u"NAIL"_s, u"8"_s, u"1.5"_s}});
    open();
    answerYesButDoNotPrint();
    deliverAndPost(u"PO00000002"_s, {{u"NAIL"_s, u"8"_s, u"8"_s, u"1.5"_s}});
    ASSERT_EQ(layersOf(u"SDR0000001"_s), 1);
    const qsizetype asked = askedCodes().size();
    deliverAndPost(u"PO00000001"_s, {{u"NAIL"_s, u"10"_s, u"9"_s, u"1.5"_s}});
    EXPECT_EQ(askedCodes().mid(asked), (QStringList{u"SYS0000013"_s, u"SYS0000016"_s, u"SYS0000035"_s}))
        << "9 of 10: neither over nor complete";
    EXPECT_EQ(layersOf(u"SDR0000002"_s), 1);
    EXPECT_EQ(value(u"SELECT d_stock_on_hand FROM item_master WHERE s_item_code = 'NAIL'"_s), u"27"_s);
    EXPECT_EQ(books(), QStringList());

    // Two more against the first order are one too many: the excess counts that order only.
    deliverAndPost(u"PO00000001"_s, {{u"NAIL"_s, u"10"_s, u"2"_s, u"1.5"_s}});
    EXPECT_EQ(askedCodes().last(), u"SYS0000041"_s);
    EXPECT_EQ(user.prompter().asked().last().extras, (QStringList{u"1.00"_s, u"Nails 2in"_s}));
    EXPECT_EQ(layersOf(u"SDR0000003"_s), 0);
    EXPECT_EQ(books(), QStringList());
}

// The save at the end of a posting still validates; when it refuses, the stock and balance
// the posting had raised go with everything else.
TEST_F(DeliveryPosting, APostingRefusedByTheValidationLeavesNothingPending)
{
    storeOrder(u"PO00000001"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"2.5"_s}});
    storeDelivery(u"SDR0000007"_s, u"OP"_s, u"PO00000001"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"4"_s, u"0"_s}});
    open();
    sheet->ue_retrieve(u"SDR0000007"_s);
    const QStringList before = stored();
    for (int i = 0; i < 5; ++i)
        user.prompter().answer(1);
    sheet->ue_post_form();
    rt::Yield();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000016"_s, u"SYS0000011"_s}));
    EXPECT_EQ(user.prompter().asked().last().extras, QStringList{u"Unit cost"_s});
    EXPECT_EQ(stored(), before);
    expectBackAtOpen();
}

// A delivery against an order that is not stored (one whose number was typed before typed
// numbers were checked) has nothing to be checked against: it is neither posted nor saved, and
// nothing of either is written.
TEST_F(DeliveryPosting, ADeliveryAgainstNoStoredOrderIsNeitherPostedNorSaved)
{
    storeDelivery(u"SDR0000007"_s, u"OP"_s, u"10"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"5"_s, u"1.5"_s}});
    const QStringList before = stored() + rows(u"SELECT * FROM supplier_delivery_dtl"_s);
    open();
    answerYesButDoNotPrint();
    sheet->ue_retrieve(u"SDR0000007"_s);
    sheet->ue_post_form();
    rt::Yield();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000007"_s});
    EXPECT_EQ(user.prompter().asked().value(0).extras, (QStringList{u"Ref P.O. No."_s, u"'10'"_s}))
        << "the field and the code";
    EXPECT_EQ(sheet->dw_2->GetColumnName(), u"s_ref_po_no"_s);
    expectBackAtOpen();

    type(*sheet->dw_1, 1, u"d_dr_qty"_s, u"4"_s);
    sheet->ue_update();
    rt::Yield();
    sheet->ue_new_form();
    rt::Yield();
    picked(u"10"_s, {{u"NAIL"_s, u"10"_s, u"10"_s, u"1.5"_s}});
    sheet->ue_update();
    rt::Yield();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000007"_s, u"SYS0000007"_s, u"SYS0000007"_s}));
    EXPECT_EQ(stored() + rows(u"SELECT * FROM supplier_delivery_dtl"_s), before);
    EXPECT_EQ(header(u"s_tran_no"_s), u"SDR0000001"_s) << "no number is fixed";
    EXPECT_FALSE(sqlca.inTransaction());
    EXPECT_EQ(books(), QStringList());
}

// A posted delivery is never saved again, whatever a script left in its items.
TEST_F(DeliveryPosting, APostedDeliveryIsNotSavedAgain)
{
    storeDelivery(u"SDR0000007"_s, u"CL"_s, u"PO00000001"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"4"_s, u"2.5"_s}});
    open();
    sheet->ue_retrieve(u"SDR0000007"_s);
    const QStringList before = stored() + rows(u"SELECT * FROM supplier_delivery_dtl"_s);
    sheet->dw_2->SetItem(1, u"s_remarks"_s, u"changed"_s);
    sheet->dw_1->SetItem(1, u"d_dr_qty"_s, u"9"_s);
    EXPECT_EQ(sheet->ue_update(), 0);
    rt::Yield();
    EXPECT_TRUE(askedCodes().isEmpty());
    EXPECT_EQ(stored() + rows(u"SELECT * FROM supplier_delivery_dtl"_s), before);
}

TEST_F(DeliveryPosting, ANoToThePostingQuestionWritesNothing)
{
    storeOrder(u"PO00000001"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"2.5"_s}});
    storeDelivery(u"SDR0000007"_s, u"OP"_s, u"PO00000001"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"4"_s, u"2.5"_s}});
    open();
    sheet->ue_retrieve(u"SDR0000007"_s);
    const QStringList before = stored();
    user.prompter().answer(2);
    sheet->ue_post_form();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000016"_s});
    EXPECT_EQ(stored(), before);
    expectBackAtOpen();
}

TEST_F(DeliveryPosting, AFailureAtAnyStatementLeavesNothingAndARetryPostsOnce)
{
    exec({u"UPDATE supplier SET d_balance = 0 WHERE s_supplier_code = 'S001'"_s});
    openBooks();
    open();
    answerYesButDoNotPrint();
    int failedBeforeCommit = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        const QString number = u"SDR%1"_s.arg(100 + k, 7, 10, QLatin1Char('0'));
        const QString order = u"PO%1"_s.arg(k, 8, 10, QLatin1Char('0'));
        storeOrder(order, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"2"_s, u"1.25"_s}, {u"GLUE"_s, u"1"_s, u"3"_s}});
        storeDelivery(number, u"OP"_s, order, u"S001"_s,
                      {{u"NAIL"_s, u"2"_s, u"2"_s, u"1.25"_s}, {u"GLUE"_s, u"1"_s, u"1"_s, u"3"_s}});
        sheet->ue_retrieve(number);
        const QStringList before = stored();
        {
            rt::testing::FaultInjection fault(sqlca, k);
            sheet->ue_post_form();
            ASSERT_TRUE(fault.fired()) << "the posting ran fewer statements than " << k;
        }
        if (value(u"SELECT c_status FROM supplier_delivery_hdr WHERE s_tran_no = '%1'"_s.arg(number)) == u"CL") {
            // The fault met a statement after the COMMIT (reading the delivery back): the
            // posting stands, once.
            EXPECT_EQ(layersOf(number), 2);
            break;
        }
        ++failedBeforeCommit;
        EXPECT_EQ(stored(), before) << "nothing of the posting is written";
        expectBackAtOpen();

        sheet->ue_post_form();
        EXPECT_EQ(layersOf(number), 2) << "the retry writes exactly one set";
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM accounts_payable WHERE s_ref_tran_no = '%1'"_s.arg(number)), u"2"_s);
        EXPECT_EQ(header(u"c_status"_s), u"CL"_s);
        EXPECT_EQ(books(), QStringList());
    }
    // The two quantity checks, the number, two stocks, the balance, the header, two layers and
    // two payables: every one of them was made to fail.
    EXPECT_GE(failedBeforeCommit, 10);
    const int postings = failedBeforeCommit + 1;
    EXPECT_EQ(value(u"SELECT d_stock_on_hand FROM item_master WHERE s_item_code = 'NAIL'"_s),
              QString::number(10 + 2 * postings));
    EXPECT_EQ(value(u"SELECT d_balance FROM supplier WHERE s_supplier_code = 'S001'"_s),
              QString::number(5.5 * postings));
    EXPECT_EQ(books(), QStringList());
}

// A second clerk, on a connection of their own, posts against the same order while the first
// is being asked whether to post. Postings take the write lock before they read, and stock and
// balance rise relative to what is stored: nothing is lost and nothing is counted twice.
class DeliveryTwoClerks : public DeliveryPosting
{
protected:
    void SetUp() override
    {
        DeliveryPosting::SetUp();
        rt::testing::pointAt(other, db.path());
        other.busyTimeoutMs = 5000;
        ASSERT_EQ(other.connect(), 0) << qPrintable(other.SQLErrText());
        other.setAutoCommit(false);
        storeOrder(u"PO00000001"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"1.5"_s}});
        storeDelivery(u"SDR0000007"_s, u"OP"_s, u"PO00000001"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"5"_s, u"1.5"_s}});
    }
    void TearDown() override
    {
        other.disconnect();
        DeliveryPosting::TearDown();
    }
    // The other clerk's posting of `delivered` nails at 1.5 on delivery `number` (new unless
    // it is the first clerk's own), in one transaction of their own.
    void postElsewhere(const QString &number, const QString &delivered, bool itsOwnDelivery = false)
    {
        QStringList sql = {
            itsOwnDelivery
                ? u"UPDATE supplier_delivery_hdr SET c_status = 'CL' WHERE s_tran_no = '%1'"_s.arg(number)
                : u"INSERT INTO supplier_delivery_hdr (s_tran_no, s_ref_po_no, s_supplier_code, d_total_amount, "
                  "c_status) VALUES ('%1', 'PO00000001', 'S001', %2 * 1.5, 'CL')"_s.arg(number, delivered),
            u"INSERT INTO inventory (s_system_tran_no, i_no, s_item_code, s_location_code, dt_date, s_ref_tran_no, c_type, "
            "c_in_out, d_qty, d_remaining_qty, d_unit_cost, d_amount, s_ref_rcv_no) VALUES ('SYS9%1', 1, 'NAIL', 'MAIN', "
            "'2024-05-02 08:00:00', '%1', 'SDR', 'I', %2, %2, 1.5, %2 * 1.5, '%1')"_s.arg(number, delivered),
            u"INSERT INTO accounts_payable (s_system_tran_no, i_no, s_ref_tran_no, s_supplier_code, dt_date, c_in_out, "
            "c_type, d_amount, d_remaining_balance, s_ref_rcv_no) VALUES ('SYS9%1', 1, '%1', 'S001', "
            "'2024-05-02 08:00:00', 'I', 'SDR', %2 * 1.5, %2 * 1.5, 'PO00000001')"_s.arg(number, delivered),
            u"UPDATE item_master SET d_stock_on_hand = d_stock_on_hand + %1 WHERE s_item_code = 'NAIL'"_s.arg(
                delivered),
            u"UPDATE supplier SET d_balance = d_balance + %1 * 1.5 WHERE s_supplier_code = 'S001'"_s.arg(delivered),
        };
        if (!itsOwnDelivery) // a new delivery has its line, as its total does
            sql << u"INSERT INTO supplier_delivery_dtl (s_tran_no, s_item_code, d_qty, d_dr_qty, d_unit_cost, d_amount) "
                   "VALUES ('%1', 'NAIL', 10, %2, 1.5, %2 * 1.5)"_s.arg(number, delivered);
        for (const QString &statement : sql)
            ASSERT_EQ(other.execute(statement), 0) << qPrintable(other.SQLErrText());
        ASSERT_EQ(other.commit(), 0);
    }
    // The first clerk answers yes to every question; when asked to post, the other clerk
    // posts first.
    void whileAsked(std::function<void()> elsewhere)
    {
        auto pending = std::make_shared<std::function<void()>>(std::move(elsewhere));
        for (int i = 0; i < 20; ++i)
            user.prompter().answer([pending](const rt::Question &q) {
                if (q.code == u"SYS0000016" && *pending) {
                    (*pending)();
                    *pending = {};
                }
                return q.code == u"SYS0000035" ? 2 : 1;
            });
    }
    QString stock() { return value(u"SELECT d_stock_on_hand FROM item_master WHERE s_item_code = 'NAIL'"_s); }
    QString balance() { return value(u"SELECT d_balance FROM supplier WHERE s_supplier_code = 'S001'"_s); }

    rt::Transaction other;
};

TEST_F(DeliveryTwoClerks, BothDeliveriesThatFitTheOrderArePostedInFull)
{
    open();
    sheet->ue_retrieve(u"SDR0000007"_s);
    whileAsked([this] { postElsewhere(u"SDR0000008"_s, u"4"_s); });
    sheet->ue_post_form();
    rt::Yield();
    EXPECT_EQ(header(u"c_status"_s), u"CL"_s);
    EXPECT_EQ(layersOf(u"SDR0000007"_s), 1);
    EXPECT_EQ(layersOf(u"SDR0000008"_s), 1);
    EXPECT_EQ(stock(), u"19"_s) << "10 stored, 4 and 5 delivered";
    EXPECT_EQ(balance(), u"113.5"_s) << "100 owed, 6 and 7.50 delivered";
    EXPECT_EQ(books(), QStringList());
}

TEST_F(DeliveryTwoClerks, TheDeliveryThatNoLongerFitsIsRefusedAndTheOtherKept)
{
    open();
    sheet->ue_retrieve(u"SDR0000007"_s);
    whileAsked([this] { postElsewhere(u"SDR0000008"_s, u"6"_s); });
    sheet->ue_post_form();
    rt::Yield();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000016"_s, u"SYS0000041"_s}));
    EXPECT_EQ(user.prompter().asked().last().extras, (QStringList{u"1.00"_s, u"Nails 2in"_s}));
    EXPECT_EQ(layersOf(u"SDR0000007"_s), 0);
    EXPECT_EQ(stock(), u"16"_s);
    EXPECT_EQ(balance(), u"109"_s);
    expectBackAtOpen();
    EXPECT_EQ(books(), QStringList());
}

// The delivery completes the order: that is told once it is posted, never while another
// clerk can still post against the same order before this posting takes the lock (a clerk
// told "delivered in full" must not then be refused as over the order).
TEST_F(DeliveryTwoClerks, TheCompletedOrderIsToldOnlyOnceTheDeliveryIsPosted)
{
    open();
    sheet->ue_retrieve(u"SDR0000007"_s);
    for (int i = 0; i < 20; ++i)
        user.prompter().answer([this](const rt::Question &q) {
            if (q.code == u"SYS0000016")
                postElsewhere(u"SDR0000008"_s, u"5"_s);
            else if (q.code == u"SYS0000042" && layersOf(u"SDR0000007"_s) == 0)
                postElsewhere(u"SDR0000009"_s, u"1"_s); // only while this one is not yet posted
            return q.code == u"SYS0000035" ? 2 : 1;
        });
    sheet->ue_post_form();
    rt::Yield();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000016"_s, u"SYS0000042"_s, u"SYS0000035"_s}));
    EXPECT_EQ(header(u"c_status"_s), u"CL"_s);
    EXPECT_EQ(layersOf(u"SDR0000007"_s), 1);
    EXPECT_EQ(books(), QStringList());
}

TEST_F(DeliveryTwoClerks, ADeliveryTheOtherClerkPostedMeanwhileIsNotPostedAgain)
{
    open();
    sheet->ue_retrieve(u"SDR0000007"_s);
    whileAsked([this] { postElsewhere(u"SDR0000007"_s, u"5"_s, true); });
    sheet->ue_post_form();
    rt::Yield();
    EXPECT_EQ(layersOf(u"SDR0000007"_s), 1);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM accounts_payable"_s), u"1"_s);
    EXPECT_EQ(stock(), u"15"_s);
    EXPECT_EQ(balance(), u"107.5"_s);
    EXPECT_EQ(header(u"c_status"_s), u"CL"_s) << "shown as it is stored";
    EXPECT_FALSE(sqlca.inTransaction());
    EXPECT_EQ(books(), QStringList());
}

// The other clerk deletes the order while this one is asked whether to post: the posting's
// save reads the order under its write lock and writes nothing.
TEST_F(DeliveryTwoClerks, ADeliveryWhoseOrderWasDeletedMeanwhileIsNotPosted)
{
    open();
    sheet->ue_retrieve(u"SDR0000007"_s);
    whileAsked([this] {
        for (const QString &statement : {u"DELETE FROM supplier_po_entry_dtl WHERE s_tran_no = 'PO00000001'"_s,
                                         u"DELETE FROM supplier_po_entry_hdr WHERE s_tran_no = 'PO00000001'"_s})
            ASSERT_EQ(other.execute(statement), 0) << qPrintable(other.SQLErrText());
        ASSERT_EQ(other.commit(), 0);
    });
    sheet->ue_post_form();
    rt::Yield();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000016"_s, u"SYS0000007"_s}));
    EXPECT_EQ(layersOf(u"SDR0000007"_s), 0);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM accounts_payable"_s), u"0"_s);
    EXPECT_EQ(stock(), u"10"_s);
    EXPECT_EQ(balance(), u"100"_s);
    expectBackAtOpen();
    EXPECT_EQ(books(), QStringList());
}

// While the other clerk holds the write lock, the posting gives up cleanly; once it is free,
// the retry posts once.
TEST_F(DeliveryTwoClerks, APostingThatCannotGetTheLockWritesNothingAndARetryPostsOnce)
{
    sqlca.disconnect();
    sqlca.busyTimeoutMs = 200;
    ASSERT_EQ(sqlca.connect(), 0);
    open();
    sheet->ue_retrieve(u"SDR0000007"_s);
    ASSERT_EQ(
        other.execute(u"UPDATE item_master SET d_stock_on_hand = d_stock_on_hand + 1 WHERE s_item_code = 'NAIL'"_s), 0);
    whileAsked({});
    sheet->ue_post_form();
    rt::Yield();
    EXPECT_EQ(askedCodes().value(1), u"SYS0000001"_s);
    expectBackAtOpen();
    ASSERT_EQ(other.commit(), 0);
    openBooks(); // the other program's stock figure, moved without rows of its own
    EXPECT_EQ(layersOf(u"SDR0000007"_s), 0);

    sheet->ue_post_form();
    rt::Yield();
    EXPECT_EQ(layersOf(u"SDR0000007"_s), 1);
    EXPECT_EQ(stock(), u"16"_s) << "10 stored, 1 by the other clerk, 5 delivered";
    EXPECT_EQ(books(), QStringList());
    sqlca.disconnect();
    sqlca.busyTimeoutMs = 5000;
    ASSERT_EQ(sqlca.connect(), 0);
}

} // namespace
} // namespace deliverytest
