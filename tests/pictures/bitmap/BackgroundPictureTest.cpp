// data/bg.dat, the tile shown repeated behind the slab at start-up.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pictures/files/PictureFile.h"
#include "tests/support/DecodedPixels.h"

namespace {

const std::string BackgroundPath = std::string(VELLORIA_SOURCE_DIR) + "/data/bg.dat";

uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

// Sum of channel differences between pixel (x0, y0) and pixel (x1, y1).
int Difference(const RgbImage& image, int x0, int y0, int x1, int y1)
{
    const bmp_test::Rgb a = bmp_test::PixelAt(image, x0, y0);
    const bmp_test::Rgb b = bmp_test::PixelAt(image, x1, y1);
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class BackgroundPicture : public testing::Test {
protected:
    void SetUp() override
    {
        decoded_ = LoadPictureFile(BackgroundPath);
        ASSERT_TRUE(decoded_.Ok()) << decoded_.Error;
    }

    const RgbImage& image() const { return decoded_.Image; }

    DecodedPicture decoded_;
};

TEST_F(BackgroundPicture, Is128Square24BitWithInfoHeader)
{
    EXPECT_EQ(image().SizeX, 128);
    EXPECT_EQ(image().SizeY, 128);
    EXPECT_EQ(decoded_.BitsPerPixel, 24);
    std::ifstream in(BackgroundPath, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GE(bytes.size(), 18u);
    EXPECT_EQ(ReadU32(bytes, 14), 40u);
}

// Repeated side by side, the step from the last column to the first must look
// like any step between neighbouring columns inside the tile; the same for rows.
TEST_F(BackgroundPicture, TilesWithoutSeams)
{
    const int n = image().SizeX;
    ASSERT_EQ(image().SizeY, n);
    long inside = 0;
    long acrossX = 0;
    long acrossY = 0;
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b + 1 < n; ++b) {
            inside += Difference(image(), b, a, b + 1, a) + Difference(image(), a, b, a, b + 1);
        }
        acrossX += Difference(image(), n - 1, a, 0, a);
        acrossY += Difference(image(), a, n - 1, a, 0);
    }
    const double meanInside = static_cast<double>(inside) / (2.0 * n * (n - 1));
    EXPECT_LE(acrossX / double(n), 1.5 * meanInside);
    EXPECT_LE(acrossY / double(n), 1.5 * meanInside);
}

// Moderately dark and close to grey, so a light-blue slab stands out in front.
TEST_F(BackgroundPicture, IsDarkAndNeutral)
{
    double sum[3] = {0, 0, 0};
    for (const bmp_test::Rgb& p : bmp_test::AllPixels(image())) {
        sum[0] += p.r;
        sum[1] += p.g;
        sum[2] += p.b;
    }
    const double count = double(image().SizeX) * image().SizeY;
    const double r = sum[0] / count, g = sum[1] / count, b = sum[2] / count;
    const double luminance = 0.299 * r + 0.587 * g + 0.114 * b;
    EXPECT_GT(luminance, 40.0);
    EXPECT_LT(luminance, 120.0);
    EXPECT_LT(std::max({r, g, b}) - std::min({r, g, b}), 30.0);
    EXPECT_LE(b, r) << "a bluish background would blend with the slab";
}

}  // namespace
