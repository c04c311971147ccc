// The PNG reader: every colour type and depth, interlaced or not, as the
// pattern it was written from; previews that are the whole picture sampled;
// ancillary chunks stepped over unread; damaged image data refused.

#include <cstring>
#include <string>
#include <vector>

#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include "codecs/png/PngReader.h"
#include "pictures/PictureSampling.h"
#include "tests/codecs/CodecTesting.h"
#include "tests/support/RefusalPrinting.h"

namespace {

using namespace codec_test;

// What a pattern's colour becomes through a channel of `bits` bits, read
// back as 8: the value written was c * max / 255, rounded down.
uint8_t Through(uint8_t c, int bits)
{
    // At 4 bits max is 15, and a colour of 100 is stored as 100 * 15 / 255 = 5, which reads back
    // as 85. At 1 bit only 255 is stored as 1; anything less becomes 0. At 16 bits each value
    // comes back unchanged.
    const int max = (1 << bits) - 1;
    const int stored = c * max / 255;
    // Adding max to the doubled numerator rounds to the nearest value, while the line above rounds
    // down: (5 * 255 * 2 + 15) / 30 = 85. The expected pixels depend on both roundings.
    return uint8_t((stored * 255 * 2 + max) / (2 * max));
}

struct Kind {
    const char* name;
    PngOptions options;
    const char* depth;  // as the picture's description gives it
    // Counts all the channels of a pixel together, alpha included: 16-bit RGBA is 64, 8-bit grey
    // with alpha is 16.
    int bitsPerPixel;
    // A PNG palette has room for at most 256 colours, so an indexed picture needs a pattern that
    // stays within that; the palette case gives Few in place of the default.
    Colour (*pattern)(int x, int y) = Busy;
};

class PngKind : public testing::TestWithParam<Kind> {};

TEST_P(PngKind, LoadsAsItsPatternWithItsDepth)
{
    PngOptions options = GetParam().options;
    // Neither side is a multiple of 8, so the interlace passes end in incomplete 8 x 8 tiles, and
    // a row of 1-bit pixels ends inside a byte: 37 bits are 4 bytes and 5 bits.
    options.width = 37;
    options.height = 23;
    const Bytes png = Png(options, GetParam().pattern);
    const PictureDescription described = DescribePicture(Span(png), CodecReaders());
    ASSERT_TRUE(described.Ok()) << RefusalCode(described.Reason);
    EXPECT_EQ(described.PixelDepth, GetParam().depth);
    EXPECT_EQ(described.BitsPerPixel, GetParam().bitsPerPixel);
    const DecodedPicture decoded = DecodePicture(Span(png), CodecReaders());
    ASSERT_TRUE(decoded.Ok()) << RefusalCode(decoded.Reason);
    ASSERT_EQ(decoded.Image.SizeX, 37);
    ASSERT_EQ(decoded.Image.SizeY, 23);
    // Tested by the colour bit and not by one type, so that grey with alpha counts as grey as
    // well. A palette picture has the bit set and is compared in colour.
    const bool grey = (options.colourType & PNG_COLOR_MASK_COLOR) == 0;
    const bool palette = options.colourType == PNG_COLOR_TYPE_PALETTE;
    // Palette entries are stored with 8 bits a channel whatever the depth of the indices, so their
    // colours come back without loss.
    const int bits = palette ? 8 : options.bitDepth;
    int wrong = 0;
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 37; ++x) {
            const Colour c = GetParam().pattern(x, y);
            // For a grey picture the pattern's red is the grey value, and it is expected in all
            // three channels.
            const Colour want =
                grey ? Colour{Through(c.r, bits), Through(c.r, bits), Through(c.r, bits)}
                     : Colour{Through(c.r, bits), Through(c.g, bits), Through(c.b, bits)};
            const Colour got = Shown(decoded.Image, x, y);
            // Mismatches are counted and checked once after the loops, so a broken reader gives
            // one failure with a number instead of hundreds.
            wrong += (got.r != want.r || got.g != want.g || got.b != want.b) ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels of 851";
}

TEST_P(PngKind, PreviewIsTheWholePictureSampled)
{
    PngOptions options = GetParam().options;
    options.width = 301;
    options.height = 97;
    // 301 is the picture's own longest side, so the first preview has nothing to leave out; the
    // others have to skip pixels and rows, in the interlaced files too.
    ExpectPreviewsSampleTheWhole(Png(options, GetParam().pattern), {301, 100, 64, 5});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PngKind,
    testing::Values(
        Kind{"Rgb8", {}, "8 bits per channel", 24},
        Kind{"Rgb8Interlaced", {.interlaced = true}, "8 bits per channel", 24},
        Kind{"Rgba16Interlaced",
             {.colourType = PNG_COLOR_TYPE_RGBA, .bitDepth = 16, .interlaced = true},
             "16 bits per channel, with alpha",
             64},
        Kind{"Rgba8", {.colourType = PNG_COLOR_TYPE_RGBA}, "8 bits per channel, with alpha", 32},
        Kind{"Palette", {.colourType = PNG_COLOR_TYPE_PALETTE}, "palette", 8, Few},
        Kind{"Grey1",
             {.colourType = PNG_COLOR_TYPE_GRAY, .bitDepth = 1},
             "grey, 1 bit per channel",
             1},
        Kind{"Grey4Interlaced",
             {.colourType = PNG_COLOR_TYPE_GRAY, .bitDepth = 4, .interlaced = true},
             "grey, 4 bits per channel",
             4},
        Kind{"Grey16",
             {.colourType = PNG_COLOR_TYPE_GRAY, .bitDepth = 16},
             "grey, 16 bits per channel",
             16},
        Kind{"GreyAlpha8",
             {.colourType = PNG_COLOR_TYPE_GA},
             "grey, 8 bits per channel, with alpha",
             16}),
    [](const testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

// The index of the first IDAT chunk's length.
size_t FirstImageData(const Bytes& png)
{
    // The first 8 bytes are the PNG signature; the chunks follow it.
    size_t at = 8;
    // Length and type take 8 bytes, and both must lie within the file before they are read.
    while (at + 8 <= png.size()) {
        const uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 |
                                uint32_t(png[at + 2]) << 8 | png[at + 3];
        if (std::memcmp(png.data() + at + 4, "IDAT", 4) == 0)
            return at;
        // A chunk is its length, type and CRC, 4 bytes each, around its data. The header chunk at
        // 8 holds 13 bytes, so the next one starts at 8 + 12 + 13 = 33.
        at += 12 + length;
    }
    // Without image data the result is the file's size, which is no valid index; the helpers below
    // read on from it and so need a file that has an IDAT chunk.
    return png.size();
}

// Image data that stops at `share` of its length, then an end chunk.
Bytes ImageDataCut(const Bytes& png, double share)
{
    const size_t idat = FirstImageData(png);
    const uint32_t length = uint32_t(png[idat]) << 24 | uint32_t(png[idat + 1]) << 16 |
                            uint32_t(png[idat + 2]) << 8 | png[idat + 3];
    // The data starts 8 bytes into the chunk, after length and type. Of 1000 bytes a share of 0.6
    // keeps the first 600.
    const Bytes data(png.begin() + ptrdiff_t(idat + 8),
                     png.begin() + ptrdiff_t(idat + 8 + size_t(length * share)));
    Bytes out(png.begin(), png.begin() + ptrdiff_t(idat));
    // Building the chunk anew gives it a length and CRC that fit the shortened data. The chunks
    // are then all well formed, and the fault left to find is that the compressed stream stops
    // before the last row.
    const Bytes chunk = PngChunk("IDAT", data);
    out.insert(out.end(), chunk.begin(), chunk.end());
    const Bytes end = PngChunk("IEND", {});
    out.insert(out.end(), end.begin(), end.end());
    return out;
}

Bytes WithBadImageCrc(Bytes png)
{
    const size_t idat = FirstImageData(png);
    // The eleventh byte of the image data is changed while the stored CRC stays, so the two no
    // longer agree. The chunk must hold at least 11 bytes of data.
    png[idat + 8 + 10] ^= 0x55;
    return png;
}

std::vector<Crafted> CraftedCases()
{
    const Bytes busy = Png({.width = 200, .height = 200}, Busy);
    const Bytes interlaced = Png({.width = 200, .height = 200, .interlaced = true}, Busy);
    Bytes wide = Png({.width = 8, .height = 8}, Busy);
    // The header's width, and its CRC made to fit.
    const auto resized = [](Bytes png, uint32_t width, uint32_t height) {
        for (int i = 0; i < 4; ++i) {
            // The header's data begins at 16, after the signature, length and type: width in bytes
            // 16 to 19, height in 20 to 23, most significant byte first. 40000 is written as 0x00,
            // 0x00, 0x9C, 0x40.
            png[16 + size_t(i)] = uint8_t(width >> (24 - 8 * i));
            png[20 + size_t(i)] = uint8_t(height >> (24 - 8 * i));
        }
        // A chunk's CRC covers its type and data but not its length: 4 + 13 = 17 bytes from 12,
        // with the CRC itself at 29. If it did not fit, the file could be refused as damaged
        // before its size was considered.
        const uLong crc = crc32(0, png.data() + 12, 17);
        for (int i = 0; i < 4; ++i)
            png[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
        return png;
    };
    // The header-only file keeps 33 bytes, the signature and the whole header chunk. The 8 x 4000
    // file is within the limits, so it can be refused only because its data ends after 8 rows.
    return {
        {"ImageDataCutThenEnded", ImageDataCut(busy, 0.6), Refusal::Undecodable},
        {"InterlacedImageDataCutThenEnded", ImageDataCut(interlaced, 0.6), Refusal::Undecodable},
        {"ImageDataFailsItsCrc", WithBadImageCrc(busy), Refusal::Undecodable},
        {"FileCut", Bytes(busy.begin(), busy.begin() + ptrdiff_t(busy.size() / 2)),
         Refusal::Undecodable},
        {"HeaderOnly", Bytes(busy.begin(), busy.begin() + 33), Refusal::Undecodable},
        {"WiderThanTheLimits", resized(wide, 40000, 8), Refusal::TooLarge},
        {"MorePixelsThanTheLimits", resized(wide, 20000, 20000), Refusal::TooLarge},
        {"DeclaresMoreRowsThanItHolds", resized(wide, 8, 4000), Refusal::Undecodable},
        {"NoWidth", resized(wide, 0, 8), Refusal::Undecodable},
    };
}

class CraftedPng : public testing::TestWithParam<Crafted> {};

TEST_P(CraftedPng, IsRefusedForItsReason)
{
    ExpectRefused(GetParam().bytes, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Cases, CraftedPng, testing::ValuesIn(CraftedCases()), CraftedName);

// A compressed text chunk that inflates to 64 MiB is never inflated.
TEST(PngChunks, CompressedTextIsSteppedOverUnread)
{
    std::vector<uint8_t> text(size_t(64) << 20, 'a');
    // The bound is the most room compression could need. The call below replaces it with the size
    // actually used, and the buffer is then trimmed to that.
    uLongf packedSize = compressBound(uLong(text.size()));
    Bytes packed(packedSize);
    ASSERT_EQ(compress2(packed.data(), &packedSize, text.data(), uLong(text.size()), 9), Z_OK);
    packed.resize(packedSize);
    text.clear();
    // Clearing alone keeps the 64 MiB reserved. They are to be released before the measurement, so
    // that they do not lie in its starting value or get reused unseen by the decoder.
    text.shrink_to_fit();
    // Keyword, its end, the compression method, then the text.
    const std::string keyword("Comment\0\0", 9);
    Bytes data(keyword.begin(), keyword.end());
    data.resize(keyword.size() + packed.size());
    std::memcpy(data.data() + keyword.size(), packed.data(), packed.size());
    Bytes png = Png({.width = 8, .height = 8}, Busy);
    for (int i = 0; i < 4; ++i)
        png = WithChunkAfterHeader(png, PngChunk("zTXt", data));
    DecodedPicture decoded;
    const double grown = PeakGrowth([&] { decoded = DecodePicture(Span(png), CodecReaders()); });
    ASSERT_TRUE(decoded.Ok()) << RefusalCode(decoded.Reason);
    // The four chunks would inflate to 256 MiB together, and even one of them is eight times this
    // bound.
    EXPECT_LT(grown, 8.0 * 1024 * 1024) << "bytes";
}

TEST(PngMemory, InterlacedSixteenBitPictureTakesLittleMoreThanItsPixels)
{
    const Bytes png = Png({.width = 2048,
                           .height = 2048,
                           .colourType = PNG_COLOR_TYPE_RGBA,
                           .bitDepth = 16,
                           .interlaced = true},
                          Busy);
    const double pixelBytes = 2048.0 * 2048.0 * 3.0;
    DecodedPicture decoded;
    const double grown = PeakGrowth([&] { decoded = DecodePicture(Span(png), CodecReaders()); });
    ASSERT_TRUE(decoded.Ok());
    // The pixels are 12 MiB and the bound 15 MiB. The same picture at the file's own 8 bytes a
    // pixel would be 32 MiB, so the interlace passes cannot be gathered at full depth before they
    // are narrowed.
    EXPECT_LE(grown, pixelBytes * 1.25) << "bytes";
    SampledPicture sampled;
    // The whole picture from above is still held, but it is part of the starting value here. At 3
    // bytes a pixel 128 full rows take 768 KiB and the sample 48 KiB; at 8 bytes the rows alone
    // would reach the 2 MiB bound.
    const double sampleGrown =
        PeakGrowth([&] { sampled = DecodeSampledPicture(Span(png), 128, CodecReaders()); });
    ASSERT_TRUE(sampled.Ok());
    // The kept rows, whole, and the sample: 128 rows of 2048 pixels.
    EXPECT_LT(sampleGrown, 2.0 * 1024 * 1024) << "bytes";
}

TEST(PngControl, AdvancesToTheEndAndStopsWhenCancelled)
{
    // Interlacing makes this the harder case for progress: the passes go over the picture several
    // times, yet the fraction has to end at exactly 1. The size given to the control below must be
    // the one encoded here.
    const Bytes png = Png({.width = 64, .height = 40, .interlaced = true}, Busy);
    ExpectWatchedAndCancelled(PngReader(), png, 64, 40, 0.1);
}

}  // namespace
