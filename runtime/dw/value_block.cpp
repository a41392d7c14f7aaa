#include "dw/value_block.h"

#include <QtGlobal>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace rt {

namespace {

void constructNull(Value *first, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        new (first + i) Value();
}

void moveBytes(Value *to, const Value *from, size_t n)
{
    std::memmove(static_cast<void *>(to), static_cast<const void *>(from), n * sizeof(Value));
}

} // namespace

ValueBlock::ValueBlock(ValueBlock &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0))
{
}

ValueBlock &ValueBlock::operator=(ValueBlock &&other) noexcept
{
    if (this != &other) {
        clear();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

ValueBlock::~ValueBlock()
{
    clear();
}

ValueBlock ValueBlock::copy() const
{
    ValueBlock out;
    out.setCapacity(m_size);
    for (size_t i = 0; i < m_size; ++i)
        new (out.m_data + i) Value(m_data[i]);
    out.m_size = m_size;
    return out;
}

void ValueBlock::setCapacity(size_t capacity)
{
    Q_ASSERT(capacity >= m_size);
    if (capacity == m_capacity)
        return;
    if (capacity == 0) {
        std::free(m_data);
        m_data = nullptr;
        m_capacity = 0;
        return;
    }
    void *moved = std::realloc(static_cast<void *>(m_data), capacity * sizeof(Value));
    if (!moved)
        throw std::bad_alloc();
    m_data = static_cast<Value *>(moved);
    m_capacity = capacity;
}

void ValueBlock::grow(size_t needed)
{
    if (needed <= m_capacity)
        return;
    setCapacity(std::max(needed, m_capacity + m_capacity / 2 + 16));
}

Value *ValueBlock::append(size_t n)
{
    return insert(m_size, n);
}

Value *ValueBlock::insert(size_t at, size_t n)
{
    Value *room = insertRoom(at, n);
    constructNull(room, n);
    return room;
}

Value *ValueBlock::insertRoom(size_t at, size_t n)
{
    Q_ASSERT(at <= m_size);
    grow(m_size + n);
    moveBytes(m_data + at + n, m_data + at, m_size - at);
    m_size += n;
    return m_data + at;
}

void ValueBlock::relocate(Value *to, const Value *from, size_t n)
{
    std::memcpy(static_cast<void *>(to), static_cast<const void *>(from), n * sizeof(Value));
}

void ValueBlock::forget()
{
    m_size = 0;
    setCapacity(0);
}

void ValueBlock::forgetFrom(size_t size)
{
    Q_ASSERT(size <= m_size);
    m_size = size;
}

void ValueBlock::remove(size_t at, size_t n)
{
    Q_ASSERT(at + n <= m_size);
    for (size_t i = at; i < at + n; ++i)
        m_data[i].~Value();
    moveBytes(m_data + at, m_data + at + n, m_size - at - n);
    m_size -= n;
}

void ValueBlock::reserve(size_t capacity)
{
    if (capacity > m_capacity)
        setCapacity(capacity);
}

void ValueBlock::squeeze()
{
    setCapacity(m_size);
}

void ValueBlock::clear()
{
    for (size_t i = 0; i < m_size; ++i)
        m_data[i].~Value();
    m_size = 0;
    setCapacity(0);
}

} // namespace rt
