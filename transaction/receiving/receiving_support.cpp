/*
 * Fires window events only after checking that the window exists and has the event; otherwise both
 * helpers silently do nothing.
 */
#include "transaction/receiving/receiving_support.h"

#include "core/events.h"
#include "core/message.h"
#include "services/str_pass.h"
#include "ui/window_open.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace receiving {

void triggerIfPresent(rt::Window *window, const char *event)
{
    // The null test comes first, so rt::hasEvent is not reached without a window.
    if (window && rt::hasEvent(window, event, 0))
        rt::triggerEvent(window, event);
}

void tellTutorialSheets(rt::Window *frame, const QString &title, const QString &event)
{
    // The 2 matches the arguments passed on, title and event; keep them in step.
    if (frame && rt::hasEvent(frame, "ue_triggerevent_to_window", 2))
        rt::triggerEvent(frame, "ue_triggerevent_to_window", title, event);
}

} // namespace receiving
