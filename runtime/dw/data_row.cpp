#include "dw/data_row.h"

#include <algorithm>
#include <new>
#include <utility>

namespace rt {

// ---- one row ----

const Value &ConstRow::original(size_t column) const
{
    const RowBuffer::Changes *c = RowBuffer::changesOf(m_buffer->m_meta[m_row]);
    return c && !c->originals.empty() ? c->originals[column] : value(column);
}

bool ConstRow::isModified(size_t column) const
{
    const RowBuffer::Changes *c = RowBuffer::changesOf(m_buffer->m_meta[m_row]);
    return c && column < c->modified.size() && c->modified[column];
}

bool ConstRow::anyModified() const
{
    const RowBuffer::Changes *c = RowBuffer::changesOf(m_buffer->m_meta[m_row]);
    return c && std::find(c->modified.begin(), c->modified.end(), true) != c->modified.end();
}

void Row::setStatus(RowStatus status) const
{
    quintptr &meta = buffer().m_meta[m_row];
    meta = (meta & ~RowBuffer::StatusMask) | quintptr(status);
}

void Row::setModified(size_t column, bool on) const
{
    if (!on && !RowBuffer::changesOf(m_buffer->m_meta[m_row]))
        return;
    std::vector<bool> &modified = buffer().changes(m_row).modified;
    if (modified.size() <= column)
        modified.resize(std::max(width(), column + 1), false);
    modified[column] = on;
}

void Row::clearModified() const
{
    if (RowBuffer::Changes *c = RowBuffer::changesOf(m_buffer->m_meta[m_row]))
        c->modified.clear();
}

void Row::keepOriginals() const
{
    RowBuffer::Changes &c = buffer().changes(m_row);
    if (c.originals.empty()) {
        const Value *first = &value(0);
        c.originals.assign(first, first + width());
    }
}

void Row::markStored() const
{
    buffer().dropChanges(m_row);
    setStatus(RowStatus::NotModified);
}

// ---- the buffer ----

RowBuffer::RowBuffer(RowBuffer &&other) noexcept
    : m_width(other.m_width), m_values(std::move(other.m_values)), m_meta(std::move(other.m_meta))
{
    other.m_meta.clear();
}

RowBuffer RowBuffer::copy() const
{
    RowBuffer out(m_width);
    out.m_values = m_values.copy();
    out.m_meta.reserve(m_meta.size());
    for (const quintptr meta : m_meta) {
        const Changes *c = changesOf(meta);
        out.m_meta.push_back(c ? reinterpret_cast<quintptr>(new Changes(*c)) | (meta & StatusMask) : meta);
    }
    return out;
}

RowBuffer &RowBuffer::operator=(RowBuffer &&other) noexcept
{
    if (this != &other) {
        clear();
        m_width = other.m_width;
        m_values = std::move(other.m_values);
        m_meta = std::move(other.m_meta);
        other.m_meta.clear();
    }
    return *this;
}

RowBuffer::~RowBuffer()
{
    for (size_t r = 0; r < m_meta.size(); ++r)
        dropChanges(r);
}

RowBuffer::Changes &RowBuffer::changes(size_t row)
{
    quintptr &meta = m_meta[row];
    if (!changesOf(meta))
        meta |= reinterpret_cast<quintptr>(new Changes);
    return *changesOf(meta);
}

void RowBuffer::dropChanges(size_t row)
{
    quintptr &meta = m_meta[row];
    delete changesOf(meta);
    meta &= StatusMask;
}

void RowBuffer::reserve(size_t rows)
{
    m_meta.reserve(rows);
    m_values.reserve(rows * m_width);
}

void RowBuffer::makeRoom(size_t more)
{
    const size_t rows = size() + more;
    if (m_meta.capacity() < rows)
        m_meta.reserve(std::max(rows, m_meta.capacity() + m_meta.capacity() / 2 + 16));
    m_values.grow(rows * m_width);
}

Value *RowBuffer::appendRow(RowStatus status)
{
    makeRoom(1);
    m_meta.push_back(quintptr(status));
    return m_values.append(m_width);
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
    if (rows.size() > size() && (at == 0 || at == size())) {
        rows.insert(at == 0 ? rows.size() : 0, std::move(*this));
        *this = std::move(rows);
        return;
    }
    makeRoom(rows.size());
    const size_t n = rows.m_values.size();
    m_meta.insert(m_meta.begin() + qsizetype(at), rows.m_meta.begin(), rows.m_meta.end());
    ValueBlock::relocate(m_values.insertRoom(at * m_width, n), rows.m_values.data(), n);
    rows.m_values.forget();
    rows.m_meta.clear(); // the changes belong to this buffer now
}

void RowBuffer::takeRow(RowBuffer &from, size_t row)
{
    Q_ASSERT(from.m_width == m_width && row < from.size());
    makeRoom(1);
    m_meta.push_back(std::exchange(from.m_meta[row], quintptr(0)));
    Value *source = from.m_values.data() + row * m_width;
    ValueBlock::relocate(m_values.appendRoom(m_width), source, m_width);
    for (size_t c = 0; c < m_width; ++c)
        new (source + c) Value();
}

void RowBuffer::moveRowsTo(const char *flags, bool which, RowBuffer &to)
{
    Q_ASSERT(to.m_width == m_width);
    const size_t rows = size();
    const size_t moving = size_t(std::count_if(flags, flags + rows, [which](char f) { return bool(f) == which; }));
    if (moving == 0)
        return;
    if (to.empty() && moving > rows - moving) {
        // Most rows leave (a big list narrowed by its first key): the fewer that stay are
        // copied out instead, and the block, closed up, goes with the rows that leave.
        RowBuffer staying(m_width);
        moveRowsTo(flags, !which, staying);
        to = std::move(*this);
        *this = std::move(staying);
        return;
    }
    to.makeRoom(moving);
    Value *values = m_values.data();
    size_t staying = 0;
    // A run of rows going the same way moves at once: a list in order narrowed by a word keeps
    // or loses its rows in long runs (every name of one kind).
    for (size_t r = 0; r < rows;) {
        const bool leaves = bool(flags[r]) == which;
        size_t end = r + 1;
        while (end < rows && (bool(flags[end]) == which) == leaves)
            ++end;
        const size_t run = end - r;
        if (leaves) {
            to.m_meta.insert(to.m_meta.end(), m_meta.begin() + qsizetype(r), m_meta.begin() + qsizetype(end));
            ValueBlock::relocate(to.m_values.appendRoom(run * m_width), values + r * m_width, run * m_width);
        } else {
            if (staying != r) {
                ValueBlock::relocate(values + staying * m_width, values + r * m_width, run * m_width);
                std::copy(m_meta.begin() + qsizetype(r), m_meta.begin() + qsizetype(end),
                          m_meta.begin() + qsizetype(staying));
            }
            staying += run;
        }
        r = end;
    }
    m_meta.resize(staying); // the changes of the rows that left went with them
    m_values.forgetFrom(staying * m_width);
}

void RowBuffer::interleave(RowBuffer &&rows, const std::vector<char> &fromRows)
{
    Q_ASSERT(rows.m_width == m_width && fromRows.size() == size() + rows.size());
    if (rows.empty())
        return;
    if (empty()) {
        *this = std::move(rows);
        return;
    }
    if (rows.size() > size()) {
        std::vector<char> fromThis(fromRows.size());
        for (size_t i = 0; i < fromRows.size(); ++i)
            fromThis[i] = !fromRows[i];
        rows.interleave(std::move(*this), fromThis);
        *this = std::move(rows);
        return;
    }
    // From the end: each row of this buffer moves up once, to its place, past the rows still
    // to come in before it; those at the start that nothing comes in before stay.
    const size_t added = rows.size();
    makeRoom(added);
    m_values.appendRoom(added * m_width);
    m_meta.resize(size() + added);
    Value *values = m_values.data();
    const Value *incoming = rows.m_values.data();
    size_t own = m_meta.size() - added;
    size_t other = added;
    for (size_t i = m_meta.size(); other > 0;) {
        --i;
        if (fromRows[i]) {
            --other;
            ValueBlock::relocate(values + i * m_width, incoming + other * m_width, m_width);
            m_meta[i] = rows.m_meta[other];
        } else {
            --own;
            ValueBlock::relocate(values + i * m_width, values + own * m_width, m_width);
            m_meta[i] = m_meta[own];
        }
    }
    rows.m_values.forget();
    rows.m_meta.clear(); // the changes belong to this buffer now
}

void RowBuffer::erase(size_t row)
{
    Q_ASSERT(row < size());
    dropChanges(row);
    m_values.remove(row * m_width, m_width);
    m_meta.erase(m_meta.begin() + qsizetype(row));
}

void RowBuffer::reorder(const std::vector<size_t> &order)
{
    Q_ASSERT(order.size() == size());
    ValueBlock values;
    Value *to = values.appendRoom(m_values.size());
    std::vector<quintptr> meta(order.size());
    const Value *from = m_values.data();
    for (size_t i = 0; i < order.size(); ++i) {
        ValueBlock::relocate(to + i * m_width, from + order[i] * m_width, m_width);
        meta[i] = m_meta[order[i]];
    }
    m_values.forget(); // every value went to its new place
    m_values = std::move(values);
    m_meta.swap(meta);
}

void RowBuffer::clear()
{
    for (size_t r = 0; r < m_meta.size(); ++r)
        dropChanges(r);
    m_meta = {};
    m_values.clear();
}

void RowBuffer::clear(size_t width)
{
    clear();
    m_width = width;
}

void RowBuffer::squeeze()
{
    m_values.squeeze();
    m_meta.shrink_to_fit();
}

} // namespace rt
