/*
 * Posts one outgoing line in a fixed order: the check fills `taken` with the layers, the stock is
 * lowered once by the whole quantity, then each layer gets its outgoing row and is lowered itself.
 * The amount still to be spread is carried from layer to layer.
 */
#include "posting/outgoing_stock.h"

#include "core/stored_figures.h"
#include "dw/data_store.h"
#include "posting/ledger_rows.h"
#include "posting/master_updaters.h"
#include "posting/uo_check_inv_qty.h"
#include "posting/uo_update_remaining_inv.h"
#include "services/nv_misc.h"

using namespace Qt::StringLiterals;

namespace posting {

namespace {

AllocationResult failed(const QString &why)
{
    return {-1, u"SYS0000001"_s, why};
}

} // namespace

rt::Value outgoingAmount(const rt::Value &unitCost, const rt::Decimal &qty)
{
    const rt::Decimal cost = unitCost.isNull() ? rt::Decimal() : unitCost.toDecimal();
    // Rounding comes after the multiplication: 4 at 1.00003 gives 4.00012, held as 4.0001, where a
    // cost rounded first would give 4.
    return rt::Value((cost * qty).round(rt::stored::Scale));
}

AllocationResult postOutgoing(const OutgoingControls &controls, const OutgoingLine &line, AllocationRows &taken)
{
    QString message;
    QString arg;
    const int covered = controls.layers.ue_check(line.item, line.unitCost, line.qty, taken, message, arg);
    // Leaving here on a shortage or refusal keeps the stock and the rows untouched.
    if (covered != 0)
        return {covered, message, arg};
    if (controls.stock.ue_update_stock_on_hand(line.item, line.qty, u"-"_s) != 1)
        return failed(controls.stock.uf_error_text());
    // Each row is its quantity at the line's cost, rounded; the last one takes what the line's
    // amount leaves, so the rows of a line split over layers add up to the line as stored.
    rt::Decimal rest =
        outgoingAmount(line.unitCost, line.qty.isNull() ? rt::Decimal() : line.qty.toDecimal()).toDecimal();
    for (const AllocationRow &layer : taken) {
        // Compares addresses, so the loop must take the layers by reference. For 120 layers of 1
        // at 1.00003, the first 119 rows hold 1 each and the last takes 1.0036 of the line's
        // 120.0036.
        const bool last = &layer == &taken.back();
        const rt::Value amount = last ? rt::Value(rest) : outgoingAmount(layer.d_unit_cost, layer.d_qty);
        rest -= amount.toDecimal();
        const QString system = controls.numbering ? controls.numbering->get_next_tran_no(u"SYS"_s) : QString();
        // A null numbering ends here too, as an empty number.
        if (system.isEmpty())
            return failed(u"no system number could be drawn for the stock of "_s + line.item);
        appendOutgoingRow(controls.rows, {.s_system_tran_no = system,
                                          .i_no = controls.rows.rowCount() + 1,
                                          .s_item_code = layer.s_item_code,
                                          .s_location_code = line.location,
                                          .dt_date = line.date,
                                          .s_ref_tran_no = line.reference,
                                          .c_type = line.type,
                                          .d_qty = layer.d_qty,
                                          .d_unit_cost = layer.d_unit_cost,
                                          .d_amount = amount,
                                          .s_ref_rcv_no = layer.s_ref_rcv_no});
        // Uses the layer's own i_no, not the one just given to the outgoing row.
        if (controls.lowered.ue_update(layer.s_ref_rcv_no, long(layer.i_no), layer.s_item_code, rt::Value(layer.d_qty),
                                       u"-"_s)
            != 1)
            return failed(controls.lowered.uf_error_text());
    }
    return {};
}

} // namespace posting
