// The TIFF reader: strips and tiles, integer and float samples, palettes,
// bilevel and separate planes through libtiff's RGBA reader, the
// orientation tag applied; previews that are the whole picture sampled, or
// made from a reduced-resolution copy where the file has one;
// cut data refused as damaged, pieces too large to hold refused as too
// large.

#include <cstring>
#include <fstream>
#include <iterator>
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

// The colour of the quarter of a width x height picture that (x, y) lies
// in, lightened by `shade`.
Colour QuarterColour(int x, int y, int width, int height, int shade)
{
    const bool left = x < width / 2;
    const bool top = y < height / 2;
    return {uint8_t((left ? 200 : 20) + shade), uint8_t((top ? 180 : 40) + shade),
            uint8_t((left == top ? 60 : 160) + shade)};
}

// An RGB TIFF of a width x height picture in quarters and, after it, a copy
// a quarter its size marked as a reduced-resolution image, whose quarters
// are lightened by 8 so that what is shown tells which was read.
Bytes TiffWithReducedCopy(int width, int height, uint16_t orientation, const std::string& path)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(tif, nullptr);
    for (const int scale : {1, 4}) {
        const auto w = uint32_t(width / scale);
        const auto h = uint32_t(height / scale);
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, scale == 1 ? 0 : FILETYPE_REDUCEDIMAGE);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
        TIFFSetField(tif, TIFFTAG_ORIENTATION, orientation);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(8));
        std::vector<uint8_t> row(size_t(w) * 3);
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x) {
                const Colour c = QuarterColour(int(x), int(y), int(w), int(h), scale == 1 ? 0 : 8);
                row[size_t(x) * 3] = c.r;
                row[size_t(x) * 3 + 1] = c.g;
                row[size_t(x) * 3 + 2] = c.b;
            }
            TIFFWriteScanline(tif, row.data(), y, 0);
        }
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The quarters of `image` (upright, `turned` a quarter clockwise from how
// they were stored), at the middle of each, lightened by `shade`.
void ExpectQuarterColours(const RgbImage& image, bool turned, int shade)
{
    const int w = image.SizeX;
    const int h = image.SizeY;
    for (const auto& [x, y] : {std::pair{w / 4, h / 4}, std::pair{3 * w / 4, h / 4},
                               std::pair{w / 4, 3 * h / 4}, std::pair{3 * w / 4, 3 * h / 4}}) {
        // Turned: shown (x, y) was stored at (y, w - 1 - x) of an h x w
        // picture.
        const Colour want =
            turned ? QuarterColour(y, w - 1 - x, h, w, shade) : QuarterColour(x, y, w, h, shade);
        const Colour got = Shown(image, x, y);
        EXPECT_EQ(got.r, want.r) << "at " << x << ", " << y;
        EXPECT_EQ(got.g, want.g) << "at " << x << ", " << y;
        EXPECT_EQ(got.b, want.b) << "at " << x << ", " << y;
    }
}

class TiffReducedCopy : public testing::TestWithParam<uint16_t> {};

TEST_P(TiffReducedCopy, PreviewIsMadeFromItAndTheLoadFromThePicture)
{
    const ScratchDirectory dir;
    const uint16_t orientation = GetParam();
    const bool turned = orientation >= ORIENTATION_LEFTTOP;
    const Bytes tiff = TiffWithReducedCopy(512, 256, orientation, (dir.path() / "t.tif").string());
    const DecodedPicture whole = DecodePicture(Span(tiff), CodecReaders());
    ASSERT_TRUE(whole.Ok()) << RefusalCode(whole.Reason);
    ASSERT_EQ(whole.Image.SizeX, turned ? 256 : 512);
    ExpectQuarterColours(whole.Image, turned, 0);
    // A sample of 64 on the longer side fits in the copy of 128 x 64.
    const SampledPicture sampled = DecodeSampledPicture(Span(tiff), 64, CodecReaders());
    ASSERT_TRUE(sampled.Ok()) << RefusalCode(sampled.Sample.Reason);
    EXPECT_EQ(sampled.Whole.Width, whole.Image.SizeX);
    ASSERT_EQ(sampled.Sample.Image.SizeX, SampledSide(whole.Image.SizeX, sampled.Step));
    ASSERT_EQ(sampled.Sample.Image.SizeY, SampledSide(whole.Image.SizeY, sampled.Step));
    ExpectQuarterColours(sampled.Sample.Image, turned, 8);
    // A sample larger than the copy is made from the picture.
    const SampledPicture larger = DecodeSampledPicture(Span(tiff), 256, CodecReaders());
    ASSERT_TRUE(larger.Ok());
    ExpectQuarterColours(larger.Sample.Image, turned, 0);
}

INSTANTIATE_TEST_SUITE_P(Orientations, TiffReducedCopy,
                         testing::Values(uint16_t(ORIENTATION_TOPLEFT),
                                         uint16_t(ORIENTATION_RIGHTTOP)));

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
