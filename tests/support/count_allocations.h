// Counts the program's heap allocations by replacing the global operator
// new. Include this in exactly one source file of a program; anything in it
// may then read allocationCount() before and after the code it watches.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace countAllocations {
inline std::atomic<std::size_t> count{0};
}

inline std::size_t allocationCount()
{
    return countAllocations::count.load(std::memory_order_relaxed);
}

// Kept out of line: the compiler must not see malloc and free paired with
// new and delete at the call sites.
#define COUNT_ALLOCATIONS_OUT_OF_LINE __attribute__((noinline))

COUNT_ALLOCATIONS_OUT_OF_LINE void* operator new(std::size_t size)
{
    countAllocations::count.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

COUNT_ALLOCATIONS_OUT_OF_LINE void* operator new[](std::size_t size)
{
    return operator new(size);
}

COUNT_ALLOCATIONS_OUT_OF_LINE void operator delete(void* p) noexcept
{
    std::free(p);
}

COUNT_ALLOCATIONS_OUT_OF_LINE void operator delete[](void* p) noexcept
{
    std::free(p);
}

COUNT_ALLOCATIONS_OUT_OF_LINE void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

COUNT_ALLOCATIONS_OUT_OF_LINE void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
