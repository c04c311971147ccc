// Choosing the reader by a file's content, and readers registered from
// outside the picture library going through the same loading path.

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pictures/bitmap/BitmapDecoder.h"
#include "pictures/files/PictureFile.h"
#include "pictures/files/PictureReaders.h"
#include "tests/support/BmpBuilder.h"
#include "tests/support/DecodedPixels.h"
#include "tests/support/FakePictureReader.h"
#include "tests/support/RefusalPrinting.h"
#include "tests/support/ScratchDirectory.h"

namespace {

using bmp_test::BmpBuilder;
using bmp_test::FakePicture;
using bmp_test::FakeReader;
using bmp_test::Rgb;

// A reader that recognises everything and never has the memory to decode.
class OutOfMemoryReader : public FakeReader {
public:
    DecodedPicture Read(std::span<const uint8_t>, const PictureLimits&) const override
    {
        throw std::bad_alloc();
    }
};

// 1 x 1, 24 bits, one orange pixel.
std::vector<uint8_t> OrangeBitmap()
{
    return BmpBuilder::Info(1, 1, 24).Row({0, 128, 255}).Build();
}

struct SniffCase {
    const char* name;
    const char* fileName;  // never consulted
    std::vector<uint8_t> bytes;
    Refusal reason;
    std::string kind;
    Rgb pixel;  // the bottom left one, when the file loads
};

std::ostream& operator<<(std::ostream& os, const SniffCase& c)
{
    return os << c.name;
}

class SniffedByContent : public testing::TestWithParam<SniffCase> {};

// The bitmap reader and a fake one side by side: each file goes to the reader
// its first bytes call for, whatever its name says.
TEST_P(SniffedByContent, LoadsWithTheReaderItsBytesCallFor)
{
    const SniffCase& c = GetParam();
    ScratchDirectory dir;
    const std::string path = dir.Write(c.fileName, c.bytes);
    PictureReaders readers;
    readers.Add(std::make_shared<BitmapReader>());
    readers.Add(std::make_shared<FakeReader>());

    const DecodedPicture loaded = LoadPictureFile(path, readers);
    EXPECT_EQ(loaded.Reason, c.reason);
    EXPECT_EQ(loaded.Error, RefusalMessage(c.reason, path));
    EXPECT_EQ(loaded.Kind, c.kind);
    if (c.reason == Refusal::None) {
        ASSERT_NE(loaded.Image.Data, nullptr);
        EXPECT_EQ(bmp_test::PixelAt(loaded.Image, 0, 0), c.pixel);
    }
    const DecodedPicture inMemory = DecodePicture(c.bytes, readers);
    EXPECT_EQ(inMemory.Reason, c.reason);
    EXPECT_EQ(inMemory.Kind, c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SniffedByContent,
    testing::Values(SniffCase{"BitmapNamedFake",
                              "picture.fake",
                              OrangeBitmap(),
                              Refusal::None,
                              "Bitmap",
                              {255, 128, 0}},
                    SniffCase{"FakeNamedBmp",
                              "picture.bmp",
                              FakePicture(3, 2, {10, 20, 30}),
                              Refusal::None,
                              "Fake",
                              {10, 20, 30}},
                    SniffCase{"TextNamedBmp",
                              "notes.bmp",
                              {'h', 'e', 'l', 'l', 'o', '!'},
                              Refusal::NotRecognised,
                              "",
                              {}},
                    // Shorter than the fake signature, and not "BM".
                    SniffCase{"ThreeLettersOfTheSignature",
                              "short.fake",
                              {'F', 'A', 'K'},
                              Refusal::NotRecognised,
                              "",
                              {}},
                    SniffCase{"OneByte", "one.bmp", {'B'}, Refusal::NotRecognised, "", {}},
                    // Recognised, then refused by its reader: the reader's reason.
                    SniffCase{"FakeCutShort",
                              "cut.fake",
                              {'F', 'A', 'K', 'E', 1, 0},
                              Refusal::HeaderCut,
                              "Fake",
                              {}}),
    [](const testing::TestParamInfo<SniffCase>& info) { return std::string(info.param.name); });

// What the program's loader does with a file no reader knows.
TEST(PictureReaders, UnknownFileGivesUnknownFormat)
{
    ScratchDirectory dir;
    const std::string path = dir.Write("notes.txt", {'J', 'u', 's', 't', ' ', 't', 'e', 'x', 't'});
    const DecodedPicture loaded = LoadPictureFile(path);
    EXPECT_EQ(loaded.Reason, Refusal::NotRecognised);
    EXPECT_EQ(loaded.Error, "Unknown DIB file format.");
    EXPECT_EQ(loaded.Image.Data, nullptr);
}

// A reader registered on the program's own readers from outside the library
// (as the window registers Qt's) is used by the program's loader.
TEST(PictureReaders, ReaderAddedToTheProgramsReadersLoadsThroughTheLoader)
{
    ScratchDirectory dir;
    const std::string path = dir.Write("fake.bmp", FakePicture(4, 3, {7, 8, 9}));
    ASSERT_EQ(LoadPictureFile(path).Reason, Refusal::NotRecognised);

    auto fake = std::make_shared<FakeReader>();
    ProgramPictureReaders().Add(fake);
    const DecodedPicture loaded = LoadPictureFile(path);
    ASSERT_TRUE(loaded.Ok()) << loaded.Error;
    EXPECT_EQ(loaded.Kind, "Fake");
    EXPECT_EQ(loaded.Image.SizeX, 4);
    EXPECT_EQ(loaded.Image.SizeY, 3);
    EXPECT_EQ(bmp_test::PixelAt(loaded.Image, 3, 2), (Rgb{7, 8, 9}));
    EXPECT_EQ(fake->reads, 1);

    // The bitmap reader is still the one for bitmaps.
    const DecodedPicture bitmap = LoadPictureFile(dir.Write("orange.bmp", OrangeBitmap()));
    EXPECT_EQ(bitmap.Kind, "Bitmap");
    EXPECT_EQ(fake->reads, 1);
}

// The first reader added that recognises a file reads it.
TEST(PictureReaders, FirstRecognisingReaderWins)
{
    auto first = std::make_shared<FakeReader>();
    auto second = std::make_shared<FakeReader>();
    PictureReaders readers;
    readers.Add(first);
    readers.Add(second);
    EXPECT_TRUE(DecodePicture(FakePicture(1, 1, {}), readers).Ok());
    EXPECT_EQ(first->reads, 1);
    EXPECT_EQ(second->reads, 0);
}

struct LimitCase {
    const char* name;
    uint16_t width;
    uint16_t height;
    PictureLimits largest;  // what the reader declares
    PictureLimits asked;    // what the caller asks for
    Refusal reason;
};

std::ostream& operator<<(std::ostream& os, const LimitCase& c)
{
    return os << c.name;
}

class LimitsFromTheHeader : public testing::TestWithParam<LimitCase> {};

// Limits hold for every reader, checked from its header before Read decodes
// anything; a reader's own limits narrow the caller's.
TEST_P(LimitsFromTheHeader, RefusedBeforeDecoding)
{
    const LimitCase& c = GetParam();
    auto fake = std::make_shared<FakeReader>(c.largest);
    PictureReaders readers;
    readers.Add(fake);

    const DecodedPicture decoded =
        DecodePicture(FakePicture(c.width, c.height, {}), readers, c.asked);
    EXPECT_EQ(decoded.Reason, c.reason);
    EXPECT_EQ(decoded.Error, RefusalMessage(c.reason));
    EXPECT_EQ(fake->reads, c.reason == Refusal::None ? 1 : 0);
    EXPECT_EQ(DescribePicture(FakePicture(c.width, c.height, {}), readers, c.asked).Reason,
              c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, LimitsFromTheHeader,
    testing::Values(LimitCase{"Within", 100, 100, {}, {}, Refusal::None},
                    LimitCase{"WiderThanAsked", 101, 1, {}, {100, 1000}, Refusal::TooLarge},
                    LimitCase{"TallerThanAsked", 1, 101, {}, {100, 1000}, Refusal::TooLarge},
                    LimitCase{"MorePixelsThanAsked", 40, 40, {}, {100, 1000}, Refusal::TooLarge},
                    LimitCase{"AtTheAskedLimits", 100, 10, {}, {100, 1000}, Refusal::None},
                    LimitCase{"WiderThanTheReaderMakes", 65, 1, {64, 4096}, {}, Refusal::TooLarge},
                    LimitCase{
                        "MorePixelsThanTheReaderMakes", 64, 64, {64, 4095}, {}, Refusal::TooLarge},
                    LimitCase{"ZeroWidth", 0, 5, {}, {}, Refusal::BadSize}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// A reader whose picture is not the size its header step said is not
// believed.
TEST(PictureReaders, ReaderMakingAnotherSizeIsRefused)
{
    auto fake = std::make_shared<FakeReader>();
    fake->sizeError = 1;
    PictureReaders readers;
    readers.Add(fake);
    const DecodedPicture decoded = DecodePicture(FakePicture(2, 2, {}), readers);
    EXPECT_EQ(decoded.Reason, Refusal::Undecodable);
    EXPECT_EQ(decoded.Error, "Image file conversion error.");
    EXPECT_EQ(decoded.Image.Data, nullptr);
}

TEST(PictureReaders, ReaderOutOfMemoryGivesOutOfMemory)
{
    PictureReaders readers;
    readers.Add(std::make_shared<OutOfMemoryReader>());
    const DecodedPicture decoded = DecodePicture(FakePicture(2, 2, {}), readers);
    EXPECT_EQ(decoded.Reason, Refusal::NoMemory);
    EXPECT_EQ(decoded.Error, "Out of memory.");
}

// The header-only step names the kind, size and bits of a file without
// decoding it.
TEST(PictureReaders, DescriptionOfAFileDecodesNothing)
{
    ScratchDirectory dir;
    auto fake = std::make_shared<FakeReader>();
    PictureReaders readers;
    readers.Add(std::make_shared<BitmapReader>());
    readers.Add(fake);

    const PictureDescription fakeFile =
        DescribePictureFile(dir.Write("a.fake", FakePicture(640, 480, {})), readers);
    ASSERT_TRUE(fakeFile.Ok()) << fakeFile.Error;
    EXPECT_EQ(fakeFile.Kind, "Fake");
    EXPECT_EQ(fakeFile.Width, 640);
    EXPECT_EQ(fakeFile.Height, 480);
    EXPECT_EQ(fake->reads, 0);

    const PictureDescription bitmap =
        DescribePictureFile(dir.Write("b.bmp", BmpBuilder::Info(5, -3, 8)
                                                   .ColorsUsed(1)
                                                   .Palette({{1, 2, 3}})
                                                   .Bits(std::vector<uint8_t>(24))
                                                   .Build()),
                            readers);
    ASSERT_TRUE(bitmap.Ok()) << bitmap.Error;
    EXPECT_EQ(bitmap.Kind, "Bitmap");
    EXPECT_EQ(bitmap.Width, 5);
    EXPECT_EQ(bitmap.Height, 3);
    EXPECT_EQ(bitmap.BitsPerPixel, 8);

    const std::string missing = (dir.path() / "missing.bmp").string();
    const PictureDescription none = DescribePictureFile(missing, readers);
    EXPECT_EQ(none.Reason, Refusal::CannotOpen);
    EXPECT_EQ(none.Error, "Failed to open DIB file " + missing + ".\n");
}

}  // namespace
