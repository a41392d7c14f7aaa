#pragma once
// The statements that store a DataStore's changes in its update table. Order: the delete
// buffer first; then UPDATEs, where a row whose key changes waits until the row holding its
// new key has moved away (renumbered lines never collide on the way); then INSERTs. Only
// updatable columns of the update table are written; the WHERE clause uses the key columns'
// original values; every value is bound. An insert-only column is written by an INSERT alone.
// The same WHERE clause over every updatable column finds a stored row as it was read.
#include "dw/data_row.h"
#include "dw/definition.h"
#include <QString>
#include <optional>
#include <vector>

namespace rt {

struct SqlStatement
{
    enum class Kind { Insert, Update, Delete, Check };
    Kind kind = Kind::Insert;
    QString sql;
    std::vector<Value> values;
    Buffer buffer = Buffer::Primary;
    int row = 0; // 1-based in buffer
};

class UpdatePlan
{
public:
    // Nothing to store gives an empty list, updatable or not. nullopt and a message when there
    // are changes the definition gives no way to store (no update table, no key, no columns).
    static std::optional<std::vector<SqlStatement>> build(const Definition &def, const RowBuffer &primary,
                                                          const RowBuffer &filter, const RowBuffer &deleted,
                                                          QString *error);
    // One "SELECT COUNT(*)" per row that was read from the database (any buffer), counting the
    // rows of the update table whose key and every updatable column still hold the values read:
    // 1 while it is stored as read, 0 once another user changed or deleted it. None for a
    // definition without an update table; nullopt and a message for one without a key.
    static std::optional<std::vector<SqlStatement>> storedChecks(const Definition &def, const RowBuffer &primary,
                                                                 const RowBuffer &filter, const RowBuffer &deleted,
                                                                 QString *error);
};

} // namespace rt
