/*
 * Does the opening, placing and message box work for a window passed in by reference. The opening
 * runs straight through except for ue_retrieve, which is posted and so waits until the opening is
 * over. Icon and vertical position both come from the frame that frameFor finds.
 */
#include "window/base/window_base.h"

#include "core/events.h"
#include "core/message.h"
#include "core/units.h"
#include "services/app_globals.h"
#include "services/nv_misc.h"
#include "services/str_pass.h"
#include "ui/mdi_frame.h"
#include "ui/window_open.h"
#include "window/access/menu_access_filter.h"
#include "window/frame/a_w_mdi.h"

#include <QScreen>

using namespace Qt::StringLiterals;

namespace window {

// Tries the window itself, then its own frame, then the application's; callers check the result
// for null.
rt::Window *frameFor(rt::Window &window)
{
    if (auto *frame = qobject_cast<rt::MdiFrame *>(&window))
        return frame;
    if (rt::MdiFrame *frame = window.frame())
        return frame;
    return a_w_mdi::applicationFrame();
}

void runOpenSequence(rt::Window &window)
{
    if (gl_window_color > 0)
        window.setBackColor(gl_window_color);
    if (window.Title().isEmpty() || window.Title() == u"Untitled")
        window.setTitle(gs_company_name);
    if (rt::Window *frame = frameFor(window))
        window.setIcon(frame->Icon());
    // Posted ahead of ue_open, so it runs before anything ue_open posts.
    rt::postEvent(&window, "ue_retrieve");
    rt::triggerEvent(&window, "ue_open");
    // Comes last so that the filter works on the menu as ue_open left it.
    applyMenuAccess(window.menu());
}

void placeBelowFrame(rt::Window &window)
{
    window.setX(100);
    if (rt::Window *frame = frameFor(window))
        window.setY(frame->Y() + 300);
}

long openMessageWindow(rt::Window &parent)
{
    const str_pass pass = gnv_misc ? gnv_misc->i_str_pass : str_pass{};
    QPointer<rt::Window> box;
    rt::OpenWithParm(box, QVariant::fromValue(pass), u"w_msg"_s, &parent);
    // Read straight after the box returns, before another window can overwrite the shared message.
    return rt::message().StringParm.toLong();
}

QPoint centredPosition(QSize screenPixels, int widthUnits, int heightUnits)
{
    const int widthPixels = rt::units::toPixelsX(widthUnits);
    const int heightPixels = rt::units::toPixelsY(heightUnits);
    // The cast drops the fraction: 1024 pixels less 1029 gives -2.5, then -2, so an oversized
    // window starts slightly off the screen.
    const int x = static_cast<int>((screenPixels.width() - widthPixels) * 0.5);
    const int y = static_cast<int>((screenPixels.height() - heightPixels) * 0.5);
    return {rt::units::toUnitsX(x), rt::units::toUnitsY(y)};
}

void centreOnScreen(rt::Window &window)
{
    const QScreen *screen = window.container()->screen();
    if (!screen)
        return;
    const QPoint at = centredPosition(screen->size(), window.Width(), window.Height());
    window.setX(at.x());
    window.setY(at.y());
}

} // namespace window
