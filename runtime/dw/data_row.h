#pragma once
// One row of a DataStore buffer with its update bookkeeping: the row status, which columns
// changed, and the values the database holds for it (for the WHERE clause of UPDATE/DELETE).
#include "core/value.h"
#include <memory>
#include <vector>

namespace rt {

enum class RowStatus { NotModified, DataModified, New, NewModified };
enum class Buffer { Primary, Filter, Delete };

class DataRow
{
public:
    std::vector<Value> values;
    RowStatus status = RowStatus::NotModified;

    bool isStored() const { return status == RowStatus::NotModified || status == RowStatus::DataModified; }
    bool isModified(size_t column) const
    {
        return m_changes && column < m_changes->modified.size() && m_changes->modified[column];
    }
    bool anyModified() const;
    void setModified(size_t column, bool on);
    void clearModified();
    const Value &original(size_t column) const
    {
        return m_changes && !m_changes->originals.empty() ? m_changes->originals[column] : values[column];
    }
    // Keeps the current values as the stored ones before the first change.
    void keepOriginals();
    // The row now matches the database (after a successful update).
    void markStored();

private:
    // Allocated at the first change only, so a large retrieve holds each value once.
    struct Changes
    {
        std::vector<Value> originals; // empty: the current values are the stored ones
        std::vector<bool> modified;
    };
    Changes &changes();

    std::unique_ptr<Changes> m_changes;
};

} // namespace rt
