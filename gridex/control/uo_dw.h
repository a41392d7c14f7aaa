#pragma once
// uo_dw: the data window control every grid and form of the application is built on, and the
// base of the hidden posting controls. On top of the runtime's control it adds:
//  - construction (the `constructor` event, raised when the window opens): bound to sqlca,
//    column 1 white and editable while empty, protected and in gs_back_color once it holds
//    a value;
//  - the application's keys: F1, F2, F5, F12 post ue_browse, ue_update, ue_post_form and
//    ue_print to the window that holds the control, and Esc ue_system_close (the sheet closes,
//    as on Esc pressed on the sheet itself, whose key event never sees a control's keys); a
//    window without such an event ignores it. A drop-down list that is shown keeps its Esc;
//    Enter moves to the next field, Shift+Enter
//    to the previous one (a queued move that gives way when a script placed the cursor
//    while the key was handled); Tab or Enter leaving the last editable column of the last row (one
//    that is not an untouched new line) asks the window for a new line (ue_insert), also where
//    the form's own key map leaves Tab there to the runtime (its tabbedpastlastfield event);
//  - linked saving: uf_link_to joins controls into one save set, uf_update_all writes the
//    links in link order, then the anchor, in one transaction on sqlca;
//  - required values of the links: a linked save whose links (a document's header, its
//    posting controls) lack a value their definitions require writes nothing; "SYS0000003"
//    names it by its tag (the anchor's own are its validation's to check);
//  - codes that name nothing: a save (linked or of one control) whose rows to be written hold a
//    code no master row has (a column's codeOf) writes nothing, and one that writes stores each
//    code as its master row spells it; "SYS0000007" names the field by its label, with the
//    code, and the cursor goes to it; a code the form took from app.ini
//    (uf_set_item_from_setting) is told as the setting's, which the form may not even show. A
//    posting's save looks at every stored row of its controls, as it stores the whole document
//    as posted;
//  - documents changed elsewhere: a save set that writes anything refuses, under its write lock
//    and before any statement, a stored row of a control marked i_b_check_stored (a document's
//    head) that another user or program changed, posted or deleted since it was read;
//  - database errors as coded messages, the focused-column highlight, the hand pointer over
//    search pictures and two-digit year completion in date columns.
//
// Events are Q_INVOKABLE virtual members, so the runtime and the scripts raise them by name and
// a descendant extends one (calls uo_dw's member first) or replaces it (does not).
#include "ui/data_window.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace gridex {
class UnitOfWork;
}
namespace rt {
class Window;
}

class uo_dw : public rt::DataWindow
{
    Q_OBJECT

public:
    explicit uo_dw(const QString &name, QWidget *parent = nullptr);
    ~uo_dw() override;

    // Instance variables; each starts at its type's default, the constructor event sets roles.
    // The controls linked to this one for a common save, in link order (the window owns them).
    std::vector<QPointer<uo_dw>> i_dw_link;
    bool i_b_updating_all = false;
    // The anchor of a save set until it is linked into another control's set.
    bool i_b_root = false;
    QString i_s_sqlpreview;
    // True while the control holds the focus.
    bool i_b_focus = false;
    // The result the last item change gave the runtime; a descendant that rejects a value
    // stores 2 here, and losefocus then leaves ue_accepttext alone.
    int i_i_ret_item_changed = 0;
    // The row a search was last asked for (set by the forms).
    long i_l_clicked_row = 0;
    // The column the highlight painted last, and its colour text as Describe gave it.
    QString i_s_last_column_name;
    QString i_s_last_column_bcolor;
    // The owning window switches the focused-column highlight on.
    bool i_b_column_focus_enabled = false;
    // The key columns every row shares because they name the document the rows belong to
    // (the lines' s_tran_no); the rest of the update key is the row's code, which no two rows
    // may repeat. Set by the window that links the rows to their document.
    QStringList i_s_document_key;
    // The control holds stored documents (a document's head): a save set that holds it and
    // writes anything refuses, under its write lock and before any statement, a row of it that
    // another user or program changed, posted or deleted since it was read, though the save
    // would not write that row itself (a save of a document's lines alone).
    bool i_b_check_stored = false;

    // The class's own events.
    Q_INVOKABLE virtual void ue_after_insert();
    Q_INVOKABLE virtual void ue_after_update();
    Q_INVOKABLE virtual void ue_delete_row();
    Q_INVOKABLE virtual void ue_after_retrieve();
    Q_INVOKABLE virtual void ue_after_item_changed();
    Q_INVOKABLE virtual long ue_drop_down();
    // The key map; 1 keeps the runtime from handling the key itself.
    Q_INVOKABLE virtual long ue_key_down(long key, long keyflags);
    // Checks before a linked save: 0 lets it go on, any other value refuses it.
    Q_INVOKABLE virtual int ue_validate();
    Q_INVOKABLE virtual void ue_accepttext();
    Q_INVOKABLE virtual void ue_send_tab();
    Q_INVOKABLE virtual void ue_send_shift_tab();
    // The new-line rule, for the field the cursor is about to leave: key maps trigger it
    // before the move of Tab or Enter, never after it.
    Q_INVOKABLE virtual void ue_check_new_row();
    Q_INVOKABLE virtual long ue_mouse_move(long xpos, long ypos, long row, const QString &dwo);

    // Row deletion: the current row, or a given one; returns the row number passed.
    Q_INVOKABLE virtual int uf_delete_row();
    Q_INVOKABLE virtual QString uf_get_sqlpreview();
    Q_INVOKABLE virtual void uf_set_root(bool a_b_value);
    Q_INVOKABLE virtual void uf_set_updating_all(bool a_b_value);
    Q_INVOKABLE virtual int uf_delete_row(long a_l_row);
    // Linked save: 1 saved and committed, -1 refused or failed (nothing stays pending on
    // sqlca), 0 refused by ue_validate (nothing written).
    Q_INVOKABLE virtual int uf_update_all();
    // Makes a_dw_link a link of this control; links are written in the order they were made.
    virtual void uf_link_to(uo_dw &a_dw_link);
    Q_INVOKABLE virtual int uf_update_all(bool a_b_validate);
    // This control alone: 1 saved and committed, -1 refused or failed. Rows nobody typed into
    // since they were inserted are neither written nor checked, and stay on screen as new.
    Q_INVOKABLE virtual int uf_update();
    // Accepts the text being typed in the save set (the links, this control) and in every
    // other data window control of its window: false when a value is refused, and the cursor
    // is then on it. A save or a posting goes no further: nothing goes on with the value the
    // field held before the one refused.
    bool uf_accept_all();
    // The code look-up of the linked save (its links, then this control), on its own, in
    // `work`: false when a code names nothing, told as the save tells it (`work` rolled back).
    bool uf_codes_found(gridex::UnitOfWork &work);
    Q_INVOKABLE virtual int uf_get_column_count();
    // The forward move's first half: accepts the text of the field being left and applies the
    // new-line rule to it; false when the value was refused (the cursor stays). A key that
    // moves on after it gives way when the value's checks placed the cursor themselves.
    bool uf_leave_field();
    // Tab in a key map (this control's or a form's own): the key's answer, 1 when the value
    // was refused and the key is spent, 0 to let the control move on.
    long uf_tab_key(long keyflags);
    // The row (other than `row`) whose code is the one `row` carries; 0 when none is, or when
    // `row`'s code is not complete. Codes compare without case and trailing blanks, as the
    // tables' keys do.
    int uf_row_with_same_code(int row) const;
    // The row (other than `row`) whose `column` holds `code`, where that one column is the rows'
    // whole code (a code grid's), compared as above; 0 when none does, or `code` is blank. For a
    // code typed but not yet taken.
    int uf_row_with_code(int row, const QString &column, const QString &code) const;
    // "SYS0000004": `code`, as the user knows it, is already on line `other`. What to do: on lines
    // with a quantity, change the quantity there; on any other grid, enter another code in the
    // field `label` names.
    void uf_tell_repeated_code(const QString &code, int other, const QString &label) const;
    Q_INVOKABLE virtual bool uf_is_edited();
    Q_INVOKABLE virtual bool uf_is_new();
    // Deletes the rows nobody typed into since they were inserted (status new): no save writes
    // them, and no check of a save looks at them. A document's lines go so before its save; a
    // single-control save (uf_update) leaves them on screen, as new as they were.
    void uf_drop_untouched_rows();
    Q_INVOKABLE virtual int uf_insert_row(long a_l_row);
    Q_INVOKABLE virtual void uf_connect();
    Q_INVOKABLE virtual int uf_update_number_column(const QString &a_s_col);
    // Completes a year typed as 01..09 at characters 7-8 of the edit text and sets the item.
    Q_INVOKABLE virtual void uf_auto_date(QString a_s_data, const QString &a_s_column, long row);

    // The runtime's notifications this class has scripts for.
    Q_INVOKABLE virtual long constructor();
    Q_INVOKABLE virtual long dberror(long sqldbcode, const QString &sqlerrtext, const QString &sqlsyntax, long buffer,
                                     long row);
    Q_INVOKABLE virtual long doubleclicked(long xpos, long ypos, long row, const QString &dwo);
    Q_INVOKABLE virtual long editchanged(long row, const QString &dwo, const QString &a_s_data);
    Q_INVOKABLE virtual long getfocus();
    Q_INVOKABLE virtual long itemchanged(long row, const QString &dwo, const QString &a_s_data);
    Q_INVOKABLE virtual long itemerror(long row, const QString &dwo, const QString &a_s_data);
    Q_INVOKABLE virtual long itemfocuschanged(long row, const QString &dwo);
    Q_INVOKABLE virtual long losefocus();
    Q_INVOKABLE virtual long retrievestart();
    Q_INVOKABLE virtual long sqlpreview(const QString &sqlsyntax, long buffer, long row);
    // The runtime's drop-down and mouse-move notifications, bound to ue_drop_down and
    // ue_mouse_move.
    Q_INVOKABLE long dropdown();
    Q_INVOKABLE long mousemove(long xpos, long ypos, long row, const QString &dwo);

    // The window that holds the control (the parent the key map and the new-line rule post
    // to); null when it is not inside one.
    rt::Window *parentWindow() const;

    // The runtime's AcceptText, and then, when the value accepted changed the item, the
    // control's ue_after_item_changed at once rather than from the queue: what follows the
    // value (a line's amount, a document's total) follows it before the script goes on, so a
    // message the script shows next (a save's refusal, the question before closing) is shown
    // over the amounts of the values as they are, not those of the values before. Accepting
    // by a key (Tab, Enter, a click) still leaves the event queued behind the key's move.
    int AcceptText();

    // Sets `column` of `row` to app.ini's [system] `key` (a blank when missing) and returns it.
    // While the column holds that value, a save that finds it names nothing says it comes from
    // that setting and where to put it right.
    QString uf_set_item_from_setting(int row, const QString &column, const QString &key);

private:
    // Whether every link holds the values its definition requires (edit.required) on each row
    // that is or will be stored. False when one is missing: `work` is rolled back, the cursor
    // goes to it (unless the link is a hidden posting control) and "SYS0000003" names it by its
    // tag.
    bool requiredFound(gridex::UnitOfWork &work);
    // Whether the documents of `saved` (their controls with i_b_check_stored) are stored as
    // they were read, when the save writes anything; checked under the write lock, which it
    // takes. False when one is not, or the lock or the read was refused: the message is held
    // for the end of `work`.
    static bool storedAsRead(gridex::UnitOfWork &work, const std::vector<uo_dw *> &saved);
    // The setting a column's value was taken from, and the value.
    struct FromSetting
    {
        QString key;
        QString value;
    };
    // The message of a code that names nothing, in `column` of `row`: the code's own field's,
    // or the setting's when the code is the one it gave.
    void tellUnknownCode(const rt::DataStore::UnknownCode &unknown) const;

    // Looks up the codes of `controls` (see rt::DataStore::lookUpCodes), so that each is stored
    // as its master row spells it. False when one names no master row or cannot be looked up:
    // `work` is rolled back first (whatever the save's checks drew is given back, nothing waits
    // locked on the user), then the message.
    static bool codesFound(gridex::UnitOfWork &work, const std::vector<uo_dw *> &controls);

    // After a value accepted on `row` and what its scripts filled in: a code another row
    // already carries is refused there, before any save, and the row gets back the values it
    // had (`before`, column by column, and its status). True when it refused.
    bool refuseRepeatedCode(int row, const QString &column, const std::vector<rt::Value> &before,
                            std::optional<rt::RowStatus> status);
    // The check of the last item change, once: queued behind the change, or run at once by
    // AcceptText, so that a save never tells the repeated code a second time after it.
    struct RepeatCheck
    {
        int row;
        QString column;
        std::vector<rt::Value> before;
        std::optional<rt::RowStatus> status;
    };
    bool runRepeatCheck();
    std::optional<RepeatCheck> m_repeatCheck;

    // Runs ue_after_item_changed if an item change has queued it and it has not run since.
    void runAfterItemChanged();

    // An item change has queued ue_after_item_changed, which has not run yet.
    bool m_afterItemChangedQueued = false;
    // Item changes raised so far: AcceptText tells by it whether its text raised one.
    quint64 m_itemChanges = 0;
    // The last field left by Tab or Enter had its cursor placed by the checks of its value.
    bool m_placedByChecks = false;
    // By column name in lower case.
    QHash<QString, FromSetting> m_fromSettings;
};
