// Files the decoder refuses, and the exact message each one gets.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pictures/bitmap/BitmapDecoder.h"
#include "pictures/files/PictureReaders.h"
#include "tests/support/BmpBuilder.h"
#include "tests/support/RefusalPrinting.h"

namespace {

using bmp_test::BmpBuilder;

// The bytes of a string literal, embedded NULs included, without the final one.
template <size_t N> std::vector<uint8_t> Text(const char (&text)[N])
{
    // The length N counts the terminating NUL, so "BM" has N of 3 and gives two bytes. Taking the
    // length from the type rather than from strlen keeps zeros inside the literal, which the PNG
    // and lower-case signature rows contain. A char such as \x89 becomes the byte 0x89 even where
    // char is signed, because the conversion to uint8_t wraps modulo 256.
    return {text, text + N - 1};
}

// A valid 8-bit run-length picture of the given size around `stream`.
std::vector<uint8_t> Rle8(int32_t width, int32_t height, const std::vector<uint8_t>& stream)
{
    // All 256 table entries are present, so no stream byte can name a colour outside the table and
    // a refusal has to come from the stream or the height. The stream is pairs of count and index:
    // {5, 1, 0, 1} on a width of 4 asks for five pixels of colour 1 and so leaves the row. A zero
    // count introduces an escape: 0 0 ends the row, 0 1 ends the picture, 0 2 is followed by a
    // move right and up, and 0 with 3 or more by that many literal pixels.
    return BmpBuilder::Info(width, height, 8)
        .Compression(bmp_test::CompressionRle8)
        .Palette(std::vector<bmp_test::Rgb>(256, {1, 2, 3}))
        .Bits(stream)
        .Build();
}

// The 4-bit counterpart of Rle8, with a full table of 16 colours. Counts are still in pixels, but
// each data byte holds two of them: {4, 0x11, 0, 1} asks for four pixels, one too many for a width
// of 3, and the literal run {0, 4, 0x12, 0x34} packs its four pixels into two bytes.
std::vector<uint8_t> Rle4(int32_t width, int32_t height, const std::vector<uint8_t>& stream)
{
    return BmpBuilder::Info(width, height, 4)
        .Compression(bmp_test::CompressionRle4)
        .Palette(std::vector<bmp_test::Rgb>(16, {1, 2, 3}))
        .Bits(stream)
        .Build();
}

// A 16-bit picture of two pixels whose only variable part is its three masks. Everything else has
// to stay valid, or a row expecting BadMask could be refused by some other check first.
std::vector<uint8_t> BitFields16(uint32_t red, uint32_t green, uint32_t blue)
{
    // Two pixels of two bytes each make a four-byte row, which is already a multiple of four and
    // needs no padding.
    return BmpBuilder::Info(2, 1, 16)
        .Compression(bmp_test::CompressionBitFields)
        .Masks(red, green, blue)
        .Row({0, 0, 0, 0})
        .Build();
}

// A 24-bit picture header only: the dimension checks come before any pixel
// data is looked at, so none is needed.
std::vector<uint8_t> Sized(int32_t width, int32_t height)
{
    // The built file ends where the pixels would start. If the size checks ran after the pixel
    // offset check, these rows would report PixelOffset, as the PixelsMissing row does, instead of
    // BadSize or TooLarge.
    return BmpBuilder::Info(width, height, 24).Build();
}

// A complete 24-bit picture, to be cut or given a wrong pixel offset.
BmpBuilder Rgb24(int32_t width, int32_t height)
{
    // The width must not be negative, since the cast to size_t below would turn it into a huge row
    // length.
    BmpBuilder builder = BmpBuilder::Info(width, height, 24);
    // A negative height means rows stored top-down, so the number of rows is its magnitude.
    // INT32_MIN must not be passed here because its negation overflows; the row testing that
    // height uses Sized, which does no such arithmetic.
    const int32_t rows = height < 0 ? -height : height;
    for (int32_t y = 0; y < rows; ++y) {
        // Only the pixel bytes are given, without padding. The expected file lengths count padded
        // rows: a 3 by 3 picture has 9 bytes a row stored as 12, so its pixels end at 54 + 36 =
        // 90, and cutting the file to 89 loses one byte.
        builder.Row(std::vector<uint8_t>(static_cast<size_t>(width) * 3, 0x40));
    }
    // The builder is returned rather than the finished bytes so that a row can still chain
    // TruncateTo or PixelOffset before calling Build.
    return builder;
}

// One input with its expected outcome. The same row drives all four tests below, so its reason and
// message must hold for full decoding, sampled decoding, the picture readers and, unless the fault
// is in a run-length stream, the description.
struct RefusalCase {
    // Becomes the last part of the test's name, so it must be unique in the table and use only
    // letters, digits and underscores, as GoogleTest requires.
    std::string name;
    std::vector<uint8_t> file;
    std::string message;
    // Which check refuses it: rows with the same message cannot pass for one
    // another.
    Refusal reason;
};

// GoogleTest prints a parameter through this operator when a test fails. Without it the output
// would be a dump of the raw object instead of a readable name.
std::ostream& operator<<(std::ostream& os, const RefusalCase& c)
{
    return os << c.name;
}

// Builds the whole table. A new row should carry a single fault, or faults whose order of checking
// is meant to be fixed, because the tests compare the reason of the first check that refuses.
// Header128 is such a row: its file is only 54 bytes long, yet the unsupported header size must be
// reported rather than a cut header.
std::vector<RefusalCase> RefusalCases()
{
    // Shared by two reasons: bytes that do not start like a bitmap, and a bitmap signature
    // followed by an unsupported header size.
    const std::string unknown = UnknownFormatMessage;
    // Expected for input that is recognised as a bitmap but is malformed, cut short or in an
    // unsupported variant. So many reasons share this text that comparing the message alone could
    // not tell which check fired.
    const std::string conversion = ConversionErrorMessage;
    // Expected when a side exceeds 32768 or the picture exceeds 2^28 pixels. 40000 by 1 fails on
    // its side alone, while 16385 by 16385 has allowed sides but 268,468,225 pixels, 32,769 over
    // the limit. The core header's width of 65535 must be read as unsigned: as a signed 16-bit
    // value it would be -1 and give BadSize instead.
    const std::string memory = OutOfMemoryMessage;
    // Where the stream of an 8-bit run-length picture with a full table starts.
    const size_t rle8PixelOffset = Rle8(2, 1, {}).size();

    // Many rows sit exactly on a boundary, so their numbers depend on the layout: 14 bytes of file
    // header, 40 of info header, then the colour table. HeaderSizeCut keeps 17 bytes, one short of
    // the end of the header size field at offset 14. PaletteCut keeps 1054 bytes while its 256
    // four-byte entries end at 1078. PixelOffsetPastLastRow has 16 bytes of pixels in a 70-byte
    // file, so starting at 55 needs 71. MasksMissing is 58 bytes long, but its three masks would
    // end at 66.
    std::vector<RefusalCase> cases = {
        // Not a Windows bitmap at all.
        {"EmptyInput", {}, unknown, Refusal::NotRecognised},
        {"SingleB", Text("B"), unknown, Refusal::NotRecognised},
        {"PngSignature", Text("\x89PNG\r\n\x1a\n\0\0\0\rIHDR"), unknown, Refusal::NotRecognised},
        {"PlainText", Text("Just a few words, nothing to see."), unknown, Refusal::NotRecognised},
        {"LowerCaseSignature", Text("bm\0\0\0\0\0\0\0\0\0\0\0\0\x28\0\0\0"), unknown,
         Refusal::NotRecognised},

        // Header sizes other than 12, 40, 108 and 124.
        {"Header16", BmpBuilder::Info(2, 2, 24).HeaderSize(16).Build(), unknown,
         Refusal::HeaderSize},
        {"Header56", BmpBuilder::Info(2, 2, 24).HeaderSize(56).Build(), unknown,
         Refusal::HeaderSize},
        {"Header64", BmpBuilder::Info(2, 2, 24).HeaderSize(64).Build(), unknown,
         Refusal::HeaderSize},
        {"Header52", BmpBuilder::Info(2, 2, 24).HeaderSize(52).Build(), unknown,
         Refusal::HeaderSize},
        {"Header100", BmpBuilder::Info(2, 2, 24).HeaderSize(100).Build(), unknown,
         Refusal::HeaderSize},
        {"Header128", BmpBuilder::Info(2, 2, 24).HeaderSize(128).Build(), unknown,
         Refusal::HeaderSize},
        {"HeaderZero", BmpBuilder::Info(2, 2, 24).HeaderSize(0).Build(), unknown,
         Refusal::HeaderSize},

        // Starts like a bitmap but ends before the headers do.
        {"SignatureOnly", Text("BM"), conversion, Refusal::HeaderCut},
        {"FileHeaderOnly", Rgb24(2, 2).TruncateTo(14).Build(), conversion, Refusal::HeaderCut},
        {"HeaderSizeCut", BmpBuilder::Info(2, 2, 24).TruncateTo(17).Build(), conversion,
         Refusal::HeaderCut},
        {"InfoHeaderCut", BmpBuilder::Info(2, 2, 24).TruncateTo(30).Build(), conversion,
         Refusal::HeaderCut},
        {"InfoHeaderOneShort", BmpBuilder::Info(2, 2, 24).TruncateTo(53).Build(), conversion,
         Refusal::HeaderCut},
        {"CoreHeaderCut", BmpBuilder::Core(2, 2, 24).TruncateTo(20).Build(), conversion,
         Refusal::HeaderCut},
        {"V5HeaderCut", BmpBuilder::V5(2, 2, 24).TruncateTo(14 + 123).Build(), conversion,
         Refusal::HeaderCut},

        // Colour tables and masks that do not fit in the file.
        // The pixel offset points inside the file, so only the table's end
        // lies past it.
        {"PaletteCut",
         BmpBuilder::Info(1, 1, 8)
             .Palette(std::vector<bmp_test::Rgb>(256))
             .PixelOffset(54 + 4)
             .TruncateTo(54 + 1000)
             .Build(),
         conversion, Refusal::PaletteCut},
        {"CorePaletteCut",
         BmpBuilder::Core(1, 1, 8).Palette(std::vector<bmp_test::Rgb>(200)).Row({0}).Build(),
         conversion, Refusal::PaletteCut},
        {"ColorsUsedHuge",
         BmpBuilder::Info(1, 1, 8).ColorsUsed(0xFFFFFFFF).Palette({{1, 2, 3}}).Row({0}).Build(),
         conversion, Refusal::PaletteCut},
        // The pixels are there (bfOffBits 54) but the masks would overlap them
        // and run past the end.
        // A 124-byte header's masks must each be one run of bits.
        {"V5SplitMask",
         BmpBuilder::V5(1, 1, 32)
             .Compression(bmp_test::CompressionBitFields)
             .Masks(0x00FF0000, 0x0000F0F0, 0x000000FF)
             .Row({0, 0, 0, 0})
             .Build(),
         conversion, Refusal::BadMask},
        {"MasksMissing",
         BmpBuilder::Info(1, 1, 16).Compression(bmp_test::CompressionBitFields).Row({0, 0}).Build(),
         conversion, Refusal::MasksCut},

        // Pixel data missing.
        {"PixelsCutByOneByte", Rgb24(3, 3).TruncateTo(54 + 36 - 1).Build(), conversion,
         Refusal::PixelsCut},
        {"PixelsMissing", Rgb24(3, 3).TruncateTo(54).Build(), conversion, Refusal::PixelOffset},
        {"PixelOffsetBeyondFile", Rgb24(1, 1).PixelOffset(5000).Build(), conversion,
         Refusal::PixelOffset},
        {"PixelOffsetAtEndOfFile", Rgb24(1, 1).PixelOffset(58).Build(), conversion,
         Refusal::PixelOffset},
        {"PixelOffsetPastLastRow", Rgb24(2, 2).PixelOffset(55).Build(), conversion,
         Refusal::PixelsCut},
        {"PixelOffsetHuge", Rgb24(1, 1).PixelOffset(0xFFFFFFFF).Build(), conversion,
         Refusal::PixelOffset},

        // Sizes.
        {"WidthZero", Sized(0, 4), conversion, Refusal::BadSize},
        {"HeightZero", Sized(4, 0), conversion, Refusal::BadSize},
        {"WidthNegative", Sized(-4, 4), conversion, Refusal::BadSize},
        {"WidthMinimum", Sized(INT32_MIN, 4), conversion, Refusal::BadSize},
        {"CoreWidthZero", BmpBuilder::Core(0, 1, 24).Build(), conversion, Refusal::BadSize},
        {"Wide40000", Sized(40000, 1), memory, Refusal::TooLarge},
        {"Wide32769", Sized(32769, 1), memory, Refusal::TooLarge},
        {"Tall32769", Sized(1, 32769), memory, Refusal::TooLarge},
        {"TopDownTall32769", Sized(1, -32769), memory, Refusal::TooLarge},
        {"TopDownHeightMinimum", Sized(1, INT32_MIN), memory, Refusal::TooLarge},
        {"Square20000", Sized(20000, 20000), memory, Refusal::TooLarge},
        {"JustOverPixelLimit", Sized(16385, 16385), memory, Refusal::TooLarge},
        {"WidthMaximum", Sized(INT32_MAX, INT32_MAX), memory, Refusal::TooLarge},
        {"CoreWide65535", BmpBuilder::Core(65535, 1, 24).Build(), memory, Refusal::TooLarge},

        // Bit counts and compressions.
        {"BitCount0", BmpBuilder::Info(1, 1, 0).Row({0}).Build(), conversion, Refusal::BitCount},
        {"BitCount2", BmpBuilder::Info(1, 1, 2).Row({0}).Build(), conversion, Refusal::BitCount},
        {"BitCount7", BmpBuilder::Info(1, 1, 7).Row({0}).Build(), conversion, Refusal::BitCount},
        {"BitCount64", BmpBuilder::Info(1, 1, 64).Row({0, 0, 0, 0, 0, 0, 0, 0}).Build(), conversion,
         Refusal::BitCount},
        {"CoreBitCount7", BmpBuilder::Core(1, 1, 7).Row({0}).Build(), conversion,
         Refusal::BitCount},
        {"Rle8With4Bits",
         BmpBuilder::Info(2, 1, 4)
             .Compression(bmp_test::CompressionRle8)
             .Palette(std::vector<bmp_test::Rgb>(16))
             .Bits({2, 0, 0, 1})
             .Build(),
         conversion, Refusal::Compression},
        {"Rle4With8Bits",
         BmpBuilder::Info(2, 1, 8)
             .Compression(bmp_test::CompressionRle4)
             .Palette(std::vector<bmp_test::Rgb>(256))
             .Bits({2, 0, 0, 1})
             .Build(),
         conversion, Refusal::Compression},
        {"Rle8With24Bits",
         BmpBuilder::Info(2, 1, 24)
             .Compression(bmp_test::CompressionRle8)
             .Bits({2, 0, 0, 1})
             .Build(),
         conversion, Refusal::Compression},
        {"BitFieldsWith24Bits",
         BmpBuilder::Info(1, 1, 24)
             .Compression(bmp_test::CompressionBitFields)
             .Masks(0xFF0000, 0xFF00, 0xFF)
             .Row({0, 0, 0})
             .Build(),
         conversion, Refusal::Compression},
        {"BitFieldsWith8Bits",
         BmpBuilder::Info(1, 1, 8)
             .Compression(bmp_test::CompressionBitFields)
             .Masks(0xE0, 0x1C, 0x03)
             .Row({0})
             .Build(),
         conversion, Refusal::Compression},
        {"CompressionJpeg", BmpBuilder::Info(1, 1, 24).Compression(4).Row({0, 0, 0}).Build(),
         conversion, Refusal::Compression},
        {"CompressionPng", BmpBuilder::Info(1, 1, 24).Compression(5).Row({0, 0, 0}).Build(),
         conversion, Refusal::Compression},
        {"CompressionAlphaBitFields",
         BmpBuilder::Info(1, 1, 32).Compression(6).Row({0, 0, 0, 0}).Build(), conversion,
         Refusal::Compression},
        {"CompressionHuge",
         BmpBuilder::Info(1, 1, 24).Compression(0x80000000).Row({0, 0, 0}).Build(), conversion,
         Refusal::Compression},

        // Bit field masks.
        {"RedMaskZero", BitFields16(0, 0x07E0, 0x001F), conversion, Refusal::BadMask},
        {"GreenMaskZero", BitFields16(0xF800, 0, 0x001F), conversion, Refusal::BadMask},
        {"BlueMaskZero", BitFields16(0xF800, 0x07E0, 0), conversion, Refusal::BadMask},
        {"RedMaskSplit", BitFields16(0xF00F, 0x07E0, 0x0010), conversion, Refusal::BadMask},
        {"BlueMaskSplit", BitFields16(0xF800, 0x07E0, 0x0015), conversion, Refusal::BadMask},
        {"WideMaskSplit",
         BmpBuilder::Info(1, 1, 32)
             .Compression(bmp_test::CompressionBitFields)
             .Masks(0xFFFFF000, 0x00000FC0, 0x8000003F)
             .Row({0, 0, 0, 0})
             .Build(),
         conversion, Refusal::BadMask},

        // Run-length streams that leave the row, the picture or the file.
        {"Rle8RunPastRow", Rle8(4, 1, {5, 1, 0, 1}), conversion, Refusal::RunLengthOutside},
        {"Rle8RunPastRowAfterRun", Rle8(4, 1, {3, 1, 2, 1, 0, 1}), conversion,
         Refusal::RunLengthOutside},
        {"Rle8AbsolutePastRow", Rle8(4, 1, {0, 5, 1, 2, 3, 4, 5, 0, 0, 1}), conversion,
         Refusal::RunLengthOutside},
        {"Rle8DeltaPastRow", Rle8(4, 2, {0, 2, 5, 0, 0, 1}), conversion, Refusal::RunLengthOutside},
        {"Rle8DeltaPastTop", Rle8(4, 2, {0, 2, 0, 3, 0, 1}), conversion, Refusal::RunLengthOutside},
        {"Rle8RunAbovePicture", Rle8(2, 1, {2, 1, 0, 0, 1, 1, 0, 1}), conversion,
         Refusal::RunLengthOutside},
        {"Rle8EndOfLineAbovePicture", Rle8(2, 1, {0, 0, 0, 0, 0, 1}), conversion,
         Refusal::RunLengthOutside},
        {"Rle8AbsoluteCut", Rle8(8, 1, {0, 5, 1, 2}), conversion, Refusal::RunLengthCut},
        {"Rle8DeltaCut", Rle8(8, 2, {0, 2, 1}), conversion, Refusal::RunLengthCut},
        {"Rle8NoEndOfBitmap", Rle8(8, 2, {2, 1, 0, 0}), conversion, Refusal::RunLengthCut},
        {"Rle8HalfACode", Rle8(8, 1, {2}), conversion, Refusal::RunLengthCut},
        // The last row given but for one pixel, or a lower row filled: not whole.
        {"Rle8EndsOnePixelShort", Rle8(4, 1, {0, 3, 1, 2, 3, 0}), conversion,
         Refusal::RunLengthCut},
        {"Rle8EndsWithLowerRowFilled", Rle8(2, 2, {2, 1}), conversion, Refusal::RunLengthCut},

        // With no stream at all the pixels would start at the end of the file.
        {"Rle8NoData", Rle8(8, 1, {}), conversion, Refusal::PixelOffset},
        {"Rle8StreamBeyondFile",
         BmpBuilder::Info(2, 1, 8)
             .Compression(bmp_test::CompressionRle8)
             .Palette(std::vector<bmp_test::Rgb>(256))
             .Bits({2, 0, 0, 1})
             .PixelOffset(static_cast<uint32_t>(rle8PixelOffset + 4))
             .Build(),
         conversion, Refusal::PixelOffset},
        {"Rle8TopDown", Rle8(2, -1, {2, 0, 0, 1}), conversion, Refusal::TopDownRunLength},
        {"Rle4RunPastRow", Rle4(3, 1, {4, 0x11, 0, 1}), conversion, Refusal::RunLengthOutside},
        {"Rle4AbsolutePastRow", Rle4(3, 1, {0, 4, 0x12, 0x34, 0, 1}), conversion,
         Refusal::RunLengthOutside},
        {"Rle4AbsoluteCut", Rle4(8, 1, {0, 5, 0x12}), conversion, Refusal::RunLengthCut},
        {"Rle4TopDown", Rle4(2, -1, {2, 0, 0, 1}), conversion, Refusal::TopDownRunLength},
    };
    return cases;
}

// The fixture holds no state; each test reads its row through GetParam, so tests can run in any
// order or alone.
class RefuseBitmapTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefuseBitmapTest, GivesTheMessageForItsReason)
{
    const RefusalCase& c = GetParam();
    const DecodedPicture decoded = DecodeBitmap(c.file);
    // The checks are EXPECT rather than ASSERT, so one run shows a wrong reason, a wrong message
    // and a leftover image together.
    EXPECT_FALSE(decoded.Ok());
    EXPECT_EQ(decoded.Reason, c.reason);
    EXPECT_EQ(decoded.Error, c.message);
    // A refusal must not hand back a partly filled picture. This matters most for run-length
    // streams, where valid pixels can come before the fault: {3, 1, 2, 1, 0, 1} on a width of 4
    // places three good pixels before the second run leaves the row.
    EXPECT_EQ(decoded.Image.Data, nullptr);
}

// A preview's sampled decoding checks the whole file, skipped rows included.
TEST_P(RefuseBitmapTest, SampledDecodingRefusesForTheSameReason)
{
    const RefusalCase& c = GetParam();
    // Step 5 is larger than both sides of many of these pictures, such as the 3 by 3 one cut by a
    // single byte, so the fault often lies in data that sampling has no need to output.
    for (const int32_t step : {2, 5}) {
        const DecodedPicture sampled = DecodeBitmapSampled(c.file, step);
        // Both steps run inside one test, so the step is added to the failure text to tell them
        // apart.
        EXPECT_EQ(sampled.Reason, c.reason) << "step " << step;
        EXPECT_EQ(sampled.Error, c.message);
        EXPECT_EQ(sampled.Image.Data, nullptr);
    }
}

// The program's loader goes through the registry, which sniffs before the
// bitmap reader sees the bytes: the outcome is the same.
TEST_P(RefuseBitmapTest, SameThroughThePictureReaders)
{
    const RefusalCase& c = GetParam();
    // Rows that are not bitmaps matter here too: the bytes with a PNG signature and the empty
    // input must still come back as NotRecognised with the same text.
    const DecodedPicture decoded = DecodePicture(c.file);
    EXPECT_EQ(decoded.Reason, c.reason);
    EXPECT_EQ(decoded.Error, c.message);
    EXPECT_EQ(decoded.Image.Data, nullptr);
}

// The header-only description finds every refusal that needs no pixel
// decoded; a run-length stream's faults show only when it is decoded.
TEST_P(RefuseBitmapTest, DescriptionRefusesUnlessTheFaultIsInTheStream)
{
    const RefusalCase& c = GetParam();
    const PictureDescription described = DescribePicture(c.file);
    // Only these two reasons depend on reading the codes. Other run-length rows are still refused
    // by the description: a negative height gives TopDownRunLength, and an empty stream gives
    // PixelOffset. Cut uncompressed pixels are found by arithmetic on the sizes alone. A new
    // reason that shows only during decoding has to be added to this condition.
    if (c.reason == Refusal::RunLengthCut || c.reason == Refusal::RunLengthOutside) {
        EXPECT_TRUE(described.Ok()) << described.Error;
        // A faulty stream must not stop the picture from being described as a bitmap, so success
        // alone is not enough here.
        EXPECT_EQ(described.Kind, "Bitmap");
    } else {
        EXPECT_EQ(described.Reason, c.reason);
        EXPECT_EQ(described.Error, c.message);
    }
}

// ValuesIn copies the rows, so the vector returned by RefusalCases need not outlive this call.
// Each row gives one instance of every TEST_P above, and adding a row to the table is enough to
// have it covered by all of them.
INSTANTIATE_TEST_SUITE_P(Files, RefuseBitmapTest, testing::ValuesIn(RefusalCases()),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                             // Replaces GoogleTest's default numeric suffix, so a test keeps its
                             // name when rows are inserted or reordered and can be picked with a
                             // filter such as *EmptyInput.
                             return info.param.name;
                         });

}  // namespace
