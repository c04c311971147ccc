// The TIFF reader: strips and tiles, integer and float samples, palettes,
// bilevel and separate planes through libtiff's RGBA reader, the
// orientation tag applied; previews that are the whole picture sampled;
// cut data refused as damaged, pieces too large to hold refused as too
// large.

#include <cstring>
#include <string>
#include <vector>

#include <tiffio.h>

#include <gtest/gtest.h>

#include "codecs/tiff/TiffReader.h"
#include "pictures/PictureSampling.h"
#include "tests/codecs/CodecTesting.h"
#include "tests/support/RefusalPrinting.h"
#include "tests/support/ScratchDirectory.h"

namespace {

using namespace codec_test;

struct Stored {
    const char* name;
    TiffOptions options;
    Colour (*pattern)(int x, int y) = Busy;
};

// What pixel (x, y) of the stored pattern shows as.
Colour Expected(const Stored& stored, int x, int y)
{
    const Colour c = stored.pattern(x, y);
    const TiffOptions& o = stored.options;
    if (o.bits == 1) {
        const uint8_t v = c.r > 127 ? 255 : 0;
        return {v, v, v};
    }
    if (o.samples <= 2 && o.photometric != PHOTOMETRIC_PALETTE)
        return {c.r, c.r, c.r};
    return c;
}

class TiffKind : public testing::TestWithParam<Stored> {};

TEST_P(TiffKind, LoadsAsItsPattern)
{
    const Stored& stored = GetParam();
    const ScratchDirectory dir;
    const Bytes tiff = Tiff(stored.options, stored.pattern, (dir.path() / "t.tif").string());
    const DecodedPicture decoded = DecodePicture(Span(tiff), CodecReaders());
    ASSERT_TRUE(decoded.Ok()) << RefusalCode(decoded.Reason);
    EXPECT_EQ(decoded.Kind, "TIFF");
    const bool turned = stored.options.orientation >= 5;
    const int w = stored.options.width;
    const int h = stored.options.height;
    ASSERT_EQ(decoded.Image.SizeX, turned ? h : w);
    ASSERT_EQ(decoded.Image.SizeY, turned ? w : h);
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Colour want = Expected(stored, x, y);
            // Orientation 6: the stored top row is shown as the right column.
            const Colour got =
                turned ? Shown(decoded.Image, h - 1 - y, x) : Shown(decoded.Image, x, y);
            wrong += (got.r != want.r || got.g != want.g || got.b != want.b) ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels of " << w * h;
}

TEST_P(TiffKind, PreviewIsTheWholePictureSampled)
{
    const ScratchDirectory dir;
    ExpectPreviewsSampleTheWhole(
        Tiff(GetParam().options, GetParam().pattern, (dir.path() / "t.tif").string()), {30, 7});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TiffKind,
    testing::Values(
        Stored{"Rgb8Strips", {}}, Stored{"Rgb8Tiled", {.width = 50, .height = 37, .tile = 16}},
        Stored{"Rgba8Lzw", {.samples = 4, .compression = COMPRESSION_LZW}},
        Stored{"Rgb16", {.bits = 16}},
        Stored{"RgbFloatTiled",
               {.bits = 32,
                .sampleFormat = SAMPLEFORMAT_IEEEFP,
                .tile = 16,
                .compression = COMPRESSION_ADOBE_DEFLATE}},
        Stored{"GreyFloat",
               {.photometric = PHOTOMETRIC_MINISBLACK,
                .samples = 1,
                .bits = 32,
                .sampleFormat = SAMPLEFORMAT_IEEEFP}},
        Stored{"Grey16", {.photometric = PHOTOMETRIC_MINISBLACK, .samples = 1, .bits = 16}},
        Stored{"Palette", {.photometric = PHOTOMETRIC_PALETTE, .samples = 1}, Few},
        Stored{"Bilevel", {.photometric = PHOTOMETRIC_MINISBLACK, .samples = 1, .bits = 1}},
        Stored{"SeparatePlanes", {.planar = PLANARCONFIG_SEPARATE}},
        Stored{"TurnedAQuarter", {.orientation = ORIENTATION_RIGHTTOP}},
        // Large enough to be read in bands of strips or tiles side by side.
        Stored{"TiledInBands", {.width = 4096, .height = 2048, .tile = 64}},
        Stored{"StripsInBands", {.width = 4096, .height = 2048}},
        Stored{"TurnedInBands",
               {.width = 2048,
                .height = 4096,
                .rowsPerStrip = 8,
                .orientation = ORIENTATION_RIGHTTOP}}),
    [](const testing::TestParamInfo<Stored>& info) { return std::string(info.param.name); });

TEST(TiffRefusals, CutDataIsDamagedAndHugePiecesTooLarge)
{
    const ScratchDirectory dir;
    const std::string path = (dir.path() / "t.tif").string();
    // The directory is written last, so a cut is made in the strips by
    // taking the directory along: the strips' bytes are zeroed instead.
    Bytes lzw = Tiff({.width = 200, .height = 200, .compression = COMPRESSION_LZW}, Busy, path);
    for (size_t at = 8; at < lzw.size() / 2; ++at)
        lzw[at] = 0xFF;
    EXPECT_EQ(DecodePicture(Span(lzw), CodecReaders()).Reason, Refusal::Undecodable);

    const Bytes whole = Tiff({.width = 200, .height = 200}, Busy, path);
    const Bytes cut(whole.begin(), whole.begin() + ptrdiff_t(whole.size() / 2));
    EXPECT_EQ(DecodePicture(Span(cut), CodecReaders()).Reason, Refusal::Undecodable);

    // One strip of 2048 x 1024 float RGB is 24 MiB: past a quarter of the
    // largest picture these limits allow (12 MiB), and past 16 MiB.
    const Bytes single = Tiff(
        {.width = 2048,
         .height = 1024,
         .bits = 32,
         .sampleFormat = SAMPLEFORMAT_IEEEFP,
         .rowsPerStrip = 1024,
         .compression = COMPRESSION_ADOBE_DEFLATE},
        [](int, int) {
            return Colour{0, 0, 0};
        },
        path);
    const PictureLimits limits{32768, int64_t(1) << 22};
    EXPECT_EQ(DescribePicture(Span(single), CodecReaders(), limits).Reason, Refusal::TooLarge);
    EXPECT_EQ(DecodePicture(Span(single), CodecReaders(), limits).Reason, Refusal::TooLarge);
    // Within the program's limits the same strip is read.
    EXPECT_TRUE(DecodePicture(Span(single), CodecReaders()).Ok());
}

TEST(TiffMemory, FloatPictureTakesLittleMoreThanItsPixels)
{
    const ScratchDirectory dir;
    const Bytes tiff = Tiff({.width = 2048,
                             .height = 2048,
                             .bits = 32,
                             .sampleFormat = SAMPLEFORMAT_IEEEFP,
                             .tile = 256,
                             .compression = COMPRESSION_ADOBE_DEFLATE},
                            Busy, (dir.path() / "t.tif").string());
    DecodedPicture decoded;
    const double grown = PeakGrowth([&] { decoded = DecodePicture(Span(tiff), CodecReaders()); });
    ASSERT_TRUE(decoded.Ok());
    EXPECT_LE(grown, 2048.0 * 2048.0 * 3.0 * 1.25) << "bytes";
}

TEST(TiffControl, AdvancesToTheEndAndStopsWhenCancelled)
{
    const ScratchDirectory dir;
    const Bytes tiff = Tiff({.height = 40}, Busy, (dir.path() / "t.tif").string());
    ExpectWatchedAndCancelled(TiffReader(), tiff, 64, 40, 0.5);
}

}  // namespace
