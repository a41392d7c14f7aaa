// Posting: an open, stored sale becomes a closed one. Each time entry a line of it sells is
// closed first, or the whole sale is refused when the entry was sold already. The receivable
// pair covers the whole total; each item line is allocated over its item's cost layers oldest
// first, its stock on hand lowered and one outgoing "SAL" row written per layer taken while
// that layer is lowered.
// The rows wait in the posting controls for the form's one save; the stock and the layers move
// in the same write transaction, which that save commits.
//
// The run takes the database's write lock before it reads anything (layers, stock, the stored
// status) and holds it until that save commits or rolls back; it never waits for the cashier
// meanwhile: a run that cannot be saved rolls back first, empties its controls, puts the sale
// back to "OP", and only then says why. The steps around the run are the header-detail
// ancestor's posting (uf_post_document).
#include "transaction/sales/w_sales_entry.h"

#include "core/events.h"
#include "db/transaction.h"
#include "dw/data_row.h"
#include "gridex/control/unit_of_work.h"
#include "posting/ledger_controls.h"
#include "posting/master_updaters.h"
#include "posting/outgoing_stock.h"
#include "posting/uo_check_inv_qty.h"
#include "posting/uo_update_remaining_inv.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "transaction/time_tracking/time_entry_sale.h"
#include "utility/master_rows.h"
#include "window/header_detail/header_detail_controls.h"

#include <QScopedValueRollback>
#include <optional>

using namespace Qt::StringLiterals;

namespace {
const QString PostedElsewhere =
    u"Another user or program posted this sale meanwhile: it is closed now and is not posted again."_s;
} // namespace

long w_sales_entry::ue_post_form()
{
    a_w_header_detail::ue_post_form();
    postSale();
    return 0;
}

bool w_sales_entry::postSale()
{
    std::optional<QScopedValueRollback<bool>> posting;
    return uf_post_document({
        // A sale is posted once: not while it is being saved or posted, and only while open. The
        // sale's own save comes first (its checks, its final number); a save of an open sale goes
        // on to post it.
        .check =
            [this] {
                if (m_saving || m_posting || status() != u"OP")
                    return PostingCheck::Nothing;
                return hasUnsavedChanges() ? PostingCheck::SaveFirst : PostingCheck::Post;
            },
        .ready =
            [this, &posting] {
                posting.emplace(m_posting, true);
                return true;
            },
        .asks = false,
        // A failure leaves the sale as it is stored: saved, open, not posted.
        .fill =
            [this](gridex::PostingWork &work) {
                QStringList shortItems;
                QString failure;
                const Run run = postLines(work, shortItems, failure);
                if (run == Run::Ready)
                    return true;
                if (run == Run::Failed) {
                    work.tellRefused(u"SYS0000001"_s, failure);
                    return false;
                }
                work.rollback();
                if (run == Run::AlreadyClosed) {
                    // Posted meanwhile (by another cashier or program): shown as it is stored, and
                    // said.
                    const rt::Value number = dw_2->GetItemString(1, u"s_tran_no"_s);
                    const QString shown = number.isNull() ? QString() : number.toString().trimmed();
                    rt::triggerEvent(this, "ue_retrieve", shown);
                    if (gnv_misc)
                        gnv_misc->msgbox_advice(u"SYS0000019"_s, 0, {shown}, PostedElsewhere);
                } else if (run == Run::Refused) {
                    if (gnv_misc)
                        gnv_misc->msgbox_refusal(failure);
                } else {
                    reportShortages(shortItems);
                }
                return false;
            },
        // A save that did not go through leaves nothing of this run for a later save: the sale is
        // open again and the next save posts it anew.
        .save =
            [this] {
                rt::triggerEvent(this, "ue_update");
                return long(m_lastSave);
            },
    });
}

w_sales_entry::Run w_sales_entry::postLines(gridex::UnitOfWork &work, QStringList &shortItems, QString &failure)
{
    if (!work.begin()) {
        failure = sqlca.SQLErrText();
        return Run::Failed;
    }
    const int header = dw_2->GetRow() > 0 ? dw_2->GetRow() : 1;
    const QString tranNo = dw_2->GetItemString(header, u"s_tran_no"_s).toString();
    QVariantList stored;
    const int found = sqlca.selectInto(u"SELECT c_status FROM sales_entry_hdr WHERE s_tran_no = ?"_s, {tranNo}, stored);
    if (found == -1) {
        failure = sqlca.SQLErrText();
        return Run::Failed;
    }
    if (found == 100 || stored.value(0).toString().trimmed() != u"OP")
        return Run::AlreadyClosed;
    if (const Run claimed = claimTimeEntries(failure); claimed != Run::Ready)
        return claimed;

    rt::postEvent(this, "ue_after_post_form");
    const int lines = dw_1->RowCount();
    const rt::Value total = dw_2->GetItemDecimal(header, u"d_total_amount"_s);
    const QString customer = dw_2->GetItemString(header, u"s_customer_code"_s).toString();
    const rt::Value date = dw_2->GetItemDateTime(header, u"dt_date"_s);
    const rt::Value location = dw_2->GetItemString(header, u"s_location_code"_s);

    if (dw_accounts_receivables->ue_add_sales_with_payment(tranNo, date, customer, total) != 1) {
        failure = dw_accounts_receivables->uf_error_text();
        return Run::Failed;
    }
    for (int line = 1; line <= lines; ++line) {
        if (dw_1->GetItemString(line, u"c_sale_type"_s).toString() != u"1")
            continue;
        const QString item = dw_1->GetItemString(line, u"s_product_code"_s).toString();
        posting::AllocationRows taken;
        // Priced at the line's selling price, as the sale's value of the units taken.
        const posting::AllocationResult posted =
            posting::postOutgoing(outgoingControls(),
                                  {.item = item,
                                   .qty = dw_1->GetItemDecimal(line, u"d_qty"_s),
                                   .unitCost = dw_1->GetItemDecimal(line, u"d_selling_price"_s),
                                   .location = location,
                                   .date = date,
                                   .reference = tranNo,
                                   .type = u"SAL"_s},
                                  taken);
        if (posted.code == 1) {
            // Every short line is named, in line order; nothing of the run is kept.
            shortItems << posted.arg;
            continue;
        }
        if (posted.code != 0) {
            failure = posted.arg;
            return Run::Failed;
        }
        if (!uf_post_line_layers(line, taken, failure))
            return Run::Failed;
    }
    return shortItems.isEmpty() ? Run::Ready : Run::Short;
}

posting::OutgoingControls w_sales_entry::outgoingControls() const
{
    return {*dw_check_inv, *dw_update_remaining_inv, *dw_item_master_update, dw_inv->store(), gnv_misc.get()};
}

bool w_sales_entry::uf_post_line_layers(int, const posting::AllocationRows &, QString &)
{
    return true;
}

QString w_sales_entry::timeEntrySold(const QString &entry)
{
    return tr("The time entry %1 has already been sold: this sale of it is not posted.").arg(entry);
}

w_sales_entry::Run w_sales_entry::claimTimeEntries(QString &failure)
{
    m_soldEntry.clear();
    QStringList entries;
    for (int line = 1; line <= dw_1->RowCount(); ++line) {
        const rt::Value entry = dw_1->GetItemString(line, u"s_time_entry_no"_s);
        const QString number = entry.isNull() ? QString() : entry.toString().trimmed();
        if (!number.isEmpty() && !entries.contains(number, Qt::CaseInsensitive))
            entries << number;
    }
    // Whichever form posts the sale and however long ago it was saved, an entry is sold by the
    // one posting that finds it still saved ("SV") and closes it; a sale of an entry sold (or
    // gone) since is refused whole, the entry named.
    for (const QString &entry : entries) {
        switch (time_tracking::closeSoldEntry(sqlca, entry)) {
        case time_tracking::EntryClosing::Closed: continue;
        case time_tracking::EntryClosing::Failed: failure = sqlca.SQLErrText(); return Run::Failed;
        case time_tracking::EntryClosing::NotForSale:
            m_soldEntry = entry;
            failure = timeEntrySold(entry);
            return Run::Refused;
        }
    }
    return Run::Ready;
}

void w_sales_entry::reportShortages(const QStringList &shortItems)
{
    if (!gnv_misc)
        return;
    for (const QString &item : shortItems) {
        const pick::Item found = pick::findItem(item);
        if (found.sqlCode == -1)
            gnv_misc->msgbox(u"SYS0000000"_s, 0, sqlca.SQLErrText());
        else if (found.sqlCode == 100)
            gnv_misc->msgbox(u"SYS0000007"_s, 0, u"Item Code"_s);
        else
            gnv_misc->msgbox(u"SYS0000017"_s, 0, found.name);
    }
}
