// Scaling pictures to power-of-two texture sizes.
#include <gtest/gtest.h>

#include <cstdint>

#include "pictures/levels/PictureScale.h"
#include "tests/support/Pictures.h"

namespace {

// Points at the red byte, with green and blue after it. The coordinates are not checked, so they
// must lie inside the image.
const uint8_t* Pixel(const RgbImage& image, int32_t x, int32_t y)
{
    return image.Data.get() + (size_t(y) * size_t(image.SizeX) + size_t(x)) * 3;
}

// Both sides grow by a fraction, so target pixels blend several source pixels. Weights that did
// not add up to one, or a read past the edge, would show as a changed colour.
TEST(ScalePicture, KeepsAUniformPictureUniformToItsLastRowAndColumn)
{
    const RgbImage source = SolidPicture(96, 60, {200, 100, 50});
    const RgbImage scaled = ScalePicture(source, 128, 64);
    ASSERT_EQ(scaled.SizeX, 128);
    ASSERT_EQ(scaled.SizeY, 64);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 128; ++x) {
            const uint8_t* p = Pixel(scaled, x, y);
            ASSERT_EQ(p[0], 200) << x << "," << y;
            ASSERT_EQ(p[1], 100) << x << "," << y;
            ASSERT_EQ(p[2], 50) << x << "," << y;
        }
}

TEST(ScalePicture, HalvingAveragesEachTwoByTwoBlock)
{
    const RgbImage source = PictureOf(4, 2, [](int x, int y) {
        return Rgb{x * 40 + y * 10, 255 - x * 40, 7};
    });
    const RgbImage half = ScalePicture(source, 2, 1);
    // Block (0..1, 0..1): red 0, 40, 10, 50 average 25; green 255, 215 average 235.
    EXPECT_EQ(Pixel(half, 0, 0)[0], 25);
    EXPECT_EQ(Pixel(half, 0, 0)[1], 235);
    // Block (2..3, 0..1): red 80, 120, 90, 130 add up to 420 and average 105.
    EXPECT_EQ(Pixel(half, 1, 0)[0], 105);
    EXPECT_EQ(Pixel(half, 1, 0)[2], 7);
}

TEST(ScalePicture, KeepsLeftRightAndBottomTopInPlace)
{
    // Left half red, right half blue; bottom row green.
    const RgbImage source = PictureOf(6, 3, [](int x, int y) {
        if (y == 0)
            return Rgb{0, 255, 0};
        return x < 3 ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
    });
    // Row 0 is the bottom one. A vertical flip would bring green to row 3, and a mirrored picture
    // would swap the red and blue corners checked below.
    const RgbImage scaled = ScalePicture(source, 8, 4);
    EXPECT_EQ(Pixel(scaled, 0, 0)[1], 255);
    EXPECT_EQ(Pixel(scaled, 0, 3)[0], 255);
    EXPECT_EQ(Pixel(scaled, 7, 3)[2], 255);
    EXPECT_EQ(Pixel(scaled, 7, 3)[0], 0);
}

}  // namespace
