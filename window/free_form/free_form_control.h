#pragma once
// The record control of the free-form sheets: it keeps to its record (once it has a current
// row every change of the current row is refused, so keys, the wheel and scrolling leave the
// form where it is), never adds a row for Tab in the last column, asks its window for a new
// record on F3 (any Shift or Ctrl) after uo_dw's own keys (the window puts the caret in the new
// record's first field that takes typing), and passes a click on a search picture
// ("p_search_...") to the window's ue_button_clicked.
#include "window/sheet/sheet_control.h"

namespace window {

class FreeFormControl : public SheetControl
{
    Q_OBJECT

public:
    using SheetControl::SheetControl;

    // 1 refuses the change.
    Q_INVOKABLE virtual long rowfocuschanging(long currentrow, long newrow);
    Q_INVOKABLE virtual long clicked(long xpos, long ypos, long row, const QString &dwo);
    void ue_check_new_row() override;
    long ue_key_down(long key, long keyflags) override;
};

} // namespace window
