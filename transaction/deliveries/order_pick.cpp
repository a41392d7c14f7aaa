/*
 * Fills a delivery from a stored purchase order and decides whether one may be taken. A picked
 * number and a typed one both end in the same copy routine, which finishes its lookups before it
 * touches the delivery, then replaces the lines and refigures the total as each new one is added.
 * The picking path reports only success or not, while the typing path turns each outcome into a
 * message and an item-change answer. A separate check, run before a save or posting goes on, looks
 * the order up again and rolls the open transaction back when it fails.
 */
#include "transaction/deliveries/order_pick.h"

#include "transaction/deliveries/delivery_support.h"

#include "db/transaction.h"
#include "db/unit_of_work.h"
#include "gridex/control/control_messages.h"
#include "gridex/control/uo_dw.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "utility/pick_code.h"
#include "window/header_detail/entry_support.h"

using namespace Qt::StringLiterals;

namespace deliveries {

namespace {

// Reads an attribute as a switch: empty, "0", "no", "false", "?" and "!" mean unlocked, and any
// other text counts as locked, so "1" and "yes" both lock.
bool locked(const QString &attribute)
{
    const QString v = attribute.trimmed().toLower();
    return !(v.isEmpty() || v == u"0" || v == u"no" || v == u"false" || v == u"?" || v == u"!");
}

} // namespace

bool orderPickAllowed(const uo_dw &header)
{
    const int row = header.GetRow();
    if (row < 1)
        return false;
    const rt::Value status = header.GetItemString(row, u"c_status"_s);
    if (status.isNull() || status.toString().trimmed() != u"OP")
        return false;
    // Both attributes are asked because either one alone can close a field to entry.
    return !locked(header.Describe(u"s_ref_po_no.protect"_s))
           && !locked(header.Describe(u"s_ref_po_no.edit.displayonly"_s));
}

OrderCopy copyOrder(uo_dw &header, uo_dw &lines, uo_dw &orderLines, const QString &number,
                    const std::function<void()> &afterLine)
{
    QVariantList found;
    // The inner join makes an order whose supplier row is missing come back as NotFound, just like
    // an unknown number.
    const int code = sqlca.selectInto(
        u"SELECT supplier_po_entry_hdr.s_supplier_code, supplier.s_supplier_name, supplier.s_address_1, "
        u"supplier.s_address_2, supplier.s_tel_no FROM supplier_po_entry_hdr "
        u"JOIN supplier ON supplier.s_supplier_code = supplier_po_entry_hdr.s_supplier_code "
        u"WHERE supplier_po_entry_hdr.s_tran_no = ?"_s,
        {number}, found);
    if (code == -1) {
        gnv_misc->msgbox(u"SYS0000001"_s);
        return OrderCopy::Failed;
    }
    if (code != 0)
        return OrderCopy::NotFound;
    // Fetched before the delivery's own lines are removed, so an order that fails to load or has
    // no lines leaves them in place.
    const int count = orderLines.Retrieve({rt::Value(number)});
    if (count < 0)
        return OrderCopy::Failed;
    if (count == 0)
        return OrderCopy::NoLines;

    // As rows, so the save deletes the stored ones (before it writes the new lines).
    for (int row = lines.RowCount(); row >= 1; --row)
        lines.DeleteRow(row);

    const int head = header.GetRow();
    // The copied lines carry the delivery's own number; the order's number goes only into the
    // header's reference.
    const rt::Value delivery = header.GetItemString(head, u"s_tran_no"_s);
    // The indexes follow the column order of the select above, from 0 for the supplier code to 4
    // for the telephone, so the two must change together.
    header.SetItem(head, u"s_supplier_code"_s, found.value(0).toString());
    header.SetItem(head, u"s_ref_po_no"_s, number);
    header.SetItem(head, u"s_supplier_name"_s, found.value(1).toString());
    header.SetItem(head, u"s_address_1"_s, found.value(2).toString());
    header.SetItem(head, u"s_address_2"_s, found.value(3).toString());
    header.SetItem(head, u"s_tel_no"_s, found.value(4).toString());
    header.uf_set_item_from_setting(head, u"s_location_code"_s, u"defaultloc"_s);

    for (int row = 1; row <= count; ++row) {
        const int line = lines.InsertRow(0);
        // Goes into both quantities: an order line of 10 starts as 10 delivered of 10, which the
        // clerk can then lower.
        const rt::Value ordered = orderLines.GetItemDecimal(row, u"d_qty"_s);
        lines.SetItem(line, u"s_tran_no"_s, delivery);
        lines.SetItem(line, u"s_item_code"_s, orderLines.GetItemString(row, u"s_item_code"_s));
        lines.SetItem(line, u"s_item_name"_s, orderLines.GetItemString(row, u"s_item_name"_s));
        lines.SetItem(line, u"s_unit"_s, orderLines.GetItemString(row, u"s_unit"_s));
        lines.SetItem(line, u"d_qty"_s, ordered);
        lines.SetItem(line, u"d_dr_qty"_s, ordered);
        lines.SetItem(line, u"d_unit_cost"_s, orderLines.GetItemDecimal(row, u"d_unit_cost"_s));
        // Figured as a line typed is: what this delivery brings, never the order's stored total
        // (stale, or counting lines changed since), and following each line's inputs.
        window::figureLineAmountAndTotal(header, lines, line);
        // The callback may be empty, and calling an empty std::function would throw.
        if (afterLine)
            afterLine();
    }
    return OrderCopy::Copied;
}

// A missing order and one without lines both come back as false here, with no message of their
// own.
bool pickOrder(rt::Window &form, uo_dw &header, uo_dw &lines, uo_dw &orderLines, const std::function<void()> &afterLine)
{
    const QString chosen = pick::browse(form, u"dw_browse_supplier_po"_s, u"s_tran_no"_s);
    if (chosen.isEmpty())
        return false;
    return copyOrder(header, lines, orderLines, chosen, afterLine) == OrderCopy::Copied;
}

long headerItemChanged(uo_dw &header, uo_dw &lines, uo_dw &orderLines, long row, const QString &dwo,
                       const QString &typed, const QString &orderLabel, const std::function<void()> &afterLine)
{
    header.uo_dw::itemchanged(row, dwo, typed);
    // Other columns and a blank number keep the answer the control's own handling just gave.
    if (dwo.compare(u"s_ref_po_no"_s, Qt::CaseInsensitive) != 0 || typed.trimmed().isEmpty())
        return header.i_i_ret_item_changed;
    switch (copyOrder(header, lines, orderLines, typed, afterLine)) {
    case OrderCopy::Copied: return header.i_i_ret_item_changed;
    case OrderCopy::NotFound: gridex::showCodeNotFound(orderLabel, typed.trimmed()); break;
    case OrderCopy::NoLines: gnv_misc->msgbox(u"SYS0000009"_s); break;
    case OrderCopy::Failed: break; // already reported
    }
    // The caret stays on the refused number, which is selected, so the next one typed
    // replaces it.
    header.i_i_ret_item_changed = 2;
    header.SetFocus();
    header.SetColumn(u"s_ref_po_no"_s);
    return header.i_i_ret_item_changed;
}

bool orderIsStored(uo_dw &header, const QString &orderLabel)
{
    const int row = header.GetRow();
    const rt::Value order = row >= 1 ? header.GetItemString(row, u"s_ref_po_no"_s) : rt::Value();
    QVariantList found;
    // Only existence counts: the order's status and supplier are not looked at, so a closed order
    // passes too.
    const int code = sqlca.selectInto(u"SELECT 1 FROM supplier_po_entry_hdr WHERE s_tran_no = ?"_s, {order.toVariant()},
                                      found);
    if (code == 0)
        return true;
    // The save or posting this check belongs to stops here: its write lock goes before the
    // message waits on the clerk.
    rt::UnitOfWork::giveBack(sqlca);
    // The query's result was kept in a local, so the rollback cannot change which message is
    // shown.
    if (code == -1) {
        gnv_misc->msgbox(u"SYS0000001"_s);
    } else {
        gridex::showCodeNotFound(orderLabel, order.toString());
        header.SetFocus();
        header.SetColumn(u"s_ref_po_no"_s);
    }
    return false;
}

} // namespace deliveries
