// The earlier delivery form, opened by its class name as nothing in the program opens it: its
// tallies beside the lines, its order alerts, and its save and posting.
#include "transaction/deliveries/w_supplier_delivery_bak.h"
#include "transaction/deliveries/testing/delivery_form_test_fixture.h"

#include "posting/ledger_controls.h"
#include "testing/fault_injection.h"

namespace deliverytest {
namespace {

class EarlierDeliveryForm : public DeliveryDataFixture
{
protected:
    void SetUp() override
    {
        DeliveryDataFixture::SetUp();
        gs_back_color = u"14408667"_s;
        storeOrder(u"PO00000001"_s, u"OP"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"1.5"_s}, {u"GLUE"_s, u"4"_s, u"2"_s}});
    }
    void TearDown() override
    {
        form.clear();
        DeliveryDataFixture::TearDown();
        gs_back_color.clear();
    }
    w_supplier_delivery_bak *open()
    {
        form = openSheet<w_supplier_delivery_bak>(u"w_supplier_delivery_bak"_s);
        rt::Yield();
        return form;
    }
    void pick(const QString &order)
    {
        user.modal().on(u"w_browse"_s, [order](rt::Window &w) {
            auto *lookup = qobject_cast<w_browse *>(&w);
            const int row = lookup->dw_1->store().findValue(lookup->i_s_column, order, 1, lookup->dw_1->RowCount());
            if (row < 1) {
                w.Close();
                return;
            }
            lookup->dw_1->SetRow(row);
            lookup->ue_select();
        });
        form->ue_button_clicked(u"p_search_s_ref_po_no"_s);
        rt::Yield();
    }
    // A posted delivery of `qty` of the item against the order, stored as a posting stores it.
    void deliveredEarlier(const QString &number, const QString &qty, const QString &item = u"NAIL"_s)
    {
        storeDelivery(number, u"CL"_s, u"PO00000001"_s, u"S001"_s, {{item, u"10"_s, qty, u"1.5"_s}});
    }
    // A tally as "item:quantity" per row.
    static QStringList tally(const uo_dw &control, const QString &column)
    {
        QStringList out;
        for (int row = 1; row <= control.RowCount(); ++row) {
            const rt::Value code = control.GetItemString(row, u"s_item_code"_s);
            const rt::Value qty = control.GetItemDecimal(row, column);
            out << (code.isNull() ? u"-"_s : code.toString()) + u':' + (qty.isNull() ? u"-"_s : qty.toString());
        }
        return out;
    }
    // What the clerk was told: message codes, and the "Alert" boxes by their text.
    QStringList told()
    {
        QStringList out;
        for (const rt::Question &q : user.prompter().asked())
            out << (q.code.isEmpty() ? q.title + u": "_s + q.text : q.code);
        return out;
    }
    int save()
    {
        const long result = form->ue_update();
        rt::Yield();
        return int(result);
    }
    QString header(const QString &column)
    {
        const rt::Value v = form->dw_2->GetItemString(1, column);
        return v.isNull() ? u"null"_s : v.toString();
    }

    QPointer<w_supplier_delivery_bak> form;
};

TEST_F(EarlierDeliveryForm, OpensAFreshDeliveryWithOneBlankTallyRowEach)
{
    open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Title(), u"Supplier Delivery"_s);
    EXPECT_EQ(form->i_switch, 0);
    EXPECT_EQ(header(u"s_tran_no"_s), u"SDR0000001"_s);
    EXPECT_EQ(header(u"c_status"_s), u"OP"_s);
    EXPECT_EQ(form->dw_4->RowCount(), 1);
    EXPECT_EQ(form->dw_5->RowCount(), 1);
    EXPECT_EQ(form->dw_1->RowCount(), 1);
    ASSERT_EQ(form->dw_1->i_dw_link.size(), 3u);
    EXPECT_EQ(form->dw_1->i_dw_link[2], form->dw_accounts_payable);
    // This form lets the clerk type a line's item.
    EXPECT_EQ(form->dw_1->Describe(u"s_item_code.edit.displayonly"_s), u"no"_s);
    EXPECT_TRUE(askedCodes().isEmpty());
}

TEST_F(EarlierDeliveryForm, AnotherUsersLockLeavesTheTalliesEmpty)
{
    exec({u"UPDATE transaction_parameter SET c_locked = 'Y', s_user_name = 'bob' WHERE s_form_name = 'SDR'"_s});
    user.prompter().answer(1);
    open();
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000014"_s});
    EXPECT_EQ(form->dw_4->RowCount(), 0);
    EXPECT_EQ(form->dw_5->RowCount(), 0);
    EXPECT_EQ(form->i_switch, 0);
    EXPECT_EQ(form->dw_1->Describe(u"s_item_code.edit.displayonly"_s), u"yes"_s);
}

TEST_F(EarlierDeliveryForm, ThePickFillsTheLinesAndTalliesBesideThem)
{
    deliveredEarlier(u"SDR0000005"_s, u"6"_s);
    open();
    pick(u"PO00000001"_s);
    ASSERT_EQ(form->dw_1->RowCount(), 2);
    EXPECT_EQ(form->dw_1->GetItemString(1, u"s_item_code"_s).toString(), u"GLUE"_s);
    EXPECT_EQ(form->dw_1->GetItemString(2, u"s_item_code"_s).toString(), u"NAIL"_s);
    EXPECT_EQ(header(u"d_total_amount"_s), u"23"_s);
    EXPECT_EQ(tally(*form->dw_4, u"d_total_dr_qty"_s), (QStringList{u"GLUE:0"_s, u"NAIL:6"_s}))
        << "what earlier deliveries of the order brought";
    EXPECT_EQ(tally(*form->dw_5, u"d_dr_qty"_s), (QStringList{u"GLUE:-"_s, u"NAIL:-"_s})) << "nothing stored yet";
}

// On a new delivery every line is compared with its order line and the earlier deliveries.
// A line over its order stops the save, and a later line that completes its order never
// lifts the stop.
TEST_F(EarlierDeliveryForm, AnOverDeliveryAgainstEarlierDeliveriesStopsTheSave)
{
    deliveredEarlier(u"SDR0000005"_s, u"3"_s, u"GLUE"_s);
    open();
    pick(u"PO00000001"_s);
    form->dw_1->SetItem(1, u"d_dr_qty"_s, u"2"_s); // GLUE: 3 + 2 of 4
    form->dw_1->SetRow(2);                         // the clerk is on the nails, 10 of 10
    EXPECT_EQ(save(), 0);
    EXPECT_EQ(told(),
              (QStringList{u"Alert: P.O exceeded for item GLUE"_s, u"Alert: P.O completed for this item!...NAIL"_s}));
    EXPECT_EQ(form->dw_1->GetRow(), 1);
    EXPECT_EQ(form->dw_1->GetColumnName(), u"d_dr_qty"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM supplier_delivery_hdr WHERE c_status = 'OP'"_s), u"0"_s);
    EXPECT_FALSE(sqlca.inTransaction());

    // With the alerts switched off, only a line over its own order line stops the save.
    form->i_switch = 3;
    form->dw_1->SetItem(2, u"d_dr_qty"_s, u"11"_s);
    EXPECT_EQ(save(), 0);
    EXPECT_EQ(askedCodes().last(), u"SYS0000018"_s);
    EXPECT_EQ(user.prompter().asked().last().extras, (QStringList{u"D.R. Qty"_s, u"P.O. Qty"_s}));
    EXPECT_EQ(form->dw_1->GetRow(), 2);
}

// A line delivering nothing, or at no cost, stops the save with the field it lacks named, and
// the cursor on it.
TEST_F(EarlierDeliveryForm, ALineWithoutQuantityOrCostIsRefusedNamingTheField)
{
    struct Case
    {
        const char *what;
        QString column, typed, label;
    };
    const Case cases[] = {{"no quantity", u"d_dr_qty"_s, u"0"_s, u"D.R. Qty"_s},
                          {"an empty quantity", u"d_dr_qty"_s, QString(), u"D.R. Qty"_s},
                          {"no unit cost", u"d_unit_cost"_s, u"0"_s, u"Unit cost"_s}};
    open();
    form->i_switch = 3; // the order alerts off: the lines' own checks speak
    pick(u"PO00000001"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        form->dw_1->SetItem(2, u"d_dr_qty"_s, u"10"_s);
        form->dw_1->SetItem(2, u"d_unit_cost"_s, u"1.5"_s);
        form->dw_1->SetItem(2, c.column,
                            c.typed.isNull() ? rt::Value::null(rt::ValueType::Decimal) : rt::Value(c.typed));
        form->dw_1->SetRow(1);
        EXPECT_EQ(save(), 0);
        ASSERT_FALSE(askedCodes().isEmpty());
        EXPECT_EQ(askedCodes().last(), u"SYS0000011"_s);
        EXPECT_EQ(user.prompter().asked().last().extras, QStringList{c.label});
        EXPECT_TRUE(user.prompter().asked().last().text.contains(c.label))
            << qPrintable(user.prompter().asked().last().text);
        EXPECT_EQ(form->dw_1->GetRow(), 2);
        EXPECT_EQ(form->dw_1->GetColumnName(), c.column);
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM supplier_delivery_hdr WHERE c_status = 'OP'"_s), u"0"_s);
    }
}

TEST_F(EarlierDeliveryForm, AHeaderWithoutOrderOrWithoutLinesIsNotSaved)
{
    open();
    EXPECT_EQ(save(), 0);
    EXPECT_EQ(askedCodes(), QStringList{u"SYS0000003"_s});
    EXPECT_EQ(user.prompter().asked().last().extras, QStringList{u"Ref. P.O. No."_s});

    // A number of no stored order, set without the typed number's check.
    form->dw_2->SetItem(1, u"s_ref_po_no"_s, u"10"_s);
    EXPECT_EQ(save(), 0);
    EXPECT_EQ(askedCodes().last(), u"SYS0000007"_s);
    EXPECT_EQ(user.prompter().asked().last().extras, (QStringList{u"Ref. P.O. No."_s, u"'10'"_s}))
        << "the field and the code";
    EXPECT_FALSE(sqlca.inTransaction());

    form->dw_2->SetItem(1, u"s_ref_po_no"_s, u"PO00000001"_s);
    EXPECT_EQ(save(), 0);
    EXPECT_EQ(askedCodes().last(), u"SYS0000009"_s);
    EXPECT_EQ(form->dw_1->RowCount(), 1) << "a fresh line is added after the message";
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM supplier_delivery_hdr"_s), u"0"_s);
}

// The order number as the delivery form takes it: a typed stored order is taken with its
// tallies, any other text is refused; a stored delivery against no stored order is not posted.
TEST_F(EarlierDeliveryForm, OnlyAStoredOrderIsTakenOrPosted)
{
    open();
    const auto typeOrder = [this](const QString &typed) {
        form->dw_2->SetFocus();
        form->dw_2->SetColumn(u"s_ref_po_no"_s);
        rt::testing::typeText(*form->dw_2, typed);
        rt::testing::pressKey(*form->dw_2, Qt::Key_Tab);
        rt::Yield();
    };
    typeOrder(u"10"_s);
    EXPECT_EQ(told(), QStringList{u"SYS0000007"_s});
    EXPECT_EQ(user.prompter().asked().last().extras, (QStringList{u"Ref. P.O. No"_s, u"'10'"_s}))
        << "the field as its label names it, and the code";
    EXPECT_EQ(header(u"s_ref_po_no"_s), u"null"_s);
    typeOrder(u"PO00000001"_s);
    EXPECT_EQ(header(u"s_supplier_code"_s), u"S001"_s);
    EXPECT_EQ(tally(*form->dw_4, u"d_total_dr_qty"_s), (QStringList{u"GLUE:0"_s, u"NAIL:0"_s}));

    storeDelivery(u"SDR0000007"_s, u"OP"_s, u"10"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"5"_s, u"1.5"_s}});
    form->ue_retrieve(u"SDR0000007"_s);
    rt::Yield();
    for (int i = 0; i < 5; ++i)
        user.prompter().answer(1);
    form->ue_post_form();
    rt::Yield();
    EXPECT_EQ(told(), (QStringList{u"SYS0000007"_s, u"SYS0000007"_s}));
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM inventory"_s), u"0"_s);
    EXPECT_EQ(value(u"SELECT c_status FROM supplier_delivery_hdr"_s), u"OP"_s);
    EXPECT_EQ(books(), QStringList());
    EXPECT_FALSE(sqlca.inTransaction());
}

// The usual chain: save, number, posting asked and confirmed, the closed delivery re-read.
// Each row carries its own line's amount, the balance rises once by the delivered total, and
// stock rises from what is stored when the posting runs, not from what the form read.
TEST_F(EarlierDeliveryForm, ASavedDeliveryIsPostedOnceWithStockComputedByTheDatabase)
{
    open();
    pick(u"PO00000001"_s);
    form->dw_1->SetItem(1, u"d_dr_qty"_s, u"3"_s); // GLUE: 3 of 4
    for (int i = 0; i < 10; ++i)
        user.prompter().answer([this](const rt::Question &q) {
            // Another clerk receives 100 nails while this one is asked.
            if (q.code == u"SYS0000016") {
                exec({u"UPDATE item_master SET d_stock_on_hand = d_stock_on_hand + 100 WHERE s_item_code = 'NAIL'"_s});
                openBooks();
            }
            return q.code == u"SYS0000035" ? 2 : 1;
        });
    EXPECT_EQ(save(), 1);
    // The clerk is on a line whose item both tallies show: the alerts are off for this save.
    EXPECT_EQ(told(), (QStringList{u"SYS0000013"_s, u"SYS0000016"_s, u"SYS0000035"_s}));
    EXPECT_EQ(rows(u"SELECT s_tran_no, c_status, d_total_amount FROM supplier_delivery_hdr"_s),
              QStringList{u"SDR0000001|CL|21"_s});
    EXPECT_EQ(rows(u"SELECT i_no, s_item_code, d_qty, d_remaining_qty, d_amount, s_ref_tran_no, s_ref_rcv_no "
                   "FROM inventory ORDER BY i_no"_s),
              (QStringList{u"1|GLUE|3|3|6|SDR0000001|PO00000001"_s, u"2|NAIL|10|10|15|SDR0000001|PO00000001"_s}));
    EXPECT_EQ(rows(u"SELECT i_no, d_amount, d_remaining_balance, s_ref_rcv_no FROM accounts_payable ORDER BY i_no"_s),
              (QStringList{u"1|6|6|PO00000001"_s, u"2|15|15|PO00000001"_s}));
    EXPECT_EQ(rows(u"SELECT s_item_code, d_stock_on_hand FROM item_master ORDER BY 1"_s),
              (QStringList{u"BOLT|0"_s, u"GLUE|6"_s, u"NAIL|120"_s}));
    EXPECT_EQ(value(u"SELECT d_balance FROM supplier WHERE s_supplier_code = 'S001'"_s), u"121"_s);
    EXPECT_EQ(books(), QStringList());
    EXPECT_EQ(header(u"c_status"_s), u"CL"_s);
    EXPECT_EQ(form->dw_inv->store().modifiedCount(), 0);

    // Posting a posted delivery again changes nothing.
    form->ue_post_form();
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM inventory"_s), u"2"_s);
}

// Two lines of one item: the stock of both would rise within the posting, but a delivery
// holds an item once, so the save refuses the second line with the duplicate key and nothing
// of the posting stays.
TEST_F(EarlierDeliveryForm, TwoLinesOfOneItemAreRefusedWhole)
{
    storeDelivery(u"SDR0000007"_s, u"OP"_s, u"PO00000001"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"5"_s, u"1.5"_s}});
    open();
    form->ue_retrieve(u"SDR0000007"_s);
    const int line = form->dw_1->InsertRow(0);
    form->dw_1->SetItem(line, u"s_tran_no"_s, u"SDR0000007"_s);
    form->dw_1->SetItem(line, u"s_item_code"_s, u"NAIL"_s);
    form->dw_1->SetItem(line, u"d_qty"_s, u"10"_s);
    form->dw_1->SetItem(line, u"d_dr_qty"_s, u"3"_s);
    form->dw_1->SetItem(line, u"d_unit_cost"_s, u"1.5"_s);
    const QStringList before = rows(u"SELECT * FROM supplier_delivery_dtl"_s)
                               + rows(u"SELECT s_item_code, d_stock_on_hand FROM item_master ORDER BY 1"_s);
    for (int i = 0; i < 10; ++i)
        user.prompter().answer(1);
    form->i_switch = 1;
    EXPECT_EQ(save(), -1);
    EXPECT_TRUE(askedCodes().contains(u"SYS0000004"_s));
    EXPECT_EQ(rows(u"SELECT * FROM supplier_delivery_dtl"_s)
                  + rows(u"SELECT s_item_code, d_stock_on_hand FROM item_master ORDER BY 1"_s),
              before);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM inventory"_s), u"0"_s);
    EXPECT_EQ(form->dw_1->RowCount(), 2) << "the clerk's lines stay to be mended";
    EXPECT_FALSE(sqlca.inTransaction());
}

TEST_F(EarlierDeliveryForm, AFailureAtAnyPostingStatementLeavesNothingAndARetryPostsOnce)
{
    open();
    for (int i = 0; i < 400; ++i)
        user.prompter().answer([](const rt::Question &q) { return q.code == u"SYS0000035" ? 2 : 1; });
    int failed = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        const QString number = u"SDR%1"_s.arg(100 + k, 7, 10, QLatin1Char('0'));
        storeDelivery(number, u"OP"_s, u"PO00000001"_s, u"S001"_s, {{u"GLUE"_s, u"4"_s, u"1"_s, u"2"_s}});
        form->ue_retrieve(number);
        const QString stockBefore = value(u"SELECT d_stock_on_hand FROM item_master WHERE s_item_code = 'GLUE'"_s);
        {
            rt::testing::FaultInjection fault(sqlca, k);
            form->ue_post_form();
            ASSERT_TRUE(fault.fired()) << "the posting ran fewer statements than " << k;
        }
        if (value(u"SELECT c_status FROM supplier_delivery_hdr WHERE s_tran_no = '%1'"_s.arg(number)) == u"CL")
            break;
        ++failed;
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM inventory WHERE s_ref_tran_no = '%1'"_s.arg(number)), u"0"_s);
        EXPECT_EQ(value(u"SELECT d_stock_on_hand FROM item_master WHERE s_item_code = 'GLUE'"_s), stockBefore);
        EXPECT_EQ(header(u"c_status"_s), u"OP"_s);
        EXPECT_EQ(form->dw_inv->RowCount(), 0);
        EXPECT_FALSE(sqlca.inTransaction());

        form->ue_post_form();
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM inventory WHERE s_ref_tran_no = '%1'"_s.arg(number)), u"1"_s);
        EXPECT_EQ(books(), QStringList());
    }
    EXPECT_GE(failed, 6);
    EXPECT_EQ(books(), QStringList());
}

// The tally step adds blank rows as lines appear; X is the line's item, A and B those of the
// current rows of dw_5 and dw_4.
TEST_F(EarlierDeliveryForm, TheTallyStepAddsRowsAsLinesAppear)
{
    struct Case
    {
        const char *name;
        QStringList lines, delivered, before;
        int rows4, rows5, switchAfter;
    };
    const Case cases[] = {
        {"line without item", {u""_s}, {u"NAIL"_s}, {u"NAIL"_s}, 1, 1, 0},
        {"all three the same", {u"NAIL"_s}, {u"NAIL"_s}, {u"NAIL"_s}, 2, 2, 3},
        {"as many tally rows as lines", {u"GLUE"_s}, {u"NAIL"_s}, {u"NAIL"_s}, 1, 1, 0},
        {"a line beyond the tallies", {u"GLUE"_s, u"BOLT"_s}, {u"NAIL"_s}, {u"NAIL"_s}, 2, 2, 0},
        {"the line's item on dw_5 only", {u"GLUE"_s, u"BOLT"_s}, {u"GLUE"_s}, {u"NAIL"_s}, 2, 2, 0},
    };
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form->i_switch = 0;
        const auto fill = [](uo_dw &control, const QStringList &codes) {
            control.Reset();
            for (const QString &code : codes) {
                const int row = control.InsertRow(0);
                if (!code.isEmpty())
                    control.SetItem(row, u"s_item_code"_s, code);
            }
            control.SetRow(1);
        };
        fill(*form->dw_1, c.lines);
        fill(*form->dw_5, c.delivered);
        fill(*form->dw_4, c.before);
        form->ue_action_2();
        EXPECT_EQ(form->dw_4->RowCount(), c.rows4);
        EXPECT_EQ(form->dw_5->RowCount(), c.rows5);
        EXPECT_EQ(form->i_switch, c.switchAfter);
    }
}

TEST_F(EarlierDeliveryForm, DeletingALineKeepsTheTotalAndTalliesInStepUnlessSwitchedOff)
{
    open();
    pick(u"PO00000001"_s);
    ASSERT_EQ(form->dw_4->RowCount(), 2);
    form->dw_1->SetRow(1);
    form->dw_4->SetRow(1);
    form->dw_5->SetRow(1);
    form->ue_delete_row();
    EXPECT_EQ(header(u"d_total_amount"_s), u"15"_s);
    EXPECT_EQ(tally(*form->dw_4, u"d_total_dr_qty"_s), QStringList{u"NAIL:0"_s});

    pick(u"PO00000001"_s);
    form->i_switch = 3;
    form->dw_1->SetRow(1);
    form->ue_delete_row();
    EXPECT_EQ(form->dw_1->RowCount(), 1);
    EXPECT_EQ(header(u"d_total_amount"_s), u"23"_s) << "left as it was";
    EXPECT_EQ(form->dw_4->RowCount(), 2);
}

// The save at the end of a posting still checks the lines; when it refuses, the stock and
// balance the posting had raised go with everything else.
TEST_F(EarlierDeliveryForm, APostingRefusedByTheLineChecksLeavesNothingPending)
{
    storeDelivery(u"SDR0000007"_s, u"OP"_s, u"PO00000001"_s, u"S001"_s, {{u"NAIL"_s, u"10"_s, u"12"_s, u"1.5"_s}});
    open();
    form->ue_retrieve(u"SDR0000007"_s);
    const QStringList before = rows(u"SELECT s_item_code, d_stock_on_hand FROM item_master ORDER BY 1"_s)
                               + rows(u"SELECT d_balance FROM supplier ORDER BY 1"_s);
    for (int i = 0; i < 5; ++i)
        user.prompter().answer(1);
    form->ue_post_form();
    rt::Yield();
    EXPECT_EQ(askedCodes(), (QStringList{u"SYS0000016"_s, u"SYS0000018"_s}));
    EXPECT_FALSE(sqlca.inTransaction()) << "no raise left for a later commit";
    EXPECT_EQ(rows(u"SELECT s_item_code, d_stock_on_hand FROM item_master ORDER BY 1"_s)
                  + rows(u"SELECT d_balance FROM supplier ORDER BY 1"_s),
              before);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM inventory"_s), u"0"_s);
    EXPECT_EQ(header(u"c_status"_s), u"OP"_s);
    EXPECT_EQ(form->dw_inv->RowCount(), 0);
    EXPECT_EQ(form->dw_accounts_payable->RowCount(), 0);
}

// A click on a grid of at most one line adds a spare line, and the tallies are brought in
// step after the click.
TEST_F(EarlierDeliveryForm, AClickKeepsASpareLineAndBringsTheTalliesInStep)
{
    open();
    ASSERT_EQ(form->dw_1->RowCount(), 1);
    form->dw_1->SetItem(1, u"s_item_code"_s, u"GLUE"_s);
    form->dw_4->SetItem(1, u"s_item_code"_s, u"NAIL"_s);
    form->dw_5->Reset();
    form->dw_1_clicked(10, 10, 1, u"d_dr_qty"_s);
    EXPECT_EQ(form->dw_1->RowCount(), 2);
    EXPECT_EQ(form->dw_5->RowCount(), 1);
    EXPECT_EQ(form->dw_4->RowCount(), 1) << "the tally step runs after the click";
    rt::Yield();
    EXPECT_EQ(form->dw_4->RowCount(), 2);
    EXPECT_EQ(form->dw_5->RowCount(), 2);

    form->dw_1_clicked(10, 10, 1, u"d_dr_qty"_s);
    EXPECT_EQ(form->dw_1->RowCount(), 2) << "two lines: no spare added";
}

TEST_F(EarlierDeliveryForm, F1OnTheOrderNumberPicksAnOrderAndF1InTheLinesSilencesTheAlerts)
{
    open();
    QStringList opened;
    user.modal().on(u"w_browse"_s, [&](rt::Window &w) {
        opened << qobject_cast<w_browse *>(&w)->dw_1->DataObject();
        w.Close();
    });
    form->dw_2->SetFocus();
    form->dw_2->SetColumn(u"s_ref_po_no"_s);
    rt::testing::pressKey(*form->dw_2, Qt::Key_F1);
    rt::Yield();
    EXPECT_EQ(opened, (QStringList{u"dw_browse_supplier_po"_s, u"dw_browse_supplier_delivery"_s}))
        << "the pick at once, then the control's own browse";
    EXPECT_EQ(form->i_switch, 0);

    form->dw_1->SetFocus();
    rt::testing::pressKey(*form->dw_1, Qt::Key_F1);
    rt::Yield();
    EXPECT_EQ(form->i_switch, 3);
}

} // namespace
} // namespace deliverytest
