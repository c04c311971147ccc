// The largest pictures the decoder accepts.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "pictures/bitmap/BitmapDecoder.h"
#include "tests/support/BmpBuilder.h"
#include "tests/support/DecodedPixels.h"

namespace {

using bmp_test::BmpBuilder;
using bmp_test::Rgb;

struct LimitCase {
    const char* name;
    int32_t width;
    int32_t height;
};

std::ostream& operator<<(std::ostream& os, const LimitCase& c)
{
    return os << c.name;
}

class LargestPicture : public testing::TestWithParam<LimitCase> {};

// 2^28 pixels in all, or 32768 on a side, are still accepted. One bit a pixel
// keeps the file at 32 MiB; the picture is black with a white pixel in two
// opposite corners.
TEST_P(LargestPicture, Loads)
{
    const LimitCase& c = GetParam();
    const size_t stride = bmp_test::StoredRowBytes(c.width, 1);
    std::vector<uint8_t> bits(stride * static_cast<size_t>(c.height), 0);
    bits.front() = 0x80;  // bottom row, first pixel
    bits[stride * (c.height - 1) + (c.width - 1) / 8] = 0x80 >> ((c.width - 1) % 8);  // top right
    const std::vector<uint8_t> file = BmpBuilder::Info(c.width, c.height, 1)
                                          .Palette({{0, 0, 0}, {255, 255, 255}})
                                          .Bits(bits)
                                          .Build();
    bits = {};

    const DecodedPicture decoded = DecodeBitmap(file);
    ASSERT_TRUE(decoded.Ok()) << decoded.Error;
    EXPECT_EQ(decoded.BitsPerPixel, 1);
    ASSERT_EQ(decoded.Image.SizeX, c.width);
    ASSERT_EQ(decoded.Image.SizeY, c.height);
    const Rgb white{255, 255, 255};
    const Rgb black{0, 0, 0};
    EXPECT_EQ(bmp_test::PixelAt(decoded.Image, 0, 0), white);
    EXPECT_EQ(bmp_test::PixelAt(decoded.Image, 1, 0), black);
    EXPECT_EQ(bmp_test::PixelAt(decoded.Image, 0, 1), black);
    EXPECT_EQ(bmp_test::PixelAt(decoded.Image, c.width - 1, c.height - 1), white);
    EXPECT_EQ(bmp_test::PixelAt(decoded.Image, c.width - 2, c.height - 1), black);
    EXPECT_EQ(bmp_test::PixelAt(decoded.Image, c.width - 1, c.height - 2), black);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LargestPicture,
                         testing::Values(LimitCase{"Square16384", 16384, 16384},
                                         LimitCase{"Wide32768", 32768, 8192}),
                         [](const testing::TestParamInfo<LimitCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
