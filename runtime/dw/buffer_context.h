#pragma once
// What expressions see of one DataStore buffer: its rows (0-based), columns by name or #n,
// computed fields by name (a field that reads itself through others gives null), the last
// retrieve's arguments and the definition's groups in the buffer's current order.
#include "dw/data_row.h"
#include "dw/expression.h"
#include <vector>

namespace rt {

class DataStore;

class BufferContext : public ExpressionContext
{
public:
    // `generation`: 0 follows the store's generation (the primary buffer); any other value is
    // fixed for a context that lives only while one operation runs over other rows.
    BufferContext(const DataStore &store, const RowBuffer &rows, quint64 generation = 0);

    int rowCount() const override;
    std::optional<Value> item(int row, const QString &name) const override;
    std::optional<Value> itemByNumber(int row, int columnNumber) const override;
    const Value *storedItem(int row, int columnNumber) const override;
    std::optional<Value> argument(const QString &name) const override;
    std::pair<int, int> groupRange(int level, int row) const override;
    quint64 generation() const override;
    bool isRowNew(int row) const override;

    const RowBuffer &rows() const { return m_rows; }
    // Marks a computed field of a row as being evaluated; false when it already is (a cycle).
    bool enter(int row, int compute) const;
    void leave() const;

    // A generation no other context or store has used.
    static quint64 freshGeneration();

private:
    const std::vector<int> &groupStarts(int level) const;

    const DataStore &m_store;
    const RowBuffer &m_rows;
    quint64 m_fixedGeneration;
    mutable std::vector<std::pair<int, int>> m_evaluating;
    mutable quint64 m_groupsGeneration = ~quint64(0);
    mutable std::vector<std::vector<int>> m_groupStarts; // per level: first row of each group
};

} // namespace rt
