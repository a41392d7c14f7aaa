#pragma once
// How the lookup window searches its list: which column it searches first, the heading it
// names that column by, and the filter that keeps the rows whose column shows the typed text.
// The typed text is only ever a quoted literal inside the filter, with like's wildcards
// escaped, so "O'Brien 50%" finds exactly that text.
#include "dw/definition.h"

#include <QString>

namespace utility::browse {

// Whether `column` is a column of `def` that the list shows (any case).
bool isSearchable(const rt::Definition &def, const QString &column);

// The column a search starts on: the leftmost one the list shows; "" when it shows none.
QString defaultSearchColumn(const rt::Definition &def);

// The heading the list shows over `column`: its header text "<column>_t", else its own
// heading, else its name; trimmed.
QString columnHeading(const rt::Definition &def, const QString &column);

// A filter keeping the rows whose `column`, in its display format, contains `typed` without
// regard to case; "" (no filter) when nothing is typed or the column is not searchable.
QString containsFilter(const rt::Definition &def, const QString &column, const QString &typed);

} // namespace utility::browse
