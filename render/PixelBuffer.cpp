/*
 * Allocates pixel memory and advises the kernel to back its aligned 2 MiB blocks with huge pages.
 */
#include "render/PixelBuffer.h"

#include <sys/mman.h>

std::unique_ptr<uint8_t[]> NewPixels(size_t bytes)
{
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[bytes]);
    constexpr size_t HugePage = size_t(2) << 20;
    if (bytes >= 2 * HugePage) {
        const auto start = reinterpret_cast<uintptr_t>(pixels.get());
        // A 5 MiB buffer starting 0.5 MiB past a boundary has a lead of 1.5 MiB and one whole
        // block.
        const size_t lead = (HugePage - start % HugePage) % HugePage;
        const size_t whole = (bytes - lead) / HugePage * HugePage;
        if (whole > 0)
            madvise(pixels.get() + lead, whole, MADV_HUGEPAGE);
    }
    return pixels;
}
