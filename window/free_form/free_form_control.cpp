/*
 * Overrides row, click and key handling so the form stays on one record and leaves searches and
 * new records to its window.
 */
#include "window/free_form/free_form_control.h"

#include "core/events.h"
#include "core/key_codes.h"
#include "ui/window.h"
#include "window/sheet/sheet_support.h"

namespace window {

long FreeFormControl::rowfocuschanging(long currentrow, long)
{
    // Row 0 means no current row yet, so the first move passes; from row 1 on, every move is
    // refused.
    return currentrow == 0 ? 0 : 1;
}

long FreeFormControl::clicked(long, long, long row, const QString &dwo)
{
    routeSearchClick(*this, row, dwo);
    return 0;
}

void FreeFormControl::ue_check_new_row() {}

long FreeFormControl::ue_key_down(long key, long keyflags)
{
    const long handled = SheetControl::ue_key_down(key, keyflags);
    // F1 + 2 is F3; posting lets this key handler return before the insert runs.
    if (key == rt::key::F1 + 2)
        rt::postEvent(parentWindow(), "ue_insert");
    return handled;
}

} // namespace window
