#pragma once
// What the grid, free-form and header/detail sheet ancestors share: the window colour on
// their controls, the row arrow, the frame's deactivation call, coded questions, search
// clicks and the fitting of a data control to the sheet's size.
#include <QList>
#include <QString>

class uo_dw;

namespace rt {
class GroupBox;
class Picture;
class Window;
} // namespace rt

namespace window {

// The coded message through gnv_misc with that button set; 0, as for a box closed without an
// answer, when there is no utility object to ask through.
int askCoded(const QString &code, int buttons);

// gl_window_color, when above 0, as the background of each data control's definition
// ("dataWindow.color") and of the group box; otherwise they keep their own.
void paintSheet(const QList<uo_dw *> &controls, rt::GroupBox &box);

// The picture of `arrow` marks the current row of `control`; where that picture cannot be read
// the runtime's own pointer marks it, so the current row still shows.
void showRowArrow(uo_dw &control, const rt::Picture &arrow);

// A sheet lost the activation: the frame's uf_disable_file_menu, when there is a frame.
void tellFrameDeactivated(rt::Window &sheet);

// A click on an object whose name contains "p_search_": records the row in i_l_clicked_row,
// then triggers ue_button_clicked(name) on the control's window at once (ignored when the window
// has no such event). True when it was such a picture.
bool routeSearchClick(uo_dw &control, long row, const QString &dwo);

// The group box takes the control's size plus 50 across and 80 down; its position stays.
void frameAround(rt::GroupBox &box, const uo_dw &control);

// Grows or shrinks `control` by exactly the change of `sheet`'s outer size since the last
// fitting (its position stays, a size never goes below 0), records the change and the new
// size, and frames the control with `box`. Nothing happens while the sheet is minimised
// (sizetype 1) or when its outer size has not changed. The outer size is read from the sheet
// itself, so borders, title bar and menu of any height never count as a change.
void fitToSheet(rt::Window &sheet, long sizetype, long &oldWidth, long &oldHeight,
                long &widthChange, long &heightChange, uo_dw &control, rt::GroupBox &box);

} // namespace window
