// The counter sales form typed at on a real desk, as a cashier rings up sales one after the
// other: every key lands in the field the form shows as current, and what was typed is what
// the database holds, posted with books that agree.
#include "roads/other_program.h"
#include "roads/sales_road_fixture.h"

#include <QThread>

using namespace Qt::StringLiterals;

namespace {

class SalesRoad : public roads::SalesRoadFixture
{
protected:
    void SetUp() override
    {
        SalesRoadFixture::SetUp();
        if (HasFatalFailure())
            return;
        systemSettings("walkincust=WALKIN\ndefaultloc=MAIN\n");
        // Anchor Bolt: 5 in stock at 0.40, sold at 1; Hinge Plate: 20 in two layers, sold at 2.50.
        exec({u"INSERT INTO item_master (s_item_code, s_item_name, s_unit, d_current_unit_cost,"
              " d_current_selling_price, d_stock_on_hand) VALUES"
              " ('I1', 'Anchor Bolt', 'pc', 0.40, 1, 5), ('I2', 'Hinge Plate', 'pc', 1.10, 2.50, 20)"_s,
              u"INSERT INTO customer (s_customer_code, s_customer_name, d_balance) VALUES ('WALKIN', 'Walk-in', 0)"_s,
              u"INSERT INTO location (s_location_code, s_location_name) VALUES ('MAIN', 'Main store')"_s,
              layer(u"SYS0000900"_s, 1, u"I1"_s, u"2024-01-01"_s, 5, u"0.40"_s),
              layer(u"SYS0000900"_s, 2, u"I2"_s, u"2024-01-01"_s, 8, u"1.00"_s),
              layer(u"SYS0000901"_s, 1, u"I2"_s, u"2024-01-05"_s, 12, u"1.20"_s)});
    }

    static QString layer(const QString &system, int line, const QString &item, const QString &date, int qty,
                         const QString &cost)
    {
        return u"INSERT INTO inventory (s_system_tran_no, i_no, s_item_code, s_location_code, dt_date,"
               " s_ref_tran_no, c_type, c_in_out, d_qty, d_remaining_qty, d_unit_cost, d_amount, s_ref_rcv_no)"
               " VALUES ('%1', %2, '%3', 'MAIN', '%4 00:00:00', 'REM0000001', 'RCV', 'I', %5, %5, %6, %5 * %6, 'R1')"_s
                   .arg(system)
                   .arg(line)
                   .arg(item, date)
                   .arg(qty)
                   .arg(cost);
    }

    // Signs in and opens the sales form by its key; the caret waits on the first line's item.
    ::testing::AssertionResult openSales()
    {
        if (auto up = start(); !up)
            return up;
        if (auto in = signIn(); !in)
            return in;
        key(u"ctrl+1"_s);
        if (auto sheet = waitForSheet(u"w_sales_entry"_s); !sheet)
            return sheet;
        return waitForField(u"dw_1"_s, u"s_display_description"_s, 1);
    }

    // On line `row`: part of the item's name, Tab takes the highlighted item, then the quantity
    // typed over the proposed one.
    void sellItem(int row, const QString &name, const QString &qty)
    {
        ASSERT_TRUE(waitForField(u"dw_1"_s, u"s_display_description"_s, row));
        type(name);
        key(u"Tab"_s);
        ASSERT_TRUE(waitForField(u"dw_1"_s, u"d_qty"_s, row));
        type(qty);
    }

    // F8, the cash, F2: the sale is saved, posted and its invoice shown; the cashier closes the
    // preview and is back on the sale.
    void payAndPost(const QString &cash)
    {
        key(u"F8"_s);
        ASSERT_TRUE(waitForField(u"dw_2"_s, u"d_cash_payment"_s));
        type(cash);
        key(u"F2"_s);
        ASSERT_TRUE(waitFor([](const roads::Desk &d) { return d[u"window"_s] == u"w_print_preview"_s; },
                            u"the invoice preview"_s));
        key(u"Escape"_s);
        ASSERT_TRUE(waitForSheet(u"w_sales_entry"_s));
        ASSERT_TRUE(waitFor([](const roads::Desk &d) { return d[u"window"_s] == u"w_sales_entry"_s; },
                            u"the keyboard back on the sale"_s));
    }

    // F3: a new sale, the caret on its first line's empty item.
    void newSale()
    {
        key(u"F3"_s);
        ASSERT_TRUE(waitFor(
            [](const roads::Desk &d) {
                return d[u"dw"_s] == u"dw_1"_s && d[u"column"_s] == u"s_display_description"_s && d[u"row"_s] == u"1"_s
                       && d[u"text"_s].isEmpty();
            },
            u"a new sale"_s));
    }

    // A command of the sheet's File menu, by keys: Down until `command` is highlighted, Enter.
    void fileCommand(const QString &command)
    {
        ASSERT_TRUE(menuKey(u"alt+f"_s, u"File"_s));
        for (int i = 0; i < 12 && desk()[u"entry"_s] != command; ++i) {
            const QString before = desk()[u"entry"_s];
            key(u"Down"_s);
            ASSERT_TRUE(
                waitFor([&](const roads::Desk &d) { return d[u"popup"_s] == u"File"_s && d[u"entry"_s] != before; },
                        u"the next entry of File"_s));
        }
        ASSERT_EQ(desk()[u"entry"_s], command);
        key(u"Return"_s);
    }

    // Rings up a sale of 9 Anchor Bolts with 20 cash: F2 stores it open and reports the
    // shortage (5 in stock), which the cashier acknowledges.
    void shortSale()
    {
        ASSERT_NO_FATAL_FAILURE(sellItem(1, u"Anchor"_s, u"9"_s));
        key(u"F8"_s);
        ASSERT_TRUE(waitForField(u"dw_2"_s, u"d_cash_payment"_s));
        type(u"20"_s);
        key(u"F2"_s);
        QString title;
        ASSERT_TRUE(answer(u"Return"_s, &title));
        EXPECT_EQ(title, u"SYS0000017"_s);
        ASSERT_TRUE(waitForRows(u"SELECT c_status FROM sales_entry_hdr"_s, {u"OP"_s}));
    }

    // Apple (I3, by the kg at 3) and Screen cleaner (I4, a bottle at 5), ten of each in stock:
    // the list reads Anchor Bolt, Apple, Hinge Plate, Screen cleaner.
    void moreItems()
    {
        exec({u"INSERT INTO item_master (s_item_code, s_item_name, s_unit, d_current_unit_cost,"
              " d_current_selling_price, d_stock_on_hand) VALUES"
              " ('I3', 'Apple', 'kg', 2, 3, 10), ('I4', 'Screen cleaner', 'btl', 4, 5, 10)"_s,
              layer(u"SYS0000902"_s, 1, u"I3"_s, u"2024-01-02"_s, 10, u"2"_s),
              layer(u"SYS0000902"_s, 2, u"I4"_s, u"2024-01-02"_s, 10, u"4"_s)});
    }

    // The invoice preview that F2 opens once the sale is posted, closed by Escape.
    void closeInvoice()
    {
        ASSERT_TRUE(waitFor([](const roads::Desk &d) { return d[u"window"_s] == u"w_print_preview"_s; },
                            u"the invoice preview"_s));
        key(u"Escape"_s);
        ASSERT_TRUE(waitForRows(u"SELECT c_status FROM sales_entry_hdr"_s, {u"CL"_s}));
    }

    // Each stored line: product, description, unit, price, quantity.
    QStringList lines()
    {
        return rows(u"SELECT s_product_code, s_description, s_unit, d_selling_price, d_qty FROM sales_entry_dtl"
                    " ORDER BY s_product_code"_s);
    }
};

// Two sales rung up one after the other, F3 between them and the next item typed at once.
TEST_F(SalesRoad, TwoSalesInARowByF3)
{
    ASSERT_TRUE(openSales());
    ASSERT_NO_FATAL_FAILURE(sellItem(1, u"Anchor"_s, u"2"_s));
    ASSERT_NO_FATAL_FAILURE(payAndPost(u"10"_s));
    ASSERT_TRUE(waitForRows(u"SELECT c_status FROM sales_entry_hdr"_s, {u"CL"_s}));

    ASSERT_NO_FATAL_FAILURE(newSale());
    ASSERT_NO_FATAL_FAILURE(sellItem(1, u"Hinge"_s, u"3"_s));
    ASSERT_NO_FATAL_FAILURE(payAndPost(u"20"_s));

    ASSERT_TRUE(waitForRows(u"SELECT count(*) FROM sales_entry_hdr WHERE c_status = 'CL'"_s, {u"2"_s}));
    EXPECT_EQ(sales(), (QStringList{u"SAL0000001|CL|10|2|I1x2"_s, u"SAL0000002|CL|20|7.5|I2x3"_s}));
    EXPECT_EQ(stock(), (QStringList{u"I1=3"_s, u"I2=17"_s}));
    EXPECT_EQ(books(), QStringList());
}

// A sale short of stock stays open after its message; the first F3 starts the next sale.
TEST_F(SalesRoad, AShortSaleStaysOpenAndTheFirstF3StartsTheNext)
{
    ASSERT_TRUE(openSales());
    ASSERT_NO_FATAL_FAILURE(shortSale());

    ASSERT_NO_FATAL_FAILURE(newSale());
    ASSERT_NO_FATAL_FAILURE(sellItem(1, u"Hinge"_s, u"2"_s));
    ASSERT_NO_FATAL_FAILURE(payAndPost(u"10"_s));

    ASSERT_TRUE(waitForRows(u"SELECT count(*) FROM sales_entry_hdr"_s, {u"2"_s}));
    EXPECT_EQ(sales(), (QStringList{u"SAL0000001|OP|20|9|I1x9"_s, u"SAL0000002|CL|10|5|I2x2"_s}));
    EXPECT_EQ(stock(), (QStringList{u"I1=5"_s, u"I2=18"_s}));
    EXPECT_EQ(books(), QStringList());
}

// The open sale, once stock has come in, is fetched with F1, given another line from the File
// menu, paid with new cash and posted: the cash typed is the cash stored.
TEST_F(SalesRoad, AnOpenSaleRetrievedByF1IsEditedAndPostedWithTheCashTyped)
{
    ASSERT_TRUE(openSales());
    ASSERT_NO_FATAL_FAILURE(shortSale());
    exec({layer(u"SYS0000902"_s, 1, u"I1"_s, u"2024-02-01"_s, 10, u"0.40"_s),
          u"UPDATE item_master SET d_stock_on_hand = 15 WHERE s_item_code = 'I1'"_s});

    ASSERT_NO_FATAL_FAILURE(newSale());
    key(u"F1"_s);
    ASSERT_TRUE(answer(u"Return"_s));
    ASSERT_TRUE(waitFor([](const roads::Desk &d) { return d[u"dw"_s] == u"dw_2"_s; }, u"the sale read back"_s));
    fileCommand(u"Insert Row"_s);
    ASSERT_NO_FATAL_FAILURE(sellItem(2, u"Hinge"_s, u"2"_s));
    ASSERT_NO_FATAL_FAILURE(payAndPost(u"30"_s));

    ASSERT_TRUE(waitForRows(u"SELECT c_status FROM sales_entry_hdr"_s, {u"CL"_s}));
    EXPECT_EQ(sales(), (QStringList{u"SAL0000001|CL|30|14|I1x9,I2x2"_s}));
    EXPECT_EQ(stock(), (QStringList{u"I1=6"_s, u"I2=18"_s}));
    EXPECT_EQ(books(), QStringList());
}

// Mistakes on the way to a sale: F2 on an empty sale ("SYS0000009"), then the item typed at
// once; a second line deleted from the File menu while the caret is in the cash, then the
// corrected quantity typed at once.
TEST_F(SalesRoad, AfterARefusedSaveAndADeletedLineTheNextKeysLandInTheLines)
{
    ASSERT_TRUE(openSales());
    key(u"F2"_s);
    QString title;
    ASSERT_TRUE(answer(u"Return"_s, &title));
    EXPECT_EQ(title, u"SYS0000009"_s);
    ASSERT_NO_FATAL_FAILURE(sellItem(1, u"Anchor"_s, u"2"_s));
    key(u"Tab"_s);
    ASSERT_NO_FATAL_FAILURE(sellItem(2, u"Hinge"_s, u"1"_s));
    key(u"F8"_s);
    ASSERT_TRUE(waitForField(u"dw_2"_s, u"d_cash_payment"_s));
    fileCommand(u"Delete Row"_s); // line 2 goes, line 1 is current
    ASSERT_TRUE(waitForField(u"dw_1"_s, u"d_qty"_s, 1));
    type(u"3"_s);
    ASSERT_NO_FATAL_FAILURE(payAndPost(u"10"_s));

    ASSERT_TRUE(waitForRows(u"SELECT c_status FROM sales_entry_hdr"_s, {u"CL"_s}));
    EXPECT_EQ(sales(), (QStringList{u"SAL0000001|CL|10|3|I1x3"_s}));
    EXPECT_EQ(stock(), (QStringList{u"I1=2"_s, u"I2=20"_s}));
    EXPECT_EQ(books(), QStringList());
}

// The item's description typed and taken back to nothing picks no item: the line stays empty,
// so the sale has no line to save.
TEST_F(SalesRoad, AnEmptiedDescriptionPicksNothing)
{
    ASSERT_NO_FATAL_FAILURE(moreItems());
    ASSERT_TRUE(openSales());
    type(u"sc"_s);
    key(u"BackSpace"_s);
    key(u"BackSpace"_s);
    key(u"Tab"_s);
    key(u"F2"_s);
    QString title;
    ASSERT_TRUE(answer(u"Return"_s, &title));
    EXPECT_EQ(title, u"SYS0000009"_s);
    EXPECT_TRUE(rows(u"SELECT s_tran_no FROM sales_entry_hdr"_s).isEmpty());
}

// A line holding Apple, typed over with "scr" and left by Escape, holds Apple still: its text,
// unit and price, and that is what the sale posts.
TEST_F(SalesRoad, EscapeGivesTheLineBackItsItem)
{
    ASSERT_NO_FATAL_FAILURE(moreItems());
    ASSERT_TRUE(openSales());
    type(u"Apple"_s);
    key(u"Tab"_s);
    type(u"2"_s);
    key(u"shift+Tab"_s);
    type(u"scr"_s);
    key(u"Escape"_s);
    key(u"F8"_s);
    type(u"10"_s);
    key(u"F2"_s);
    ASSERT_NO_FATAL_FAILURE(closeInvoice());
    EXPECT_EQ(lines(), QStringList{u"I3|Apple|kg|3|2"_s});
    EXPECT_EQ(sales(), QStringList{u"SAL0000001|CL|10|6|I3x2"_s});
    EXPECT_EQ(books(), QStringList());
}

// Narrowed to Screen cleaner and taken back, the list is in name order again: its first entry,
// taken by Down, is Anchor Bolt.
TEST_F(SalesRoad, TheListNarrowedAndWidenedIsInItsOrder)
{
    ASSERT_NO_FATAL_FAILURE(moreItems());
    ASSERT_TRUE(openSales());
    type(u"sc"_s);
    key(u"BackSpace"_s);
    key(u"BackSpace"_s);
    key(u"Down"_s);
    key(u"Tab"_s);
    type(u"1"_s);
    key(u"F8"_s);
    type(u"10"_s);
    key(u"F2"_s);
    ASSERT_NO_FATAL_FAILURE(closeInvoice());
    EXPECT_EQ(sales(), QStringList{u"SAL0000001|CL|10|1|I1x1"_s});
    EXPECT_EQ(books(), QStringList());
}

// F2 posts the sale and opens its invoice preview; the cashier meanwhile clicks another program:
// the preview comes up without taking the keyboard from it, and the keys typed there next (Escape,
// which would close the preview) are that program's. Once with the click straight after F2, once
// after the preview had the keyboard; each time the cashier goes back to the preview and closes it.
TEST_F(SalesRoad, ThePreviewLeavesTheKeyboardWithAProgramClickedAfterF2)
{
    const roads::OtherProgram other(xdesk());
    const QString otherWindow = other.window();
    ASSERT_FALSE(otherWindow.isEmpty()) << qPrintable(other.problem());
    ASSERT_TRUE(openSales());
    const auto previewShown = [](const roads::Desk &d) {
        return d[u"windows"_s].split(u',').contains(u"w_print_preview"_s);
    };
    for (const bool straightAfterF2 : {true, false}) {
        SCOPED_TRACE(straightAfterF2 ? "clicked straight after F2" : "clicked once the preview had the keyboard");
        ASSERT_NO_FATAL_FAILURE(sellItem(1, u"Anchor"_s, u"1"_s));
        key(u"F8"_s);
        ASSERT_TRUE(waitForField(u"dw_2"_s, u"d_cash_payment"_s));
        type(u"5"_s);
        key(u"F2"_s);
        if (!straightAfterF2) {
            ASSERT_TRUE(waitFor([](const roads::Desk &d) { return d[u"window"_s] == u"w_print_preview"_s; },
                                u"the invoice preview with the keyboard"_s));
        }
        // A click on the other program, as the window manager takes one: it activates it.
        ASSERT_TRUE(xdesk().xdotool({u"windowactivate"_s, otherWindow}));
        ASSERT_TRUE(waitFor(previewShown, u"the invoice preview"_s));
        // The cashier types at the other program a moment later. The program may still hold what
        // came before the click (F2's release, while the sale was posting) for its window with the
        // keyboard; nothing typed at the other program joins it.
        QThread::msleep(400);
        const QString held = desk()[u"held"_s];
        key(u"Escape"_s);
        type(u"abc"_s);
        QThread::msleep(600);
        EXPECT_EQ(roads::OtherProgram::keyboardWindow(xdesk()), otherWindow) << "the preview took the keyboard";
        EXPECT_TRUE(previewShown(desk())) << "the keys typed at the other program closed the preview";
        EXPECT_EQ(desk()[u"held"_s], held) << "the program holds keys typed at the other program";

        // Back to the preview, closed by Escape: the sale is on screen again, and F3 starts the next.
        const QString preview = roads::OtherProgram::shownWindow(xdesk(), u"^Print Preview"_s);
        ASSERT_FALSE(preview.isEmpty());
        ASSERT_TRUE(xdesk().xdotool({u"windowactivate"_s, u"--sync"_s, preview}));
        ASSERT_TRUE(waitFor([](const roads::Desk &d) { return d[u"window"_s] == u"w_print_preview"_s; },
                            u"the invoice preview with the keyboard"_s));
        key(u"Escape"_s);
        ASSERT_TRUE(waitFor([](const roads::Desk &d) { return d[u"window"_s] == u"w_sales_entry"_s; },
                            u"the keyboard back on the sale"_s));
        ASSERT_NO_FATAL_FAILURE(newSale());
    }
    EXPECT_EQ(rows(u"SELECT c_status, d_cash_payment FROM sales_entry_hdr ORDER BY s_tran_no"_s),
              (QStringList{u"CL|5"_s, u"CL|5"_s}));
}

} // namespace
