#pragma once
// Small steps the receiving form repeats: pick lists and add-record dialogs opened modally,
// the single-row master lookups, and calls to windows found by title.
#include "utility/outside/pick_code.h"

#include <QString>

class uo_dw;
namespace rt {
class Window;
}

namespace receiving {

// The pick list and the add-a-record dialogs (utility/outside/pick_code.h).
using pick::browse;
using pick::openForCode;

// A master row read by code: SQLCode 0 found, 100 not found, -1 database error; the values
// start empty and stay empty unless found.
struct Supplier
{
    int sqlCode = 0;
    QString name, address1, address2;
};
Supplier findSupplier(const QString &code);

struct Item
{
    int sqlCode = 0;
    QString code, name, unit;
};
Item findItem(const QString &code);

// The item's text in the row, blanks trimmed; "" for null or a bad row.
QString trimmedText(const uo_dw &control, int row, const QString &column);

// Triggers the event when the window has it (tutorial sheets are not part of the program).
void triggerIfPresent(rt::Window *window, const char *event);
// w_mdi's ue_triggerevent_to_window on the frame, when the frame has it.
void tellTutorialSheets(rt::Window *frame, const QString &title, const QString &event);

} // namespace receiving
