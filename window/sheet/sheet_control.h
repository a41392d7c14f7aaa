#pragma once
// The data control of the grid, free-form and header/detail sheets: uo_dw with the sheet's
// right-button pop-up. A right press makes the sheet the active one and pops up the entries of
// its menu's File item (the second item of the bar) at the pointer, each with its own visible
// and enabled state, also when File itself is kept out of the bar; an entry chosen there acts
// as from the menu. A window without a menu, or whose menu has fewer than two bar items, gets
// no pop-up.
//
// A sheet that wants no pop-up on a control gives that control an empty rbuttondown script
// (rt::setScript).
#include "gridex/control/uo_dw.h"

namespace window {

class SheetControl : public uo_dw
{
    Q_OBJECT

public:
    using uo_dw::uo_dw;

    Q_INVOKABLE virtual long rbuttondown(long xpos, long ypos, long row, const QString &dwo);
};

// The pop-up for a press at (xpos, ypos), in pixels from the control's top-left corner.
// 1 when it was shown, -1 when there was nothing to show.
int popUpSheetCommands(uo_dw &control, int xpos, int ypos);

} // namespace window
