// Pictures the decoder accepts: each case is a small file built in memory and
// the pixels it must give, bottom row first. Expected colours are worked out
// from the file's palette or pixel bytes by hand, not taken from the decoder.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pictures/bitmap/BitmapDecoder.h"
#include "tests/support/BmpBuilder.h"
#include "tests/support/DecodedPixels.h"

namespace {

using bmp_test::BmpBuilder;
using bmp_test::Rgb;

constexpr Rgb Black{0, 0, 0};

// A palette whose entries all differ and none of which is black, so a pixel
// left undefined can be told from entry 0.
Rgb Entry(unsigned i)
{
    return {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
            static_cast<uint8_t>(i * 7 + 3)};
}

std::vector<Rgb> Palette(unsigned count)
{
    std::vector<Rgb> palette;
    for (unsigned i = 0; i < count; ++i) {
        palette.push_back(Entry(i));
    }
    return palette;
}

std::vector<Rgb> Entries(std::initializer_list<unsigned> indices)
{
    std::vector<Rgb> pixels;
    for (unsigned i : indices) {
        pixels.push_back(Entry(i));
    }
    return pixels;
}

// A channel value of `bits` bits scaled to 0..255 and rounded to nearest.
// (With max = 2^bits - 1 odd, v * 255 / max never ends in exactly .5.)
uint8_t Scaled(uint32_t value, unsigned bits)
{
    const double max = std::ldexp(1.0, static_cast<int>(bits)) - 1;
    return static_cast<uint8_t>(std::lround(value * 255.0 / max));
}

std::vector<uint8_t> Le16(std::initializer_list<uint16_t> values)
{
    std::vector<uint8_t> bytes;
    for (uint16_t v : values) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    return bytes;
}

std::vector<uint8_t> Le32(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> bytes;
    for (uint32_t v : values) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<uint8_t>(v >> shift));
        }
    }
    return bytes;
}

// Rows of expected pixels, bottom row first.
using Rows = std::vector<std::vector<Rgb>>;

struct DecodeCase {
    std::string name;
    std::vector<uint8_t> file;
    int bitsPerPixel;
    Rows pixels;
};

std::ostream& operator<<(std::ostream& os, const DecodeCase& c)
{
    return os << c.name;
}

std::vector<DecodeCase> DecodeCases()
{
    std::vector<DecodeCase> cases;
    const Rgb red{200, 10, 20};
    const Rgb blue{5, 100, 250};
    const Rgb K = Black;

    // 1 bit: ten pixels a row spill into a second byte, most significant bit
    // first.
    cases.push_back({"OneBitPalette",
                     BmpBuilder::Info(10, 2, 1)
                         .Palette({red, blue})
                         .Row({0b1010'0000, 0b1100'0000})
                         .Row({0b0101'1111, 0b0000'0000})
                         .Build(),
                     1,
                     {{blue, red, blue, red, red, red, red, red, blue, blue},
                      {red, blue, red, blue, blue, blue, blue, blue, red, red}}});

    // 4 bits: high nibble first; an odd width leaves the last low nibble unused.
    cases.push_back({"FourBitPalette",
                     BmpBuilder::Info(5, 2, 4)
                         .Palette(Palette(16))
                         .Row({0x01, 0x23, 0xFA})
                         .Row({0x45, 0x67, 0x8B})
                         .Build(),
                     4,
                     {Entries({0, 1, 2, 3, 15}), Entries({4, 5, 6, 7, 8})}});

    cases.push_back({"EightBitPalette",
                     BmpBuilder::Info(4, 2, 8)
                         .Palette(Palette(256))
                         .Row({0, 7, 255, 128})
                         .Row({1, 254, 64, 3})
                         .Build(),
                     8,
                     {Entries({0, 7, 255, 128}), Entries({1, 254, 64, 3})}});

    // With two entries in the table, indices 2 and 200 have no colour.
    cases.push_back(
        {"EightBitIndexBeyondTableIsBlack",
         BmpBuilder::Info(4, 1, 8).ColorsUsed(2).Palette({red, blue}).Row({0, 1, 2, 200}).Build(),
         8,
         {{red, blue, K, K}}});

    // Three entries for a 4-bit picture: the pixel bytes follow them directly,
    // so reading sixteen entries would take pixel bytes for colours.
    cases.push_back({"FourBitFewerColorsUsed",
                     BmpBuilder::Info(6, 1, 4)
                         .ColorsUsed(3)
                         .Palette(Palette(3))
                         .Row({0x01, 0x2F, 0x34})
                         .Build(),
                     4,
                     {{Entry(0), Entry(1), Entry(2), K, K, K}}});

    // More entries announced than a table can use: the first 256 count.
    cases.push_back(
        {"ColorsUsedAbove256",
         BmpBuilder::Info(2, 1, 8).ColorsUsed(300).Palette(Palette(300)).Row({0, 255}).Build(),
         8,
         {Entries({0, 255})}});

    // Core headers: 3-byte table entries, 16-bit sizes.
    cases.push_back({"CoreHeaderEightBit",
                     BmpBuilder::Core(3, 2, 8)
                         .Palette(Palette(256))
                         .Row({9, 0, 250})
                         .Row({100, 101, 2})
                         .Build(),
                     8,
                     {Entries({9, 0, 250}), Entries({100, 101, 2})}});

    cases.push_back({"CoreHeaderOneBit",
                     BmpBuilder::Core(3, 1, 1).Palette({red, blue}).Row({0b0110'0000}).Build(),
                     1,
                     {{red, blue, blue}}});

    cases.push_back(
        {"CoreHeader24Bit",
         BmpBuilder::Core(2, 2, 24).Row({1, 2, 3, 4, 5, 6}).Row({7, 8, 9, 10, 11, 12}).Build(),
         24,
         {{{3, 2, 1}, {6, 5, 4}}, {{9, 8, 7}, {12, 11, 10}}}});

    // 16 bits x-R-G-B 1-5-5-5; the top bit is not a colour.
    {
        const uint8_t half = Scaled(16, 5);
        const uint8_t one = Scaled(1, 5);
        cases.push_back(
            {"Rgb555",
             BmpBuilder::Info(6, 1, 16)
                 .Row(Le16({0x7C00, 0x03E0, 0x001F, 0x4210, 0x8000, 0x0421}))
                 .Build(),
             16,
             {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {half, half, half}, K, {one, one, one}}}});
    }

    cases.push_back({"Rgb24",
                     BmpBuilder::Info(2, 2, 24)
                         .Row({0x10, 0x20, 0x30, 0x40, 0x50, 0x60})
                         .Row({0xFF, 0x00, 0x80, 0x01, 0x02, 0x03})
                         .Build(),
                     24,
                     {{{0x30, 0x20, 0x10}, {0x60, 0x50, 0x40}}, {{0x80, 0x00, 0xFF}, {3, 2, 1}}}});

    // The fourth byte of each pixel is unused, whatever it holds.
    cases.push_back({"Rgb32",
                     BmpBuilder::Info(2, 1, 32).Row({1, 2, 3, 0xEE, 4, 5, 6, 0x11}).Build(),
                     32,
                     {{{3, 2, 1}, {6, 5, 4}}}});

    cases.push_back({"BitFields565",
                     BmpBuilder::Info(4, 1, 16)
                         .Compression(bmp_test::CompressionBitFields)
                         .Masks(0xF800, 0x07E0, 0x001F)
                         .Row(Le16({0xF800, 0x07E0, 0x0020, 0x8410}))
                         .Build(),
                     16,
                     {{{255, 0, 0},
                       {0, 255, 0},
                       {0, Scaled(1, 6), 0},
                       {Scaled(16, 5), Scaled(32, 6), Scaled(16, 5)}}}});

    // Red in the lowest byte, blue in the third, green in the top one.
    cases.push_back({"BitFields32UnusualOrder",
                     BmpBuilder::Info(2, 1, 32)
                         .Compression(bmp_test::CompressionBitFields)
                         .Masks(0x000000FF, 0xFF000000, 0x00FF0000)
                         .Row(Le32({0x33BB7711, 0x00FF0080}))
                         .Build(),
                     32,
                     {{{0x11, 0x33, 0xBB}, {0x80, 0x00, 0xFF}}}});

    // Ten bits a channel, two unused bits on top.
    cases.push_back({"BitFields32TenBitChannels",
                     BmpBuilder::Info(2, 1, 32)
                         .Compression(bmp_test::CompressionBitFields)
                         .Masks(0x3FF00000, 0x000FFC00, 0x000003FF)
                         .Row(Le32({0xFFF00000 | (512u << 10) | 1u, 0x000003FF}))
                         .Build(),
                     32,
                     {{{255, Scaled(512, 10), Scaled(1, 10)}, {0, 0, 255}}}});

    // A 20-bit red channel, wider than any table the decoder keeps.
    cases.push_back({"BitFields32WideChannel",
                     BmpBuilder::Info(2, 1, 32)
                         .Compression(bmp_test::CompressionBitFields)
                         .Masks(0xFFFFF000, 0x00000FC0, 0x0000003F)
                         .Row(Le32({0x80000000u | (5u << 6) | 63u, 0x7FFFF000}))
                         .Build(),
                     32,
                     {{{Scaled(0x80000, 20), Scaled(5, 6), 255}, {Scaled(0x7FFFF, 20), 0, 0}}}});

    // Negative height: the first stored row is the top one.
    cases.push_back({"TopDown24Bit",
                     BmpBuilder::Info(1, -3, 24)
                         .Row({1, 1, 1})  // top
                         .Row({2, 2, 2})
                         .Row({3, 3, 3})  // bottom
                         .Build(),
                     24,
                     {{{3, 3, 3}}, {{2, 2, 2}}, {{1, 1, 1}}}});

    cases.push_back({"TopDownEightBit",
                     BmpBuilder::Info(2, -2, 8)
                         .Palette(Palette(256))
                         .Row({10, 11})  // top
                         .Row({20, 21})  // bottom
                         .Build(),
                     8,
                     {Entries({20, 21}), Entries({10, 11})}});

    cases.push_back({"TopDownBitFields",
                     BmpBuilder::Info(1, -2, 16)
                         .Compression(bmp_test::CompressionBitFields)
                         .Masks(0xF800, 0x07E0, 0x001F)
                         .Row(Le16({0xF800}))  // top
                         .Row(Le16({0x001F}))  // bottom
                         .Build(),
                     16,
                     {{{0, 0, 255}}, {{255, 0, 0}}}});

    // The 108- and 124-byte headers that image editors write today: masks
    // inside the header; the alpha mask and the alpha bytes play no part.
    cases.push_back(
        {"V5BitFields32AlphaIgnored",
         BmpBuilder::V5(2, 2, 32)
             .Compression(bmp_test::CompressionBitFields)
             .Masks(0x00FF0000, 0x0000FF00, 0x000000FF)
             .AlphaMask(0xFF000000)
             .Row(Le32({0x00102030, 0xFF405060}))  // bottom
             .Row(Le32({0x80708090, 0x01A0B0C0}))  // top
             .Build(),
         32,
         {{{0x10, 0x20, 0x30}, {0x40, 0x50, 0x60}}, {{0x70, 0x80, 0x90}, {0xA0, 0xB0, 0xC0}}}});

    cases.push_back({"V5BitFields565TopDown",
                     BmpBuilder::V5(2, -2, 16)
                         .Compression(bmp_test::CompressionBitFields)
                         .Masks(0xF800, 0x07E0, 0x001F)
                         .Row(Le16({0xF800, 0x07E0}))  // top
                         .Row(Le16({0x001F, 0x0000}))  // bottom
                         .Build(),
                     16,
                     {{{0, 0, 255}, K}, {{255, 0, 0}, {0, 255, 0}}}});

    // Masks in the header that the compression does not call for are not
    // used: plain 32 bits stay blue, green, red, unused.
    cases.push_back({"V4Rgb32MasksNotCalledFor",
                     BmpBuilder::V4(1, 1, 32)
                         .Masks(0x000000FF, 0x0000FF00, 0x00FF0000)
                         .Row({1, 2, 3, 4})
                         .Build(),
                     32,
                     {{{3, 2, 1}}}});

    cases.push_back({"V4Rgb24",
                     BmpBuilder::V4(2, 1, 24).Row({1, 2, 3, 4, 5, 6}).Build(),
                     24,
                     {{{3, 2, 1}, {6, 5, 4}}}});

    // The colour table follows the whole 124-byte header.
    cases.push_back({"V5EightBitPalette",
                     BmpBuilder::V5(3, 1, 8).Palette(Palette(256)).Row({4, 0, 255}).Build(),
                     8,
                     {Entries({4, 0, 255})}});

    cases.push_back({"V5Rle8",
                     BmpBuilder::V5(3, 1, 8)
                         .Compression(bmp_test::CompressionRle8)
                         .Palette(Palette(256))
                         .Bits({3, 9, 0, 1})
                         .Build(),
                     8,
                     {Entries({9, 9, 9})}});

    // bfOffBits may leave a gap after the headers.
    {
        BmpBuilder gap = BmpBuilder::Info(1, 1, 24);
        gap.PixelOffset(static_cast<uint32_t>(gap.NaturalPixelOffset() + 6))
            .Bits({0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 7, 8, 9, 0});
        cases.push_back({"PixelsAfterGap", gap.Build(), 24, {{{9, 8, 7}}}});
    }

    // Planes other than 1 are ignored.
    cases.push_back({"PlanesIgnored",
                     BmpBuilder::Info(1, 1, 24).Planes(3).Row({7, 8, 9}).Build(),
                     24,
                     {{{9, 8, 7}}}});

    // Run-length, 8 bits, 6 x 4. Undefined pixels are black, not entry 0.
    cases.push_back({"Rle8",
                     BmpBuilder::Info(6, 4, 8)
                         .Compression(bmp_test::CompressionRle8)
                         .Palette(Palette(256))
                         .Bits({
                             3, 5,                     // row 0: three of 5
                             0, 3,  7, 8, 9, 0,        // then 7 8 9, padded
                             0, 0,                     // end of line
                             2, 10,                    // row 1: two of 10
                             0, 2,  3, 1,              // delta: x 2 -> 5, row 1 -> 2
                             1, 11,                    // row 2, x 5: one of 11
                             0, 0,                     // end of line
                             0, 5,  1, 2, 3, 4, 5, 0,  // row 3: 1..5, padded
                             0, 1,                     // end of bitmap
                         })
                         .Build(),
                     8,
                     {Entries({5, 5, 5, 7, 8, 9}),
                      {Entry(10), Entry(10), K, K, K, K},
                      {K, K, K, K, K, Entry(11)},
                      {Entry(1), Entry(2), Entry(3), Entry(4), Entry(5), K}}});

    // An early end of bitmap leaves the rest of the picture black.
    cases.push_back({"Rle8EarlyEndOfBitmap",
                     BmpBuilder::Info(2, 3, 8)
                         .Compression(bmp_test::CompressionRle8)
                         .Palette(Palette(256))
                         .Bits({2, 0, 0, 1})
                         .Build(),
                     8,
                     {Entries({0, 0}), {K, K}, {K, K}}});

    // A stream may end without end-of-bitmap once the last row is done.
    cases.push_back({"Rle8EndsAfterLastRow",
                     BmpBuilder::Info(2, 2, 8)
                         .Compression(bmp_test::CompressionRle8)
                         .Palette(Palette(256))
                         .Bits({2, 4, 0, 0, 1, 6, 0, 0})
                         .Build(),
                     8,
                     {Entries({4, 4}), {Entry(6), K}}});

    // Streams that end with the last pixel, with no end-of-line or
    // end-of-bitmap after it: every pixel is given, so the picture is whole.
    cases.push_back({"Rle8EndsWithAbsoluteRun",
                     BmpBuilder::Info(4, 2, 8)
                         .Compression(bmp_test::CompressionRle8)
                         .Palette(Palette(256))
                         .Bits({4, 3, 0, 0, 0, 4, 1, 2, 3, 4})
                         .Build(),
                     8,
                     {Entries({3, 3, 3, 3}), Entries({1, 2, 3, 4})}});
    // An odd absolute run at the very end may lack its padding byte.
    cases.push_back({"Rle8EndsWithOddAbsoluteRunUnpadded",
                     BmpBuilder::Info(3, 2, 8)
                         .Compression(bmp_test::CompressionRle8)
                         .Palette(Palette(256))
                         .Bits({3, 9, 0, 0, 0, 3, 5, 6, 7})
                         .Build(),
                     8,
                     {Entries({9, 9, 9}), Entries({5, 6, 7})}});
    cases.push_back({"Rle8EndsWithEncodedRun",
                     BmpBuilder::Info(2, 1, 8)
                         .Compression(bmp_test::CompressionRle8)
                         .Palette(Palette(256))
                         .Bits({1, 8, 1, 9})
                         .Build(),
                     8,
                     {Entries({8, 9})}});
    cases.push_back({"Rle4EndsWithOddAbsoluteRunUnpadded",
                     BmpBuilder::Info(5, 1, 4)
                         .Compression(bmp_test::CompressionRle4)
                         .Palette(Palette(16))
                         .Bits({0, 5, 0x12, 0x34, 0x50})
                         .Build(),
                     4,
                     {Entries({1, 2, 3, 4, 5})}});

    // Run-length, 4 bits, 7 x 3: runs alternate the two nibbles.
    cases.push_back({"Rle4",
                     BmpBuilder::Info(7, 3, 4)
                         .Compression(bmp_test::CompressionRle4)
                         .Palette(Palette(16))
                         .Bits({
                             5, 0x12,                       // row 0: 1 2 1 2 1
                             2, 0x34,                       // 3 4
                             0, 0,                          // end of line
                             0, 5,    0x56, 0x78, 0x90, 0,  // row 1: 5 6 7 8 9, padded
                             1, 0xAB,                       // one of 10
                             0, 0,                          // end of line
                             0, 2,    1,    0,              // delta: x 0 -> 1
                             3, 0xF0,                       // 15 0 15
                             0, 1,                          // end of bitmap
                         })
                         .Build(),
                     4,
                     {Entries({1, 2, 1, 2, 1, 3, 4}),
                      {Entry(5), Entry(6), Entry(7), Entry(8), Entry(9), Entry(10), K},
                      {K, Entry(15), Entry(0), Entry(15), K, K, K}}});

    // A 4-bit absolute run of three pixels takes two bytes and needs no pad.
    cases.push_back({"Rle4OddAbsoluteRun",
                     BmpBuilder::Info(4, 1, 4)
                         .Compression(bmp_test::CompressionRle4)
                         .Palette(Palette(16))
                         .Bits({0, 3, 0x9A, 0xB0, 1, 0xCC, 0, 1})
                         .Build(),
                     4,
                     {Entries({9, 10, 11, 12})}});

    return cases;
}

class DecodeBitmapTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeBitmapTest, GivesThePixelsOfTheFile)
{
    const DecodeCase& c = GetParam();
    const DecodedPicture decoded = DecodeBitmap(c.file);
    ASSERT_TRUE(decoded.Ok()) << decoded.Error;
    EXPECT_EQ(decoded.BitsPerPixel, c.bitsPerPixel);
    ASSERT_EQ(decoded.Image.SizeX, static_cast<int32_t>(c.pixels.front().size()));
    ASSERT_EQ(decoded.Image.SizeY, static_cast<int32_t>(c.pixels.size()));
    ASSERT_NE(decoded.Image.Data, nullptr);
    for (size_t y = 0; y < c.pixels.size(); ++y) {
        EXPECT_EQ(bmp_test::RowPixels(decoded.Image, static_cast<int>(y)), c.pixels[y])
            << "row " << y << " from the bottom";
    }
}

// Sampled decoding keeps pixel (x * step, y * step) of the picture at (x, y),
// for every format and for steps that keep all, some or only the first of a
// row's pixels.
TEST_P(DecodeBitmapTest, SampledKeepsEveryStepthPixelOfEveryStepthRow)
{
    const DecodeCase& c = GetParam();
    for (const int32_t step : {1, 2, 3, 8}) {
        SCOPED_TRACE("step " + std::to_string(step));
        const DecodedPicture sampled = DecodeBitmapSampled(c.file, step);
        ASSERT_TRUE(sampled.Ok()) << sampled.Error;
        EXPECT_EQ(sampled.BitsPerPixel, c.bitsPerPixel);
        const size_t width = c.pixels.front().size();
        const size_t height = c.pixels.size();
        ASSERT_EQ(sampled.Image.SizeX, static_cast<int32_t>((width + step - 1) / step));
        ASSERT_EQ(sampled.Image.SizeY, static_cast<int32_t>((height + step - 1) / step));
        for (int32_t y = 0; y < sampled.Image.SizeY; ++y) {
            std::vector<Rgb> expected;
            for (size_t x = 0; x < width; x += step)
                expected.push_back(c.pixels[size_t(y) * size_t(step)][x]);
            EXPECT_EQ(bmp_test::RowPixels(sampled.Image, y), expected)
                << "sampled row " << y << " from the bottom";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodeBitmapTest, testing::ValuesIn(DecodeCases()),
                         [](const testing::TestParamInfo<DecodeCase>& info) {
                             return info.param.name;
                         });

// Output rows have no padding: three 24-bit pixels are 9 bytes, while the
// file pads each row to 12.
TEST(DecodeBitmapRows, AreUnpaddedAndBottomUp)
{
    const std::vector<uint8_t> file = BmpBuilder::Info(3, 2, 24)
                                          .Row({1, 2, 3, 4, 5, 6, 7, 8, 9})           // bottom
                                          .Row({11, 12, 13, 14, 15, 16, 17, 18, 19})  // top
                                          .Build();
    const DecodedPicture decoded = DecodeBitmap(file);
    ASSERT_TRUE(decoded.Ok()) << decoded.Error;
    ASSERT_EQ(decoded.Image.SizeX, 3);
    ASSERT_EQ(decoded.Image.SizeY, 2);
    const std::vector<uint8_t> bytes(decoded.Image.Data.get(), decoded.Image.Data.get() + 18);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 9),
              (std::vector<uint8_t>{3, 2, 1, 6, 5, 4, 9, 8, 7}));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 9, bytes.end()),
              (std::vector<uint8_t>{13, 12, 11, 16, 15, 14, 19, 18, 17}));
}

// A picture of many rows and columns, each pixel given by its position, so a
// wrong stride, row order or split of the work shows up somewhere.
struct PatternCase {
    std::string name;
    int32_t width;
    int32_t height;  // negative: stored top-down
    uint16_t bitCount;
};

std::ostream& operator<<(std::ostream& os, const PatternCase& c)
{
    return os << c.name;
}

class DecodeBitmapPattern : public testing::TestWithParam<PatternCase> {};

Rgb PatternColour(int x, int y)
{
    return {static_cast<uint8_t>(x * 3), static_cast<uint8_t>(y * 5),
            static_cast<uint8_t>((x + y) >> 3)};
}

TEST_P(DecodeBitmapPattern, EveryPixelInPlace)
{
    const PatternCase& c = GetParam();
    const int rows = c.height < 0 ? -c.height : c.height;
    const size_t bytesPerPixel = c.bitCount / 8;
    const size_t stride = bmp_test::StoredRowBytes(c.width, c.bitCount);
    std::vector<uint8_t> stored(stride * rows, 0);
    std::vector<uint8_t> expected;
    expected.reserve(size_t(c.width) * rows * 3);
    for (int y = 0; y < rows; ++y) {
        const int storedRow = c.height < 0 ? rows - 1 - y : y;
        uint8_t* row = stored.data() + stride * storedRow;
        for (int x = 0; x < c.width; ++x) {
            const Rgb colour = PatternColour(x, y);
            row[bytesPerPixel * x + 0] = colour.b;
            row[bytesPerPixel * x + 1] = colour.g;
            row[bytesPerPixel * x + 2] = colour.r;
            if (bytesPerPixel == 4) {
                row[bytesPerPixel * x + 3] = 0xA5;  // unused
            }
            expected.insert(expected.end(), {colour.r, colour.g, colour.b});
        }
    }
    const DecodedPicture decoded =
        DecodeBitmap(BmpBuilder::Info(c.width, c.height, c.bitCount).Bits(stored).Build());
    ASSERT_TRUE(decoded.Ok()) << decoded.Error;
    ASSERT_EQ(decoded.Image.SizeX, c.width);
    ASSERT_EQ(decoded.Image.SizeY, rows);
    const uint8_t* data = decoded.Image.Data.get();
    const auto mismatch = std::mismatch(expected.begin(), expected.end(), data);
    EXPECT_EQ(mismatch.first, expected.end())
        << "first wrong pixel: " << (mismatch.first - expected.begin()) / 3 % c.width << ", "
        << (mismatch.first - expected.begin()) / 3 / c.width;
}

// Widths around multiples of four and five pixels meet every way a row can
// end; the last two are large enough to be converted in several bands.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DecodeBitmapPattern,
    testing::Values(PatternCase{"BottomUp24", 100, 60, 24}, PatternCase{"TopDown24", 100, -60, 24},
                    PatternCase{"BottomUp32", 100, 60, 32}, PatternCase{"TopDown32", 101, -7, 32},
                    PatternCase{"Narrow24", 5, 3, 24}, PatternCase{"Odd24", 7, 3, 24},
                    PatternCase{"Narrow32", 5, 3, 32}, PatternCase{"Odd32", 7, 3, 32},
                    PatternCase{"Banded24", 1800, -1700, 24},
                    PatternCase{"Banded32", 1700, 1800, 32}),
    [](const testing::TestParamInfo<PatternCase>& info) { return info.param.name; });

// Every 24-bit width up to 200 pixels and a few beyond: the byte-order
// conversion works in steps of 4, 8 and 32 pixels with a lead and a tail of
// its own, and each width ends the row after another step.
std::vector<PatternCase> RowEndCases()
{
    std::vector<PatternCase> cases;
    for (int32_t width = 1; width <= 200; ++width)
        cases.push_back({"Width" + std::to_string(width), width, 3, 24});
    for (int32_t width : {255, 256, 257, 1023, 1024, 1025})
        cases.push_back({"Width" + std::to_string(width), width, -2, 24});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(RowEnds, DecodeBitmapPattern, testing::ValuesIn(RowEndCases()),
                         [](const testing::TestParamInfo<PatternCase>& info) {
                             return info.param.name;
                         });

}  // namespace
