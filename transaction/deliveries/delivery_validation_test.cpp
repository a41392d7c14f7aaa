#include "transaction/deliveries/testing/delivery_form_test_fixture.h"

#include "testing/database_refusal.h"

namespace deliverytest {
namespace {

class DeliveryValidation : public DeliveryFormFixture
{
protected:
    // The orders the deliveries below are received against: a delivery names a stored order.
    void SetUp() override
    {
        DeliveryFormFixture::SetUp();
        storeOrder(u"PO1"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"1"_s}});
        storeOrder(u"PO00000001"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"1.5"_s}});
    }
    int save()
    {
        const int result = sheet->dw_1->uf_update_all();
        rt::Yield();
        return result;
    }
    QString stored()
    {
        return value(u"SELECT COUNT(*) FROM supplier_delivery_hdr"_s) + u'/'
               + value(u"SELECT COUNT(*) FROM supplier_delivery_dtl"_s);
    }
};

TEST_F(DeliveryValidation, ChangingAQuantityOrCostKeepsTheLineAmountAndTheTotalInStep)
{
    open();
    picked(u"PO00000001"_s, {{u"NAIL"_s, u"10"_s, u"10"_s, u"2.5"_s}, {u"GLUE"_s, u"2"_s, u"2"_s, u"4"_s}});
    type(*sheet->dw_1, 1, u"d_dr_qty"_s, u"4"_s);
    EXPECT_EQ(text(*sheet->dw_1, 1, u"d_amount"_s), u"10"_s);
    EXPECT_EQ(header(u"d_total_amount"_s), u"18"_s);
    type(*sheet->dw_1, 2, u"d_unit_cost"_s, u"5"_s);
    EXPECT_EQ(text(*sheet->dw_1, 2, u"d_amount"_s), u"10"_s);
    EXPECT_EQ(header(u"d_total_amount"_s), u"20"_s);

    // The remembered line is gone: the recomputation leaves everything as it is.
    sheet->dw_1->Reset();
    EXPECT_EQ(sheet->dw_1_ue_after_item_changed(), 0);
    EXPECT_EQ(header(u"d_total_amount"_s), u"20"_s);
}

// One save shows at most one message, the first failing check in the order: order number,
// over-delivery on any line, delivered quantity, unit cost. Nothing is written.
TEST_F(DeliveryValidation, TheFirstFailingCheckStopsTheSave)
{
    struct Case
    {
        const char *name;
        QString order;
        QList<QStringList> lines;
        QString code, extra, column;
        int currentLine; // 0: not checked
    };
    const QList<Case> cases = {
        {"no order number",
         u"  "_s,
         {{u"NAIL"_s, u"10"_s, u"12"_s, u"1"_s}},
         u"SYS0000003"_s,
         u"Ref P.O. No."_s,
         u"s_ref_po_no"_s,
         0},
        {"over-delivery on line 3 before a zero on line 1",
         u"PO1"_s,
         {{u"NAIL"_s, u"10"_s, u"0"_s, u"1"_s},
          {u"GLUE"_s, u"2"_s, u"2"_s, u"1"_s},
          {u"BOLT"_s, u"10"_s, u"12"_s, u"1"_s}},
         u"SYS0000018"_s,
         u"Delivered Quantity"_s,
         u"d_dr_qty"_s,
         0},
        {"over-delivery on line 1 is not cleared by line 2",
         u"PO1"_s,
         {{u"NAIL"_s, u"10"_s, u"11"_s, u"1"_s}, {u"GLUE"_s, u"2"_s, u"2"_s, u"1"_s}},
         u"SYS0000018"_s,
         u"Delivered Quantity"_s,
         u"d_dr_qty"_s,
         0},
        {"nothing delivered",
         u"PO1"_s,
         {{u"NAIL"_s, u"10"_s, u"10"_s, u"1"_s}, {u"GLUE"_s, u"2"_s, u"0"_s, u"1"_s}},
         u"SYS0000011"_s,
         u"D.R. Qty"_s,
         u"d_dr_qty"_s,
         2},
        {"negative delivery",
         u"PO1"_s,
         {{u"NAIL"_s, u"10"_s, u"-1"_s, u"1"_s}},
         u"SYS0000011"_s,
         u"D.R. Qty"_s,
         u"d_dr_qty"_s,
         1},
        {"empty delivery",
         u"PO1"_s,
         {{u"NAIL"_s, u"10"_s, u"1"_s, u"1"_s}, {u"GLUE"_s, u"2"_s, u"null"_s, u"1"_s}},
         u"SYS0000011"_s,
         u"D.R. Qty"_s,
         u"d_dr_qty"_s,
         2},
        {"no unit cost",
         u"PO1"_s,
         {{u"NAIL"_s, u"10"_s, u"10"_s, u"0"_s}},
         u"SYS0000011"_s,
         u"Unit cost"_s,
         u"d_unit_cost"_s,
         1},
    };
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sheet->ue_new_form();
        rt::Yield();
        picked(c.order, c.lines);
        const qsizetype asked = askedCodes().size();
        EXPECT_EQ(save(), 0);
        ASSERT_EQ(askedCodes().size(), asked + 1);
        EXPECT_EQ(askedCodes().last(), c.code);
        EXPECT_EQ(user.prompter().asked().last().extras, QStringList{c.extra});
        EXPECT_TRUE(user.prompter().asked().last().text.contains(c.extra)) << "the field is named";
        uo_dw *focused = c.column == u"s_ref_po_no" ? static_cast<uo_dw *>(sheet->dw_2) : sheet->dw_1;
        EXPECT_EQ(focused->GetColumnName(), c.column);
        if (c.currentLine) {
            EXPECT_EQ(sheet->dw_1->GetRow(), c.currentLine);
        }
        EXPECT_EQ(stored(), u"0/0"_s);
        EXPECT_EQ(header(u"s_tran_no"_s), u"SDR0000001"_s) << "no number is fixed";
        EXPECT_FALSE(sqlca.inTransaction());
    }
}

// Delivering exactly what was ordered passes; the delivery gets its final number, every line
// carries it, and the total is the delivered lines' sum, whatever the order's total was.
TEST_F(DeliveryValidation, AValidDeliveryIsNumberedAndAddsUpItsOwnLines)
{
    exec({u"UPDATE transaction_parameter SET s_last_tran_no = 'SDR0000041' WHERE s_form_name = 'SDR'"_s});
    open();
    picked(u"PO00000001"_s, {{u"NAIL"_s, u"10"_s, u"10"_s, u"1.5"_s}, {u"GLUE"_s, u"5"_s, u"3"_s, u"4"_s}});
    sheet->dw_2->SetItem(1, u"d_total_amount"_s, u"999"_s);
    EXPECT_EQ(save(), 1);
    EXPECT_TRUE(askedCodes().isEmpty());
    EXPECT_EQ(sheet->i_s_tran_no, u"SDR0000042"_s);
    EXPECT_TRUE(sheet->i_b_send_update_message);
    EXPECT_EQ(rows(u"SELECT s_tran_no, s_ref_po_no, d_total_amount, c_status FROM supplier_delivery_hdr"_s),
              QStringList{u"SDR0000042|PO00000001|27|OP"_s});
    EXPECT_EQ(rows(u"SELECT s_tran_no, s_item_code, d_qty, d_dr_qty, d_unit_cost, d_amount FROM supplier_delivery_dtl "
                   "ORDER BY s_item_code"_s),
              (QStringList{u"SDR0000042|GLUE|5|3|4|12"_s, u"SDR0000042|NAIL|10|10|1.5|15"_s}));
    EXPECT_TRUE(lock().startsWith(u"N|"_s)) << "the save frees the number lock";
    EXPECT_EQ(value(u"SELECT s_last_tran_no FROM transaction_parameter WHERE s_form_name = 'SDR'"_s), u"SDR0000042"_s);
}

// A counter that cannot be written stops the save with "SYS0000001": nothing is stored, the
// form keeps what was typed and no transaction stays open. Once the counter works, the save
// goes through with the next number.
TEST_F(DeliveryValidation, ACounterThatCannotBeWrittenStopsTheSave)
{
    open();
    picked(u"PO00000001"_s, {{u"NAIL"_s, u"10"_s, u"10"_s, u"2.5"_s}});
    // A trigger is more than one statement to embedded SQL: made on a plain connection.
    const rt::testing::DatabaseRefusal counterFails{u"counter_fails"_s,
                                                    u"transaction_parameter"_s,
                                                    {},
                                                    u"NEW.s_form_name = 'SDR'"_s,
                                                    rt::testing::DatabaseRefusal::Kind::Fail,
                                                    u"counter out of order"_s};
    QString error;
    ASSERT_TRUE(rt::testing::addRefusal(db.path(), counterFails, &error)) << qPrintable(error);
    EXPECT_EQ(save(), 0);
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000001"_s});
    EXPECT_EQ(stored(), u"0/0"_s);
    EXPECT_FALSE(sqlca.inTransaction());
    EXPECT_EQ(header(u"s_ref_po_no"_s), u"PO00000001"_s);
    EXPECT_EQ(sheet->dw_1->RowCount(), 1);

    ASSERT_TRUE(rt::testing::dropRefusal(db.path(), counterFails, &error)) << qPrintable(error);
    EXPECT_EQ(save(), 1);
    EXPECT_EQ(stored(), u"1/1"_s);
    EXPECT_EQ(value(u"SELECT s_tran_no FROM supplier_delivery_hdr"_s), u"SDR0000001"_s);
    EXPECT_EQ(value(u"SELECT s_last_tran_no FROM transaction_parameter WHERE s_form_name = 'SDR'"_s), u"SDR0000001"_s);
}

} // namespace
} // namespace deliverytest
