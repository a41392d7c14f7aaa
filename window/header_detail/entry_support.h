#pragma once
// Small steps every entry form takes alike on its data controls.
#include "core/decimal.h"

#include <QString>

class uo_dw;

namespace window {

// The item's text in the row; "" for null or a row that does not exist.
QString itemText(const uo_dw &control, int row, const QString &column);
// The same with the blanks at both ends removed.
QString trimmedText(const uo_dw &control, int row, const QString &column);

// The figure a check of an amount or quantity weighs: the item as a number, a blank one (or a
// row that does not exist) as 0. A blank never passes a check that 0 fails: cash left blank
// is no cash, a quantity left blank none.
rt::Decimal figure(const uo_dw &control, int row, const QString &column);

// Whether the control holds changes its save has not written: rows changed, typed into or
// deleted (a new row nobody has typed into is no change).
bool hasChanges(const uo_dw &control);

// What follows a line's quantity and cost, however they came there (typed, copied from an order,
// read): the line's amount and the header total, from the lines' own computed amount and total
// (f_amount, f_total_amount), so that they show blank while a text typed over an input stands
// refused (ui/following_figures.h).
void figureLineAmountAndTotal(uo_dw &header, uo_dw &lines, int row);

} // namespace window
