#pragma once
// What the grid, free-form and header/detail sheet ancestors share: the window colour on
// their controls, the row arrow, tagged menu entries, the frame's deactivation call, coded questions, search
// clicks and the fitting of a data control to the sheet's size.
#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>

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

// The close question of a sheet holding unsaved changes ("SYS0000002", with that button set),
// naming the sheet by its title: as the program quits, every sheet with changes asks in turn,
// and each must say which it is.
int askSaveChanges(const rt::Window &sheet, int buttons);

// The close question's Yes, the same on every sheet that asks it, whatever way the sheet saves:
// `save` runs, and the sheet may close (true) only when it reports everything stored and none
// of `controls` is left holding a value refused in its field or a change or deletion not
// stored. A save that stopped without saying so (a refused value met on a form's own path)
// keeps the sheet open with what the user typed, as one that said so does.
bool savedForClose(const std::function<bool()> &save, std::initializer_list<uo_dw *> controls);

// gl_window_color, when above 0, as the background of each data control's definition
// ("dataWindow.color") and of the group box; otherwise they keep their own.
void paintSheet(const QList<uo_dw *> &controls, rt::GroupBox &box);

// The picture of `arrow` marks the current row of `control`; where that picture cannot be read
// the runtime's own pointer marks it, so the current row still shows.
void showRowArrow(uo_dw &control, const rt::Picture &arrow);

// Enables and shows, or disables and hides with their toolbar buttons, the entries of the
// sheet's menu tagged `tag`.
void showMenuItems(rt::Window &sheet, const QString &tag, bool on);

// A sheet lost the activation: the frame's uf_disable_file_menu, when there is a frame.
void tellFrameDeactivated(rt::Window &sheet);

// A click on an object whose name contains "p_search_": records the row in i_l_clicked_row,
// then triggers ue_button_clicked(name) on the control's window at once (ignored when the window
// has no such event). True when it was such a picture.
bool routeSearchClick(uo_dw &control, long row, const QString &dwo);

// The keyboard focus in `control`, on the first field of its current row that takes typing,
// as the control chooses it when a sheet opens (rt::DataWindow::FirstTypedColumn; nothing when
// the row has none).
void focusFirstTypedField(uo_dw &control);

// The group box takes the control's size plus 50 across and 80 down; its position stays.
void frameAround(rt::GroupBox &box, const uo_dw &control);

// The fitting of a resize event: the new outer size is the event's client size (newwidth,
// newheight) plus the sheet's frame. When it differs from the size remembered at the last
// fitting (at opening, the first time), `control` grows or shrinks by exactly the difference
// (its position stays, a size never goes below 0), the change and the new size are recorded,
// and `box` frames the control; the sheet's controls that stand below `control` move down or
// up by what it grew or shrank. Nothing happens while the sheet is minimised (sizetype 1) or
// when the outer size has not changed.
//
// The frame is the one this runtime draws (rt::Window::frameWidth, frameHeight), which is
// also what the Width and Height remembered at opening include. Fixed figures for it (such
// as 36 units across and 184 down) would be right for one kind of frame only: the frame drawn
// here depends on the style (about 29 x 112 units with Fusion), so they would grow the lines
// by the difference at the first fitting after opening, when the sheet is first shown, and no
// form would keep the layout it was drawn with.
void fitToSheet(rt::Window &sheet, long sizetype, long newwidth, long newheight, long &oldWidth, long &oldHeight,
                long &widthChange, long &heightChange, uo_dw &control, rt::GroupBox &box);

} // namespace window
