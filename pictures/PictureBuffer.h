#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

// Frees a picture's bytes the way they were allocated: with free() when they
// came from AllocatePictureBuffer, with delete[] otherwise, so pixels a caller
// allocated with new uint8_t[] can still be handed over in an empty buffer.
class PictureBufferDeleter {
public:
    PictureBufferDeleter() = default;
    // Pixels from std::make_unique<uint8_t[]>.
    PictureBufferDeleter(std::default_delete<uint8_t[]> /*unused*/) {
    }  // NOLINT(google-explicit-constructor)

    // Pixels from malloc or aligned_alloc, starting `lead` bytes into the
    // block that was allocated.
    static PictureBufferDeleter Aligned(size_t lead = 0)
    {
        PictureBufferDeleter deleter;
        deleter.aligned_ = true;
        deleter.lead_ = lead;
        return deleter;
    }

    void operator()(uint8_t* bytes) const
    {
        if (aligned_) {
            std::free(bytes - lead_);  // NOLINT(cppcoreguidelines-no-malloc)
        } else {
            delete[] bytes;
        }
    }

private:
    bool aligned_ = false;
    size_t lead_ = 0;
};

// A picture's bytes: file contents or decoded pixels.
using PictureBytes = std::unique_ptr<uint8_t[], PictureBufferDeleter>;

// The alignment AllocatePictureBuffer gives a buffer of `size` bytes: whole
// huge pages for buffers that cover two or more, whole pages from a page up,
// a cache line below that. The kernel copies file contents out of the page
// cache several times faster into a destination on a cache-line boundary.
size_t PictureBufferAlignment(size_t size);

// A buffer of `size` bytes for file contents or decoded pixels, left
// uninitialised unless `zeroed`, aligned as PictureBufferAlignment says.
// Large buffers are backed by huge pages where the system has them: filling a
// large buffer's fresh pages one 4 KiB page at a time costs more than what is
// then done with them. Throws std::bad_alloc.
PictureBytes AllocatePictureBuffer(size_t size, bool zeroed = false);
