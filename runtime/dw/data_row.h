#pragma once
// The rows of one DataStore buffer with their update bookkeeping: the row status, which columns
// changed, and the values the database holds for a row (for the WHERE clause of UPDATE/DELETE).
//
// A buffer keeps every row's values in one block, a row's columns side by side, and one word
// per row for its status and, from its first change on, its changes. A retrieved row thus
// costs its values and that word, with no allocation of its own.
#include "core/value.h"
#include "dw/value_block.h"
#include <cstddef>
#include <vector>

namespace rt {

enum class RowStatus { NotModified, DataModified, New, NewModified };
enum class Buffer { Primary, Filter, Delete };

class RowBuffer;

// One row of a buffer. Valid while the buffer keeps its rows where they are (no row inserted,
// removed or reordered).
class ConstRow
{
public:
    ConstRow(const RowBuffer &buffer, size_t row) : m_buffer(&buffer), m_row(row) {}

    size_t width() const;
    const Value &value(size_t column) const;
    // The value the database holds: the value before the first change of a stored row.
    const Value &original(size_t column) const;
    RowStatus status() const;
    bool isStored() const { return status() == RowStatus::NotModified || status() == RowStatus::DataModified; }
    bool isModified(size_t column) const;
    bool anyModified() const;

protected:
    const RowBuffer *m_buffer;
    size_t m_row;
};

class Row : public ConstRow
{
public:
    Row(RowBuffer &buffer, size_t row) : ConstRow(buffer, row) {}

    Value &value(size_t column) const;
    void setStatus(RowStatus status) const;
    void setModified(size_t column, bool on) const;
    void clearModified() const;
    // Keeps the current values as the stored ones before the first change.
    void keepOriginals() const;
    // The row now matches the database (after a successful update).
    void markStored() const;

private:
    RowBuffer &buffer() const { return const_cast<RowBuffer &>(*m_buffer); }
};

class RowBuffer
{
public:
    explicit RowBuffer(size_t width = 0) : m_width(width) {}
    RowBuffer(RowBuffer &&other) noexcept;
    RowBuffer &operator=(RowBuffer &&other) noexcept;
    RowBuffer(const RowBuffer &) = delete;
    // An explicit copy: the same rows with their statuses and changes, texts shared.
    RowBuffer copy() const;
    // Room for `rows` rows in all, so that the rows moved in later do not move the block.
    void reserve(size_t rows);
    RowBuffer &operator=(const RowBuffer &) = delete;
    ~RowBuffer();

    size_t width() const { return m_width; }
    size_t size() const { return m_meta.size(); }
    bool empty() const { return m_meta.empty(); }
    Row operator[](size_t row) { return Row(*this, row); }
    ConstRow operator[](size_t row) const { return ConstRow(*this, row); }

    // A new last row of null values with this status; returns its values to fill in, valid
    // until the next row is added.
    Value *appendRow(RowStatus status);
    // Moves every row of `rows` (of the same width) in before `at`; `rows` is left empty. At
    // either end the smaller side moves into the larger's block.
    void insert(size_t at, RowBuffer &&rows);
    void append(RowBuffer &&rows) { insert(size(), std::move(rows)); }
    // Moves row `row` of `from` (of the same width) to the end of this buffer; that row of
    // `from` is left with null values and no changes, to be erased or dropped.
    void takeRow(RowBuffer &from, size_t row);
    // Moves the rows whose flag in `flags` (one a row) reads `which`, in order, to the end of
    // `to`; the other rows close up in place, in order. Only the fewer side is copied out: a
    // large buffer losing a few rows keeps its block, and one losing most rows to an empty
    // `to` hands its block over with them.
    void moveRowsTo(const char *flags, bool which, RowBuffer &to);
    // Merges every row of `rows` (of the same width) in: row i of the result is the next row of
    // `rows` when fromRows[i] is set, else the next row of this buffer, each side in its order;
    // `rows` is left empty. The smaller side moves into the larger's block.
    void interleave(RowBuffer &&rows, const std::vector<char> &fromRows);
    void erase(size_t row);
    // Row i of the result is row order[i] of the buffer before (each row once).
    void reorder(const std::vector<size_t> &order);
    // Empties the buffer; a width given changes the row width too.
    void clear();
    void clear(size_t width);
    // Gives back the room that growing left unused.
    void squeeze();

private:
    friend class ConstRow;
    friend class Row;

    // Allocated at a row's first change only.
    struct Changes
    {
        std::vector<Value> originals; // empty: the current values are the stored ones
        std::vector<bool> modified;
    };
    // A row's status in the low two bits, its Changes (or none) in the rest.
    static constexpr quintptr StatusMask = 3;
    static_assert(alignof(Changes) > StatusMask);

    static Changes *changesOf(quintptr meta) { return reinterpret_cast<Changes *>(meta & ~StatusMask); }
    Changes &changes(size_t row);
    void dropChanges(size_t row);
    // Room for `more` rows, taken before a row moves, so that no move stops halfway.
    void makeRoom(size_t more);

    size_t m_width;
    ValueBlock m_values; // row-major, m_width per row
    std::vector<quintptr> m_meta;
};

inline size_t ConstRow::width() const
{
    return m_buffer->m_width;
}

inline const Value &ConstRow::value(size_t column) const
{
    return m_buffer->m_values.data()[m_row * m_buffer->m_width + column];
}

inline RowStatus ConstRow::status() const
{
    return RowStatus(m_buffer->m_meta[m_row] & RowBuffer::StatusMask);
}

inline Value &Row::value(size_t column) const
{
    return buffer().m_values.data()[m_row * m_buffer->m_width + column];
}

} // namespace rt
