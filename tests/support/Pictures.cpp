#include "tests/support/Pictures.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

void Put(RgbImage& image, int x, int y, Rgb colour)
{
    uint8_t* p = image.Data.get() + (static_cast<size_t>(y) * image.SizeX + x) * 3;
    p[0] = static_cast<uint8_t>(colour.R);
    p[1] = static_cast<uint8_t>(colour.G);
    p[2] = static_cast<uint8_t>(colour.B);
}

RgbImage Blank(int width, int height)
{
    RgbImage image;
    image.SizeX = width;
    image.SizeY = height;
    image.Data = std::make_unique<uint8_t[]>(static_cast<size_t>(width) * height * 3);
    return image;
}

}  // namespace

RgbImage QuarteredPicture(int size, Rgb lowerLeft, Rgb lowerRight, Rgb upperLeft, Rgb upperRight)
{
    RgbImage image = Blank(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool right = x >= size / 2;
            const bool upper = y >= size / 2;  // row 0 is the bottom row
            Put(image, x, y,
                upper ? (right ? upperRight : upperLeft) : (right ? lowerRight : lowerLeft));
        }
    }
    return image;
}

RgbImage SolidPicture(int width, int height, Rgb colour)
{
    RgbImage image = Blank(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Put(image, x, y, colour);
    return image;
}
