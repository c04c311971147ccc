#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Uninitialised memory for `bytes` bytes of pixels. Filling a large
// buffer's fresh pages one 4 KiB page at a time costs more than writing the
// pixels, so a buffer that covers whole huge pages asks for them before its
// first write. Throws std::bad_alloc.
std::unique_ptr<uint8_t[]> NewPixels(size_t bytes);
