#pragma once

#include <cstdint>
#include <span>

#include "pictures/PictureLimits.h"
#include "pictures/Refusal.h"
#include "pictures/bitmap/BitmapFormat.h"

namespace bitmap {

// Whether `head` starts like a Windows bitmap file ("BM").
bool HasSignature(std::span<const uint8_t> head);

// Reads and checks everything of a Windows bitmap file but its pixel data:
// the file header, the 12-, 40-, 108- or 124-byte info header, the limits, the colour
// table, the colour masks and, for an uncompressed picture, that every row
// is in the file. Fills `layout` and returns Refusal::None, or the reason
// for the first check that fails. Never reads outside `bytes`.
Refusal Inspect(std::span<const uint8_t> bytes, const PictureLimits& limits, Layout& layout);

// Inspect of the first bytes of a file of `fileSize` bytes: the checks of
// where the pixels start and that every row is in the file are made against
// `fileSize`, every other against `bytes`, so that a header, colour table or
// masks reaching past `bytes` are refused as cut. `layout.pixels` holds what
// of the pixel data `bytes` has, which may be nothing.
Refusal Inspect(std::span<const uint8_t> bytes, uint64_t fileSize, const PictureLimits& limits,
                Layout& layout);

}  // namespace bitmap
