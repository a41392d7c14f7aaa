/*
 * Free functions that sheets share whatever their ancestor: coded questions, the check after a
 * save on closing, colours, menu entries, search clicks and resizing. They keep no state of their
 * own and work on their arguments and on the globals gnv_misc and gl_window_color. Windows are
 * told things by named events, so nothing here depends on a sheet's or frame's class.
 */
#include "window/sheet/sheet_support.h"

#include "core/events.h"
#include "gridex/control/uo_dw.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "ui/data_store_model.h"
#include "ui/menu.h"
#include "ui/menu_item.h"
#include "ui/picture.h"
#include "ui/shape_controls.h"
#include "ui/window.h"
#include "window/base/window_base.h"

#include <QPointer>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace window {

// Without gnv_misc nothing is asked and the answer is 0.
int askCoded(const QString &code, int buttons)
{
    return gnv_misc ? gnv_misc->msgbox(code, buttons) : 0;
}

int askSaveChanges(const rt::Window &sheet, int buttons)
{
    return gnv_misc ? gnv_misc->msgbox(u"SYS0000002"_s, buttons, sheet.Title()) : 0;
}

// A save that reports success is not enough: text still refused in a field, or a row still
// modified or deleted, also gives false. Null controls are skipped.
bool savedForClose(const std::function<bool()> &save, std::initializer_list<uo_dw *> controls)
{
    if (!save())
        return false;
    return std::none_of(controls.begin(), controls.end(), [](const uo_dw *control) {
        return control
               && (control->holdsRefusedText() || control->store().modifiedCount() > 0
                   || control->store().deletedCount() > 0);
    });
}

void focusFirstTypedField(uo_dw &control)
{
    const int row = control.GetRow();
    const int typed = row < 1 ? 0 : control.FirstTypedColumn(row);
    if (typed < 1)
        return;
    control.SetFocus();
    control.SetColumn(typed);
}

// A colour of zero or below leaves everything as it is.
void paintSheet(const QList<uo_dw *> &controls, rt::GroupBox &box)
{
    if (gl_window_color <= 0)
        return;
    const QString colour = u"dataWindow.color='%1'"_s.arg(gl_window_color);
    for (uo_dw *control : controls)
        control->Modify(colour);
    box.setBackColor(gl_window_color);
}

void showRowArrow(uo_dw &control, const rt::Picture &arrow)
{
    if (control.SetRowFocusIndicator(arrow.PictureName()) != 1)
        control.SetRowFocusIndicator(u"Hand!"_s);
}

// Reaches only the entries directly under each bar item, not deeper submenus.
void showMenuItems(rt::Window &sheet, const QString &tag, bool on)
{
    const rt::Menu *bar = sheet.menu();
    if (!bar)
        return;
    for (rt::MenuItem *dropDown : bar->items()) {
        for (rt::MenuItem *entry : dropDown->items()) {
            if (entry->tag() != tag)
                continue;
            entry->setEnabled(on);
            entry->setVisible(on);
            entry->setToolbarItemVisible(on);
        }
    }
}

void tellFrameDeactivated(rt::Window &sheet)
{
    // The sheet may be its own frame, and then gets no event.
    if (rt::Window *frame = frameFor(sheet); frame && frame != &sheet)
        rt::triggerEvent(frame, "uf_disable_file_menu");
}

bool routeSearchClick(uo_dw &control, long row, const QString &dwo)
{
    if (!dwo.contains(u"p_search_"))
        return false;
    // Set before the event, so that its handler can read the row.
    control.i_l_clicked_row = row;
    if (rt::Window *window = control.parentWindow())
        rt::triggerEvent(window, "ue_button_clicked", dwo);
    return true;
}

void frameAround(rt::GroupBox &box, const uo_dw &control)
{
    // A control of 1000 by 400 gets a box of 1050 by 480.
    box.Resize(control.Width() + 50, control.Height() + 80);
}

void fitToSheet(rt::Window &sheet, long sizetype, long newwidth, long newheight, long &oldWidth, long &oldHeight,
                long &widthChange, long &heightChange, uo_dw &control, rt::GroupBox &box)
{
    if (sizetype == 1)
        return;
    const long newWidth = newwidth + sheet.frameWidth();
    const long newHeight = newheight + sheet.frameHeight();
    if (newWidth == oldWidth && newHeight == oldHeight)
        return;
    // Old minus new, so growth is negative: from 3000 to 3200 gives -200, and subtracting that
    // widens the control by 200.
    widthChange = oldWidth - newWidth;
    heightChange = oldHeight - newHeight;
    // Taken before the control is resized, because the loop below needs the old bottom edge and
    // the height really gained or lost, after the clamp at 0.
    const int bottom = control.geometry().bottom();
    const int height = control.height();
    control.setHeight(int(std::max(0L, control.Height() - heightChange)));
    control.setWidth(int(std::max(0L, control.Width() - widthChange)));
    oldWidth = newWidth;
    oldHeight = newHeight;
    frameAround(box, control);
    // What stands below the lines (a button bar, a second grid) keeps its distance from the
    // sheet's bottom edge, so the grown lines never cover it.
    const int moved = control.height() - height;
    for (QWidget *below : sheet.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (moved != 0 && below != &control && below != &box && below->y() > bottom)
            below->move(below->x(), below->y() + moved);
    }
}

} // namespace window
