// Posting an issuance: the question first, then, under one write lock taken by the first read,
// the customer's balance, each line's allocation over its item's cost layers with one stock row
// per layer taken, the layers and the stock on hand, and the closed header, all committed by
// the form's one save. Whatever stops it (the answer, a short line, a failure, a refused save) rolls
// everything back before anything is said, and the form is open again with empty posting
// controls, so a later posting writes exactly one set of rows.
#include "transaction/issuance/issuance_support.h"
#include "transaction/issuance/w_issuance_entry.h"

#include "core/decimal.h"
#include "core/events.h"
#include "db/transaction.h"
#include "gridex/control/unit_of_work.h"
#include "posting/ledger_controls.h"
#include "posting/master_updaters.h"
#include "posting/outgoing_stock.h"
#include "posting/uo_check_inv_qty.h"
#include "posting/uo_update_remaining_inv.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "utility/master_rows.h"
#include "window/header_detail/entry_support.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

long w_issuance_entry::ue_post_form()
{
    a_w_header_detail::ue_post_form();
    uf_post_document({
        // The checks of the save that closes the document are made now, before the question and
        // the write lock, so that save never stops on them with the lock held.
        .ready = [this] { return checkDocument(); },
        // The first read takes the write lock.
        .fill =
            [this](gridex::PostingWork &work) {
                uf_reset_posting_controls();
                QList<PostingProblem> problems;
                if (fillPosting(problems))
                    return true;
                work.rollback();
                tellPostingProblems(problems);
                return false;
            },
    });
    return 0;
}

// Fills the posting controls; false with the problems to tell when anything stops it. Every
// short line is found (each is named afterwards); any other failure ends the walk.
bool w_issuance_entry::fillPosting(QList<PostingProblem> &problems)
{
    const int header = dw_2->GetRow();
    const rt::Value customer = dw_2->GetItemString(header, u"s_customer_code"_s);
    const rt::Value location = dw_2->GetItemString(header, u"s_location_code"_s);
    const rt::Value date = dw_2->GetItemDateTime(header, u"dt_date"_s);
    const rt::Value number = dw_2->GetItemString(header, u"s_tran_no"_s);
    const auto fail = [&problems](const QString &code, const QString &text) {
        problems.append({code, text, false});
        return false;
    };

    // The balance rises by what the lines add up to now (the total the closing save stores),
    // which the stock rows below carry too.
    rt::Decimal total;
    for (int line = 1; line <= dw_1->RowCount(); ++line)
        total += issuance::lineAmount(*dw_1, line);
    if (dw_customer_update->ue_update_balance(customer.toString(), rt::Value(total), u"+"_s) != 1)
        return fail(u"SYS0000001"_s, dw_customer_update->uf_error_text());

    const int lines = dw_1->RowCount();
    for (int line = 1; line <= lines; ++line) {
        const QString item = window::itemText(*dw_1, line, u"s_item_code"_s);
        posting::AllocationRows taken;
        // The part of the line taken from each layer, at the line's issued cost.
        const posting::AllocationResult posted = posting::postOutgoing(
            {*dw_check_inv, *dw_update_remaining_inv, *dw_item_master_update, dw_inv->store(), gnv_misc.get()},
            {.item = item,
             .qty = dw_1->GetItemDecimal(line, u"d_qty"_s),
             .unitCost = dw_1->GetItemDecimal(line, u"d_issued_cost"_s),
             .location = location,
             .date = date,
             .reference = number,
             .type = u"ISS"_s},
            taken);
        if (posted.code == 1)
            problems.append({posted.message, posted.arg, true});
        else if (posted.code != 0)
            return fail(posted.message, posted.arg);
    }
    return problems.isEmpty();
}

// One message per short line, in line order, naming the item; then what else stopped it.
void w_issuance_entry::tellPostingProblems(const QList<PostingProblem> &problems)
{
    for (const PostingProblem &problem : problems) {
        if (!problem.shortLine) {
            if (problem.code == u"SYS0000001"_s)
                gridex::PostingWork::tellRefused(sqlca, problem.code, problem.text);
            else
                gnv_misc->msgbox(problem.code, 0, problem.text);
            continue;
        }
        const pick::Item found = pick::findItem(problem.text);
        if (found.sqlCode == -1)
            gnv_misc->msgbox(u"SYS0000001"_s);
        else if (found.sqlCode == 100)
            gnv_misc->msgbox(u"SYS0000007"_s, 0, u"Item Code"_s);
        else
            gnv_misc->msgbox(problem.code, 0, found.name);
    }
}
