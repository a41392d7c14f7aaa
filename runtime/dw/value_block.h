#pragma once
// Values of many rows in one allocation. A Value holds no pointer into itself, so the block
// moves values as plain bytes: a small block grows and shrinks in the heap, whose pages are
// reused; a big one (megabytes) is a mapping of its own that grows and shrinks by remapping its
// pages instead of copying them, so giving back the unused end after a retrieve costs nothing.
#include "core/value.h"
#include <cstddef>

namespace rt {

class ValueBlock
{
public:
    ValueBlock() = default;
    ValueBlock(ValueBlock &&other) noexcept;
    ValueBlock &operator=(ValueBlock &&other) noexcept;
    ValueBlock(const ValueBlock &) = delete;
    // An explicit copy, so that no block is copied by accident: texts are shared, not copied.
    ValueBlock copy() const;
    ValueBlock &operator=(const ValueBlock &) = delete;
    ~ValueBlock();

    size_t size() const { return m_size; }
    Value *data() { return m_data; }
    const Value *data() const { return m_data; }

    // n null values at the end; returns the first of them.
    Value *append(size_t n);
    // n null values before position `at`; returns the first of them.
    Value *insert(size_t at, size_t n);
    void remove(size_t at, size_t n);

    // Moving values between blocks as plain bytes: room for n values, which the caller fills
    // with relocate() before anything else touches the block.
    Value *appendRoom(size_t n) { return insertRoom(m_size, n); }
    Value *insertRoom(size_t at, size_t n);
    // Moves n values to `to` (the two may overlap), leaving their old places to be refilled or
    // forgotten.
    static void relocate(Value *to, const Value *from, size_t n);
    // Frees the block without destroying its values: every one of them has been relocated.
    void forget();
    // Drops the values from `size` on without destroying them: they have been relocated.
    void forgetFrom(size_t size);
    void reserve(size_t capacity);
    // Room for `needed` values in all, growing by half again at least (appending stays cheap).
    void grow(size_t needed);
    void squeeze();
    void clear(); // gives the memory back

private:
    void setCapacity(size_t capacity);

    Value *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

} // namespace rt
