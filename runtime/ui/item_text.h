#pragma once
// The text a column's editor shows for a value, and the value typed text stands for. Plain
// edits show numbers without grouping, dates as mm/dd/yyyy (with hh:mm:ss for a datetime);
// edit masks show dates and texts in the mask's form and numbers plainly (ui/edit_mask.h); drop-downs and check boxes hold the data value itself; a
// code table shows the display value of the entry whose data value the column holds. A text of
// blanks only shows as an empty edit.
#include "core/value.h"
#include "dw/definition.h"

#include <QString>
#include <optional>

namespace rt {

QString editText(const ColumnDef &column, const Value &value);
// nullopt when the text does not convert to the column's type, is longer than the field takes
// (tooLongText), or is a number beyond what
// storage keeps exactly (tooLargeFigure, or more places than it keeps: placesExceeded): a
// figure is refused at entry, never changed by its save.
std::optional<Value> valueFromText(const ColumnDef &column, const QString &text);
// The most characters a field typed into takes: its edit's limit, else a text column's length;
// 0 when it takes any number. Counted on the text as its item would keep it, once the blanks
// around it are dropped (ui/typed_line.h), so a code pasted with blanks around it still fits.
int textLimit(const ColumnDef &column);
// Whether `text` is longer than the column takes (textLimit): refused as the field is left,
// never cut, so nothing typed is lost without a word.
bool tooLongText(const ColumnDef &column, const QString &text);
// Whether the typed text is a number larger than the largest the column takes (largestFigure).
bool tooLargeFigure(const ColumnDef &column, const QString &text);
// When the typed text is a number with more decimal places than the column takes: the places
// its number edit mask takes ("1.0003" under "##,###,###.00": 2), or, without one, the places
// storage keeps ("0.00005": 4); -1 otherwise.
int placesExceeded(const ColumnDef &column, const QString &text);
// The largest figure a decimal column takes: the largest amount stored exactly, or less where a
// number edit mask has fewer places before its point ("##,###,###.00": 99,999,999.99).
Decimal largestFigure(const ColumnDef &column);
// What a refused figure's message says of it: "99,999,999,999.9999", or "99,999,999.99" with
// the places the column's mask shows.
QString largestFigureText(const ColumnDef &column);
// The code table entry whose data value equals `value` (as the column's type); nullptr if none.
const CodeTableEntry *codeTableEntry(const ColumnDef &column, const Value &value);
// The entry whose display value equals `display` without case; nullptr if none.
const CodeTableEntry *codeTableDisplay(const ColumnDef &column, const QString &display);

} // namespace rt
