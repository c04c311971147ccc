#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// A buffer of `size` bytes for file contents or decoded pixels, left
// uninitialised unless `zeroed`. Large buffers are backed by huge pages where
// the system has them: filling a large buffer's fresh pages one 4 KiB page at
// a time costs more than what is then done with them. Throws std::bad_alloc.
std::unique_ptr<uint8_t[]> AllocatePictureBuffer(size_t size, bool zeroed = false);
