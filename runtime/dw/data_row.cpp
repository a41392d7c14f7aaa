/*
 * Stores rows as 32-bit words that point into a block of value slots, and moves rows between
 * buffers mostly by moving those words. A row's changes sit in the block's map under its slot
 * number, and a bit in the word says whether to look there, so word, slot and map entry must move
 * together. Each slot in use belongs to one row of one buffer, and a free slot holds nulls. Before
 * words cross from one buffer to another, both must refer to the same block: joinSlots and bringIn
 * see to that for insert, moveRowsTo and Regrouping. clear, the destructor and move assignment
 * hand slots back to a block that others still use.
 */
#include "dw/data_row.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace rt {

// ---- one row ----

const Value &ConstRow::original(size_t column) const
{
    const RowBuffer::Changes *c = m_buffer->changesOf(m_row);
    return c && !c->originals.empty() ? c->originals[column] : value(column);
}

bool ConstRow::isModified(size_t column) const
{
    const RowBuffer::Changes *c = m_buffer->changesOf(m_row);
    // The flags may be shorter than the row, or empty after clearModified; a column past their end
    // counts as unmodified.
    return c && column < c->modified.size() && c->modified[column];
}

bool ConstRow::anyModified() const
{
    const RowBuffer::Changes *c = m_buffer->changesOf(m_row);
    return c && std::find(c->modified.begin(), c->modified.end(), true) != c->modified.end();
}

void Row::setStatus(RowStatus status) const
{
    buffer().m_rows[m_row].setStatus(status);
}

void Row::setModified(size_t column, bool on) const
{
    // Clearing a flag on a row without changes returns early, as going on would create a Changes
    // entry just to hold false.
    if (!on && !m_buffer->m_rows[m_row].hasChanges())
        return;
    std::vector<bool> &modified = buffer().changes(m_row).modified;
    if (modified.size() <= column)
        modified.resize(std::max(width(), column + 1), false);
    modified[column] = on;
}

void Row::clearModified() const
{
    if (RowBuffer::Changes *c = buffer().changesOf(m_row))
        c->modified.clear();
}

void Row::keepOriginals() const
{
    RowBuffer::Changes &c = buffer().changes(m_row);
    // Only the first call copies the row, so a second change cannot overwrite the stored values
    // with edited ones.
    if (c.originals.empty()) {
        const Value *first = &value(0);
        c.originals.assign(first, first + width());
    }
}

void Row::markStored() const
{
    // Without originals, original() falls back to the current values, which are now the stored
    // ones.
    buffer().dropChanges(m_row);
    setStatus(RowStatus::NotModified);
}

// ---- the rows' values ----

quint32 RowBuffer::Slots::take()
{
    if (!free.empty()) {
        // The slot released last is reused first. release() has already nulled it, so the new row
        // starts out null.
        const quint32 slot = free.back();
        free.pop_back();
        return slot;
    }
    // A slot number has 32 - 3 = 29 bits in the row's word, so the count stops at 536,870,912.
    Q_ASSERT(count < MaxCount);
    values.append(width);
    return quint32(count++);
}

void RowBuffer::Slots::release(quint32 slot)
{
    Value *v = at(slot);
    for (size_t c = 0; c < width; ++c)
        v[c] = Value();
    if (!changes.empty())
        changes.erase(slot);
    free.push_back(slot);
}

void RowBuffer::Slots::moveChanges(quint32 slot, Slots &to, quint32 toSlot)
{
    // Extracting the node rekeys the entry without copying its vectors. The entry must exist, and
    // the HasChanges bit in the row's word is left to the caller.
    auto node = changes.extract(slot);
    Q_ASSERT(!node.empty());
    node.key() = toSlot;
    to.changes.insert(std::move(node));
}

// ---- the buffer ----

RowBuffer::RowBuffer(RowBuffer &&other) noexcept
    : m_width(other.m_width), m_slots(std::move(other.m_slots)), m_rows(std::move(other.m_rows))
{
    other.m_rows.clear();
}

RowBuffer RowBuffer::copy() const
{
    RowBuffer out(m_width);
    if (empty())
        return out;
    // Row i of the copy in slot i, its values copied into place at once.
    Slots &to = out.ownSlots();
    Value *values = to.values.appendRoom(size() * m_width);
    // The copy is packed: rows in slots 7 and 2 land in 0 and 1. With the count set to the number
    // of rows, take() goes on right after them.
    to.count = size();
    out.m_rows.reserve(size());
    for (const RowRef &row : m_rows) {
        const quint32 slot = quint32(out.m_rows.size());
        std::uninitialized_copy_n(m_slots->at(row.slot()), m_width, values + size_t(slot) * m_width);
        out.m_rows.emplace_back(row.status(), slot);
        if (row.hasChanges()) {
            to.changes.emplace(slot, m_slots->changes.at(row.slot()));
            out.m_rows.back().setHasChanges(true);
        }
    }
    return out;
}

RowBuffer &RowBuffer::operator=(RowBuffer &&other) noexcept
{
    if (this != &other) {
        // The old slots go back first, since other buffers may share the block and could not reuse
        // them once these words are gone.
        clear();
        m_width = other.m_width;
        m_slots = std::move(other.m_slots);
        m_rows = std::move(other.m_rows);
        other.m_rows.clear();
    }
    return *this;
}

RowBuffer::~RowBuffer()
{
    clear();
}

RowBuffer::Changes &RowBuffer::changes(size_t row)
{
    RowRef &ref = m_rows[row];
    ref.setHasChanges(true);
    return m_slots->changes[ref.slot()];
}

const RowBuffer::Changes *RowBuffer::changesOf(size_t row) const
{
    const RowRef ref = m_rows[row];
    if (!ref.hasChanges())
        return nullptr;
    const auto found = m_slots->changes.find(ref.slot());
    return found == m_slots->changes.end() ? nullptr : &found->second;
}

RowBuffer::Changes *RowBuffer::changesOf(size_t row)
{
    return const_cast<Changes *>(std::as_const(*this).changesOf(row));
}

void RowBuffer::dropChanges(size_t row)
{
    RowRef &ref = m_rows[row];
    if (ref.hasChanges()) {
        m_slots->changes.erase(ref.slot());
        ref.setHasChanges(false);
    }
}

RowBuffer::Slots &RowBuffer::ownSlots()
{
    if (!m_slots)
        m_slots = std::make_shared<Slots>(m_width);
    return *m_slots;
}

void RowBuffer::bringIn(RowBuffer &rows)
{
    Q_ASSERT(rows.m_width == m_width);
    if (rows.empty() || sharesSlotsWith(rows))
        return;
    Slots &to = ownSlots();
    to.values.grow(to.values.size() + rows.size() * m_width);
    Slots &from = *rows.m_slots;
    for (RowRef &row : rows.m_rows) {
        const quint32 slot = to.take();
        Value *source = from.at(row.slot());
        Value *target = to.at(slot);
        for (size_t c = 0; c < m_width; ++c)
            std::swap(target[c], source[c]); // leaves the source null, as the target was
        if (row.hasChanges())
            from.moveChanges(row.slot(), to, slot);
        // The swap left this slot null and its changes have moved, so it goes straight to the free
        // list. This must use the old number, before setSlot replaces it.
        from.free.push_back(row.slot());
        row.setSlot(slot);
    }
    rows.m_slots = m_slots;
}

void RowBuffer::joinSlots(RowBuffer &rows)
{
    if (sharesSlotsWith(rows))
        return;
    if (empty()) {
        m_slots = rows.m_slots;
        return;
    }
    if (rows.empty()) {
        rows.m_slots = m_slots;
        // For example, 3 rows joined by 100 would normally move into the larger block. If a third
        // buffer shares the block of the 3, the 100 come here instead, so that sharing is kept.
        return;
    }
    // The fewer values move, unless this buffer shares its block with others.
    if (rows.size() > size() && m_slots.use_count() == 1)
        rows.bringIn(*this);
    else
        bringIn(rows);
}

void RowBuffer::dropSlots()
{
    // A shared block outlives this buffer, so its slots are freed one by one, read from m_rows,
    // which must still be filled. A block of its own goes as a whole.
    if (m_slots && m_slots.use_count() > 1) {
        for (const RowRef &row : m_rows)
            m_slots->release(row.slot());
    }
    m_slots.reset();
}

Value *RowBuffer::appendRow(RowStatus status)
{
    Slots &s = ownSlots();
    const quint32 slot = s.take();
    m_rows.emplace_back(status, slot);
    // The address is taken after take(), which may have grown the block and moved its values.
    return s.at(slot);
}

void RowBuffer::insert(size_t at, RowBuffer &&rows)
{
    Q_ASSERT(rows.m_width == m_width && at <= size());
    if (rows.empty())
        return;
    if (empty()) {
        *this = std::move(rows);
        return;
    }
    joinSlots(rows);
    m_rows.insert(m_rows.begin() + qsizetype(at), rows.m_rows.begin(), rows.m_rows.end());
    rows.m_rows.clear(); // the changes belong to this buffer now
    // The slots now belong to rows of this buffer. Only the share in the block is dropped;
    // releasing them would null the values just inserted.
    rows.m_slots.reset();
}

void RowBuffer::takeRow(RowBuffer &from, size_t row)
{
    Q_ASSERT(from.m_width == m_width && row < from.size());
    if (empty())
        joinSlots(from);
    RowRef &taken = from.m_rows[row];
    if (sharesSlotsWith(from)) {
        m_rows.push_back(taken);
        // The word left with its slot, so the row left behind gets another, null slot. Otherwise
        // two rows would own one slot, and erasing one would wipe the other.
        taken = RowRef(RowStatus::NotModified, m_slots->take());
        return;
    }
    Value *values = appendRow(taken.status());
    std::swap_ranges(values, values + m_width, from.m_slots->at(taken.slot()));
    // The status and the changes come along; each row keeps its own slot.
    RowRef &moved = m_rows.back();
    if (taken.hasChanges()) {
        from.m_slots->moveChanges(taken.slot(), *m_slots, moved.slot());
        moved.setHasChanges(true);
    }
    taken = RowRef(RowStatus::NotModified, taken.slot());
}

void RowBuffer::moveRowsTo(const RowFlags &flags, bool which, RowBuffer &to)
{
    Q_ASSERT(to.m_width == m_width && flags.size() == size());
    const size_t rows = size();
    const auto leaving = [&](size_t r) { return flags[r] == which; };
    size_t first = 0;
    while (first < rows && !leaving(first))
        ++first;
    // Nothing leaves, so `to` is not joined to this block either.
    if (first == rows)
        return;
    if (to.empty())
        to.joinSlots(*this);
    RowBuffer moved(m_width);
    RowBuffer &target = to.sharesSlotsWith(*this) ? to : moved;
    // With `which` false the unflagged rows leave: of 10 rows from `first` on with 4 flagged, 6
    // go.
    const size_t set = flags.count(first, rows);
    target.m_rows.reserve(target.size() + (which ? set : rows - first - set));
    size_t staying = first;
    for (size_t r = first; r < rows; ++r) {
        // `staying` never passes `r`, so closing up in place overwrites only words already dealt
        // with.
        if (leaving(r))
            target.m_rows.push_back(m_rows[r]);
        else
            m_rows[staying++] = m_rows[r];
    }
    m_rows.resize(staying); // the changes of the rows that left went with them
    if (&target == &moved) {
        // The collected words still name slots of this block, so `moved` must share it before
        // append can carry their values over to the block of `to`.
        moved.m_slots = m_slots;
        to.append(std::move(moved));
    }
}

RowBuffer::Regrouping::Regrouping(RowBuffer &first, RowBuffer &second, size_t firstRows)
    : m_first(first), m_second(second)
{
    Q_ASSERT(first.m_width == second.m_width && firstRows <= first.size() + second.size());
    // Joining comes first because it may renumber slots. The pointers taken next stay good only
    // while neither buffer gains or loses rows before finish().
    first.joinSlots(second);
    m_ofFirst = first.m_rows.data();
    m_ofSecond = second.m_rows.data();
    m_toFirst.resize(firstRows + 1);
    m_toSecond.resize(first.size() + second.size() - firstRows + 1);
}

void RowBuffer::Regrouping::finish()
{
    // The spare place may hold a second copy of a word that went to the other side. Every other
    // place must have been written by put(), as a new RowRef is unset.
    m_toFirst.pop_back();
    m_toSecond.pop_back();
    m_first.m_rows.swap(m_toFirst);
    m_second.m_rows.swap(m_toSecond);
}

void RowBuffer::erase(size_t row)
{
    Q_ASSERT(row < size());
    dropChanges(row);
    m_slots->release(m_rows[row].slot());
    m_rows.erase(m_rows.begin() + qsizetype(row));
}

size_t RowBuffer::countModified() const
{
    size_t n = 0;
    for (const RowRef &r : m_rows)
        n += r.isModified();
    return n;
}

void RowBuffer::reorder(const std::vector<size_t> &order)
{
    Q_ASSERT(order.size() == size());
    std::vector<RowRef> ordered(order.size());
    // Only words move. An index given twice would put two rows on one slot and lose another row.
    for (size_t i = 0; i < order.size(); ++i)
        ordered[i] = m_rows[order[i]];
    m_rows.swap(ordered);
}

void RowBuffer::clear()
{
    for (size_t r = 0; r < m_rows.size(); ++r)
        dropChanges(r);
    // Must run before m_rows is emptied, since it finds the slots to release there.
    dropSlots();
    m_rows = {};
}

void RowBuffer::clear(size_t width)
{
    clear();
    m_width = width;
}

void RowBuffer::squeeze()
{
    m_rows.shrink_to_fit();
    // Closing up a shared block would move these rows out of it and end the sharing.
    if (!m_slots || m_slots.use_count() > 1)
        return;
    if (!m_slots->free.empty()) {
        // Alone in the block: the rows' values close up in their order in a new one, each
        // moved once, and the old block goes.
        RowBuffer packed(m_width);
        packed.ownSlots();
        // Rows in slots 3, 70000 and 199999 end up in 0, 1 and 2, and bringIn leaves this buffer
        // holding the new block.
        packed.bringIn(*this);
    }
    m_slots->values.squeeze();
}

} // namespace rt
