#pragma once

#include <cstdint>

#include "render/pictures/BitmapFormat.h"
#include "render/pictures/Refusal.h"

namespace bitmap {

// Decodes the 8-bit or 4-bit run-length stream of a checked layout into
// `out` (zero-filled, width * height pixels, bottom row first); pixels the
// stream leaves out stay black. RunLengthCut when the stream ends before the
// picture is complete, RunLengthOutside when it would place a pixel outside
// the picture.
Refusal DecodeRunLength(const Layout& layout, uint8_t* out);

}  // namespace bitmap
