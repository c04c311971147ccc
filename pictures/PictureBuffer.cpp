#include "pictures/PictureBuffer.h"

#include <cstring>

#include <sys/mman.h>

std::unique_ptr<uint8_t[]> AllocatePictureBuffer(size_t size, bool zeroed)
{
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[size]);
    // Huge pages are asked for where the buffer covers whole ones, before the
    // first write.
    constexpr size_t HugePage = size_t(2) << 20;
    if (size >= 2 * HugePage) {
        const auto start = reinterpret_cast<uintptr_t>(buffer.get());
        const size_t lead = (HugePage - start % HugePage) % HugePage;
        const size_t whole = (size - lead) / HugePage * HugePage;
        if (whole > 0)
            madvise(buffer.get() + lead, whole, MADV_HUGEPAGE);
    }
    if (zeroed)
        std::memset(buffer.get(), 0, size);
    return buffer;
}
