// Saving and posting a delivery. A posting checks every line against its order line and the
// earlier deliveries of the same order, fills the posting controls, raises stock and the
// supplier's balance, and saves the closed header with them in one transaction; it either
// writes all of that once or nothing at all. The purchase order is never written.
#include "transaction/deliveries/delivery_support.h"
#include "transaction/deliveries/order_pick.h"
#include "transaction/deliveries/w_supplier_delivery.h"

#include "core/events.h"
#include "db/transaction.h"
#include "dw/display_format.h"
#include "gridex/control/unit_of_work.h"
#include "gridex/control/uo_dw.h"
#include "posting/ledger_controls.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "window/header_detail/entry_support.h"
#include "window/header_detail/header_detail_controls.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;
using window::trimmedText;

namespace {

rt::Decimal decimalOf(const rt::Value &v)
{
    return v.isNull() ? rt::Decimal() : v.toDecimal();
}

} // namespace

long w_supplier_delivery::ue_update()
{
    // A posted delivery is never saved again, whatever its items show now.
    const int header = dw_2->GetRow();
    const auto rowStatus = header >= 1 ? dw_2->store().getItemStatus(header, 0) : std::nullopt;
    const bool stored = rowStatus
                        && (*rowStatus == rt::RowStatus::NotModified || *rowStatus == rt::RowStatus::DataModified);
    if (stored) {
        const rt::Value was = dw_2->store().getItemString(header, u"c_status"_s, rt::Buffer::Primary, true);
        if (!was.isNull() && was.toString().trimmed() == u"CL")
            return 0;
    }
    return uf_save_document(u"Transaction No."_s, [this] {
        for (const QString &item : std::exchange(m_completing, {}))
            gnv_misc->msgbox(u"SYS0000042"_s, 0, item);
    });
}

long w_supplier_delivery::ue_post_form()
{
    a_w_header_detail::ue_post_form();
    std::optional<QList<Delivered>> before;
    uf_post_document({
        // A delivery against no stored order has nothing to be checked against; the save that
        // closes it checks the order again under its write lock.
        .ready = [this] { return deliveries::orderIsStored(*dw_2, orderLabel()); },
        // The quantities are reported before anything is written: no write lock waits on the
        // user.
        .answered =
            [this, &before] {
                before = deliveredBefore();
                if (!before) {
                    gnv_misc->msgbox(u"SYS0000001"_s);
                    return false;
                }
                return reportExcess(*before);
            },
        // The write lock comes first: a second clerk's posting waits for this one to end, and the
        // check and every relative update start from what the other one committed.
        .fill =
            [this, &before](gridex::PostingWork &work) {
                if (!work.beginDocument(*dw_1))
                    return false;
                const std::optional<QList<Delivered>> now = deliveredBefore();
                if (now && now != before && !fitsOrder(*now)) {
                    // Another delivery of the same order, posted meanwhile, leaves no room for this
                    // one: the lock goes first, then the quantities are reported as they are now.
                    work.rollback();
                    reportExcess(*now);
                    return false;
                }
                const QString systemNo = now ? gnv_misc->get_next_tran_no(u"SYS"_s) : QString();
                QString why;
                if (systemNo.isEmpty() || !writePosting(systemNo, &why)) {
                    work.tellRefused(u"SYS0000001"_s, why);
                    return false;
                }
                // Only a delivery that is posted completes its order lines: one that lost a race to
                // another delivery of the same order was refused above without being told so.
                // Named now: the save reads the lines back before it tells them.
                m_completing = completedItems(*now);
                return true;
            },
        .save =
            [this] {
                const long saved = rt::triggerEvent(this, "ue_update");
                m_completing.clear();
                return saved;
            },
    });
    return 0;
}

// What earlier posted deliveries of the same order brought of each line's item; this delivery
// itself never counts, nor do deliveries against other orders. Empty on a database error.
std::optional<QList<w_supplier_delivery::Delivered>> w_supplier_delivery::deliveredBefore()
{
    const int header = dw_2->GetRow();
    const QString order = trimmedText(*dw_2, header, u"s_ref_po_no"_s);
    const QString number = trimmedText(*dw_2, header, u"s_tran_no"_s);
    QList<Delivered> out;
    for (int line = 1; line <= dw_1->RowCount(); ++line) {
        QVariantList found;
        const int code = sqlca.selectInto(
            u"SELECT COALESCE(SUM(inventory.d_qty), 0) FROM inventory "
            u"JOIN supplier_delivery_hdr ON supplier_delivery_hdr.s_tran_no = inventory.s_ref_tran_no "
            u"WHERE inventory.c_type = 'SDR' AND inventory.c_in_out = 'I' AND inventory.s_item_code = ? "
            u"AND supplier_delivery_hdr.s_ref_po_no = ? AND supplier_delivery_hdr.s_tran_no <> ?"_s,
            {dw_1->GetItemString(line, u"s_item_code"_s).toVariant(), order, number}, found);
        if (code == -1)
            return std::nullopt;
        Delivered d;
        d.earlier = code == 0 ? rt::Decimal::parse(found.value(0).toString()).value_or(rt::Decimal()) : rt::Decimal();
        d.now = decimalOf(dw_1->GetItemDecimal(line, u"d_dr_qty"_s));
        d.ordered = decimalOf(dw_1->GetItemDecimal(line, u"d_qty"_s));
        out << d;
    }
    return out;
}

bool w_supplier_delivery::fitsOrder(const QList<Delivered> &lines)
{
    return std::all_of(lines.begin(), lines.end(), [](const Delivered &d) { return d.earlier + d.now <= d.ordered; });
}

bool w_supplier_delivery::reportExcess(const QList<Delivered> &lines)
{
    bool fits = true;
    for (int i = 0; i < lines.size(); ++i) {
        const Delivered &d = lines[i];
        const rt::Decimal total = d.earlier + d.now;
        if (total <= d.ordered)
            continue;
        gnv_misc->msgbox(u"SYS0000041"_s, 0, rt::formatValue(rt::Value(total - d.ordered), u"##,###,###.00"_s),
                         trimmedText(*dw_1, i + 1, u"s_item_name"_s));
        fits = false;
    }
    return fits;
}

QStringList w_supplier_delivery::completedItems(const QList<Delivered> &lines) const
{
    QStringList items;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].earlier + lines[i].now == lines[i].ordered)
            items << trimmedText(*dw_1, i + 1, u"s_item_name"_s);
    }
    return items;
}

bool w_supplier_delivery::writePosting(const QString &a_s_system_no, QString *error)
{
    return deliveries::writePostingRows(*dw_2, *dw_1, *dw_inv, *dw_accounts_payable, a_s_system_no,
                                        deliveries::LayerReference::Delivery, error);
}
