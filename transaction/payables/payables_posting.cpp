// Posting, deleting and unlocking a payable. A posting saves the closed header with its
// payable rows in one transaction and either writes all of that once or nothing at all; a
// deletion removes the header, its account lines and its pay lines in one transaction and
// never touches a posted document; the lock release (the numbering's) commits only itself.
#include "transaction/payables/payables_support.h"
#include "transaction/payables/w_misc_payables_entry.h"

#include "core/events.h"
#include "db/transaction.h"
#include "gridex/control/unit_of_work.h"
#include "gridex/control/uo_dw.h"
#include "posting/ledger_controls.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "window/header_detail/entry_support.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

long w_misc_payables_entry::ue_post_form()
{
    a_w_header_detail::ue_post_form();
    uf_post_document({.check = [this] { return postingCheck(); },
                      // The posting is its save's: the save writes the payables.
                      .save =
                          [this] {
                              i_b_posting = true;
                              const long saved = rt::triggerEvent(this, "ue_update");
                              i_b_posting = false;
                              return saved;
                          }});
    return 0;
}

// Only an open document is posted; a posted one is left alone. A document with unsaved changes
// (or a new one) is saved first; that save gives it its number and offers the posting itself.
// Without account lines there is nothing to post, and a closed document without its payables
// would not add up.
a_w_header_detail::PostingCheck w_misc_payables_entry::postingCheck()
{
    if (dw_2->GetRow() < 1 || payables::status(*dw_2) != u"OP")
        return PostingCheck::Nothing;
    // A value still being typed is a change like any other.
    dw_2->AcceptText();
    dw_1->AcceptText();
    dw_3->AcceptText();
    if (hasUnsavedChanges())
        return PostingCheck::SaveFirst;
    if (dw_1->RowCount() == 0) {
        gnv_misc->msgbox(u"SYS0000009"_s);
        return PostingCheck::Nothing;
    }
    return PostingCheck::Post;
}

long w_misc_payables_entry::ue_delete_form()
{
    a_w_header_detail::ue_delete_form();
    const int header = dw_2->GetRow();
    if (header < 1)
        return 0;
    // A new document nobody has touched has nothing to delete.
    if (dw_2->store().getItemStatus(header, 0) == rt::RowStatus::New)
        return 0;
    if (payables::status(*dw_2) == u"CL")
        return 0;
    if (gnv_misc->msgbox(u"SYS0000008"_s, 2, u"this recod."_s) != 1)
        return 0;

    const QString number = window::itemText(*dw_2, header, u"s_tran_no"_s);
    sqlca.setAutoCommit(false);
    bool removed = true;
    for (uo_dw *lines : {static_cast<uo_dw *>(dw_1), dw_3}) {
        for (int row = lines->RowCount(); row >= 1 && removed; --row)
            removed = lines->DeleteRow(row) == 1;
    }
    if (removed)
        removed = dw_2->DeleteRow(header) == 1;
    if (!removed) {
        // Nothing was sent: show the document as it is stored again.
        rt::triggerEvent(this, "ue_retrieve", number);
        return 0;
    }

    // The whole document goes in one transaction, under the write lock, and only while the
    // stored document is still open: one another user has posted meanwhile stays. The save
    // commits or rolls back the whole unit.
    gridex::UnitOfWork work(sqlca, gridex::UnitOfWork::Encloses::Save);
    QVariantList stored;
    const int found = work.begin() ? sqlca.selectInto(u"SELECT c_status FROM misc_payables_hdr WHERE s_tran_no = ?"_s,
                                                      {number}, stored)
                                   : -1;
    if (found == -1) {
        work.rollback();
        gnv_misc->msgbox(u"SYS0000001"_s);
        rt::triggerEvent(this, "ue_retrieve", number);
        return 0;
    }
    if (found == 0 && stored.value(0).toString() == u"CL") {
        work.rollback();
        rt::triggerEvent(this, "ue_retrieve", number);
        return 0;
    }
    // The save reports its own failure and rolls everything back.
    if (dw_1->uf_update_all(false) != 1) {
        rt::triggerEvent(this, "ue_retrieve", number);
        return 0;
    }
    rt::triggerEvent(this, "ue_new_form");
    return 0;
}

long w_misc_payables_entry::ue_unlock_form()
{
    return uf_unlock_form(formCode());
}
