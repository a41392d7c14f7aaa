#pragma once
// The rows of one DataStore buffer with their update bookkeeping: the row status, which columns
// changed, and the values the database holds for a row (for the WHERE clause of UPDATE/DELETE).
//
// A row's values lie side by side in a slot of a block of rows; the buffer keeps, row by row,
// one 32-bit word: the row's status, its slot number and whether it has changes, which the
// block keeps by slot from the row's first change on. A retrieved row thus costs its values
// and that word, with no allocation of its own. Buffers that trade rows (a store's rows shown,
// filtered out and deleted) come to share one block: a row moves between them as its word, its
// values and changes stay where they are, and a filter narrowing a list of many rows moves no
// values at all.
#include "core/value.h"
#include "dw/row_flags.h"
#include "dw/value_block.h"
#include <cstddef>
#include <memory>
#include <unordered_map>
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
    RowBuffer &operator=(const RowBuffer &) = delete;
    ~RowBuffer();

    size_t width() const { return m_width; }
    size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    Row operator[](size_t row) { return Row(*this, row); }
    ConstRow operator[](size_t row) const { return ConstRow(*this, row); }

    // A new last row of null values with this status; returns its values to fill in, valid
    // until the next row is added.
    Value *appendRow(RowStatus status);
    // Moves every row of `rows` (of the same width) in before `at`; `rows` is left empty.
    void insert(size_t at, RowBuffer &&rows);
    void append(RowBuffer &&rows) { insert(size(), std::move(rows)); }
    // Moves row `row` of `from` (of the same width) to the end of this buffer; that row of
    // `from` is left with null values and no changes, to be erased or dropped.
    void takeRow(RowBuffer &from, size_t row);
    // Moves the rows whose flag in `flags` reads `which`, in order, to the end of `to`; the
    // other rows close up, in order. An empty `to` comes to share this buffer's block, so that
    // these rows and any later ones move without their values.
    void moveRowsTo(const RowFlags &flags, bool which, RowBuffer &to);
    // Deals the rows of `first` and `second` (of the same width) out anew, a row at a time.
    // The buffers take their new rows at finish(), `first` the first `firstRows` of them. Made
    // for a filter's deal, which works out each row's side and place in one pass with all that
    // goes with the row.
    class Regrouping;
    void erase(size_t row);
    // The rows whose status is DataModified or NewModified.
    size_t countModified() const;
    // Row i of the result is row order[i] of the buffer before (each row once).
    void reorder(const std::vector<size_t> &order);
    // Empties the buffer; a width given changes the row width too.
    void clear();
    void clear(size_t width);
    // Gives back the room that growing left unused, and the room of rows gone when no other
    // buffer shares the block.
    void squeeze();

private:
    friend class ConstRow;
    friend class Row;

    // Made at a row's first change only, kept by the block under the row's slot.
    struct Changes
    {
        std::vector<Value> originals; // empty: the current values are the stored ones
        std::vector<bool> modified;
    };
    // A row in one word: its status in the low two bits, whether it has Changes, and its slot
    // above them. A big list's rows, dealt out anew at every key of a filter, move four bytes
    // each.
    class RowRef
    {
    public:
        // Left unset until written: a filter writes each reference once where it goes.
        RowRef() {} // NOLINT(modernize-use-equals-default)
        RowRef(RowStatus status, quint32 slot) : m_word((slot << SlotShift) | quint32(status)) {}

        RowStatus status() const { return RowStatus(m_word & StatusMask); }
        // The two statuses of a changed row are the odd ones.
        bool isModified() const { return m_word & 1; }
        void setStatus(RowStatus status) { m_word = (m_word & ~StatusMask) | quint32(status); }
        bool hasChanges() const { return m_word & HasChanges; }
        void setHasChanges(bool has) { m_word = has ? m_word | HasChanges : m_word & ~HasChanges; }
        quint32 slot() const { return m_word >> SlotShift; }
        void setSlot(quint32 slot) { m_word = (slot << SlotShift) | (m_word & ((1u << SlotShift) - 1)); }

        static constexpr int SlotShift = 3;

    private:
        static constexpr quint32 StatusMask = 3;
        static constexpr quint32 HasChanges = 4;
        quint32 m_word;
    };
    static_assert(sizeof(RowRef) == 4);
    static_assert(int(RowStatus::DataModified) == 1 && int(RowStatus::NewModified) == 3
                  && int(RowStatus::NotModified) == 0 && int(RowStatus::New) == 2);

    // The row's changes, made at the first call.
    Changes &changes(size_t row);
    // nullptr for a row that has none.
    const Changes *changesOf(size_t row) const;
    Changes *changesOf(size_t row);
    void dropChanges(size_t row);

    // The rows' values: a row `width` values side by side in a slot; a slot no row holds is
    // null and free for the next row.
    struct Slots
    {
        explicit Slots(size_t rowWidth) : width(rowWidth) {}
        Value *at(quint32 slot) { return values.data() + size_t(slot) * width; }
        quint32 take();
        // Back to null values and free.
        void release(quint32 slot);
        // A row's Changes move to the slot its values move to.
        void moveChanges(quint32 slot, Slots &to, quint32 toSlot);
        size_t width;
        size_t count = 0; // slots in `values`
        ValueBlock values;
        std::vector<quint32> free;
        std::unordered_map<quint32, Changes> changes; // of the rows that have any, by slot
        static constexpr size_t MaxCount = size_t(1) << (32 - RowRef::SlotShift);
    };
    Slots &ownSlots();
    bool sharesSlotsWith(const RowBuffer &other) const { return m_slots && m_slots == other.m_slots; }
    // Moves the values of `rows` into this buffer's block, when they are in another.
    void bringIn(RowBuffer &rows);
    // Both buffers' rows in one block; an empty buffer takes the other's.
    void joinSlots(RowBuffer &rows);
    // Gives the slots of every row back, or the block when no other buffer shares it.
    void dropSlots();

    size_t m_width;
    std::shared_ptr<Slots> m_slots; // none until the first row, shared by buffers trading rows
    std::vector<RowRef> m_rows;
};

class RowBuffer::Regrouping
{
public:
    Regrouping(RowBuffer &first, RowBuffer &second, size_t firstRows);
    Regrouping(const Regrouping &) = delete;
    Regrouping &operator=(const Regrouping &) = delete;

    // Row `from` of `first` (or of `second`, as `fromFirst` says) goes to place `toFirst` of
    // `first` or `toSecond` of `second`, written to both: the place of the side it does not
    // go to is written again by the next row that goes there (each side has a spare place at
    // its end). Rows of both sides alternate without a pattern the processor could foresee; a
    // choice made by a jump would be missed at every other row.
    void put(bool fromFirst, size_t from, size_t toFirst, size_t toSecond)
    {
        const RowRef row = (fromFirst ? m_ofFirst : m_ofSecond)[from];
        m_toFirst[toFirst] = row;
        m_toSecond[toSecond] = row;
    }
    void finish();

private:
    RowBuffer &m_first;
    RowBuffer &m_second;
    const RowRef *m_ofFirst = nullptr;
    const RowRef *m_ofSecond = nullptr;
    std::vector<RowRef> m_toFirst;
    std::vector<RowRef> m_toSecond;
};

inline size_t ConstRow::width() const
{
    return m_buffer->m_width;
}

inline const Value &ConstRow::value(size_t column) const
{
    return m_buffer->m_slots->at(m_buffer->m_rows[m_row].slot())[column];
}

inline RowStatus ConstRow::status() const
{
    return m_buffer->m_rows[m_row].status();
}

inline Value &Row::value(size_t column) const
{
    return m_buffer->m_slots->at(m_buffer->m_rows[m_row].slot())[column];
}

} // namespace rt
