/*
 * Answers what an expression asks about one buffer of a store: items by name or number, arguments,
 * whether a row is new, and the rows of a group. Rows count from 0 here while column numbers and
 * group levels count from 1. Computed fields go back to the store with this context, so that they
 * read the same rows. Group starts are worked out on demand and kept until the generation changes.
 */
#include "dw/buffer_context.h"

#include "dw/data_store.h"
#include "dw/unknown_items.h"

#include <algorithm>
#include <atomic>

namespace rt {

// Both references are kept, so the store and the rows must outlive the context.
BufferContext::BufferContext(const DataStore &store, const RowBuffer &rows, quint64 generation)
    : m_store(store), m_rows(rows), m_fixedGeneration(generation)
{
}

quint64 BufferContext::freshGeneration()
{
    // Starts at 1 because 0 tells a context to follow its store; atomic, so that two threads never
    // draw the same number.
    static std::atomic<quint64> next{1};
    return next.fetch_add(1);
}

int BufferContext::rowCount() const
{
    return int(m_rows.size());
}

namespace {

// Whether an item the store's own context reads (its shown rows, for its computed fields) is a
// figure not known (dw/unknown_items.h); a read of one is noted.
bool unknown(const BufferContext &ctx, const DataStore &store, int row, int column)
{
    // Contexts are told apart by address: another context's row numbers stand for other rows, so
    // the marks don't apply to them. The marks count from 1: row 0, column 2 here is asked for as
    // 1, 3.
    if (&ctx != &store.context() || !UnknownItems::contains(store, row + 1, column + 1))
        return false;
    UnknownItems::noteRead();
    return true;
}

} // namespace

// Columns are looked up first, so a column hides a computed field of the same name. nullopt means
// that the name is neither; a row out of range gives a null instead.
std::optional<Value> BufferContext::item(int row, const QString &name) const
{
    const Definition &def = m_store.definition();
    const int column = def.columnIndex(name);
    if (column >= 0) {
        // The range is tested before unknown(), so a row that doesn't exist is never noted as a
        // read.
        if (row < 0 || row >= rowCount() || unknown(*this, m_store, row, column))
            return Value::null(def.columns[size_t(column)].type);
        return m_rows[size_t(row)].value(size_t(column));
    }
    const int compute = def.computeIndex(name);
    if (compute < 0)
        return std::nullopt;
    if (row < 0 || row >= rowCount())
        return Value();
    return m_store.computeValue(*this, row, compute);
}

std::optional<Value> BufferContext::itemByNumber(int row, int columnNumber) const
{
    const Definition &def = m_store.definition();
    if (columnNumber < 1 || columnNumber > int(def.columns.size()))
        return std::nullopt;
    if (row < 0 || row >= rowCount() || unknown(*this, m_store, row, columnNumber - 1))
        return Value::null(def.columns[size_t(columnNumber - 1)].type);
    return m_rows[size_t(row)].value(size_t(columnNumber - 1));
}

// Gives an address where itemByNumber() gives a value, so it must be used before the rows change.
// A row or column out of range gives nullptr.
const Value *BufferContext::storedItem(int row, int columnNumber) const
{
    if (columnNumber < 1 || columnNumber > int(m_store.definition().columns.size()) || row < 0 || row >= rowCount())
        return nullptr;
    if (unknown(*this, m_store, row, columnNumber - 1)) {
        // Static, so that the address handed out still holds after the return.
        static const Value none;
        return &none;
    }
    return &m_rows[size_t(row)].value(size_t(columnNumber - 1));
}

std::optional<Value> BufferContext::argument(const QString &name) const
{
    const Definition &def = m_store.definition();
    for (size_t i = 0; i < def.arguments.size(); ++i) {
        // Values belong to arguments by position. With two arguments defined and one value held,
        // the second gives a null of its type.
        if (def.arguments[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i < m_store.m_arguments.size() ? m_store.m_arguments[i] : Value::null(def.arguments[i].type);
    }
    return std::nullopt;
}

bool BufferContext::isRowNew(int row) const
{
    return row >= 0 && row < rowCount() && !m_rows[size_t(row)].isStored();
}

quint64 BufferContext::generation() const
{
    return m_fixedGeneration ? m_fixedGeneration : m_store.generation();
}

// The key is row and field together, so a field may read itself on another row: field 2 of row 5
// can read field 2 of row 4, but not its own again.
bool BufferContext::enter(int row, int compute) const
{
    const std::pair<int, int> key{row, compute};
    if (std::find(m_evaluating.begin(), m_evaluating.end(), key) != m_evaluating.end())
        return false;
    m_evaluating.push_back(key);
    return true;
}

// Drops the latest mark, so calls must nest, one for each enter() that gave true.
void BufferContext::leave() const
{
    m_evaluating.pop_back();
}

// Without such a level or row the range is the whole buffer, {0, -1} when it is empty. With starts
// {0, 3, 7} and 10 rows, row 4 finds 7 as the next start and gives {3, 6}; row 8 finds none and
// gives {7, 9}.
std::pair<int, int> BufferContext::groupRange(int level, int row) const
{
    const int n = rowCount();
    if (level < 1 || level > int(m_store.definition().groups.size()) || row < 0 || row >= n)
        return {0, n - 1};
    const std::vector<int> &starts = groupStarts(level);
    // starts is ascending and begins with 0
    const auto next = std::upper_bound(starts.begin(), starts.end(), row);
    const int first = *(next - 1);
    const int last = next == starts.end() ? n - 1 : *next - 1;
    return {first, last};
}

// A level's group breaks where any group-by value of that level or an outer one changes.
const std::vector<int> &BufferContext::groupStarts(int level) const
{
    const Definition &def = m_store.definition();
    // A new generation drops the starts of all levels at once; each is filled again when first
    // asked for. The list must have its size before it is indexed below.
    if (m_groupsGeneration != generation()) {
        m_groupStarts.assign(def.groups.size(), {});
        m_groupsGeneration = generation();
    }
    std::vector<int> &starts = m_groupStarts[size_t(level - 1)];
    if (!starts.empty())
        return starts;
    std::vector<std::shared_ptr<const Expression>> by;
    for (int l = 0; l < level; ++l) {
        for (const QString &text : def.groups[size_t(l)].by)
            by.push_back(m_store.expression(text));
    }
    const int n = rowCount();
    std::vector<Value> previous;
    std::vector<Value> current;
    for (int r = 0; r < n; ++r) {
        current.clear();
        for (const auto &e : by)
            current.push_back(e ? e->evaluate(*this, r) : Value());
        // Row 0 opens the first group, which also keeps the comparison from reading previous while
        // it is still empty.
        bool differs = r == 0;
        for (size_t i = 0; !differs && i < current.size(); ++i)
            differs = !current[i].identical(previous[i]);
        if (differs)
            starts.push_back(r);
        std::swap(previous, current);
    }
    // An empty list means not worked out yet, and groupRange() steps back from the entry it finds,
    // so at least one start is needed.
    if (starts.empty())
        starts.push_back(0);
    return starts;
}

} // namespace rt
