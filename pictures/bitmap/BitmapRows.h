#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pictures/LoadControl.h"
#include "pictures/bitmap/BitmapFormat.h"

namespace bitmap {

// Converts one stored row of `width` pixels into red, green, blue bytes.
using RowConverter = void (*)(const uint8_t* src, uint8_t* dst, size_t width,
                              const PixelFormat& format);

// The converter for a checked layout, with its channel tables set up in
// `format` for 16 and 32 bits. Byte-order conversions use the processor's
// shuffles where it has them.
RowConverter PrepareRows(const Layout& layout, PixelFormat& format);

// Every converter of 24-bit rows this processor can run, the plain loop
// first: PrepareRows picks the last. For the tests, which hold each to the
// plain one.
std::vector<RowConverter> BgrRowConverters();

// An uncompressed picture's rows, to be converted one by one.
struct RowJob {
    RowConverter convert;
    const PixelFormat* format;
    const uint8_t* source;  // first stored row
    size_t sourceStride;
    uint8_t* out;  // bottom row of the output
    size_t width;
    size_t rows;
    bool topDown;
    // Told of every row converted; once cancelled, no more are.
    LoadControl* control = nullptr;

    void Run(size_t begin, size_t end) const;
};

// Converts every row of `job`; large pictures in bands on a few threads.
void ConvertRows(const RowJob& job);

// Converts every step-th row of `job` and keeps every step-th pixel of it:
// `job.out` then holds ceil(width / step) x ceil(rows / step) pixels, bottom
// row first. One row is converted at a time, on the calling thread. Throws
// std::bad_alloc when no memory for that row is to be had.
void ConvertSampledRows(const RowJob& job, size_t step);

}  // namespace bitmap
