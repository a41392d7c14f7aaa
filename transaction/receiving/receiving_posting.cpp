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

long w_receiving_entry::ue_update()
{
    return uf_save_document(u"TRAN No."_s);
}

long w_receiving_entry::ue_post_form()
{
    // The write lock comes first: a second clerk's posting waits for this one to end, and every
    // relative update starts from what the other one committed.
    uf_post_document({.fill = [this](gridex::PostingWork &work) {
        if (!work.beginDocument(*dw_1))
            return false;
        const QString systemNo = gnv_misc->get_next_tran_no(u"SYS"_s);
        QString why;
        if (systemNo.isEmpty() || !writePosting(systemNo, &why)) {
            work.tellRefused(u"SYS0000001"_s, why);
            return false;
        }
        return true;
    }});
    return 0;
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
