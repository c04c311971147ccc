/*
 * Makes packed three-byte-a-pixel pictures: the quartered and solid ones are colour functions
 * handed to PictureOf, which asks for each pixel once, while noise is written straight to the
 * bytes.
 */
#include "tests/support/Pictures.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>

RgbImage PictureOf(int width, int height, const std::function<Rgb(int x, int y)>& colourAt)
{
    RgbImage image;
    image.SizeX = width;
    image.SizeY = height;
    image.Data = std::make_unique<uint8_t[]>(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb colour = colourAt(x, y);
            // Rows follow each other without padding: at width 4, pixel (1, 2) starts at byte (2 *
            // 4 + 1) * 3 = 27.
            uint8_t* p = image.Data.get() + (static_cast<size_t>(y) * width + x) * 3;
            p[0] = static_cast<uint8_t>(colour.R);
            p[1] = static_cast<uint8_t>(colour.G);
            p[2] = static_cast<uint8_t>(colour.B);
        }
    }
    return image;
}

RgbImage QuarteredPicture(int size, Rgb lowerLeft, Rgb lowerRight, Rgb upperLeft, Rgb upperRight)
{
    return PictureOf(size, size, [&](int x, int y) {
        // An odd size gives its extra column and row to the right and upper quarters: of 5,
        // columns 0 and 1 are left, 2 to 4 right.
        const bool right = x >= size / 2;
        const bool upper = y >= size / 2;
        return upper ? (right ? upperRight : upperLeft) : (right ? lowerRight : lowerLeft);
    });
}

RgbImage SolidPicture(int width, int height, Rgb colour)
{
    return PictureOf(width, height, [colour](int, int) { return colour; });
}

RgbImage NoisePicture(int width, int height, uint32_t seed)
{
    RgbImage image;
    image.SizeX = width;
    image.SizeY = height;
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    image.Data = std::make_unique<uint8_t[]>(bytes);
    // The standard fixes this generator's sequence, so a seed gives the same bytes with any
    // library.
    std::mt19937 random(seed);
    for (size_t i = 0; i < bytes; ++i)
        image.Data[i] = static_cast<uint8_t>(random());
    return image;
}
