#pragma once

#include <cstdint>

#include "pictures/Refusal.h"
#include "pictures/bitmap/BitmapFormat.h"

namespace bitmap {

// Decodes the 8-bit or 4-bit run-length stream of a checked layout into
// `out` (zero-filled, width * height pixels, bottom row first); pixels the
// stream leaves out stay black. RunLengthCut when the stream ends before the
// picture is complete, RunLengthOutside when it would place a pixel outside
// the picture.
Refusal DecodeRunLength(const Layout& layout, uint8_t* out);

// DecodeRunLength keeping every step-th pixel of every step-th row: `out` is
// zero-filled and holds ceil(width / step) x ceil(rows / step) pixels. The
// stream is checked whole, with the same refusals.
Refusal DecodeRunLengthSampled(const Layout& layout, uint8_t* out, int64_t step);

}  // namespace bitmap
