/*
 * Runs the form on which a receiving document is entered, reopened, printed or deleted: a header
 * row in dw_2 and its lines in dw_1, joined by s_tran_no. The constructor binds the control events
 * to this class's handlers and hands the hidden posting controls to the base class. Opening links
 * header and lines first, then raises ue_new_form for a blank document. ue_browse feeds the chosen
 * number to ue_retrieve, which also puts the stored document back on screen when a deletion cannot
 * go through; a completed deletion ends in ue_new_form. A header status of CL means the document
 * is posted and may no longer be deleted.
 */
#include "transaction/receiving/w_receiving_entry.h"

#include "core/events.h"
#include "core/ini_file.h"
#include "core/message.h"
#include "db/transaction.h"
#include "gridex/control/unit_of_work.h"
#include "gridex/control/uo_dw.h"
#include "posting/ledger_controls.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "services/str_pass_rpt.h"
#include "transaction/receiving/receiving_support.h"
#include "ui/class_registry.h"
#include "ui/help_viewer.h"
#include "ui/mdi_frame.h"
#include "ui/picture.h"
#include "ui/shape_controls.h"
#include "ui/window_open.h"
#include "utility/uo_easy_bar.h"
#include "utility/w_print_preview.h"
#include "window/base/window_base.h"
#include "window/header_detail/entry_support.h"
#include "window/header_detail/header_detail_controls.h"

using namespace Qt::StringLiterals;

RT_REGISTER_WINDOW(w_receiving_entry)

w_receiving_entry::w_receiving_entry()
{
    setTitle(u"Receiving Entry"_s);
    Resize(3328, 1716);

    dw_2->setDataObject(u"dw_receiving_hdr"_s);
    dw_2->place(302, 96, 2950, 544);

    // The band above the lines, and the lines with their group box below it.
    p_2 = new rt::Picture(u"p_2"_s, this);
    p_2->place(27, 680, 3237, 64);
    p_2->setPictureName(u"bar-details.gif"_s);
    gb_1->setY(748);
    dw_1->setDataObject(u"dw_receiving_dtl"_s);
    dw_1->setY(768);

    // Posting controls: never shown, written only by the linked save.
    dw_inv = new posting::uo_inventory(u"dw_inv"_s, this);
    dw_accounts_payable = new uo_dw(u"dw_accounts_payable"_s, this);
    dw_accounts_payable->setDataObject(u"dw_accounts_payable"_s);
    dw_accounts_payable->hide();

    uo_1 = new uo_easy_bar(u"uo_1"_s, this);
    uo_1->place(2800, 4, 452, 88);
    uo_1->uf_save_only();

    uf_set_posting_controls({dw_accounts_payable, dw_inv});
    using Form = w_receiving_entry;
    uf_set_control_scripts<Form>({
        {dw_2, "itemchanged", &Form::dw_2_itemchanged},
        {dw_1, "itemchanged", &Form::dw_1_itemchanged},
        {dw_1, "ue_after_item_changed", &Form::dw_1_ue_after_item_changed},
        {dw_2, "ue_key_down", &Form::dw_2_ue_key_down},
        {dw_1, "ue_key_down", &Form::dw_1_ue_key_down},
        {dw_1, "ue_validate", &Form::dw_1_ue_validate},
    });
}

long w_receiving_entry::open()
{
    a_w_header_detail::open();
    dw_2->SetFocus();
    return 0;
}

// Replaces the window base's placement: the form stays where the frame put it.
long w_receiving_entry::ue_open()
{
    uo_1->uf_save_only();
    uf_link_document();

    // The tutorial index moves on with the form: opening on part 7 sets part 8, and ue_close turns
    // part 8 into part 9. Other index values are left as they are.
    if (gb_tutorial_on) {
        rt::Window *mdi = window::frameFor(*this);
        if (gs_tutorial_index_file == u"formoverview-index.txt") {
            if (auto *frame = qobject_cast<rt::MdiFrame *>(mdi)) {
                for (rt::Window *sheet : frame->sheets()) {
                    if (sheet->Title() != u"Tutorial - formoverview-index.txt")
                        continue;
                    bringToTop();
                    receiving::triggerIfPresent(sheet, "ue_refresh_tutorial");
                    receiving::triggerIfPresent(sheet, "ue_go_right");
                }
            }
        } else if (gs_tutorial_index_file == u"tutorial-index-part7.txt") {
            gs_tutorial_index_file = u"tutorial-index-part8.txt"_s;
            receiving::tellTutorialSheets(mdi, u"Tutorial - tutorial-index-part2.txt"_s, u"ue_refresh_tutorial"_s);
            bringToTop();
        }
    }

    // Triggered, not posted, so the blank document is complete before basic mode is applied to it.
    rt::triggerEvent(this, "ue_new_form");
    if (gs_user_level == u"basic")
        rt::triggerEvent(this, "ue_change_to_basic_mode");
    return 0;
}

// The number a new document shows is provisional until its first save. If REM0000001 is on screen
// and another clerk stores that number meanwhile, this document is saved as REM0000002, lines
// included.
long w_receiving_entry::ue_new_form()
{
    // The first line comes at once; the caret then goes to the header's date.
    uf_new_document({.formCode = formCode(),
                     .atDefaultLocation = true,
                     .firstLine = FirstLine::Triggered,
                     .caretColumn = u"dt_date"_s,
                     .caret = NewCaret::Now});
    return 0;
}

long w_receiving_entry::ue_insert()
{
    const int row = dw_1->InsertRow(0);
    if (row < 1)
        return 0;
    // Writing the number marks the row as modified, so the status has to be reset after it. In the
    // other order each untouched line would count as typed into and reach the save.
    dw_1->SetItem(row, u"s_tran_no"_s, dw_2->GetItemString(dw_2->GetRow(), u"s_tran_no"_s));
    // A line nobody types into is never saved.
    dw_1->store().setItemStatus(row, 0, rt::Buffer::Primary, rt::RowStatus::NotModified);
    dw_1->SetFocus();
    dw_1->SetRow(row);
    dw_1->ScrollToRow(row);
    dw_1->SetColumn(u"s_item_code"_s);
    return 0;
}

long w_receiving_entry::ue_retrieve(const QString &a_s_value)
{
    if (a_s_value.isNull() || a_s_value.trimmed().isEmpty())
        return 0;
    // Cleared before the header is read, so no posting rows of the previous document stay behind.
    // Lines are read only once the header is found, and the form's state comes last because it
    // depends on the status just retrieved.
    uf_reset_posting_controls();
    if (dw_2->Retrieve({rt::Value(a_s_value)}) < 1)
        return 0;
    dw_1->Retrieve({rt::Value(a_s_value)});
    uf_set_state_from_status();
    return 0;
}

long w_receiving_entry::ue_browse()
{
    const QString chosen = receiving::browse(*this, u"dw_browse_received"_s, u"s_tran_no"_s);
    if (!chosen.isEmpty())
        ue_retrieve(chosen);
    return 0;
}

long w_receiving_entry::ue_delete_form()
{
    a_w_header_detail::ue_delete_form();
    const int header = dw_2->GetRow();
    if (header < 1)
        return 0;
    // A header still New has no stored row, so there is nothing to delete and no question to ask.
    const auto status = dw_2->store().getItemStatus(header, 0);
    if (status && *status == rt::RowStatus::New)
        return 0;
    if (window::trimmedText(*dw_2, header, u"c_status"_s) == u"CL")
        return 0;
    if (gnv_misc->msgbox(u"SYS0000008"_s, 2, u"this recod."_s) != 1)
        return 0;

    // Read before the rows go: the status query and every reload below need the number after the
    // header row has left the control.
    const QString number = window::trimmedText(*dw_2, header, u"s_tran_no"_s);
    sqlca.setAutoCommit(false);
    bool deleted = true;
    // Counts down because deleting a row renumbers those after it. With three lines, counting up
    // would delete row 1, then the former row 3, and then fail on a row 3 that no longer exists.
    for (int line = dw_1->RowCount(); line >= 1; --line) {
        if (dw_1->DeleteRow(line) == -1) {
            deleted = false;
            break;
        }
    }
    if (deleted)
        deleted = dw_2->DeleteRow(header) == 1;
    if (!deleted) {
        // Nothing was sent: show the document as it is stored again.
        ue_retrieve(number);
        return 0;
    }

    // Header and lines go in one transaction, under the write lock, and only while the stored
    // document is still open: a document another clerk has posted meanwhile stays. The save
    // commits or rolls back the whole unit.
    gridex::UnitOfWork work(sqlca, gridex::UnitOfWork::Encloses::Save);
    QVariantList stored;
    // A unit of work that cannot begin is treated like a failed query: both give -1, which rolls
    // back, tells the clerk and reloads the document.
    const int found = work.begin() ? sqlca.selectInto(u"SELECT c_status FROM receiving_hdr "
                                                      u"WHERE s_tran_no = ?"_s,
                                                      {number}, stored)
                                   : -1;
    if (found == -1) {
        work.rollback();
        gnv_misc->msgbox(u"SYS0000001"_s);
        ue_retrieve(number);
        return 0;
    }
    // The status is checked again here because the earlier check saw only the copy on screen,
    // which may have gone stale while the question was open.
    if (found == 0 && stored.value(0).toString().trimmed() == u"CL") {
        work.rollback();
        ue_retrieve(number);
        return 0;
    }
    // The save reports its own failure and rolls everything back.
    if (dw_1->uf_update_all(false) != 1) {
        ue_retrieve(number);
        return 0;
    }
    rt::triggerEvent(this, "ue_new_form");
    return 0;
}

long w_receiving_entry::ue_unlock_form()
{
    return uf_unlock_form(formCode());
}

long w_receiving_entry::ue_print()
{
    str_pass_rpt parm;
    const rt::Value number = dw_2->GetItemString(dw_2->GetRow(), u"s_tran_no"_s);
    // A null number is passed on as an empty string.
    parm.s_param1 = number.isNull() ? QString() : number.toString();
    parm.s_dw = u"r_receiving_entry"_s;
    w_print_preview::uf_show(parm, this);
    return 0;
}

long w_receiving_entry::ue_help()
{
    rt::ShowHelp(u"manual/help.hlp"_s, rt::HelpCommand::Keyword, u"Receiving Entry"_s);
    return 0;
}

long w_receiving_entry::ue_close()
{
    // Closing from here raises the close event, which raises ue_close again: those steps run
    // once, in the outer call.
    if (m_closing)
        return 0;
    m_closing = true;
    a_w_header_detail::ue_close();

    if (gb_tutorial_on) {
        rt::Window *mdi = window::frameFor(*this);
        if (gs_tutorial_index_file == u"tutorial-index-part2.txt") {
            receiving::tellTutorialSheets(mdi, u"Ludmox Tutorial"_s, u"ue_close"_s);
            receiving::tellTutorialSheets(mdi, u"Form Explorer"_s, u"activate"_s);
        } else if (gs_tutorial_index_file == u"tutorial-index-part8.txt") {
            gs_tutorial_index_file = u"tutorial-index-part9.txt"_s;
            receiving::tellTutorialSheets(mdi, u"Form Explorer"_s, u"activate"_s);
        }
    }
    // Cleared again so that a later ue_close on a window still open runs its steps.
    m_closing = false;
    return 0;
}
