#pragma once
// Small steps the receiving form repeats: pick lists and add-record dialogs opened modally and
// calls to windows found by title.
#include "utility/pick_code.h"

#include <QString>

namespace rt {
class Window;
}

namespace receiving {

// The pick list and the add-a-record dialogs (utility/pick_code.h).
using pick::browse;
using pick::openForCode;

// Triggers the event when the window has it (tutorial sheets are not part of the program).
void triggerIfPresent(rt::Window *window, const char *event);
// w_mdi's ue_triggerevent_to_window on the frame, when the frame has it.
void tellTutorialSheets(rt::Window *frame, const QString &title, const QString &event);

} // namespace receiving
