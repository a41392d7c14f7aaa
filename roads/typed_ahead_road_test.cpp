// A cashier who does not wait for the screen: each path's keys go in one stream, with no pause
// for a window or a field to come up. Every key must still land where the keys before it lead:
// in the invoice preview F2 opens, in the sale once the sheet over it has closed, in the field
// a menu command leaves current.
#include "core/ini_file.h"
#include "roads/sales_road_fixture.h"

using namespace Qt::StringLiterals;

namespace {

class TypedAheadRoad : public roads::SalesRoadFixture
{
protected:
    void SetUp() override
    {
        SalesRoadFixture::SetUp();
        if (HasFatalFailure())
            return;
        systemSettings("walkincust=WALKIN\ndefaultloc=MAIN\n");
        // Anchor Bolt: 5 in stock at 0.40, sold at 1; Hinge Plate: 20 at 1.10, sold at 2.50.
        exec({u"INSERT INTO item_master (s_item_code, s_item_name, s_unit, d_current_unit_cost,"
              " d_current_selling_price, d_stock_on_hand) VALUES"
              " ('I1', 'Anchor Bolt', 'pc', 0.40, 1, 5), ('I2', 'Hinge Plate', 'pc', 1.10, 2.50, 20)"_s,
              u"INSERT INTO customer (s_customer_code, s_customer_name, d_balance) VALUES ('WALKIN', 'Walk-in', 0)"_s,
              u"INSERT INTO location (s_location_code, s_location_name) VALUES ('MAIN', 'Main store')"_s,
              u"INSERT INTO inventory (s_system_tran_no, i_no, s_item_code, s_location_code, dt_date,"
              " s_ref_tran_no, c_type, c_in_out, d_qty, d_remaining_qty, d_unit_cost, d_amount, s_ref_rcv_no)"
              " VALUES ('SYS0000900', 1, 'I1', 'MAIN', '2024-01-01 00:00:00', 'REM0000001', 'RCV', 'I', 5, 5,"
              " 0.40, 2, 'R1'),"
              " ('SYS0000900', 2, 'I2', 'MAIN', '2024-01-01 00:00:00', 'REM0000001', 'RCV', 'I', 20, 20,"
              " 1.10, 22, 'R1')"_s});
    }

    void basicMode(bool basic)
    {
        ASSERT_EQ(rt::setProfileString(u"settings.ini"_s, u"global"_s, u"showbasic"_s, basic ? u"yes"_s : u"no"_s), 1);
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

    // One stream of key events, 30 ms apart, with no wait between them: "{F2}" is a key by its
    // name, any other step is typed.
    void stream(const QStringList &steps)
    {
        QStringList keys;
        for (const QString &step : steps) {
            if (step.startsWith(u'{') && step.endsWith(u'}')) {
                keys << step.mid(1, step.size() - 2);
                continue;
            }
            for (const QChar c : step)
                keys << (c == u' ' ? u"space"_s : c == u'.' ? u"period"_s : QString(c));
        }
        QString out;
        EXPECT_TRUE(xdesk().xdotool(QStringList{u"key"_s, u"--delay"_s, u"30"_s} + keys, &out)) << qPrintable(out);
    }

    // A sale rung up on the first line, paid and saved, its invoice preview closed: the keys a
    // cashier types for it without looking.
    static QStringList sale(const QString &item, const QString &qty, const QString &cash)
    {
        return {item, u"{Tab}"_s, qty, u"{F8}"_s, cash, u"{F2}"_s, u"{Escape}"_s};
    }
};

// Three sales in a row, F3 between them: the Escape after each F2 closes that sale's invoice
// preview, however late the preview comes up, and the next sale's keys go to the next sale.
TEST_F(TypedAheadRoad, ThreeSalesInARowTypedWithoutWaiting)
{
    ASSERT_TRUE(openSales());
    stream(sale(u"Anchor"_s, u"2"_s, u"10"_s) + QStringList{u"{F3}"_s} + sale(u"Hinge"_s, u"3"_s, u"20"_s)
           + QStringList{u"{F3}"_s} + sale(u"Hinge"_s, u"1"_s, u"5"_s));

    ASSERT_TRUE(waitForRows(u"SELECT count(*) FROM sales_entry_hdr WHERE c_status = 'CL'"_s, {u"3"_s}, 60000));
    ASSERT_TRUE(waitFor([](const roads::Desk &d) { return d[u"window"_s] == u"w_sales_entry"_s; },
                        u"the keyboard back on the sale"_s));
    EXPECT_EQ(sales(), (QStringList{u"SAL0000001|CL|10|2|I1x2"_s, u"SAL0000002|CL|20|7.5|I2x3"_s,
                                    u"SAL0000003|CL|5|2.5|I2x1"_s}));
    EXPECT_EQ(stock(), (QStringList{u"I1=3"_s, u"I2=16"_s}));
    EXPECT_EQ(books(), QStringList());
}

// The sales sheet opened by its key in a shop of many items, and a sale typed at once: the keys
// typed before the sheet is drawn, and before its item list is read, go to the sale's first line.
TEST_F(TypedAheadRoad, ASaleTypedAsTheSheetOpensInABigShop)
{
    exec({u"INSERT INTO item_master (s_item_code, s_item_name, s_unit, d_current_unit_cost,"
          " d_current_selling_price, d_stock_on_hand)"
          " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000)"
          " SELECT 'F' || CAST(i AS TEXT), 'Washer Steel ' || CAST(i AS TEXT), 'pc', 1, 2, 10 FROM n"_s,
          u"INSERT INTO inventory (s_system_tran_no, i_no, s_item_code, s_location_code, dt_date, s_ref_tran_no,"
          " c_type, c_in_out, d_qty, d_remaining_qty, d_unit_cost, d_amount, s_ref_rcv_no)"
          " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000)"
          " SELECT 'SYS0000901', i, 'F' || CAST(i AS TEXT), 'MAIN', '2024-01-01 00:00:00', 'REM0000002', 'RCV', 'I',"
          " 10, 10, 1, 10, 'R2' FROM n"_s});
    ASSERT_TRUE(start());
    ASSERT_TRUE(signIn());
    stream(QStringList{u"{ctrl+1}"_s} + sale(u"Hinge"_s, u"2"_s, u"10"_s));

    ASSERT_TRUE(waitForRows(u"SELECT count(*) FROM sales_entry_hdr WHERE c_status = 'CL'"_s, {u"1"_s}, 60000));
    EXPECT_EQ(sales(), (QStringList{u"SAL0000001|CL|10|5|I2x2"_s}));
    EXPECT_EQ(rows(u"SELECT d_stock_on_hand FROM item_master WHERE s_item_code = 'I2'"_s), QStringList{u"18"_s});
}

// The sales sheet in either display mode (its shown fields differ).
class TypedAheadModeRoad : public TypedAheadRoad, public ::testing::WithParamInterface<bool>
{
};

// With the caret in the item of the sale, receiving opens over it by Ctrl+2 and closes by
// Escape: the sale has its field back, and the item typed at once is sold.
TEST_P(TypedAheadModeRoad, AfterASheetOverItClosesTheSaleTakesTheNextItem)
{
    ASSERT_NO_FATAL_FAILURE(basicMode(GetParam()));
    ASSERT_TRUE(openSales());
    stream(QStringList{u"{ctrl+2}"_s, u"{Escape}"_s} + sale(u"Hinge"_s, u"2"_s, u"10"_s));

    ASSERT_TRUE(waitForRows(u"SELECT count(*) FROM sales_entry_hdr WHERE c_status = 'CL'"_s, {u"1"_s}, 60000));
    EXPECT_EQ(sales(), (QStringList{u"SAL0000001|CL|10|5|I2x2"_s}));
    EXPECT_EQ(books(), QStringList());
}

// File > Hide/Show More Fields chosen by Alt and the arrows: the keys typed after it go to the
// sale's current field, not to the menu bar.
TEST_P(TypedAheadModeRoad, AfterAMenuCommandByKeysTheSaleTakesTheNextItem)
{
    ASSERT_NO_FATAL_FAILURE(basicMode(GetParam()));
    ASSERT_TRUE(openSales());
    // Up from the first entry wraps round to the last: the command.
    ASSERT_TRUE(menuKey(u"alt+f"_s, u"File"_s));
    key(u"Up"_s);
    ASSERT_TRUE(waitFor([](const roads::Desk &d) { return d[u"entry"_s] == u"Hide/Show More Fields"_s; },
                        u"Hide/Show More Fields highlighted"_s));
    stream(QStringList{u"{Return}"_s} + sale(u"Anchor"_s, u"3"_s, u"5"_s));

    ASSERT_TRUE(waitForRows(u"SELECT count(*) FROM sales_entry_hdr WHERE c_status = 'CL'"_s, {u"1"_s}, 60000));
    EXPECT_EQ(sales(), (QStringList{u"SAL0000001|CL|5|3|I1x3"_s}));
    EXPECT_EQ(books(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(DisplayModes, TypedAheadModeRoad, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &mode) {
                             return mode.param ? std::string("Basic") : std::string("ShownFields");
                         });

} // namespace
