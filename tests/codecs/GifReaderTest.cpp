// The GIF reader: the first frame drawn on its screen, interlaced or not;
// transparency and the screen around the frame in the background colour;
// frames and screens beyond the limits, outside their screen or of no
// pixels, and LZW data that ends early or means nothing, refused.

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codecs/gif/GifReader.h"
#include "pictures/PictureSampling.h"
#include "tests/codecs/CodecTesting.h"
#include "tests/support/RefusalPrinting.h"

namespace {

using namespace codec_test;

// Every pixel as the options say it is shown.
int WrongPixels(const RgbImage& image, const GifOptions& options)
{
    int wrong = 0;
    for (int y = 0; y < options.screenHeight; ++y) {
        for (int x = 0; x < options.screenWidth; ++x) {
            const bool inFrame = x >= options.left && x < options.left + options.width &&
                                 y >= options.top && y < options.top + options.height;
            int index = options.background;
            if (inFrame) {
                const int own = GifIndex(x - options.left, y - options.top);
                if (own != options.transparent)
                    index = own;
            }
            const Colour want = GifColour(index);
            const Colour got = Shown(image, x, y);
            wrong += (got.r != want.r || got.g != want.g || got.b != want.b) ? 1 : 0;
        }
    }
    return wrong;
}

struct Drawn {
    const char* name;
    GifOptions options;
};

class GifDrawn : public testing::TestWithParam<Drawn> {};

TEST_P(GifDrawn, ShowsItsFirstFrameOnItsScreen)
{
    const GifOptions& options = GetParam().options;
    const Bytes gif = Gif(options);
    const PictureDescription described = DescribePicture(Span(gif), CodecReaders());
    ASSERT_TRUE(described.Ok()) << RefusalCode(described.Reason);
    EXPECT_EQ(described.Width, options.screenWidth);
    EXPECT_EQ(described.Height, options.screenHeight);
    EXPECT_EQ(described.PixelDepth, "palette");
    const DecodedPicture decoded = DecodePicture(Span(gif), CodecReaders());
    ASSERT_TRUE(decoded.Ok()) << RefusalCode(decoded.Reason);
    EXPECT_EQ(decoded.Kind, "GIF");
    EXPECT_EQ(WrongPixels(decoded.Image, options), 0);
}

TEST_P(GifDrawn, PreviewIsTheWholePictureSampled)
{
    ExpectPreviewsSampleTheWhole(Gif(GetParam().options), {50, 17, 3});
}

INSTANTIATE_TEST_SUITE_P(
    Frames, GifDrawn,
    testing::Values(Drawn{"FillsItsScreen", {}},
                    Drawn{"Interlaced", {.height = 31, .interlaced = true}},
                    Drawn{"WithTransparency", {.transparent = 3, .background = 9}},
                    // A large screen with a small first frame: the screen in its
                    // background colour, the frame at its place.
                    Drawn{"SmallFrameOnALargeScreen",
                          {.screenWidth = 2100,
                           .screenHeight = 2100,
                           .left = 700,
                           .top = 20,
                           .width = 10,
                           .height = 10,
                           .background = 5}},
                    Drawn{"LongestSide",
                          {.screenWidth = 16384, .screenHeight = 8, .width = 16384, .height = 8}}),
    [](const testing::TestParamInfo<Drawn>& info) { return std::string(info.param.name); });

// The frame's LZW data after its first sub-block replaced by the end of
// the data and the trailer.
Bytes LzwCut(const Bytes& gif)
{
    const size_t data = GifFrameAt(gif) + 10 + 1;  // descriptor, code size
    const size_t firstBlock = data + 1 + gif[data];
    Bytes out(gif.begin(), gif.begin() + ptrdiff_t(firstBlock));
    out.insert(out.end(), {0x00, 0x3B});
    return out;
}

// The frame's LZW data replaced by random bytes in whole sub-blocks.
Bytes LzwRandom(const Bytes& gif)
{
    const size_t data = GifFrameAt(gif) + 10 + 1;
    Bytes out(gif.begin(), gif.begin() + ptrdiff_t(data));
    std::mt19937 random(7);
    for (int block = 0; block < 40; ++block) {
        out.push_back(255);
        for (int i = 0; i < 255; ++i)
            out.push_back(uint8_t(random()));
    }
    out.insert(out.end(), {0x00, 0x3B});
    return out;
}

std::vector<Crafted> CraftedCases()
{
    const Bytes gif = Gif({.screenWidth = 256, .screenHeight = 256, .width = 256, .height = 256});
    const Bytes small = Gif({.width = 1, .height = 1});
    return {
        {"LzwDataEndsEarly", LzwCut(gif), Refusal::Undecodable},
        {"LzwDataIsRandom", LzwRandom(gif), Refusal::Undecodable},
        {"FileCutInTheFrame", Bytes(gif.begin(), gif.begin() + ptrdiff_t(gif.size() / 3)),
         Refusal::Undecodable},
        {"FrameOfNoPixels", WithGifFrame(small, 0, 0, 0, 0), Refusal::Undecodable},
        {"FrameFarOutsideItsScreen", WithGifFrame(small, 60000, 60000, 1, 1), Refusal::Undecodable},
        {"FrameOverTheScreensEdge", WithGifFrame(gif, 200, 0, 256, 256), Refusal::Undecodable},
        {"ScreenOfNoPixels", WithGifScreen(small, 0, 0), Refusal::Undecodable},
        // The logical screen is what would be allocated, whatever the frame.
        {"ScreenBeyondTheLimits", WithGifScreen(small, 65535, 65535), Refusal::TooLarge},
        {"HeaderOnly", Bytes(gif.begin(), gif.begin() + 13), Refusal::Undecodable},
        {"NoFrame",
         [&] {
             Bytes out(gif.begin(), gif.begin() + ptrdiff_t(GifFrameAt(gif)));
             out.push_back(0x3B);
             return out;
         }(),
         Refusal::Undecodable},
    };
}

class CraftedGif : public testing::TestWithParam<Crafted> {};

TEST_P(CraftedGif, IsRefusedForItsReason)
{
    ExpectRefused(GetParam().bytes, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Cases, CraftedGif, testing::ValuesIn(CraftedCases()), CraftedName);

TEST(GifLimits, ScreenBombIsRefusedBeforeAnythingIsAllocated)
{
    const Bytes bomb = WithGifScreen(Gif({.width = 1, .height = 1}), 65535, 65535);
    ASSERT_LE(bomb.size(), 120u);
    DecodedPicture decoded;
    const double grown = PeakGrowth([&] { decoded = DecodePicture(Span(bomb), CodecReaders()); });
    EXPECT_EQ(decoded.Reason, Refusal::TooLarge);
    EXPECT_LT(grown, 1024.0 * 1024.0) << "bytes";
}

TEST(GifControl, AdvancesToTheEndAndStopsWhenCancelled)
{
    const Bytes gif = Gif({.screenHeight = 40, .top = 4, .height = 30});
    ExpectWatchedAndCancelled(GifReader(), gif, 64, 40, 0.1);
}

}  // namespace
