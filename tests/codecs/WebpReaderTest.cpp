// The WebP reader: lossless pictures exactly, lossy ones closely, the first
// frame of an animation on its canvas, previews decoded scaled to their
// sample; files that do not add up refused, lossless frames beyond what
// the decoder may hold refused as too large.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codecs/webp/WebpReader.h"
#include "pictures/PictureSampling.h"
#include "tests/codecs/CodecTesting.h"
#include "tests/support/RefusalPrinting.h"

namespace {

using namespace codec_test;

// Quarters needs the picture's size as well as the place, while a Pattern takes a place only, so
// the size is bound here. It is captured by value, which lets the pattern outlive this call.
Pattern QuartersOf(int width, int height)
{
    return [width, height](int x, int y) { return Quarters(x, y, width, height); };
}

// The largest difference in any one channel between `image` and `pattern`: got (10, 20, 30)
// against want (13, 20, 25) gives 5. A maximum, unlike an average, cannot hide a single wrong
// pixel, and 0 means that all visited pixels match.
int Farthest(const RgbImage& image, const Pattern& pattern)
{
    int farthest = 0;
    for (int y = 0; y < image.SizeY; ++y) {
        for (int x = 0; x < image.SizeX; ++x) {
            const Colour want = pattern(x, y);
            const Colour got = Shown(image, x, y);
            farthest = std::max({farthest, std::abs(got.r - want.r), std::abs(got.g - want.g),
                                 std::abs(got.b - want.b)});
        }
    }
    return farthest;
}

TEST(WebpPictures, LosslessLoadsExactly)
{
    const Bytes webp = Webp(61, 37, Busy, true);
    const DecodedPicture decoded = DecodePicture(Span(webp), CodecReaders());
    ASSERT_TRUE(decoded.Ok()) << RefusalCode(decoded.Reason);
    EXPECT_EQ(decoded.Kind, "WebP");
    // The size has to hold before the pixels are compared: Farthest walks the decoded image's own
    // size, so a picture that came out too small could still give 0.
    ASSERT_EQ(decoded.Image.SizeX, 61);
    ASSERT_EQ(decoded.Image.SizeY, 37);
    EXPECT_EQ(Farthest(decoded.Image, Busy), 0);
}

TEST(WebpPictures, LossyLoadsClosely)
{
    const Pattern quarters = QuartersOf(64, 32);
    const Bytes webp = Webp(64, 32, quarters, false, 95);
    const DecodedPicture decoded = DecodePicture(Span(webp), CodecReaders());
    ASSERT_TRUE(decoded.Ok()) << RefusalCode(decoded.Reason);
    // Away from the edges between the quarters.
    for (const auto& [x, y] :
         {std::pair{8, 4}, std::pair{56, 4}, std::pair{8, 28}, std::pair{56, 28}}) {
        // The quarters meet at x = 32 and y = 16, so each of these places is 24 columns and 12
        // rows clear of the borders, where lossy coding blends the colours.
        const Colour want = quarters(x, y);
        const Colour got = Shown(decoded.Image, x, y);
        EXPECT_NEAR(got.r, want.r, 12);
        EXPECT_NEAR(got.g, want.g, 12);
        EXPECT_NEAR(got.b, want.b, 12);
    }
}

TEST(WebpPictures, AnimationShowsItsFirstFrameOnItsCanvas)
{
    // Lossless, so that the frame can be compared exactly below. WebP stores a frame's offset
    // halved, so only even places such as 40, 30 can be written.
    const Bytes frame = Webp(20, 10, Busy, true);
    // Blue, green, red, alpha from the highest byte: red 200, green 100,
    // blue 50.
    const Bytes animation = WebpAnimation(100, 60, frame, 40, 30, 0x3264C8FF);
    const PictureDescription described = DescribePicture(Span(animation), CodecReaders());
    ASSERT_TRUE(described.Ok()) << RefusalCode(described.Reason);
    // The canvas gives the size, not the 20 x 10 frame on it.
    EXPECT_EQ(described.Width, 100);
    EXPECT_EQ(described.Height, 60);
    const DecodedPicture decoded = DecodePicture(Span(animation), CodecReaders());
    ASSERT_TRUE(decoded.Ok()) << RefusalCode(decoded.Reason);
    // The frame covers columns 40 to 59 and rows 30 to 39, so canvas place (45, 32) shows the
    // frame's own (5, 2). Outside it the background is expected.
    const Pattern shown = [](int x, int y) {
        if (x >= 40 && x < 60 && y >= 30 && y < 40)
            return Busy(x - 40, y - 30);
        return Colour{200, 100, 50};
    };
    EXPECT_EQ(Farthest(decoded.Image, shown), 0);
}

TEST(WebpPictures, PreviewIsDecodedAtItsSampleSize)
{
    for (const bool lossless : {true, false}) {
        const Pattern quarters = QuartersOf(1000, 600);
        const Bytes webp = Webp(1000, 600, quarters, lossless);
        const SampledPicture sampled = DecodeSampledPicture(Span(webp), 100, CodecReaders());
        ASSERT_TRUE(sampled.Ok()) << RefusalCode(sampled.Sample.Reason);
        // Sampling 1000 down to 100 on the longer side is a step of 10, which takes 600 to 60.
        EXPECT_EQ(sampled.Sample.Image.SizeX, 100);
        EXPECT_EQ(sampled.Sample.Image.SizeY, 60);
        // The middles of the top right and bottom left quarters of the 100 x 60 sample, far from
        // the blended borders.
        const Colour topRight = Shown(sampled.Sample.Image, 75, 15);
        const Colour bottomLeft = Shown(sampled.Sample.Image, 25, 45);
        EXPECT_NEAR(topRight.g, 200, 12) << (lossless ? "lossless" : "lossy");
        EXPECT_NEAR(bottomLeft.b, 200, 12) << (lossless ? "lossless" : "lossy");
    }
}

std::vector<Crafted> CraftedCases()
{
    const Bytes busy = Webp(200, 200, Busy, false);
    const Bytes lossless = Webp(200, 200, Busy, true);
    // Keeps the front of the file, so the signature stays and the file is still taken for WebP;
    // what has to be noticed is the missing data.
    const auto cut = [](const Bytes& bytes, double share) {
        return Bytes(bytes.begin(), bytes.begin() + ptrdiff_t(double(bytes.size()) * share));
    };
    // The last case claims 2000 x 2000, about 16 MB at 4 bytes a pixel and so within the limit: it
    // has to fail on its missing pixels, not on its size.
    return {
        {"LossyCut", cut(busy, 0.5), Refusal::Undecodable},
        {"LosslessCut", cut(lossless, 0.5), Refusal::Undecodable},
        {"HeaderOnly", cut(busy, 0.1), Refusal::Undecodable},
        // 16384^2 at 4 bytes a pixel is past the largest picture's 768 MiB.
        {"LosslessBeyondWhatTheDecoderMayHold", WebpLosslessClaiming(16384, 16384),
         Refusal::TooLarge},
        {"LosslessClaimingMoreThanItHolds", WebpLosslessClaiming(2000, 2000), Refusal::Undecodable},
    };
}

class CraftedWebp : public testing::TestWithParam<Crafted> {};

TEST_P(CraftedWebp, IsRefusedForItsReason)
{
    ExpectRefused(GetParam().bytes, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Cases, CraftedWebp, testing::ValuesIn(CraftedCases()), CraftedName);

TEST(WebpMemory, PreviewOfALargeLossyPictureAllocatesForItsSample)
{
    // Made outside the measured call, so that only the decoding runs inside it. The sample itself
    // is 256 x 256 x 3 bytes, 192 KiB; the rest of the allowance is for the decoder's working
    // memory.
    const Bytes webp = Webp(4096, 4096, QuartersOf(4096, 4096), false, 50);
    SampledPicture sampled;
    const double grown =
        PeakGrowth([&] { sampled = DecodeSampledPicture(Span(webp), 256, CodecReaders()); });
    ASSERT_TRUE(sampled.Ok()) << RefusalCode(sampled.Sample.Reason);
    // The whole picture would be 48 MiB.
    EXPECT_LT(grown, 4.0 * 1024 * 1024) << "bytes";
}

TEST(WebpControl, AdvancesToTheEndAndStopsWhenCancelled)
{
    const Bytes webp = Webp(64, 40, Busy, false);
    ExpectWatchedAndCancelled(WebpReader(), webp, 64, 40, 0.0);
}

}  // namespace
