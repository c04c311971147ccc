#pragma once

// Running short of memory on purpose, in a child process: the address space
// is limited to what the process uses now and a margin more, so that the
// next large allocation fails as it does on a machine without memory.

#include <cstddef>

#include <sys/resource.h>

#include "tests/support/ProcessMemory.h"

// The sanitizers' own operator new ends the process when an allocation fails
// instead of throwing std::bad_alloc, so nothing can be learnt from running
// short of memory under them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool AllocationFailuresEndTheProcess = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
inline constexpr bool AllocationFailuresEndTheProcess = true;
#else
inline constexpr bool AllocationFailuresEndTheProcess = false;
#endif
#else
inline constexpr bool AllocationFailuresEndTheProcess = false;
#endif

// Limits the address space to its present size and `margin` bytes more.
inline bool LimitAddressSpace(size_t margin)
{
    const double size = ProcessStatusBytes("VmSize");
    if (size < 0)
        return false;
    const rlim_t most = rlim_t(size) + margin;
    const rlimit limit{most, most};
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}
