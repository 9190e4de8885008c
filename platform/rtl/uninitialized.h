#pragma once
// Byte buffers that grow without zero-filling what they grow by: for bytes written right after.

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace pal
{
// Leaves the elements a vector grows by as they are (default-initialised).
template <class T>
struct UninitializedAllocator : std::allocator<T>
{
    template <class U>
    struct rebind
    {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* place) noexcept
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Args>
    void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

using ByteBuffer = std::vector<unsigned char, UninitializedAllocator<unsigned char>>;
// Bytes several owners hold and none changes (an archive's entry that several records name).
using SharedBytes = std::shared_ptr<const ByteBuffer>;
} // namespace pal
