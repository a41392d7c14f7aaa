#pragma once
// Small steps every entry form takes alike on its data controls.
#include <QString>

class uo_dw;

namespace window {

// The item's text in the row; "" for null or a row that does not exist.
QString itemText(const uo_dw &control, int row, const QString &column);
// The same with the blanks at both ends removed.
QString trimmedText(const uo_dw &control, int row, const QString &column);

// Whether the control holds changes its save has not written: rows changed, typed into or
// deleted (a new row nobody has typed into is no change).
bool hasChanges(const uo_dw &control);

} // namespace window
