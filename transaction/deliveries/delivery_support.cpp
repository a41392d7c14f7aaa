#include "transaction/deliveries/delivery_support.h"

#include "db/transaction.h"
#include "db/unit_of_work.h"
#include "gridex/control/unit_of_work.h"
#include "gridex/control/uo_dw.h"
#include "posting/incoming_stock.h"
#include "posting/running_figures.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "transaction/deliveries/order_pick.h"
#include "window/header_detail/entry_support.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

namespace deliveries {

namespace {

rt::Decimal decimalOf(const rt::Value &v)
{
    return v.isNull() ? rt::Decimal() : v.toDecimal();
}

} // namespace

bool giveFinalNumber(uo_dw &header, uo_dw &lines, const QString &formCode, QString &number)
{
    // Every line carries the delivery's number, whichever way it was added.
    const QString fresh = gnv_misc->uf_give_final_number(header, lines, formCode, u"s_tran_no"_s);
    if (fresh.isEmpty()) {
        gnv_misc->msgbox(u"SYS0000001"_s);
        return false;
    }
    number = fresh;
    return true;
}

bool writePostingRows(uo_dw &header, uo_dw &lines, uo_dw &layers, uo_dw &payables, const QString &systemNo,
                      LayerReference reference, QString *error)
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

        if (posting::postIncoming(sqlca, layers.store(),
                                  {.s_system_tran_no = systemNo,
                                   .i_no = line,
                                   .s_item_code = item,
                                   .s_location_code = location,
                                   .dt_date = date,
                                   .s_ref_tran_no = number,
                                   .c_type = u"SDR"_s,
                                   .d_qty = delivered,
                                   .d_unit_cost = cost,
                                   .d_amount = amount,
                                   .s_ref_rcv_no = reference == LayerReference::Order ? order : number},
                                  {.raisesStock = true, .setsLastCost = false}, error)
            == 0)
            return false;

        posting::appendPayable(payables.store(), {.s_system_tran_no = systemNo,
                                                  .i_no = line,
                                                  .s_ref_tran_no = number,
                                                  .s_supplier_code = supplier,
                                                  .dt_date = date,
                                                  .c_type = u"SDR"_s,
                                                  .d_amount = amount,
                                                  .s_ref_rcv_no = order});
    }
    return posting::moveFigure(sqlca, posting::Figure::SupplierBalance, {supplier}, rt::Value(total), error);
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
    // The save commits or rolls back the whole unit.
    gridex::UnitOfWork work(sqlca, gridex::UnitOfWork::Encloses::Save);
    QVariantList stored;
    const int found = work.begin()
                          ? sqlca.selectInto(u"SELECT c_status FROM supplier_delivery_hdr WHERE s_tran_no = ?"_s,
                                             {number}, stored)
                          : -1;
    if (found == -1) {
        work.rollback();
        gnv_misc->msgbox(u"SYS0000001"_s);
        return false;
    }
    if (found == 0 && stored.value(0).toString().trimmed() == u"CL") {
        work.rollback();
        return false;
    }
    // The linked save reports its own failure and rolls everything back, so a failed
    // deletion never keeps half of the delivery.
    return lines.uf_update_all(false) == 1;
}

void enableEntryColumns(uo_dw &header, uo_dw &lines, bool editable, ItemEntry item)
{
    // The runtime keeps protect as a number: 0 editable, 1 protected.
    const QString protect = editable ? u"0"_s : u"1"_s;
    const QString color = editable ? u"16777215"_s : gs_back_color;
    const QString displayOnly = editable ? u"no"_s : u"yes"_s;
    lines.hide();
    header.hide();

    const auto entry = [&](uo_dw &control, const QString &column, bool byDisplayOnly) {
        const QString lock = byDisplayOnly ? u"%1.edit.displayonly=%2 "_s.arg(column, displayOnly)
                                           : u"%1.protect='%2' "_s.arg(column, protect);
        control.Modify(lock + u"%1.background.color='%2'"_s.arg(column, color));
    };
    entry(header, u"dt_date"_s, false);
    // The supplier comes with the order: display-only is what locks it.
    entry(header, u"s_supplier_code"_s, true);
    entry(header, u"s_ref_form_no"_s, false);
    entry(header, u"s_ref_po_no"_s, false);
    entry(header, u"s_remarks"_s, false);
    if (item == ItemEntry::Typed)
        entry(lines, u"s_item_code"_s, true);
    entry(lines, u"d_dr_qty"_s, false);
    entry(lines, u"d_unit_cost"_s, false);

    lines.show();
    header.show();
}

DeleteOutcome deleteShownDelivery(uo_dw &header, uo_dw &lines, QString &number)
{
    const int row = header.GetRow();
    if (row < 1)
        return DeleteOutcome::Untouched;
    const auto status = header.store().getItemStatus(row, 0);
    if (status && *status == rt::RowStatus::New)
        return DeleteOutcome::Untouched;
    if (window::trimmedText(header, row, u"c_status"_s) == u"CL")
        return DeleteOutcome::Untouched;
    if (gnv_misc->msgbox(u"SYS0000008"_s, 2, u"this recod."_s) != 1)
        return DeleteOutcome::Untouched;

    number = window::trimmedText(header, row, u"s_tran_no"_s);
    return deleteStoredDelivery(header, lines) ? DeleteOutcome::Deleted : DeleteOutcome::Kept;
}

bool acceptHeaderWithOrder(uo_dw &header, window::LinesControl &lines, const QString &orderLabel)
{
    // What is still being typed belongs to the delivery.
    header.AcceptText();
    lines.AcceptText();
    // Drops the lines nobody typed into and clears the number and posting flags.
    lines.::window::LinesControl::ue_validate();

    const int row = header.GetRow();
    if (row < 1)
        return false;
    const rt::Value order = header.GetItemString(row, u"s_ref_po_no"_s);
    if (order.isNull() || order.toString().trimmed().isEmpty()) {
        gnv_misc->msgbox(u"SYS0000003"_s, 0, orderLabel);
        header.SetFocus();
        header.SetColumn(u"s_ref_po_no"_s);
        return false;
    }
    // The save's write lock first: the order read here is the one the save is stored against.
    // A refused save rolls it back with the rest.
    if (!rt::UnitOfWork::lockOpenWork(sqlca)) {
        gnv_misc->msgbox(u"SYS0000001"_s);
        return false;
    }
    return orderIsStored(header, orderLabel);
}

bool checkQuantityAndCost(window::LinesControl &lines)
{
    const std::pair<QString, QString> fields[] = {{u"d_dr_qty"_s, u"D.R. Qty"_s}, {u"d_unit_cost"_s, u"Unit cost"_s}};
    for (const auto &[column, label] : fields) {
        if (const int row = lines.uf_first_not_above_zero(column)) {
            lines.uf_refuse_line(row, column, u"SYS0000011"_s, label);
            return false;
        }
    }
    return true;
}

bool isUnsavedOpen(const uo_dw &header, int row)
{
    const QString status = header.GetItemString(row, u"c_status"_s).toString().trimmed();
    const auto rowStatus = header.store().getItemStatus(row, 0);
    const bool unsaved = rowStatus && (*rowStatus == rt::RowStatus::New || *rowStatus == rt::RowStatus::NewModified);
    return status == u"OP" && unsaved;
}

} // namespace deliveries
