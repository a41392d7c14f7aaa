#pragma once
// The two data controls of the header/detail sheets. Both pass a click on a search picture
// ("p_search_...") to the window's ue_button_clicked after recording its row in
// i_l_clicked_row, ask the window for a new form on F3 (any Shift or Ctrl, after uo_dw's own
// keys) and pop up the sheet's commands on a right press.
//
// A document form extends one of these scripts with an instance script that calls the
// member first, and replaces it with one that does not:
//
//     rt::setScript(dw_1, "ue_validate", [this](const rt::EventArgs &) -> long {
//         if (dw_1->::window::LinesControl::ue_validate() != 0) return 1;
//         ...  // the form's checks, its number, then i_b_send_update_message = true
//         return 0;
//     });
#include "window/sheet/sheet_control.h"

namespace window {

// dw_2: the document's head, one row. Its construction only binds it to sqlca (no column-1
// rule; the link to the lines sets its save roles), and it never asks for a new row.
class HeaderControl : public SheetControl
{
    Q_OBJECT

public:
    using SheetControl::SheetControl;

    long constructor() override;
    Q_INVOKABLE virtual long clicked(long xpos, long ypos, long row, const QString &dwo);
    long ue_key_down(long key, long keyflags) override;
    void ue_check_new_row() override;
};

// dw_1: the document's lines and the anchor of the form's linked save. Its validation drops
// the lines nobody has touched and clears the window's i_b_send_update_message and
// i_b_post_triggered; it never refuses a save itself.
class LinesControl : public SheetControl
{
    Q_OBJECT

public:
    using SheetControl::SheetControl;

    Q_INVOKABLE virtual long clicked(long xpos, long ypos, long row, const QString &dwo);
    // Where a form adds work just before and just after the lines are written.
    Q_INVOKABLE virtual long updatestart();
    Q_INVOKABLE virtual long updateend(long rowsinserted, long rowsupdated, long rowsdeleted);
    long ue_key_down(long key, long keyflags) override;
    int ue_validate() override;

    // Whether the line's `column` holds a figure above zero. A quantity or cost that is missing,
    // zero or negative would carry no value, or a negative one, into stock and the ledgers.
    bool uf_is_above_zero(int row, const QString &column) const;
    // The first line whose `column` is not above zero; 0 when every line's is.
    int uf_first_not_above_zero(const QString &column) const;
    // A save stopped on one line's field: the cursor goes to that line and column, then the
    // coded message is shown with its extra text.
    void uf_refuse_line(int row, const QString &column, const QString &code, const QString &extra);
};

} // namespace window
