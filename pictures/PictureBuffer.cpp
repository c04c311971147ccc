#include "pictures/PictureBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace {

constexpr size_t CacheLine = 64;
constexpr size_t Page = 4096;
constexpr size_t HugePage = size_t(2) << 20;

// aligned_alloc wants a multiple of the alignment; the tail is never used.
PictureBytes AlignedAlloc(size_t size, size_t alignment)
{
    const size_t rounded = (std::max<size_t>(size, 1) + alignment - 1) / alignment * alignment;
    if (rounded < size)
        throw std::bad_alloc();
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc)
    auto* bytes = static_cast<uint8_t*>(std::aligned_alloc(alignment, rounded));
    if (bytes == nullptr)
        throw std::bad_alloc();
    return {bytes, PictureBufferDeleter::Aligned()};
}

// glibc serves an aligned_alloc of a page's alignment above its mapping
// threshold with a fresh mapping every time, and the freed mapping never
// raises the threshold as a freed malloc block does: every picture of a few
// megabytes faulted all its pages in anew (a 1024 x 1024 24-bit bitmap's
// decode spent nineteen twentieths of its time so). A malloc block with a
// page of room before the aligned start is reused as any other.
PictureBytes PageAligned(size_t size)
{
    if (size > SIZE_MAX - Page)
        throw std::bad_alloc();
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc)
    auto* block = static_cast<uint8_t*>(std::malloc(size + Page));
    if (block == nullptr)
        throw std::bad_alloc();
    const size_t lead = Page - reinterpret_cast<uintptr_t>(block) % Page;
    return {block + lead, PictureBufferDeleter::Aligned(lead)};
}

}  // namespace

size_t PictureBufferAlignment(size_t size)
{
    if (size >= 2 * HugePage)
        return HugePage;
    if (size >= Page)
        return Page;
    return CacheLine;
}

PictureBytes AllocatePictureBuffer(size_t size, bool zeroed)
{
    const size_t alignment = PictureBufferAlignment(size);
    PictureBytes buffer = alignment == Page ? PageAligned(size) : AlignedAlloc(size, alignment);
    // Huge pages are asked for before the first write.
    if (alignment == HugePage)
        madvise(buffer.get(), size / HugePage * HugePage, MADV_HUGEPAGE);
    if (zeroed)
        std::memset(buffer.get(), 0, size);
    return buffer;
}
