#pragma once

#include <cstddef>
#include <cstdint>

#include "pictures/RgbImage.h"

// Reads the first and the last byte of `image`'s pixels, so that the address
// sanitizer checks that its buffer really holds SizeX * SizeY pixels.
inline void TouchFirstAndLastByte(const RgbImage& image)
{
    const size_t pixelBytes = size_t(image.SizeX) * size_t(image.SizeY) * 3;
    volatile uint8_t first = image.Data[0];
    volatile uint8_t last = image.Data[pixelBytes - 1];
    (void)first;
    (void)last;
}
