// Counts the heap allocations of a test executable, for tests that prove a path allocates nothing.
//
// Exactly one source file of such an executable defines QUILLTEST_COUNTING_ALLOCATOR before
// including this header: that replaces the global operator new and delete of the whole executable
// with counting ones. Other files of the executable include it plainly to read the count. The
// count covers every thread; read it around the code under test only.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace quilltest {

inline std::atomic<long long> g_heapAllocations{0};

// Allocations made since the program started.
inline long long heapAllocations()
{
    return g_heapAllocations.load(std::memory_order_relaxed);
}

} // namespace quilltest

#ifdef QUILLTEST_COUNTING_ALLOCATOR
// Not inlined: callers in this file would otherwise see free() given a pointer from operator new,
// which the compiler rightly flags for ordinary code.
__attribute__((noinline)) void* operator new(std::size_t size)
{
    quilltest::g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
__attribute__((noinline)) void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
__attribute__((noinline)) void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
#endif
