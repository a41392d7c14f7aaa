#pragma once
// Text typed (or pasted) into a one-line field, as its item keeps it. Every field of a data
// window is one line, and what is typed there is read one way on every form: the blanks around
// it are dropped, since nobody means them and a code or a name kept with them is another code
// or name than the one that was typed (a sign-in, a lookup, an access code's menu code never
// find it), line breaks pasted around it with them. A line break within it, which only a paste
// can bring in, is never kept: in a code (a key of the update table, or a column whose codeOf
// names a master) it is refused, as a code with a break in it would be another code; in any
// other text (a name, an address) each break, with the blanks around it, becomes one blank, so
// the pasted lines read as one and nothing of them is lost. A tab within it, which only a paste
// brings in too (the key moves to the next field), is taken as a line break is.
#include "dw/definition.h"

#include <QString>
#include <optional>

namespace rt {

// Whether the column's text is typed by the user and read as above: a text column whose edit
// style is an edit (not a password, which is kept as typed) or a drop-down that takes editing.
bool readsTypedLine(const ColumnDef &column);
// Whether the column holds a code: a key of its update table, or a code of a master (codeOf).
bool holdsCode(const ColumnDef &column);
bool hasLineBreak(const QString &text);
bool hasTab(const QString &text);
// The text `typed` into `column` as its item keeps it; nullopt when it holds a line break (or a
// tab) and the column holds a code. A column that does not read typed lines keeps the text as
// typed.
std::optional<QString> typedLine(const ColumnDef &column, const QString &typed);

} // namespace rt
