#include "window/sheet/sheet_control.h"

#include "core/events.h"
#include "ui/menu.h"
#include "ui/menu_popup.h"
#include "ui/window.h"

#include <QPointer>

namespace window {

long SheetControl::rbuttondown(long xpos, long ypos, long, const QString &)
{
    popUpSheetCommands(*this, int(xpos), int(ypos));
    return 0;
}

int popUpSheetCommands(uo_dw &control, int xpos, int ypos)
{
    QPointer<rt::Window> sheet = control.parentWindow();
    if (!sheet)
        return -1;
    // The chosen command goes to the frame's active sheet, so this one must be it first.
    sheet->bringToTop();
    sheet->setFocus();
    rt::Menu *menu = sheet->menu();
    if (!menu || menu->itemCount() < 2)
        return -1;
    return rt::popMenu(*menu->item(2), control.mapToGlobal(QPoint(xpos, ypos)));
}

} // namespace window
