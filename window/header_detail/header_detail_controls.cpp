/*
 * Routes the clicks, keys and checks of a document's header and lines to the window that holds
 * them. Both controls let SheetControl handle a key first and then post the new-form request.
 * Validating the lines also resets two flags on the window, so a form's own checks have to run
 * after it and set them again.
 */
#include "window/header_detail/header_detail_controls.h"

#include "core/events.h"
#include "core/key_codes.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "ui/window.h"
#include "window/header_detail/a_w_header_detail.h"
#include "window/header_detail/entry_support.h"
#include "window/sheet/sheet_support.h"

namespace window {

namespace {

// Function key codes run in sequence, so F1 + 2 is F3.
constexpr long kF3 = rt::key::F1 + 2;

void askForNewForm(uo_dw &control, long key)
{
    // Posted, not triggered: the key event returns before the window starts a new form.
    if (key == kF3)
        rt::postEvent(control.parentWindow(), "ue_new_form");
}

} // namespace

long HeaderControl::constructor()
{
    SetTransObject(&sqlca);
    return 0;
}

long HeaderControl::clicked(long, long, long row, const QString &dwo)
{
    routeSearchClick(*this, row, dwo);
    return 0;
}

long HeaderControl::ue_key_down(long key, long keyflags)
{
    const long handled = SheetControl::ue_key_down(key, keyflags);
    askForNewForm(*this, key);
    return handled;
}

void HeaderControl::ue_check_new_row() {}

long LinesControl::clicked(long, long, long row, const QString &dwo)
{
    routeSearchClick(*this, row, dwo);
    return 0;
}

long LinesControl::updatestart()
{
    return 0;
}

long LinesControl::updateend(long, long, long)
{
    return 0;
}

long LinesControl::ue_key_down(long key, long keyflags)
{
    const long handled = SheetControl::ue_key_down(key, keyflags);
    askForNewForm(*this, key);
    return handled;
}

int LinesControl::ue_validate()
{
    // The result is taken first and returned unchanged; rows are dropped and flags cleared even
    // when the base check refuses.
    const int result = SheetControl::ue_validate();
    uf_drop_untouched_rows();
    if (auto *sheet = qobject_cast<a_w_header_detail *>(parentWindow())) {
        sheet->i_b_send_update_message = false;
        sheet->i_b_post_triggered = false;
    }
    return result;
}

bool LinesControl::uf_is_above_zero(int row, const QString &column) const
{
    return figure(*this, row, column) > rt::Decimal();
}

int LinesControl::uf_first_not_above_zero(const QString &column) const
{
    // Quantities 5, 0, -2 give row 2. Without lines the loop never runs and 0 comes back, so 0
    // does not prove that a line exists.
    for (int row = 1; row <= RowCount(); ++row) {
        if (!uf_is_above_zero(row, column))
            return row;
    }
    return 0;
}

void LinesControl::uf_refuse_line(int row, const QString &column, const QString &code, const QString &extra)
{
    SetFocus();
    SetRow(row);
    ScrollToRow(row);
    SetColumn(column);
    // Without gnv_misc the cursor has still moved, but no message appears.
    if (gnv_misc)
        gnv_misc->msgbox(code, 0, extra);
}

} // namespace window
