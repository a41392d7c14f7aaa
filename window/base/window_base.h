#pragma once
// The behaviour of the a_w family, as functions over a runtime window: a_w is built on
// rt::Window while the frame ancestor a_w_mdi is built on the runtime's frame, and both act
// alike (the frame opens, closes and shows messages exactly as a_w does).
#include <QPoint>
#include <QSize>

namespace rt {
class Window;
}

namespace window {

// The frame whose icon and position a window takes: the frame itself, a sheet's frame, or the
// application's frame for any other window; null before the frame exists.
rt::Window *frameFor(rt::Window &window);

// The opening: window colour (gl_window_color above 0), the company name as title when the
// title is "" or "Untitled", the frame's icon, ue_retrieve posted without a value, ue_open
// triggered, then the menu filter by access rights.
void runOpenSequence(rt::Window &window);

// a_w's ue_open: X 100 and Y 300 below the frame's Y (kept when there is no frame).
void placeBelowFrame(rt::Window &window);

// Opens the message window with the utility object's i_str_pass, parented to `parent`; the
// button chosen, 0 for none.
long openMessageWindow(rt::Window &parent);

// Where a window of that size (layout units) is centred on a screen of that size (pixels),
// in layout units; offsets are truncated toward zero.
QPoint centredPosition(QSize screenPixels, int widthUnits, int heightUnits);
void centreOnScreen(rt::Window &window);

} // namespace window
