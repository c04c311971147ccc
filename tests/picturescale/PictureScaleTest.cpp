// Bringing pictures to power-of-two texture sizes.
#include <gtest/gtest.h>

#include <cstring>

#include "render/pictures/PictureScale.h"

namespace {

// Builds a packed RGB picture by calling `colourAt` once per pixel, row by row from row 0. The
// callable may return anything that unpacks into three values, such as the std::array the tests
// use.
RgbImage Picture(int32_t width, int32_t height, auto colourAt)
{
    RgbImage image;
    image.SizeX = width;
    image.SizeY = height;
    // The image owns this buffer. Its bytes start out unset, and the loops below fill every one of
    // them.
    image.Data.reset(new uint8_t[size_t(width) * size_t(height) * 3]);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const auto [r, g, b] = colourAt(x, y);
            uint8_t* p = image.Data.get() + (size_t(y) * size_t(width) + size_t(x)) * 3;
            p[0] = r;
            p[1] = g;
            p[2] = b;
        }
    return image;
}

// Uses the same row-by-row layout as Picture, so a pixel is found at the coordinates it was
// written with. Coordinates outside the image are not caught.
const uint8_t* Pixel(const RgbImage& image, int32_t x, int32_t y)
{
    return image.Data.get() + (size_t(y) * size_t(image.SizeX) + size_t(x)) * 3;
}

// The fields are in the order of TextureSide's arguments, followed by the result expected.
struct SideCase {
    int32_t side;
    int32_t largest;
    int32_t texture;
};

class TextureSideTest : public testing::TestWithParam<SideCase> {};

TEST_P(TextureSideTest, IsThePowerOfTwoTheMipmapBuilderPicks)
{
    EXPECT_EQ(TextureSide(GetParam().side, GetParam().largest), GetParam().texture);
}

// Covers sides that are kept (1, 2, 128, 4096), rounded up (3 to 4, 60 to 64) and rounded down (95
// to 64). 30000 under a limit of 16384 gives 16384.
INSTANTIATE_TEST_SUITE_P(Sides, TextureSideTest,
                         testing::Values(SideCase{1, 16384, 1}, SideCase{2, 16384, 2},
                                         SideCase{3, 16384, 4}, SideCase{60, 16384, 64},
                                         SideCase{95, 16384, 64}, SideCase{96, 16384, 128},
                                         SideCase{100, 16384, 128}, SideCase{128, 16384, 128},
                                         SideCase{4096, 16384, 4096}, SideCase{30000, 16384, 16384},
                                         SideCase{32768, 8192, 8192}));

TEST(ScalePicture, KeepsAUniformPictureUniformToItsLastRowAndColumn)
{
    const RgbImage source = Picture(96, 60, [](int32_t, int32_t) {
        return std::array<uint8_t, 3>{200, 100, 50};
    });
    // 96 to 128 and 60 to 64 are uneven steps, so the last row and column are worked out from
    // positions between source pixels. The loops check every pixel, edges included.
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
    const RgbImage source = Picture(4, 2, [](int32_t x, int32_t y) {
        // The casts are needed because braces refuse to narrow an int to a byte. Nothing is cut
        // off: red reaches at most 130 and green goes no lower than 135.
        return std::array<uint8_t, 3>{uint8_t(x * 40 + y * 10), uint8_t(255 - x * 40), 7};
    });
    const RgbImage half = ScalePicture(source, 2, 1);
    // Block (0..1, 0..1): red 0, 40, 10, 50 average 25; green 255, 215 average 235.
    EXPECT_EQ(Pixel(half, 0, 0)[0], 25);
    EXPECT_EQ(Pixel(half, 0, 0)[1], 235);
    // The right block's red values 80, 120, 90 and 130 average 105.
    EXPECT_EQ(Pixel(half, 1, 0)[0], 105);
    EXPECT_EQ(Pixel(half, 1, 0)[2], 7);
}

TEST(ScalePicture, KeepsLeftRightAndBottomTopInPlace)
{
    // Left half red, right half blue; bottom row green.
    const RgbImage source = Picture(6, 3, [](int32_t x, int32_t y) {
        // Tested before the halves, so the bottom row is green across its full width. All the
        // returns have the same array type, as a lambda with a deduced return type requires.
        if (y == 0)
            return std::array<uint8_t, 3>{0, 255, 0};
        return x < 3 ? std::array<uint8_t, 3>{255, 0, 0} : std::array<uint8_t, 3>{0, 0, 255};
    });
    // The pixels checked are corners, where the nearest source pixels share one colour, so the
    // full 255 is expected despite the blending.
    const RgbImage scaled = ScalePicture(source, 8, 4);
    EXPECT_EQ(Pixel(scaled, 0, 0)[1], 255);
    EXPECT_EQ(Pixel(scaled, 0, 3)[0], 255);
    EXPECT_EQ(Pixel(scaled, 7, 3)[2], 255);
    EXPECT_EQ(Pixel(scaled, 7, 3)[0], 0);
}

}  // namespace
