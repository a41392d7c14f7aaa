#pragma once
// An allocator that leaves the elements a vector grows by unset when no value is given
// (`std::vector<T, UnsetAllocator<T>> v(n)` writes nothing): for big arrays written in full
// right after, where zeroing them first is a pass over the memory for nothing.
#include <memory>
#include <new>
#include <utility>

namespace rt {

template <typename T>
struct UnsetAllocator : std::allocator<T>
{
    UnsetAllocator() = default;
    template <typename U>
    UnsetAllocator(const UnsetAllocator<U> &) noexcept // NOLINT(google-explicit-constructor)
    {
    }
    template <typename U>
    void construct(U *p) noexcept
    {
        ::new (static_cast<void *>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U *p, Args &&...args)
    {
        std::construct_at(p, std::forward<Args>(args)...);
    }
};

} // namespace rt
