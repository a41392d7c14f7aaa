#pragma once
// The rows a data window definition retrieves, read the way the tests compare them.
#include "core/value.h"

#include <QStringList>
#include <vector>

namespace rt {
class Transaction;
}

namespace rt::testing {

// Every row `definition` (a registered name) retrieves on `t` with `arguments`, as the named
// columns joined with '|' (a null column as "null"). A definition that cannot be used or a
// retrieval that fails fails the test.
QStringList definitionRows(const QString &definition, Transaction &t, const std::vector<Value> &arguments,
                           const QStringList &columns);

} // namespace rt::testing
