#pragma once

// Running short of memory on purpose, in a child process: the address space
// is limited to what the process uses now and a margin more, so that the
// next large allocation fails as it does on a machine without memory.

#include <cstddef>
#include <fstream>
#include <string>

#include <sys/resource.h>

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

// A field of /proc/self/status ("VmSize", "VmHWM"), in KiB; -1 when missing.
inline long ProcessStatusKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = field + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return -1;
}

// Limits the address space to its present size and `margin` bytes more.
inline bool LimitAddressSpace(size_t margin)
{
    const long size = ProcessStatusKiB("VmSize");
    if (size < 0)
        return false;
    const rlim_t most = rlim_t(size) * 1024 + margin;
    const rlimit limit{most, most};
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}
