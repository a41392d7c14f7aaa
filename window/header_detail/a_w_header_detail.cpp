#include "window/header_detail/a_w_header_detail.h"

#include "core/events.h"
#include "db/transaction.h"
#include "dw/unchanged_writes.h"
#include "gridex/control/unit_of_work.h"
#include "gridex/control/uo_dw.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "ui/data_window.h"
#include "ui/menu.h"
#include "ui/picture.h"
#include "ui/shape_controls.h"
#include "window/base/number_lock.h"
#include "window/header_detail/entry_support.h"
#include "window/header_detail/header_detail_controls.h"
#include "window/sheet/sheet_support.h"

using namespace Qt::StringLiterals;

a_w_header_detail::a_w_header_detail(const QString &menuName)
{
    Resize(3328, 1384);
    if (!menuName.isEmpty())
        setMenu(rt::Menu::create(menuName, this));

    p_arrow = new rt::Picture(u"p_arrow"_s, this);
    p_arrow->place(137, 1032, 41, 36);
    p_arrow->setOriginalSize(true);
    p_arrow->setPictureName(u"arrow.bmp"_s);
    p_arrow->hide();

    dw_2 = new window::HeaderControl(u"dw_2"_s, this);
    dw_2->Move(302, 96);

    dw_1 = new window::LinesControl(u"dw_1"_s, this);
    dw_1->place(55, 600, 3182, 552);

    gb_1 = new rt::GroupBox(u"gb_1"_s, this);
    gb_1->place(27, 528, 3237, 648);
    gb_1->setFontFace(u"Arial"_s, 10);
    gb_1->setFocusPolicy(Qt::NoFocus);
    // Drawn behind the lines so that it never takes their mouse presses.
    gb_1->lower();

    // New Form comes by name from every road (its key, the menu, the toolbar, the opening): the
    // form's own event runs, then the caret rule.
    rt::setScript(this, "ue_new_form", [this](const rt::EventArgs &) { return uf_new_form_with_caret(); });
}

long a_w_header_detail::uf_new_form_with_caret()
{
    const quint64 placed = rt::scriptPlacements();
    const long result = ue_new_form();
    const int row = dw_2->GetRow();
    const std::optional<rt::RowStatus> status = dw_2->store().getItemStatus(row, 0);
    const bool newHeader = status == rt::RowStatus::New || status == rt::RowStatus::NewModified;
    // A form that placed no caret on its new document leaves it wherever it was (a line of the
    // last one, a field that no longer takes typing): it goes to the new header's first field
    // that takes typing, once what the form queued has run.
    if (newHeader && rt::scriptPlacements() == placed)
        rt::postCall(this, [this] { window::focusFirstTypedField(*dw_2); });
    return result;
}

long a_w_header_detail::open()
{
    a_w::open();
    i_l_old_w_width = Width();
    i_l_old_w_height = Height();
    dw_2->i_b_column_focus_enabled = true;
    // A line's code is what is left of its key once the document's number, which the header
    // carries too, is taken out: no two lines repeat it.
    dw_1->i_s_document_key.clear();
    for (const rt::ColumnDef &column : dw_1->store().definition().columns) {
        if (column.key && dw_2->store().definition().columnIndex(column.name) >= 0)
            dw_1->i_s_document_key << column.name;
    }
    window::showRowArrow(*dw_1, *p_arrow);
    rt::triggerEvent(this, "ue_animate_open");
    window::paintSheet({dw_1, dw_2}, *gb_1);
    return 0;
}

long a_w_header_detail::closequery()
{
    a_w::closequery();
    dw_1->AcceptText();
    dw_2->AcceptText();
    const auto changed = [](const uo_dw &control) {
        return control.store().modifiedCount() > 0 || control.store().deletedCount() > 0;
    };
    // Either control's changes are worth the question: a changed header with untouched lines
    // is as much unsaved work as changed lines.
    if (!changed(*dw_1) && !changed(*dw_2))
        return 0;
    switch (window::askSaveChanges(*this, 3)) {
    case 1: return window::savedForClose([this] { return dw_1->uf_update_all() >= 1; }, {dw_1, dw_2}) ? 0 : 1;
    case 2: return 0;
    default: return 1;
    }
}

long a_w_header_detail::resize(long sizetype, long newwidth, long newheight)
{
    a_w::resize(sizetype, newwidth, newheight);
    // The form is setting its own height (a display mode): nothing follows it, not even the
    // size remembered, so the next fitting makes up the whole change since the last one.
    if (i_b_dont_resize)
        return 0;
    window::fitToSheet(*this, sizetype, newwidth, newheight, i_l_old_w_width, i_l_old_w_height, i_l_w_width_change,
                       i_l_w_height_change, *dw_1, *gb_1);
    return 0;
}

long a_w_header_detail::ue_close()
{
    a_w::ue_close();
    Close();
    return 0;
}

// The row commands act on the lines, so the caret goes there, onto the row now current,
// wherever the command came from (a menu, the toolbar, a key in the header).
long a_w_header_detail::ue_insert()
{
    a_w::ue_insert();
    dw_1->InsertRow(0);
    dw_1->SetFocus();
    return 0;
}

long a_w_header_detail::ue_update()
{
    a_w::ue_update();
    dw_1->uf_update_all();
    return 0;
}

long a_w_header_detail::ue_delete_row()
{
    a_w::ue_delete_row();
    dw_1->uf_delete_row();
    dw_1->SetFocus();
    return 0;
}

long a_w_header_detail::ue_retrieve(const QString &a_s_value)
{
    a_w::ue_retrieve(a_s_value);
    // t_prepared_by is the caption of the preparer's name in every header: it stays.
    dw_2->Modify(u"t_closed_by.text=''"_s);
    dw_2->Modify(u"t_reversed_by.text=''"_s);
    rt::postEvent(this, "ue_after_retrieve");
    return 0;
}

long a_w_header_detail::ue_post_form()
{
    a_w::ue_post_form();
    i_b_post_triggered = true;
    return 0;
}

// clang-format off
long a_w_header_detail::ue_delete_form() { return 0; }
long a_w_header_detail::ue_button_clicked(const QString &) { return 0; }
long a_w_header_detail::ue_action_1() { return 0; }
long a_w_header_detail::ue_unlock_form() { return 0; }

long a_w_header_detail::uf_unlock_form(const QString &a_s_form_code)
{
    gnv_misc->msgbox(gnv_misc->release_lock(a_s_form_code) == 1 ? u"SYS0000015"_s : u"SYS0000001"_s);
    return 0;
}
// clang-format on

long a_w_header_detail::ue_after_retrieve()
{
    dw_2->SetFocus();
    return 0;
}

long a_w_header_detail::ue_animate_open()
{
    if (gs_has_animate_window)
        Timer(0.1);
    return 0;
}

long a_w_header_detail::ue_change_to_basic_mode()
{
    i_b_basic = true;
    return 0;
}

long a_w_header_detail::ue_change_to_advanced_mode()
{
    i_b_basic = false;
    return 0;
}

long a_w_header_detail::ue_hide_show_more_fields()
{
    rt::triggerEvent(this, i_b_basic ? "ue_change_to_advanced_mode" : "ue_change_to_basic_mode");
    return 0;
}

void a_w_header_detail::uf_enable_form(bool) {}

void a_w_header_detail::uf_enable_menu_item(const QString &a_s_tag, bool a_b_value)
{
    window::showMenuItems(*this, a_s_tag, a_b_value);
}

void a_w_header_detail::uf_set_document_state(DocumentState state)
{
    struct Cells
    {
        bool form, post, newForm, insert, deleteRow, deleteForm, save, browse, print;
    };
    const Cells cells = [state]() -> Cells {
        switch (state) {
        case DocumentState::NewForm: return {true, false, true, true, true, false, true, true, false};
        case DocumentState::Open: return {true, true, true, true, true, true, true, true, false};
        case DocumentState::Posted: return {false, false, true, false, false, false, false, true, true};
        case DocumentState::LockedByOther:
        case DocumentState::NoDocument: break;
        }
        return {false, false, true, false, false, false, false, true, false};
    }();
    uf_enable_form(cells.form);
    uf_enable_menu_item(u"Post Form"_s, cells.post);
    uf_enable_menu_item(u"New Form"_s, cells.newForm);
    uf_enable_menu_item(u"Insert Row"_s, cells.insert);
    uf_enable_menu_item(u"Delete Row"_s, cells.deleteRow);
    uf_enable_menu_item(u"Delete Form"_s, cells.deleteForm);
    uf_enable_menu_item(u"Save"_s, cells.save);
    uf_enable_menu_item(u"Browse"_s, cells.browse);
    uf_enable_menu_item(u"Print"_s, cells.print);
}

bool a_w_header_detail::uf_locked_by_other(const QString &a_s_form_code)
{
    if (!gnv_misc)
        return false;
    const QString holder = gnv_misc->locked_user_name(a_s_form_code);
    if (holder.isEmpty() || holder.compare(gs_user_name, Qt::CaseInsensitive) == 0)
        return false;
    uf_set_document_state(DocumentState::LockedByOther);
    gnv_misc->msgbox(u"SYS0000014"_s, 0, holder);
    return true;
}

void a_w_header_detail::uf_set_state_from_status()
{
    if (dw_2->RowCount() < 1) {
        uf_set_document_state(DocumentState::NoDocument);
        return;
    }
    const rt::Value status = dw_2->GetItemString(1, u"c_status"_s);
    const bool posted = !status.isNull() && status.toString().trimmed() == u"CL";
    uf_set_document_state(posted ? DocumentState::Posted : DocumentState::Open);
    // The lines of an open document take typing: what they show follows their inputs from the
    // start. Figures as stored leave the document as read.
    if (!posted) {
        const rt::UnchangedWrites asRead;
        for (int row = 1; row <= dw_1->RowCount(); ++row)
            uf_figure_line(row);
    }
}

int a_w_header_detail::uf_new_document(const NewDocument &a_new)
{
    // Another user holds the numbering lock: the form keeps what it shows, read-only.
    if (uf_locked_by_other(a_new.formCode))
        return 0;

    dw_1->Reset();
    dw_2->Reset();
    for (uo_dw *control : a_new.alsoReset)
        control->Reset();
    if (a_new.resetsPostingControls)
        uf_reset_posting_controls();
    const int row = dw_2->InsertRow(0);
    if (a_new.atDefaultLocation) {
        const QString location = dw_2->uf_set_item_from_setting(row, u"s_location_code"_s, u"defaultloc"_s);
        QVariantList found;
        const int code = sqlca.selectInto(u"SELECT s_location_name FROM location WHERE s_location_code = ?"_s,
                                          {location}, found);
        if (code != -1) {
            dw_2->SetItem(row, u"s_location_name"_s, code == 0 ? found.value(0).toString() : u""_s);
            dw_2->SetItem(row, u"s_prepared_by"_s, gs_user_name);
        }
    } else {
        dw_2->SetItem(row, u"s_prepared_by"_s, gs_user_name);
    }
    // The proposed number; the first save draws the final one.
    dw_2->SetItem(row, u"s_tran_no"_s, window::proposeLockedNumber(*this, a_new.formCode));
    dw_2->SetItem(row, u"dt_date"_s, gnv_misc ? rt::Value(gnv_misc->get_date_time()) : rt::Value());
    dw_2->SetItem(row, u"c_status"_s, u"OP"_s);
    if (a_new.items)
        a_new.items(row);
    // An untouched new document has nothing to save and asks nothing on close.
    dw_2->store().setItemStatus(row, 0, rt::Buffer::Primary, rt::RowStatus::NotModified);

    uf_set_document_state(DocumentState::NewForm);
    switch (a_new.firstLine) {
    case FirstLine::Triggered: rt::triggerEvent(this, "ue_insert"); break;
    case FirstLine::Posted: rt::postEvent(this, "ue_insert"); break;
    case FirstLine::Appended: rt::postCall(dw_1, [lines = dw_1] { lines->InsertRow(0); }); break;
    }
    const auto toHeader = [header = dw_2, column = a_new.caretColumn] {
        header->SetFocus();
        if (!column.isEmpty())
            header->SetColumn(column);
    };
    if (a_new.caret == NewCaret::Lines) {
        dw_1->SetFocus();
        if (!a_new.caretColumn.isEmpty())
            dw_1->SetColumn(a_new.caretColumn);
        return row;
    }
    if (a_new.caret != NewCaret::AfterLine)
        toHeader();
    if (a_new.caret != NewCaret::Now)
        rt::postCall(dw_2, toHeader);
    return row;
}

void a_w_header_detail::uf_set_posting_controls(std::initializer_list<PostingControl> a_controls)
{
    i_posting_controls.clear();
    for (const PostingControl &listed : a_controls)
        i_posting_controls.push_back({listed.control, listed.use});
}

void a_w_header_detail::uf_link_document(std::initializer_list<uo_dw *> a_also)
{
    // Every save of the document, of its lines alone too, finds its head stored as it was read:
    // one another program posted or changed meanwhile is refused, never written over.
    dw_2->i_b_check_stored = true;
    dw_1->uf_link_to(*dw_2);
    for (uo_dw *control : a_also)
        dw_1->uf_link_to(*control);
    for (const ListedControl &listed : i_posting_controls) {
        if (listed.control && listed.use == PostingUse::Saved)
            dw_1->uf_link_to(*listed.control);
    }
}

void a_w_header_detail::uf_reset_posting_controls()
{
    for (const ListedControl &listed : i_posting_controls) {
        if (listed.control)
            listed.control->Reset();
    }
}

a_w_header_detail::PostingCheck a_w_header_detail::uf_posting_check()
{
    const int header = dw_2->GetRow();
    if (header < 1 || window::trimmedText(*dw_2, header, u"c_status"_s) != u"OP")
        return PostingCheck::Nothing;
    // A value still being typed is a change like any other: it is saved before it is posted,
    // never taken up by the closing save after the posting was made from the old one.
    dw_2->AcceptText();
    dw_1->AcceptText();
    const auto rowStatus = dw_2->store().getItemStatus(header, 0);
    const bool stored = rowStatus
                        && (*rowStatus == rt::RowStatus::NotModified || *rowStatus == rt::RowStatus::DataModified);
    if (!stored || window::hasChanges(*dw_2) || window::hasChanges(*dw_1) || dw_1->uf_is_new() || dw_1->RowCount() == 0)
        return PostingCheck::SaveFirst;
    return PostingCheck::Post;
}

bool a_w_header_detail::uf_post_document(const Posting &a_posting)
{
    // A value refused as it was typed is not posted over: the posting stops on it.
    if (!dw_1->uf_accept_all())
        return false;
    switch (a_posting.check ? a_posting.check() : uf_posting_check()) {
    case PostingCheck::Nothing: return false;
    case PostingCheck::SaveFirst:
        // The save gives the document its number and, once it is stored, offers the posting.
        rt::triggerEvent(this, "ue_update");
        return false;
    case PostingCheck::Post: break;
    }
    if (a_posting.ready && !a_posting.ready())
        return false;
    // Asked before anything is written: no write lock waits on the user.
    if (a_posting.asks && gnv_misc->msgbox(u"SYS0000016"_s, 2) != 1) {
        uf_undo_posting();
        return false;
    }
    if (a_posting.answered && !a_posting.answered())
        return false;

    const int header = dw_2->GetRow() > 0 ? dw_2->GetRow() : 1;
    sqlca.setAutoCommit(false);
    // The posting and its save are one unit of work, which the save commits or rolls back; one
    // that stops before its save is rolled back here. Either way the form is put back before
    // any message is shown.
    gridex::PostingWork work(sqlca, [this] { uf_undo_posting(); });
    // The write lock before the document is marked posted: the windows are painted while the
    // program waits for another that holds the database, and show the document as stored, open.
    if (!work.begin()) {
        work.tellRefused();
        return false;
    }
    dw_2->SetItem(header, u"c_status"_s, u"CL"_s);
    if (a_posting.fill && !a_posting.fill(work)) {
        work.rollback();
        return false;
    }
    // The save reports its own failure; it has rolled back everything above with it.
    if ((a_posting.save ? a_posting.save() : rt::triggerEvent(this, "ue_update")) == 1)
        return true;
    const bool changedElsewhere = dw_2->store().updateConflicted();
    const QString number = window::trimmedText(*dw_2, header, u"s_tran_no"_s);
    uf_undo_posting();
    // Another user posted or changed the document meanwhile: it is shown as it is stored.
    if (changedElsewhere)
        rt::triggerEvent(this, "ue_retrieve", number);
    return false;
}

void a_w_header_detail::uf_undo_posting()
{
    const int header = dw_2->GetRow() > 0 ? dw_2->GetRow() : 1;
    if (dw_2->RowCount() >= header) {
        dw_2->SetItem(header, u"c_status"_s, u"OP"_s);
        dw_2->store().setItemStatus(header, u"c_status"_s, rt::Buffer::Primary, rt::RowStatus::NotModified);
    }
    uf_reset_posting_controls();
}

int a_w_header_detail::uf_save_document(const QString &a_s_label, const std::function<void()> &a_f_committed)
{
    const int saved = dw_1->uf_update_all();
    if (saved != 1) {
        // Nothing was written: no number to announce, nothing to re-read or post.
        i_b_send_update_message = false;
        return saved;
    }
    if (a_f_committed)
        a_f_committed();
    if (i_b_send_update_message) {
        if (gnv_misc)
            gnv_misc->msgbox(u"SYS0000013"_s, 0, a_s_label, i_s_tran_no);
        i_b_send_update_message = false;
    }
    const rt::Value number = dw_2->GetItemString(1, u"s_tran_no"_s);
    rt::triggerEvent(this, "ue_retrieve", number.isNull() ? QString() : number.toString());
    const rt::Value status = dw_2->GetItemString(1, u"c_status"_s);
    const QString state = status.isNull() ? QString() : status.toString().trimmed();
    if (state == u"OP") {
        if (i_b_post_triggered)
            i_b_post_triggered = false;
        else
            rt::postEvent(this, "ue_post_form");
    } else if (state == u"CL") {
        if (window::askCoded(u"SYS0000035"_s, 2) == 1)
            rt::postEvent(this, "ue_print");
    }
    return saved;
}
