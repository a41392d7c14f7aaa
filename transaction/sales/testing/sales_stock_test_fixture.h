#pragma once
// Stock to sell, over a sales fixture (the counter form's or the service sale form's), and what
// a posting test reads back. Layers of "Bolt's 50% off" (I2): 4 from January 1, 10 from January
// 5, 6 from January 9, given out of order; "Anchor Bolt" (I3): 5; stock on hand to match.
#include "posting/ledger_controls.h"
#include "posting/master_updaters.h"
#include "posting/uo_update_remaining_inv.h"
#include "transaction/sales/w_sales_entry.h"

#include <initializer_list>

namespace sales::testing {

using namespace Qt::StringLiterals;

template <class Fixture>
class StockedSaleFixture : public Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        layer(u"SYS0000902"_s, 1, u"I2"_s, u"2024-01-09"_s, u"6"_s);
        layer(u"SYS0000900"_s, 1, u"I2"_s, u"2024-01-01"_s, u"4"_s);
        layer(u"SYS0000901"_s, 1, u"I2"_s, u"2024-01-05"_s, u"10"_s);
        layer(u"SYS0000900"_s, 2, u"I3"_s, u"2024-01-01"_s, u"5"_s);
        this->exec({u"UPDATE item_master SET d_stock_on_hand = 20 WHERE s_item_code = 'I2'"_s,
                    u"UPDATE item_master SET d_stock_on_hand = 5 WHERE s_item_code = 'I3'"_s});
    }

    // An incoming layer, all of it still open.
    void layer(const QString &system, int line, const QString &item, const QString &date, const QString &qty)
    {
        this->exec({u"INSERT INTO inventory (s_system_tran_no, i_no, s_item_code, s_location_code, dt_date,"
                    " s_ref_tran_no, c_type, c_in_out, d_qty, d_remaining_qty, d_unit_cost, d_amount, s_ref_rcv_no)"
                    " VALUES ('%1', %2, '%3', 'MAIN', '%4 00:00:00', 'REM0000001', 'RCV', 'I', %5, %5, 1, %5, 'R1')"_s
                        .arg(system)
                        .arg(line)
                        .arg(item, date, qty)});
    }

    QString remaining()
    {
        return this->rows(u"SELECT s_system_tran_no || '/' || s_item_code || '=' || d_remaining_qty FROM inventory"
                          " WHERE c_in_out = 'I' ORDER BY s_item_code, dt_date"_s);
    }
    QString stock()
    {
        return this->rows(u"SELECT s_item_code || '=' || d_stock_on_hand FROM item_master ORDER BY 1"_s);
    }
    QString posted()
    {
        return this->scalar(u"SELECT (SELECT count(*) FROM inventory WHERE c_in_out = 'O') || '/' ||"
                            " (SELECT count(*) FROM accounts_receivables)"_s);
    }
    // The rows the form's posting controls still hold for its next save.
    static int heldPostingRows(const w_sales_entry &f)
    {
        int n = 0;
        for (uo_dw *control :
             std::initializer_list<uo_dw *>{f.dw_update_remaining_inv, f.dw_inv, f.dw_item_master_update,
                                            f.dw_customer_update, f.dw_accounts_receivables})
            n += control->RowCount();
        return n;
    }
    static const inline QString Untouched = u"SYS0000900/I2=4, SYS0000901/I2=10, SYS0000902/I2=6, SYS0000900/I3=5"_s;
};

} // namespace sales::testing
