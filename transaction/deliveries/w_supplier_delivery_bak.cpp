/*
 * Runs the frame of the delivery entry form: it lays out the controls, starts a blank document,
 * loads stored ones, takes orders and saves. A stored delivery comes in through ue_browse and
 * ue_retrieve, an order through the search button or a typed number, and these paths use
 * ue_action_1 to read the two tallies by the header's numbers. Before a save, ue_action_2 brings
 * the tallies in step with the lines. That step may set i_switch, the state shared with the line
 * checks, so it has to run before the save begins.
 */
#include "transaction/deliveries/w_supplier_delivery_bak.h"

#include "core/events.h"
#include "gridex/control/uo_dw.h"
#include "posting/ledger_controls.h"
#include "posting/master_updaters.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "transaction/deliveries/delivery_support.h"
#include "transaction/deliveries/order_pick.h"
#include "ui/class_registry.h"
#include "ui/picture.h"
#include "ui/shape_controls.h"
#include "utility/pick_code.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_supplier_delivery_bak)

namespace {

// Gives null for a row outside 1..RowCount, so callers can pass GetRow() of an empty grid
// directly. Codes are trimmed, so padding does not make two equal items differ.
rt::Value codeAt(const uo_dw &control, int row)
{
    if (row < 1 || row > control.RowCount())
        return {};
    const rt::Value v = control.GetItemString(row, u"s_item_code"_s);
    return v.isNull() ? rt::Value() : rt::Value(v.toString().trimmed());
}

// Both codes present and the same; a missing code is never equal nor different.
bool same(const rt::Value &a, const rt::Value &b)
{
    return !a.isNull() && !b.isNull() && a.toString() == b.toString();
}
bool differ(const rt::Value &a, const rt::Value &b)
{
    return !a.isNull() && !b.isNull() && a.toString() != b.toString();
}

} // namespace

w_supplier_delivery_bak::w_supplier_delivery_bak()
{
    setTitle(u"Supplier Delivery"_s);
    Resize(3374, 2032);
    dw_2->setDataObject(u"dw_supplier_delivery_hdr"_s);
    dw_2->place(0, 64, 3291, 584);
    gb_1->place(27, 712, 3273, 648);
    dw_1->setDataObject(u"dw_supplier_delivery_dtl"_s);
    dw_1->place(55, 768, 3205, 552);

    dw_3 = new uo_dw(u"dw_3"_s, this);
    dw_3->setDataObject(u"dw_supplier_po_dtl"_s);
    dw_3->hide();
    p_1 = new rt::Picture(u"p_1"_s, this);
    p_1->place(0, 0, 3365, 60);
    p_1->setPictureName(u"bar.gif"_s);
    p_2 = new rt::Picture(u"p_2"_s, this);
    p_2->place(0, 652, 2286, 120);
    p_2->setPictureName(u"bar-details.gif"_s);
    // The tallies sit below the lines, where the clerk can see them beside the alerts.
    dw_4 = new posting::uo_inventory(u"dw_4"_s, this);
    dw_4->setDataObject(u"dw_compute_qty_inv"_s);
    // The group box ends at 712 + 648 = 1360, so the tallies start 20 below it. dw_4 ends at 55 +
    // 1580 = 1635 and dw_5 runs from 1680 to 3260, the right edge of the lines.
    dw_4->place(55, 1380, 1580, 560);
    dw_inv = new posting::uo_inventory(u"dw_inv"_s, this);
    dw_accounts_payable = new uo_dw(u"dw_accounts_payable"_s, this);
    dw_accounts_payable->setDataObject(u"dw_accounts_payable"_s);
    dw_accounts_payable->hide();
    dw_sup_update = new posting::uo_supplier_update(u"dw_sup_update"_s, this);
    dw_sup_update->hide();
    dw_5 = new uo_dw(u"dw_5"_s, this);
    dw_5->setDataObject(u"dw_dr_qty"_s);
    dw_5->place(1680, 1380, 1580, 560);

    // Only these two join the header in dw_1's linked save. dw_3 and the tallies are left out
    // because their rows must not be written.
    uf_set_posting_controls({dw_inv, dw_accounts_payable});
    using Form = w_supplier_delivery_bak;
    uf_set_control_scripts<Form>({
        {dw_2, "ue_key_down", &Form::dw_2_ue_key_down},
        // A typed order number is taken as a picked one (with its tallies), or refused.
        {dw_2, "itemchanged",
         [this](const rt::EventArgs &a) {
             return deliveries::headerItemChanged(*dw_2, *dw_1, *dw_3, long(a.value(0).toLongLong()),
                                                  a.value(1).toString(), a.value(2).toString(), orderLabel(),
                                                  [this] { rt::triggerEvent(this, "ue_action_1"); });
         }},
        {dw_1, "itemchanged", &Form::dw_1_itemchanged},
        {dw_1, "ue_after_item_changed", &Form::dw_1_ue_after_item_changed},
        {dw_1, "clicked", &Form::dw_1_clicked},
        {dw_1, "ue_key_down", &Form::dw_1_ue_key_down},
        {dw_1, "ue_validate", &Form::dw_1_ue_validate},
    });
}

long w_supplier_delivery_bak::ue_open()
{
    i_switch = 0;
    dw_4->Reset();
    dw_5->Reset();
    // The order of the links is the order of writing at every save; the lines go last.
    uf_link_document();
    rt::triggerEvent(this, "ue_new_form");
    return 0;
}

long w_supplier_delivery_bak::ue_new_form()
{
    i_switch = 0;
    // The tallies are emptied with the document and each starts on one blank row. The first
    // line is appended once the form is open, as a row, not by the Insert Row command, which
    // would take the caret to the lines: a new delivery starts on its order.
    if (uf_new_document({.formCode = formCode(),
                         .alsoReset = {dw_4, dw_5},
                         .firstLine = FirstLine::Appended,
                         .caretColumn = u"s_ref_po_no"_s,
                         .caret = NewCaret::Now})
        >= 1) {
        // Not reached when another user holds the form's lock: both tallies then stay at zero
        // rows.
        dw_4->InsertRow(0);
        dw_5->InsertRow(0);
    }
    return 0;
}

long w_supplier_delivery_bak::ue_retrieve(const QString &a_s_value)
{
    a_w_header_detail::ue_retrieve(a_s_value);
    if (!a_s_value.trimmed().isEmpty()) {
        uf_reset_posting_controls();
        if (dw_2->Retrieve({rt::Value(a_s_value)}) >= 1) {
            dw_1->Retrieve({rt::Value(a_s_value)});
            // Comes after the header is read, because ue_action_1 takes the delivery and order
            // numbers from it.
            rt::triggerEvent(this, "ue_action_1");
            uf_set_state_from_status();
        }
    }
    dw_2->SetColumn(u"s_supplier_code"_s);
    return 0;
}

void w_supplier_delivery_bak::uf_enable_form(bool a_b_value)
{
    // Typed lets the clerk enter a line's item while the form is enabled; w_supplier_delivery
    // passes Locked here.
    deliveries::enableEntryColumns(*dw_2, *dw_1, a_b_value, deliveries::ItemEntry::Typed);
}

long w_supplier_delivery_bak::ue_browse()
{
    const QString chosen = pick::browse(*this, u"dw_browse_supplier_delivery"_s, u"s_tran_no"_s);
    // A browse closed without a choice leaves the shown document and i_switch as they were.
    if (chosen.trimmed().isEmpty())
        return 0;
    // ue_retrieve does not touch the switch, so a 3 left by an earlier save is replaced here.
    i_switch = 1;
    ue_retrieve(chosen);
    return 0;
}

long w_supplier_delivery_bak::ue_update()
{
    // A posted delivery is never saved again, whatever its items show now.
    const int header = dw_2->GetRow();
    const auto rowStatus = header >= 1 ? dw_2->store().getItemStatus(header, 0) : std::nullopt;
    // Only a row that came from the database has a stored status to compare; a newly inserted
    // header skips the test.
    if (rowStatus && (*rowStatus == rt::RowStatus::NotModified || *rowStatus == rt::RowStatus::DataModified)) {
        const rt::Value was = dw_2->store().getItemString(header, u"c_status"_s, rt::Buffer::Primary, true);
        if (!was.isNull() && was.toString().trimmed() == u"CL")
            return 0;
    }
    rt::triggerEvent(this, "ue_action_2");
    dw_5->InsertRow(0);
    // The re-read after the save refreshes both tallies.
    return uf_save_document(u"Transaction No."_s);
}

long w_supplier_delivery_bak::ue_delete_row()
{
    // The line goes first, so the total read below covers only the remaining lines. With GLUE at 8
    // and NAIL at 15, deleting GLUE takes the header from 23 to 15.
    a_w_header_detail::ue_delete_row();
    if (i_switch == 3)
        return 0;
    const int line = dw_1->GetRow();
    const int header = dw_2->GetRow();
    if (dw_1->RowCount() < 1 || line < 1 || header < 1)
        return 0;
    dw_2->SetItem(header, u"d_total_amount"_s, dw_1->GetItemDecimal(line, u"f_total_amount"_s));
    // The last row of each tally is kept, as on a new form.
    if (dw_4->RowCount() == 1 && dw_5->RowCount() == 1)
        return 0;
    // Each tally drops its own current row, whatever the number of the deleted line.
    dw_4->DeleteRow(dw_4->GetRow());
    dw_5->DeleteRow(dw_5->GetRow());
    return 0;
}

long w_supplier_delivery_bak::ue_button_clicked(const QString &a_s_button_name)
{
    a_w_header_detail::ue_button_clicked(a_s_button_name);
    if (deliveries::orderPickAllowed(*dw_2))
        deliveries::pickOrder(*this, *dw_2, *dw_1, *dw_3, [this] { rt::triggerEvent(this, "ue_action_1"); });
    return 0;
}

// Both reads replace the rows shown. For a new delivery of GLUE and NAIL whose order already
// brought 6 NAIL, dw_4 shows GLUE 0 and NAIL 6, while dw_5 shows both items without a quantity, as
// nothing is stored yet.
long w_supplier_delivery_bak::ue_action_1()
{
    dw_5->InsertRow(0);
    if (dw_5->RowCount() <= 0)
        dw_5->InsertRow(0);
    const int header = dw_2->GetRow();
    const rt::Value number = header >= 1 ? dw_2->GetItemString(header, u"s_tran_no"_s) : rt::Value();
    const rt::Value order = header >= 1 ? dw_2->GetItemString(header, u"s_ref_po_no"_s) : rt::Value();
    dw_4->Retrieve({number, order});
    dw_5->Retrieve({number, order});
    return 0;
}

// The blank rows go at the end of each tally, so the rows already beside their lines stay
// there.
long w_supplier_delivery_bak::ue_action_2()
{
    // All three codes are taken before any scrolling, which moves the current rows they are read
    // from.
    const rt::Value line = codeAt(*dw_1, dw_1->GetRow());
    const rt::Value delivered = codeAt(*dw_5, dw_5->GetRow());
    const rt::Value before = codeAt(*dw_4, dw_4->GetRow());
    dw_5->ScrollToRow(dw_5->RowCount());

    // The current line's item is on the current row of both tallies. Setting 3 here quiets the
    // order alerts for the save that follows.
    if (same(line, delivered) && same(line, before)) {
        dw_4->ScrollToRow(dw_4->RowCount());
        dw_4->InsertRow(0);
        dw_5->InsertRow(0);
        i_switch = 3;
        return 0;
    }
    // Also leaves when either code is missing, so a line without an item adds no rows.
    if (!differ(line, before))
        return 0;
    // dw_4 already has a row for each line. With lines GLUE and BOLT and one NAIL row in each
    // tally, 2 differs from 1, so both tallies grow to two rows and i_switch stays as it was.
    if (dw_1->RowCount() == dw_4->RowCount())
        return 0;
    dw_4->ScrollToRow(dw_4->RowCount());
    dw_4->InsertRow(0);
    dw_5->InsertRow(0);
    dw_4->ScrollToRow(1);
    dw_5->ScrollToRow(1);
    if (dw_4->RowCount() == 0)
        dw_4->InsertRow(0);
    if (differ(line, delivered))
        return 0;
    dw_4->ScrollToRow(1);
    dw_5->ScrollToRow(1);
    if (dw_5->RowCount() == 0)
        dw_5->InsertRow(0);
    return 0;
}
