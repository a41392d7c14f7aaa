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
using window::trimmedText;

long w_supplier_delivery_bak::ue_post_form()
{
    a_w_header_detail::ue_post_form();
    uf_post_document({
        // A delivery against no stored order is not posted; the save that closes it checks the
        // order again under its write lock.
        .ready =
            [this] {
                if (!deliveries::orderIsStored(*dw_2, orderLabel()))
                    return false;
                i_switch = 1;
                return true;
            },
        // The write lock comes first, so the relative updates start from what any other clerk
        // has committed.
        .fill =
            [this](gridex::PostingWork &work) {
                const QString systemNo = work.begin() ? gnv_misc->get_next_tran_no(u"SYS"_s) : QString();
                QString why;
                if (systemNo.isEmpty()
                    || !deliveries::writePostingRows(*dw_2, *dw_1, *dw_inv, *dw_accounts_payable, systemNo,
                                                     deliveries::LayerReference::Order, &why)) {
                    work.tellRefused(u"SYS0000001"_s, why);
                    return false;
                }
                i_switch = 1;
                return true;
            },
    });
    return 0;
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
