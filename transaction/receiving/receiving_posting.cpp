// Saving and posting a receiving document. A posting fills the posting controls, makes its
// embedded master-row updates and saves the closed header with them in one transaction; it
// either writes all of that once or nothing at all.
#include "transaction/receiving/receiving_support.h"
#include "transaction/receiving/w_receiving_entry.h"

#include "core/events.h"
#include "db/transaction.h"
#include "gridex/control/unit_of_work.h"
#include "gridex/control/uo_dw.h"
#include "posting/incoming_stock.h"
#include "posting/ledger_controls.h"
#include "posting/ledger_rows.h"
#include "posting/running_figures.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "window/header_detail/entry_support.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;
using window::hasChanges;

long w_receiving_entry::ue_update()
{
    return uf_save_document(u"TRAN No."_s);
}

long w_receiving_entry::ue_post_form()
{
    switch (postingCheck()) {
    case PostingCheck::Nothing: return 0;
    case PostingCheck::SaveFirst:
        // The save gives the document its number and offers the posting itself.
        rt::triggerEvent(this, "ue_update");
        return 0;
    case PostingCheck::Post: break;
    }
    // Asked before anything is written: no write lock waits on the user.
    if (gnv_misc->msgbox(u"SYS0000016"_s, 2) != 1)
        return 0;

    dw_2->SetItem(dw_2->GetRow(), u"c_status"_s, u"CL"_s);
    sqlca.setAutoCommit(false);
    // The posting and its save are one unit of work, which the save commits or rolls back. The
    // write lock comes first: a second clerk's posting waits for this one to end, and every
    // relative update below starts from what the other one committed.
    gridex::PostingWork work(sqlca, [this] { undoPosting(); });
    if (!work.beginDocument(*dw_1))
        return 0;
    const QString systemNo = gnv_misc->get_next_tran_no(u"SYS"_s);
    QString why;
    if (systemNo.isEmpty() || !writePosting(systemNo, &why)) {
        work.tellRefused(u"SYS0000001"_s, why);
        return 0;
    }
    // The save reports its own failure; it has rolled back every update above with it.
    if (rt::triggerEvent(this, "ue_update") != 1) {
        const bool changedElsewhere = dw_2->store().updateConflicted();
        const QString number = window::trimmedText(*dw_2, dw_2->GetRow(), u"s_tran_no"_s);
        undoPosting();
        // Another clerk posted or changed the document meanwhile: show it as it is stored.
        if (changedElsewhere)
            ue_retrieve(number);
    }
    return 0;
}

// Only a stored, unchanged document whose status is "OP" is posted. One with unsaved changes
// (or a new one) is saved first, and that save offers the posting; a posted one is left alone.
w_receiving_entry::PostingCheck w_receiving_entry::postingCheck()
{
    const int header = dw_2->GetRow();
    if (header < 1 || window::trimmedText(*dw_2, header, u"c_status"_s) != u"OP")
        return PostingCheck::Nothing;
    const auto rowStatus = dw_2->store().getItemStatus(header, 0);
    const bool stored = rowStatus
                        && (*rowStatus == rt::RowStatus::NotModified || *rowStatus == rt::RowStatus::DataModified);
    if (!stored || hasChanges(*dw_2) || hasChanges(*dw_1) || dw_1->uf_is_new() || dw_1->RowCount() == 0)
        return PostingCheck::SaveFirst;
    return PostingCheck::Post;
}

bool w_receiving_entry::writePosting(const QString &a_s_system_no, QString *error)
{
    const int header = dw_2->GetRow();
    const rt::Value date = dw_2->GetItemDateTime(header, u"dt_date"_s);
    const rt::Value supplier = dw_2->GetItemString(header, u"s_supplier_code"_s);
    const rt::Value number = dw_2->GetItemString(header, u"s_tran_no"_s);
    const rt::Value location = dw_2->GetItemString(header, u"s_location_code"_s);

    const int lines = dw_1->RowCount();
    for (int line = 1; line <= lines; ++line) {
        const rt::Value qty = dw_1->GetItemDecimal(line, u"d_qty"_s);
        const rt::Value cost = dw_1->GetItemDecimal(line, u"d_unit_cost"_s);
        const rt::Value amount = dw_1->GetItemDecimal(line, u"d_amount"_s);
        const rt::Value item = dw_1->GetItemString(line, u"s_item_code"_s);

        posting::appendPayable(dw_accounts_payable->store(), {.s_system_tran_no = a_s_system_no,
                                                              .i_no = line,
                                                              .s_ref_tran_no = number,
                                                              .s_supplier_code = supplier,
                                                              .dt_date = date,
                                                              .c_type = u"RCV"_s,
                                                              .d_amount = amount,
                                                              .s_ref_rcv_no = number});
        // The item's stock rises and its last cost is the one its new layer holds.
        if (posting::postIncoming(sqlca, dw_inv->store(),
                                  {.s_system_tran_no = a_s_system_no,
                                   .i_no = line,
                                   .s_item_code = item,
                                   .s_location_code = location,
                                   .dt_date = date,
                                   .s_ref_tran_no = number,
                                   .c_type = u"RCV"_s,
                                   .d_qty = qty,
                                   .d_unit_cost = cost,
                                   .d_amount = amount,
                                   .s_ref_rcv_no = number},
                                  {.raisesStock = true, .setsLastCost = true}, error)
            == 0)
            return false;
    }
    return posting::moveFigure(sqlca, posting::Figure::SupplierBalance, {supplier},
                               dw_2->GetItemDecimal(header, u"d_total_amount"_s), error);
}

// What the posting left in the form goes once its unit of work is rolled back (before any
// message is shown): the closed status of the header item and the rows of the posting
// controls, so no later save can write any of it.
void w_receiving_entry::undoPosting()
{
    const int header = dw_2->GetRow();
    if (header >= 1) {
        dw_2->SetItem(header, u"c_status"_s, u"OP"_s);
        dw_2->store().setItemStatus(header, u"c_status"_s, rt::Buffer::Primary, rt::RowStatus::NotModified);
    }
    uf_reset_posting_controls();
}
