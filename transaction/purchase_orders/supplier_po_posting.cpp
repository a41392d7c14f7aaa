// Saving and posting a purchase order. A posting fills the payable control and saves it with
// the closed header in one transaction; it either writes all of that once or nothing at all.
#include "transaction/purchase_orders/supplier_po_support.h"
#include "transaction/purchase_orders/w_supplier_po.h"

#include "core/events.h"
#include "db/transaction.h"
#include "db/unit_of_work.h"
#include "gridex/control/unit_of_work.h"
#include "posting/ledger_controls.h"
#include "posting/ledger_rows.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "window/header_detail/entry_support.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

long w_supplier_po::ue_update()
{
    return uf_save_document();
}

long w_supplier_po::ue_post_form()
{
    a_w_header_detail::ue_post_form();
    // The save numbers the payables in its own transaction.
    uf_post_document({.fill = [this](gridex::PostingWork &) {
        fillPayables();
        return true;
    }});
    return 0;
}

// One payable per line, carrying the line's amount. Each gets its system number from the save
// (see numberPayables), in the transaction that writes it. Rows of an earlier posting that did
// not get through are never written with these.
void w_supplier_po::fillPayables()
{
    dw_accounts_payable->Reset();
    const int header = dw_2->GetRow();
    const rt::Value number = dw_2->GetItemString(header, u"s_tran_no"_s);
    const rt::Value supplier = dw_2->GetItemString(header, u"s_supplier_code"_s);
    const rt::Value date = dw_2->GetItemDateTime(header, u"dt_date"_s);
    for (int line = 1; line <= dw_1->RowCount(); ++line) {
        const rt::Value computed = dw_1->GetItemDecimal(line, u"f_amount"_s);
        const rt::Value amount(computed.isNull() ? rt::Decimal() : computed.toDecimal().round(4));
        posting::appendPayable(dw_accounts_payable->store(), {.i_no = line,
                                                              .s_ref_tran_no = number,
                                                              .s_supplier_code = supplier,
                                                              .dt_date = date,
                                                              .c_type = u"PO"_s,
                                                              .d_amount = amount,
                                                              .s_ref_rcv_no = number});
    }
}

// The last step before the save writes: each payable without a system number draws one inside
// the save's write transaction (taken here when the save has none yet), so a save that fails
// gives the numbers back and no payable is ever written without one. A draw that fails stops the
// save; the transaction is rolled back before the message is shown.
bool w_supplier_po::numberPayables()
{
    for (int row = 1; row <= dw_accounts_payable->RowCount(); ++row) {
        if (!window::trimmedText(*dw_accounts_payable, row, u"s_system_tran_no"_s).isEmpty())
            continue;
        const QString systemNo = rt::UnitOfWork::lockOpenWork(sqlca) ? gnv_misc->get_next_tran_no(u"SYS"_s) : QString();
        if (systemNo.isEmpty()) {
            // Payables are numbered only by a posting's save, whose unit ends here.
            rt::UnitOfWork::giveBack(sqlca);
            gridex::PostingWork::tellRefused(sqlca);
            return false;
        }
        dw_accounts_payable->SetItem(row, u"s_system_tran_no"_s, systemNo);
    }
    return true;
}
