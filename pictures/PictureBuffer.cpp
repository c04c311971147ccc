#include "pictures/PictureBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace {

constexpr size_t CacheLine = 64;
constexpr size_t Page = 4096;
constexpr size_t HugePage = size_t(2) << 20;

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
    // aligned_alloc wants a multiple of the alignment; the tail is never used.
    const size_t rounded = (std::max<size_t>(size, 1) + alignment - 1) / alignment * alignment;
    if (rounded < size)
        throw std::bad_alloc();
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc)
    auto* bytes = static_cast<uint8_t*>(std::aligned_alloc(alignment, rounded));
    if (bytes == nullptr)
        throw std::bad_alloc();
    PictureBytes buffer(bytes, PictureBufferDeleter::Aligned());
    // Huge pages are asked for before the first write.
    if (alignment == HugePage)
        madvise(buffer.get(), size / HugePage * HugePage, MADV_HUGEPAGE);
    if (zeroed)
        std::memset(buffer.get(), 0, size);
    return buffer;
}
