// The earlier delivery form's posting, its deletion of a whole delivery and its header keys.
// A posting is asked before anything is written, then fills the posting controls and raises
// stock and the supplier's balance under the write lock, and saves all of it with the closed
// header in one transaction; any failure, or the save's checks refusing it, undoes it whole.
#include "transaction/deliveries/delivery_support.h"
#include "transaction/deliveries/order_pick.h"
#include "transaction/deliveries/w_supplier_delivery_bak.h"

#include "core/events.h"
#include "core/key_codes.h"
#include "db/transaction.h"
#include "gridex/control/unit_of_work.h"
#include "posting/ledger_controls.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "window/header_detail/entry_support.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;
using window::hasChanges;
using window::trimmedText;

long w_supplier_delivery_bak::ue_post_form()
{
    a_w_header_detail::ue_post_form();
    const int header = dw_2->GetRow();
    // Only an open delivery is posted, and only as it is stored: one with unsaved changes is
    // saved first, and that save offers the posting.
    if (header < 1 || trimmedText(*dw_2, header, u"c_status"_s) != u"OP")
        return 0;
    const auto rowStatus = dw_2->store().getItemStatus(header, 0);
    const bool stored = rowStatus
                        && (*rowStatus == rt::RowStatus::NotModified || *rowStatus == rt::RowStatus::DataModified);
    if (!stored || hasChanges(*dw_2) || hasChanges(*dw_1) || dw_1->uf_is_new() || dw_1->RowCount() == 0) {
        rt::triggerEvent(this, "ue_update");
        return 0;
    }
    // A delivery against no stored order is not posted; the save that closes it checks the
    // order again under its write lock.
    if (!deliveries::orderIsStored(*dw_2, orderLabel()))
        return 0;
    i_switch = 1;
    if (gnv_misc->msgbox(u"SYS0000016"_s, 2) != 1)
        return 0;

    dw_2->SetItem(header, u"c_status"_s, u"CL"_s);
    sqlca.setAutoCommit(false);
    // The posting and its save are one unit of work, which the save commits or rolls back. The
    // write lock comes first, so the relative updates start from what any other clerk has
    // committed.
    gridex::PostingWork work(sqlca, [this] { undoPosting(); });
    const QString systemNo = work.begin() ? gnv_misc->get_next_tran_no(u"SYS"_s) : QString();
    QString why;
    if (systemNo.isEmpty()
        || !deliveries::writePostingRows(*dw_2, *dw_1, *dw_inv, *dw_accounts_payable, systemNo,
                                         deliveries::LayerReference::Order, &why)) {
        work.tellRefused(u"SYS0000001"_s, why);
        return 0;
    }
    i_switch = 1;
    // The save reports its own failure or refusal; nothing of the posting may outlive it.
    if (rt::triggerEvent(this, "ue_update") != 1) {
        const bool changedElsewhere = dw_2->store().updateConflicted();
        const QString number = trimmedText(*dw_2, dw_2->GetRow(), u"s_tran_no"_s);
        undoPosting();
        if (changedElsewhere)
            ue_retrieve(number);
    }
    return 0;
}

void w_supplier_delivery_bak::undoPosting()
{
    deliveries::undoPosting(*dw_2, *dw_inv, *dw_accounts_payable);
}

long w_supplier_delivery_bak::ue_delete_form()
{
    QString number;
    const auto outcome = deliveries::deleteShownDelivery(*dw_2, *dw_1, number);
    if (outcome == deliveries::DeleteOutcome::Deleted)
        rt::triggerEvent(this, "ue_new_form");
    else if (outcome == deliveries::DeleteOutcome::Kept)
        ue_retrieve(number);
    return 0;
}

// The control's own keys first (F1 browses the deliveries, F2 saves, ...); F1 on the order
// number also picks an order, at once.
long w_supplier_delivery_bak::dw_2_ue_key_down(long key, long keyflags)
{
    const long handled = dw_2->::window::HeaderControl::ue_key_down(key, keyflags);
    if (key == rt::key::F1 && dw_2->GetColumnName().compare(u"s_ref_po_no"_s, Qt::CaseInsensitive) == 0)
        rt::triggerEvent(this, "ue_button_clicked", u"p_search_s_ref_po_no"_s);
    return handled;
}
