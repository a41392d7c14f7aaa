#pragma once
// The ancestor of the document-entry sheets built as a header row above a grid of lines
// (sales, receiving, issuance, purchase orders, deliveries, miscellaneous payables) and of the
// markup and user sheets. dw_2 holds the head, dw_1 the lines and anchors the form's linked
// save (uo_dw::uf_link_to / uf_update_all); see header_detail_controls.h for their scripts.
//
// The ancestor gives the layout, the open sequence (sizes remembered, header column highlight,
// row arrow, the 0.1 s window timer when gs_has_animate_window, window colour), default
// commands, basic and advanced mode, the menu command switch and the close question.
//
// Closing with changed or deleted rows in either control asks "SYS0000002" (yes, no,
// cancel): yes closes only after a successful linked save; no closes and drops the changes;
// cancel, or a box closed without an answer, keeps the sheet open with its changes.
//
// A document form (header row with s_tran_no and c_status "OP" / "CL") builds on the
// contract helpers below:
//   constructor  gives dw_1 and dw_2 the form's scripts (uf_set_control_scripts) and lists its
//                posting controls once (uf_set_posting_controls);
//   ue_open      links dw_2 and its posting controls to dw_1 (uf_link_document), starts a new
//                form, and in basic mode (gs_user_level "basic") triggers
//                ue_change_to_basic_mode;
//   ue_new_form  uf_new_document with what the form's new document differs in;
//   ue_post_form uf_post_document with what the form's posting differs in;
//   ue_retrieve  extends this one, reads the document, then uf_set_state_from_status();
//   ue_update    uf_save_document();
//   dw_1's ue_validate extends LinesControl's: the form's checks, its final number in
//                i_s_tran_no, and last i_b_send_update_message = true.
#include "core/events.h"
#include "window/base/a_w.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

namespace rt {
class GroupBox;
class Picture;
} // namespace rt
namespace gridex {
class PostingWork;
} // namespace gridex
namespace window {
class HeaderControl;
class LinesControl;
} // namespace window
class uo_dw;

class a_w_header_detail : public a_w
{
    Q_OBJECT

public:
    // menuName: the sheet menu class the sheet gets; empty for none.
    explicit a_w_header_detail(const QString &menuName = QStringLiteral("a_main_menu_header_detail"));

    rt::Picture *p_arrow;
    window::HeaderControl *dw_2;
    window::LinesControl *dw_1;
    rt::GroupBox *gb_1;

    // Free for the descendants' item-change handling.
    bool i_b_cont_post_item_change = false;
    // The last change applied by the fitting (remembered minus new outer size), and the outer
    // size remembered at open and after each fitting.
    long i_l_w_width_change = 0;
    long i_l_w_height_change = 0;
    long i_l_old_w_width = 0;
    long i_l_old_w_height = 0;
    // True from the start of a posting until the next validation of the lines.
    bool i_b_post_triggered = false;
    // Set by the form's validation once it has fixed the number; cleared by every validation
    // of the lines and after the number has been shown.
    bool i_b_send_update_message = false;
    // True while the form is in basic mode.
    bool i_b_basic = false;
    // The document number the form's validation fixed, shown after a successful save.
    QString i_s_tran_no;

    // One script a document form gives one of its data controls: the form's member that handles
    // the event, called with the event's arguments as the member takes them, or a script of its
    // own for what is more than one member call.
    template <class Form>
    struct ControlScript
    {
        using Call = std::function<long(Form &, const rt::EventArgs &)>;
        QObject *control;
        const char *event;
        Call call;

        // itemchanged, editchanged: (row, column, data).
        ControlScript(QObject *c, const char *e, long (Form::*member)(long, const QString &, const QString &))
            : control(c), event(e), call([member](Form &f, const rt::EventArgs &a) {
                  return (f.*member)(number(a, 0), a.value(1).toString(), a.value(2).toString());
              })
        {
        }
        // ue_key_down: (key, keyflags).
        ControlScript(QObject *c, const char *e, long (Form::*member)(long, long))
            : control(c),
              event(e),
              call([member](Form &f, const rt::EventArgs &a) { return (f.*member)(number(a, 0), number(a, 1)); })
        {
        }
        // clicked: (xpos, ypos, row, object).
        ControlScript(QObject *c, const char *e, long (Form::*member)(long, long, long, const QString &))
            : control(c), event(e), call([member](Form &f, const rt::EventArgs &a) {
                  return (f.*member)(number(a, 0), number(a, 1), number(a, 2), a.value(3).toString());
              })
        {
        }
        // No arguments: ue_after_item_changed, losefocus, ue_validate.
        ControlScript(QObject *c, const char *e, long (Form::*member)())
            : control(c), event(e), call([member](Form &f, const rt::EventArgs &) { return (f.*member)(); })
        {
        }
        ControlScript(QObject *c, const char *e, int (Form::*member)())
            : control(c), event(e), call([member](Form &f, const rt::EventArgs &) { return long((f.*member)()); })
        {
        }
        ControlScript(QObject *c, const char *e, rt::Script script)
            : control(c),
              event(e),
              call([script = std::move(script)](Form &, const rt::EventArgs &a) { return script(a); })
        {
        }

    private:
        static long number(const rt::EventArgs &a, int i) { return long(a.value(i).toLongLong()); }
    };

    // What a new document differs in from form to form; uf_new_document does the rest alike.
    enum class FirstLine {
        Triggered, // the form's ue_insert, at once
        Posted,    // the form's ue_insert, once this event is over
        Appended   // a plain row at the end of dw_1, once this event is over (no caret)
    };
    enum class NewCaret {
        Now,             // to the header at once
        AfterLine,       // to the header once the first line is in
        NowAndAfterLine, // both: the posted line takes the caret to the lines, this brings it back
        Lines            // to the lines' caretColumn once the triggered first line is in
    };
    struct NewDocument
    {
        QString formCode;               // the lock asked for and the code of the proposed number
        std::vector<uo_dw *> alsoReset; // emptied after dw_1 and dw_2 (pay lines, tallies)
        bool resetsPostingControls = true;
        // The header starts at app.ini's default location: its code and, when the location
        // table can be read, its name and the preparer (otherwise neither, and no message).
        bool atDefaultLocation = false;
        // The form's own items of the new header row (given before it is marked not modified).
        std::function<void(int row)> items;
        FirstLine firstLine = FirstLine::Posted;
        QString caretColumn; // the column the caret goes to; "" the control alone
        NewCaret caret = NewCaret::Now;
    };

    // The menu states of a document form.
    enum class DocumentState {
        LockedByOther, // another user holds the number lock: read-only
        NewForm,       // a new document
        Open,          // a retrieved document with c_status "OP"
        Posted,        // a retrieved document with c_status "CL": read-only
        NoDocument     // nothing to work on (a retrieval found no header): read-only
    };

    long open() override;
    // 1 keeps the sheet open.
    long closequery() override;
    using rt::Window::resize;
    // Follows the sheet's outer size with dw_1 and gb_1 (window::fitToSheet). While
    // i_b_dont_resize is true it does nothing at all, not even remember the new size: a form
    // that sets its own height with the flag up (a display mode) keeps its line control, and
    // the next fitting makes up the whole change since the last one.
    long resize(long sizetype, long newwidth, long newheight) override;

    long ue_close() override;
    // Appends an empty line to dw_1; the current row stays, the caret goes to the lines.
    long ue_insert() override;
    // The linked save of dw_1 (validation, links, then the lines; one COMMIT or ROLLBACK).
    long ue_update() override;
    // Deletes dw_1's current line; the caret goes to the lines.
    long ue_delete_row() override;
    // Blanks the header texts t_closed_by and t_reversed_by (the caption t_prepared_by keeps
    // its text) and posts ue_after_retrieve; the value is for the form.
    long ue_retrieve(const QString &a_s_value = QString()) override;
    // Raises i_b_post_triggered; the form's posting extends it.
    long ue_post_form() override;
    Q_INVOKABLE virtual long ue_delete_form();
    // Hooks the forms fill in; nothing here.
    Q_INVOKABLE virtual long ue_button_clicked(const QString &a_s_button_name);
    Q_INVOKABLE virtual long ue_action_1();
    Q_INVOKABLE virtual long ue_unlock_form();
    // Puts the focus on the header.
    Q_INVOKABLE virtual long ue_after_retrieve();
    // What follows the inputs of line `row` of dw_1 (its amount, the document's total): the
    // form's one routine for them, run for a line typed, copied or read alike, so that what the
    // line shows follows its inputs however they came there (ui/following_figures.h). Nothing
    // here.
    virtual void uf_figure_line(int /*row*/) {}
    Q_INVOKABLE virtual long ue_animate_open();
    Q_INVOKABLE virtual long ue_change_to_basic_mode();
    Q_INVOKABLE virtual long ue_change_to_advanced_mode();
    // Toggles between the two modes.
    Q_INVOKABLE virtual long ue_hide_show_more_fields();

    // Makes the form's editable columns editable (true) or read-only; nothing here.
    virtual void uf_enable_form(bool a_b_value);
    // Shows and enables, or hides and disables (with its toolbar button), every entry of the
    // menu's drop-downs (second level only) whose tag is a_s_tag.
    virtual void uf_enable_menu_item(const QString &a_s_tag, bool a_b_value);

    // uf_enable_form, then New Form, Insert Row, Delete Row, Delete Form, Save, Post Form,
    // Browse and Print as the state has them. Close, Unlock Form and Hide/Show More Fields are
    // never switched.
    void uf_set_document_state(DocumentState state);
    // Whether another user holds the form code's number lock; if so the form turns read-only
    // in the locked state and "SYS0000014" names the holder. User names compare without case.
    bool uf_locked_by_other(const QString &a_s_form_code);
    // Unlock Form of a numbered form: releases the form code's number lock and says whether it
    // was released ("SYS0000015") or not ("SYS0000001").
    long uf_unlock_form(const QString &a_s_form_code);
    // The state of the document in dw_2 by its c_status: Posted for "CL", Open otherwise,
    // NoDocument without a header row. The lines of an open one are figured (uf_figure_line).
    void uf_set_state_from_status();
    // A document form's new document. When another user holds the form code's lock the form
    // turns read-only and keeps what it shows (uf_locked_by_other): 0. Otherwise dw_1, dw_2,
    // alsoReset and (unless told not to) the posting controls are emptied, and dw_2 gets a new
    // header row: the proposed number of the form code, the date and time, "OP", the preparer
    // and where asked the default location, marked not modified so that an untouched new
    // document has nothing to save. The columns open (uf_set_document_state NewForm) before the
    // first line and the caret come, which a column still protected from the posted document
    // shown before would refuse. Returns the header row.
    int uf_new_document(const NewDocument &a_new);

    // One of the form's hidden posting controls: written by dw_1's linked save, or only read by
    // the posting (the open layers it allocates from).
    enum class PostingUse { Saved, Read };
    struct PostingControl
    {
        PostingControl(uo_dw *c, PostingUse u = PostingUse::Saved) : control(c), use(u) {}
        uo_dw *control;
        PostingUse use;
    };
    // The form's hidden posting controls, each listed once, the saved ones in the order the
    // linked save writes them.
    void uf_set_posting_controls(std::initializer_list<PostingControl> a_controls);
    // Links to dw_1, in the order its save writes them: dw_2, a_also (pay lines), then the saved
    // posting controls; the lines themselves go last. Every save then refuses a document whose
    // stored head another user or program changed or posted since it was read
    // (uo_dw::i_b_check_stored).
    void uf_link_document(std::initializer_list<uo_dw *> a_also = {});
    // Empties every posting control: whatever a failed posting, or an earlier document, left in
    // them never travels with the document shown.
    void uf_reset_posting_controls();

    // Whether the document shown is posted now, saved first, or left alone.
    enum class PostingCheck { Post, SaveFirst, Nothing };
    // Only a stored, unchanged document whose status is "OP" is posted. One with unsaved changes
    // (a value still being typed, an untouched blank line or no line at all included), or a new
    // one, is saved first, and that save offers the posting; a posted one is left alone.
    PostingCheck uf_posting_check();
    // What a document form's posting differs in; uf_post_document does the rest alike.
    struct Posting
    {
        // Whether to post; uf_posting_check when not given.
        std::function<PostingCheck()> check;
        // The form's own checks before the question, with their messages; false stops.
        std::function<bool()> ready;
        // Asked "SYS0000016" before anything is written; the answer no stops.
        bool asks = true;
        // After the answer, before the header is closed (reads and reports of its own); false
        // stops.
        std::function<bool()> answered;
        // Fills the posting controls and moves the figures inside the posting's unit of work,
        // the header already "CL"; false when it stopped, having ended the unit and then said why.
        std::function<bool(gridex::PostingWork &)> fill;
        // The save that writes it all; ue_update when not given. 1 saved.
        std::function<long()> save;
    };
    // A document form's posting: the check (a document to save first is saved: ue_update), the
    // form's checks, the question, then the header closed and, in one unit of work that the save
    // commits or rolls back, the posting controls filled and the save. Whatever stops it after
    // the question puts the form back (uf_undo_posting) before anything is said; a save refused
    // because another user changed or posted the document meanwhile shows it as it is stored.
    // True when the posting's save went through.
    bool uf_post_document(const Posting &a_posting);
    // What a posting left in the form goes: the header's status item back to "OP" (the rest of
    // the row keeps its own state) and every posting control emptied, so no later save can write
    // any of it.
    void uf_undo_posting();

    // Gives dw_1 and dw_2 (or any control of the form) the form's scripts, replacing the
    // controls' own events of those names; a script that extends one calls it itself.
    template <class Form>
    void uf_set_control_scripts(std::initializer_list<ControlScript<Form>> a_scripts)
    {
        Form &form = static_cast<Form &>(*this);
        for (const ControlScript<Form> &script : a_scripts)
            rt::setScript(script.control, script.event,
                          [&form, call = script.call](const rt::EventArgs &args) { return call(form, args); });
    }

    // The document form's save: the linked save of dw_1, and only when it succeeded: the
    // number notice ("SYS0000013" with a_s_label and i_s_tran_no) when the validation asked
    // for it, a re-read of the document (ue_retrieve with its s_tran_no), then for "OP" the
    // posted ue_post_form (unless a posting is under way) and for "CL" the print question
    // "SYS0000035" (yes posts ue_print). `a_f_committed`, when given, runs once the save has
    // committed, before the number notice: what a form tells only of a document stored.
    // Returns the linked save's result.
    int uf_save_document(const QString &a_s_label = QStringLiteral("Transaction No."),
                         const std::function<void()> &a_f_committed = {});

private:
    struct ListedControl
    {
        QPointer<uo_dw> control;
        PostingUse use;
    };
    std::vector<ListedControl> i_posting_controls;

    // What "ue_new_form" runs when raised by name: the form's ue_new_form, then, when it placed
    // no caret itself and shows a new header row, the caret in that row's first field that
    // takes typing.
    long uf_new_form_with_caret();
};
