#pragma once
// A window's controls in their tab order (the order they were made in): where Tab goes from
// a control that has no further field, and the button Enter presses there.
#include <QWidget>

class QPushButton;

namespace rt {

// The next (previous) control after `control`, round the window it lies in, that takes the
// focus by Tab: shown, enabled, outside `control`. A part of another control (a data window's
// edit control) stands for that control. Null when there is none but `control`.
QWidget *nextControl(QWidget &control, bool forward);

// The window's default button, when it is shown and enabled; null otherwise.
QPushButton *defaultButton(QWidget &control);

} // namespace rt
