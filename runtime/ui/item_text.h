#pragma once
// The text a column's editor shows for a value, and the value typed text stands for. Plain
// edits show numbers without grouping, dates as mm/dd/yyyy (with hh:mm:ss for a datetime);
// edit masks show dates and texts in the mask's form and numbers plainly (ui/edit_mask.h); drop-downs and check boxes hold the data value itself; a
// code table shows the display value of the entry whose data value the column holds.
#include "core/value.h"
#include "dw/definition.h"

#include <QString>
#include <optional>

namespace rt {

QString editText(const ColumnDef &column, const Value &value);
// nullopt when the text does not convert to the column's type, or is a number beyond what
// storage keeps exactly (tooLargeFigure): a figure is refused at entry, never changed by its save.
std::optional<Value> valueFromText(const ColumnDef &column, const QString &text);
// Whether the typed text is a number larger than the largest amount stored exactly.
bool tooLargeFigure(const ColumnDef &column, const QString &text);
// When the typed text is a number with more decimal places than the column's edit mask takes
// ("1.0003" under "##,###,###.00"): the places the mask takes; -1 otherwise.
int maskPlacesExceeded(const ColumnDef &column, const QString &text);
// What a refused figure's message says: the largest amount taken, "99,999,999,999.9999".
QString largestFigureText();
// The code table entry whose data value equals `value` (as the column's type); nullptr if none.
const CodeTableEntry *codeTableEntry(const ColumnDef &column, const Value &value);
// The entry whose display value equals `display` without case; nullptr if none.
const CodeTableEntry *codeTableDisplay(const ColumnDef &column, const QString &display);

} // namespace rt
