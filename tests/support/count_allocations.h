// Counts the program's own heap allocations by replacing the global operator
// new and delete: how many were made, and how many bytes are still held.
// What the C library's malloc gives the GL driver is not counted, so the
// figures are the game's alone. Include this in exactly one source file of
// a program; anything in it may then read the counters before and after the
// code it watches.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace countAllocations {
inline std::atomic<std::size_t> count{0};
inline std::atomic<std::ptrdiff_t> liveBytes{0};
}

inline std::size_t allocationCount()
{
    return countAllocations::count.load(std::memory_order_relaxed);
}

// Bytes allocated with new and not yet deleted (as the allocator rounds
// them).
inline std::ptrdiff_t bytesInUse()
{
    return countAllocations::liveBytes.load(std::memory_order_relaxed);
}

// Kept out of line: the compiler must not see malloc and free paired with
// new and delete at the call sites.
#define COUNT_ALLOCATIONS_OUT_OF_LINE __attribute__((noinline))

// Every form of new and delete is replaced, the nothrow ones too (the
// picture reader allocates with new (std::nothrow)): a form left to the
// runtime would hand out memory that the replaced delete gives to free(),
// and would not be counted.
namespace countAllocations {
COUNT_ALLOCATIONS_OUT_OF_LINE inline void* take(std::size_t size) noexcept
{
    void* p = std::malloc(size ? size : 1);
    if (p) {
        count.fetch_add(1, std::memory_order_relaxed);
        liveBytes.fetch_add(std::ptrdiff_t(malloc_usable_size(p)), std::memory_order_relaxed);
    }
    return p;
}

COUNT_ALLOCATIONS_OUT_OF_LINE inline void give(void* p) noexcept
{
    if (!p)
        return;
    liveBytes.fetch_sub(std::ptrdiff_t(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
}  // namespace countAllocations

COUNT_ALLOCATIONS_OUT_OF_LINE void* operator new(std::size_t size)
{
    void* p = countAllocations::take(size);
    if (!p)
        throw std::bad_alloc();
    return p;
}

COUNT_ALLOCATIONS_OUT_OF_LINE void* operator new[](std::size_t size)
{
    return operator new(size);
}

COUNT_ALLOCATIONS_OUT_OF_LINE void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return countAllocations::take(size);
}

COUNT_ALLOCATIONS_OUT_OF_LINE void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return countAllocations::take(size);
}

COUNT_ALLOCATIONS_OUT_OF_LINE void operator delete(void* p) noexcept
{
    countAllocations::give(p);
}

COUNT_ALLOCATIONS_OUT_OF_LINE void operator delete[](void* p) noexcept
{
    countAllocations::give(p);
}

COUNT_ALLOCATIONS_OUT_OF_LINE void operator delete(void* p, std::size_t) noexcept
{
    countAllocations::give(p);
}

COUNT_ALLOCATIONS_OUT_OF_LINE void operator delete[](void* p, std::size_t) noexcept
{
    countAllocations::give(p);
}

COUNT_ALLOCATIONS_OUT_OF_LINE void operator delete(void* p, const std::nothrow_t&) noexcept
{
    countAllocations::give(p);
}

COUNT_ALLOCATIONS_OUT_OF_LINE void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    countAllocations::give(p);
}
