#include "dw/value_block.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace rt {

namespace {

#if defined(__linux__)
// A block of a big list (a shop's item list is megabytes) is mapped on its own, in pages the
// system may make large: growing it remaps its pages instead of copying them, and touching it
// the first time costs a fault per large page rather than one per small page. The heap would
// copy it on every growth once it holds blocks that big.
constexpr size_t MappedBytes = size_t(2) << 20;

bool mapped(size_t capacity)
{
    return capacity * sizeof(Value) >= MappedBytes;
}

// Whole large pages: what a mapping of at least `capacity` values holds.
size_t mappedCapacity(size_t capacity)
{
    const size_t bytes = (capacity * sizeof(Value) + MappedBytes - 1) / MappedBytes * MappedBytes;
    return bytes / sizeof(Value);
}

// The last mapping given back, kept for the next block that fits in it: a list closed and
// read again takes pages already there instead of new ones the system must clear first.
struct SpareMapping
{
    static constexpr size_t MostBytes = size_t(64) << 20;
    QMutex mutex;
    Value *block = nullptr;
    size_t capacity = 0;
};

// Never destroyed: blocks of lists kept for the program's life are given back after the end
// of main, in no order with other statics.
SpareMapping &spare()
{
    static auto *kept = new SpareMapping;
    return *kept;
}

// A mapping of at least `capacity` values; `capacity` becomes what it holds.
Value *mapBlock(size_t &capacity)
{
    SpareMapping &s = spare();
    {
        const QMutexLocker lock(&s.mutex);
        if (s.block && s.capacity >= capacity) {
            capacity = std::exchange(s.capacity, 0);
            return std::exchange(s.block, nullptr);
        }
    }
    const size_t bytes = capacity * sizeof(Value);
    void *block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    madvise(block, bytes, MADV_HUGEPAGE); // a hint only: without large pages the block still works
    return static_cast<Value *>(block);
}

Value *remapBlock(Value *block, size_t from, size_t to)
{
    void *moved = mremap(block, from * sizeof(Value), to * sizeof(Value), MREMAP_MAYMOVE);
    if (moved == MAP_FAILED)
        throw std::bad_alloc();
    if (to > from)
        madvise(moved, to * sizeof(Value), MADV_HUGEPAGE);
    return static_cast<Value *>(moved);
}

// Kept as the spare when it is the bigger one and not too big to hold on to.
void unmapBlock(Value *block, size_t capacity)
{
    SpareMapping &s = spare();
    if (capacity * sizeof(Value) <= SpareMapping::MostBytes) {
        const QMutexLocker lock(&s.mutex);
        if (capacity > s.capacity) {
            std::swap(block, s.block);
            std::swap(capacity, s.capacity);
        }
    }
    if (block)
        munmap(block, capacity * sizeof(Value));
}
#else
bool mapped(size_t)
{
    return false;
}
size_t mappedCapacity(size_t capacity)
{
    return capacity;
}
Value *mapBlock(size_t &)
{
    throw std::bad_alloc();
}
Value *remapBlock(Value *, size_t, size_t)
{
    throw std::bad_alloc();
}
void unmapBlock(Value *, size_t) {}
#endif

Value *heapBlock(Value *block, size_t capacity)
{
    void *moved = std::realloc(static_cast<void *>(block), capacity * sizeof(Value));
    if (!moved)
        throw std::bad_alloc();
    return static_cast<Value *>(moved);
}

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
    if (mapped(capacity))
        capacity = mappedCapacity(capacity);
    if (capacity == m_capacity)
        return;
    const bool wasMapped = mapped(m_capacity);
    if (capacity == 0) {
        if (wasMapped)
            unmapBlock(m_data, m_capacity);
        else
            std::free(m_data);
        m_data = nullptr;
    } else if (wasMapped && mapped(capacity)) {
        m_data = remapBlock(m_data, m_capacity, capacity);
    } else if (!wasMapped && !mapped(capacity)) {
        m_data = heapBlock(m_data, capacity);
    } else { // from the heap to a mapping or back: the values move once, as bytes
        Value *block = mapped(capacity) ? mapBlock(capacity) : heapBlock(nullptr, capacity);
        if (m_size)
            relocate(block, m_data, m_size);
        if (wasMapped)
            unmapBlock(m_data, m_capacity);
        else
            std::free(m_data);
        m_data = block;
    }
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
    moveBytes(to, from, n);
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
