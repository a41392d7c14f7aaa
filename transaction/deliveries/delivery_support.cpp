#include "transaction/deliveries/delivery_support.h"

#include "db/transaction.h"
#include "gridex/control/uo_dw.h"
#include "utility/misc/app_globals.h"
#include "utility/misc/nv_misc.h"

using namespace Qt::StringLiterals;

namespace deliveries {

namespace {

// An embedded update that must change exactly its one master row: an error or a missing row
// fails the posting, never passes silently.
bool changeOneRow(const QString &sql, const rt::SqlBinds &binds)
{
    return sqlca.execute(sql, binds) == 0 && sqlca.SQLNRows() == 1;
}

rt::Decimal decimalOf(const rt::Value &v)
{
    return v.isNull() ? rt::Decimal() : v.toDecimal();
}

} // namespace

bool giveFinalNumber(uo_dw &header, uo_dw &lines, const QString &formCode, QString &number)
{
    const auto refuse = [] {
        sqlca.rollback();
        gnv_misc->msgbox(u"SYS0000001"_s);
        return false;
    };
    if (sqlca.begin() != 0)
        return refuse();
    const QString fresh = gnv_misc->get_next_tran_no(formCode, true, false);
    if (fresh.isEmpty())
        return refuse();
    const int head = header.GetRow();
    const rt::Value current = header.GetItemString(head, u"s_tran_no"_s);
    if (current.isNull() || current.toString() != fresh)
        header.SetItem(head, u"s_tran_no"_s, fresh);
    // Every line carries the delivery's number, whichever way it was added.
    for (int row = 1; row <= lines.RowCount(); ++row) {
        const rt::Value line = lines.GetItemString(row, u"s_tran_no"_s);
        if (line.isNull() || line.toString() != fresh)
            lines.SetItem(row, u"s_tran_no"_s, fresh);
    }
    if (sqlca.execute(u"UPDATE transaction_parameter SET s_last_tran_no = ?, c_locked = 'N' WHERE s_form_name = ?"_s,
                      {fresh, formCode})
        != 0)
        return refuse();
    number = fresh;
    return true;
}

bool writePostingRows(uo_dw &header, uo_dw &lines, uo_dw &layers, uo_dw &payables, const QString &systemNo,
                      LayerReference reference)
{
    const int head = header.GetRow();
    const rt::Value date = header.GetItemDateTime(head, u"dt_date"_s);
    const rt::Value supplier = header.GetItemString(head, u"s_supplier_code"_s);
    const rt::Value order = header.GetItemString(head, u"s_ref_po_no"_s);
    const rt::Value location = header.GetItemString(head, u"s_location_code"_s);

    rt::Decimal total;
    for (int line = 1; line <= lines.RowCount(); ++line) {
        const rt::Value number = lines.GetItemString(line, u"s_tran_no"_s);
        const rt::Value item = lines.GetItemString(line, u"s_item_code"_s);
        const rt::Value delivered = lines.GetItemDecimal(line, u"d_dr_qty"_s);
        const rt::Value cost = lines.GetItemDecimal(line, u"d_unit_cost"_s);
        // Each row carries its own line's amount, so the rows add up to the delivery's total.
        const rt::Decimal amount = decimalOf(lines.GetItemDecimal(line, u"f_amount"_s)).round(4);
        total += amount;

        const int layer = layers.InsertRow(0);
        layers.SetItem(layer, u"s_system_tran_no"_s, systemNo);
        layers.SetItem(layer, u"i_no"_s, line);
        layers.SetItem(layer, u"s_item_code"_s, item);
        layers.SetItem(layer, u"s_location_code"_s, location);
        layers.SetItem(layer, u"dt_date"_s, date);
        layers.SetItem(layer, u"s_ref_tran_no"_s, number);
        layers.SetItem(layer, u"c_type"_s, u"SDR"_s);
        layers.SetItem(layer, u"c_in_out"_s, u"I"_s);
        layers.SetItem(layer, u"d_qty"_s, delivered);
        layers.SetItem(layer, u"d_remaining_qty"_s, delivered);
        layers.SetItem(layer, u"d_unit_cost"_s, cost);
        layers.SetItem(layer, u"d_amount"_s, amount);
        layers.SetItem(layer, u"s_ref_rcv_no"_s, reference == LayerReference::Order ? order : number);

        if (!changeOneRow(u"UPDATE item_master SET d_stock_on_hand = ROUND(COALESCE(d_stock_on_hand, 0) + ?, 4) "
                          u"WHERE s_item_code = ?"_s,
                          {delivered.toVariant(), item.toVariant()}))
            return false;

        const int payable = payables.InsertRow(0);
        payables.SetItem(payable, u"s_system_tran_no"_s, systemNo);
        payables.SetItem(payable, u"i_no"_s, line);
        payables.SetItem(payable, u"s_ref_tran_no"_s, number);
        payables.SetItem(payable, u"s_supplier_code"_s, supplier);
        payables.SetItem(payable, u"dt_date"_s, date);
        payables.SetItem(payable, u"c_in_out"_s, u"I"_s);
        payables.SetItem(payable, u"c_type"_s, u"SDR"_s);
        payables.SetItem(payable, u"d_amount"_s, amount);
        payables.SetItem(payable, u"d_remaining_balance"_s, amount);
        payables.SetItem(payable, u"s_ref_rcv_no"_s, order);
    }
    return changeOneRow(u"UPDATE supplier SET d_balance = ROUND(COALESCE(d_balance, 0) + ?, 4) "
                        u"WHERE s_supplier_code = ?"_s,
                        {rt::Value(total).toVariant(), supplier.toVariant()});
}

// Each line's amount is its delivered quantity times its unit cost as stored (4 places), and
// the header total is the sum of those amounts, never the order's total: a posting's payables
// add up to it whatever edit was still pending when the save began.
void refreshAmounts(uo_dw &header, uo_dw &lines)
{
    rt::Decimal total;
    for (int row = 1; row <= lines.RowCount(); ++row) {
        const rt::Value computed = lines.GetItemDecimal(row, u"f_amount"_s);
        const rt::Decimal amount = computed.isNull() ? rt::Decimal() : computed.toDecimal().round(4);
        const rt::Value stored = lines.GetItemDecimal(row, u"d_amount"_s);
        if (stored.isNull() || stored.toDecimal() != amount)
            lines.SetItem(row, u"d_amount"_s, amount);
        total += amount;
    }
    const int head = header.GetRow();
    const rt::Value stored = header.GetItemDecimal(head, u"d_total_amount"_s);
    if (stored.isNull() || stored.toDecimal() != total)
        header.SetItem(head, u"d_total_amount"_s, total);
}

bool deleteStoredDelivery(uo_dw &header, uo_dw &lines)
{
    const int head = header.GetRow();
    const rt::Value v = header.GetItemString(head, u"s_tran_no"_s);
    const QString number = v.isNull() ? QString() : v.toString().trimmed();
    sqlca.setAutoCommit(false);
    for (int line = lines.RowCount(); line >= 1; --line) {
        if (lines.DeleteRow(line) == -1)
            return false;
    }
    if (header.DeleteRow(head) != 1)
        return false;

    // Header and lines go in one transaction, under the write lock, and only while the stored
    // delivery is still open: one another clerk has posted meanwhile stays with its ledger rows.
    QVariantList stored;
    const bool locked = sqlca.begin() == 0;
    const int found = locked ? sqlca.selectInto(u"SELECT c_status FROM supplier_delivery_hdr WHERE s_tran_no = ?"_s,
                                                {number}, stored)
                             : -1;
    if (found == -1) {
        sqlca.rollback();
        gnv_misc->msgbox(u"SYS0000001"_s);
        return false;
    }
    if (found == 0 && stored.value(0).toString().trimmed() == u"CL") {
        sqlca.rollback();
        return false;
    }
    // The linked save reports its own failure and rolls everything back, so a failed
    // deletion never keeps half of the delivery.
    return lines.uf_update_all(false) == 1;
}
} // namespace deliveries
