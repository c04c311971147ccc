#pragma once

// Reads decoded pictures back pixel by pixel in tests.

#include <cstddef>
#include <vector>

#include "pictures/RgbImage.h"
#include "tests/support/BmpBuilder.h"

namespace bmp_test {

// The pixel in column x of row y, counting rows from the bottom of the picture.
inline Rgb PixelAt(const RgbImage& image, int x, int y)
{
    const size_t at = (static_cast<size_t>(y) * image.SizeX + x) * 3;
    return {image.Data[at], image.Data[at + 1], image.Data[at + 2]};
}

// Row y (from the bottom), left to right.
inline std::vector<Rgb> RowPixels(const RgbImage& image, int y)
{
    std::vector<Rgb> pixels;
    pixels.reserve(static_cast<size_t>(image.SizeX));
    for (int x = 0; x < image.SizeX; ++x) {
        pixels.push_back(PixelAt(image, x, y));
    }
    return pixels;
}

// All pixels, bottom row first, each row left to right.
inline std::vector<Rgb> AllPixels(const RgbImage& image)
{
    std::vector<Rgb> pixels;
    for (int y = 0; y < image.SizeY; ++y) {
        const std::vector<Rgb> row = RowPixels(image, y);
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    return pixels;
}

}  // namespace bmp_test
