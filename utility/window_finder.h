#pragma once
// Finding open windows by their title, as the frame finds its "Form Explorer" sheet and the
// forms find the tutorial sheet. Titles compare exactly (case and blanks count); a window
// whose close is under way is not found.
#include <QList>
#include <QString>

namespace rt {
class MdiFrame;
class Window;
} // namespace rt

namespace utility {

// The front-most sheet of `frame` with that title; null when none (or no frame).
rt::Window *findSheetByTitle(const rt::MdiFrame *frame, const QString &title);

// Every sheet of `frame` whose title starts with `prefix`, front to back.
QList<rt::Window *> findSheetsByTitlePrefix(const rt::MdiFrame *frame, const QString &prefix);

// An open top-level window (a frame, pop-up or response window; not a sheet) with that
// title; null when none.
rt::Window *findWindowByTitle(const QString &title);

} // namespace utility
