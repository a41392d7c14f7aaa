#pragma once
// Where the parts of a sheet's title bar are, for the tests and keyboard roads that click them:
// the bar as its sub-window lays it out, inside the sub-window's border, asked of its style.
#include <QPoint>
#include <QStyle>
#include <optional>

class QMdiSubWindow;

namespace rt::testing {

// The middle of `part` (the close box SC_TitleBarCloseButton, the title SC_TitleBarLabel, ...)
// in the sub-window's own coordinates; none when the bar does not show it.
std::optional<QPoint> titleBarPart(QMdiSubWindow &sub, QStyle::SubControl part);

} // namespace rt::testing
