// Loading picture files: what cannot be opened, files that can, and files
// that change while they are read.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "pictures/LoadControl.h"
#include "pictures/bitmap/BitmapDecoder.h"
#include "pictures/files/PictureFile.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/BmpBuilder.h"
#include "tests/support/DecodedPixels.h"
#include "tests/support/RefusalPrinting.h"
#include "tests/support/SampleBitmaps.h"
#include "tests/support/ScratchDirectory.h"

namespace {

namespace fs = std::filesystem;
using bmp_test::BmpBuilder;
using bmp_test::Rgb;

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// 2 x 2, 24 bits: bottom row red, green; top row blue, white.
std::vector<uint8_t> SmallPicture()
{
    return BmpBuilder::Info(2, 2, 24)
        .Row({0, 0, 255, 0, 255, 0})
        .Row({255, 0, 0, 255, 255, 255})
        .Build();
}

void ExpectSmallPicture(const DecodedPicture& decoded)
{
    ASSERT_TRUE(decoded.Ok()) << decoded.Error;
    EXPECT_EQ(decoded.BitsPerPixel, 24);
    ASSERT_EQ(decoded.Image.SizeX, 2);
    ASSERT_EQ(decoded.Image.SizeY, 2);
    EXPECT_EQ(bmp_test::AllPixels(decoded.Image),
              (std::vector<Rgb>{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}));
}

struct OpenFailureCase {
    const char* name;
    // Makes the thing to open inside `dir` and returns its path.
    std::string (*make)(const fs::path& dir);
};

std::ostream& operator<<(std::ostream& os, const OpenFailureCase& c)
{
    return os << c.name;
}

class LoadPictureFileFailure : public testing::TestWithParam<OpenFailureCase> {};

TEST_P(LoadPictureFileFailure, SaysItCouldNotOpenTheFile)
{
    ScratchDirectory dir;
    const std::string path = GetParam().make(dir.path());
    const DecodedPicture loaded = LoadPictureFile(path);
    EXPECT_FALSE(loaded.Ok());
    EXPECT_EQ(loaded.Reason, Refusal::CannotOpen);
    EXPECT_EQ(loaded.Error, "Failed to open DIB file " + path + ".\n");
    EXPECT_EQ(loaded.Image.Data, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LoadPictureFileFailure,
    testing::Values(
        OpenFailureCase{"Missing",
                        [](const fs::path& dir) { return (dir / "missing.bmp").string(); }},
        OpenFailureCase{"MissingWithFormatDirectives",
                        [](const fs::path& dir) { return (dir / "%s%n%x%p.bmp").string(); }},
        OpenFailureCase{"Empty",
                        [](const fs::path& dir) {
                            const fs::path path = dir / "empty.bmp";
                            std::ofstream{path};
                            return path.string();
                        }},
        OpenFailureCase{"Directory",
                        [](const fs::path& dir) {
                            const fs::path path = dir / "folder.bmp";
                            fs::create_directory(path);
                            return path.string();
                        }},
        // Opening a FIFO without a writer must neither block nor succeed.
        OpenFailureCase{"Fifo",
                        [](const fs::path& dir) {
                            const fs::path path = dir / "pipe.bmp";
                            if (::mkfifo(path.c_str(), 0600) != 0) {
                                throw std::runtime_error("mkfifo failed");
                            }
                            return path.string();
                        }},
        OpenFailureCase{"EmbeddedNul",
                        [](const fs::path& dir) {
                            WriteFile(dir / "real.bmp", SmallPicture());
                            return (dir / "real.bmp").string() + std::string(1, '\0') + "x";
                        }}),
    [](const testing::TestParamInfo<OpenFailureCase>& info) {
        return std::string(info.param.name);
    });

TEST(LoadPictureFile, LoadsTheFilesPixels)
{
    ScratchDirectory dir;
    const fs::path path = dir.path() / "picture.bmp";
    WriteFile(path, SmallPicture());
    ExpectSmallPicture(LoadPictureFile(path.string()));
}

// printf-style directives in the name are just characters of the name.
TEST(LoadPictureFile, PathWithFormatDirectivesLoads)
{
    ScratchDirectory dir;
    const fs::path path = dir.path() / "%s%n%d.bmp";
    WriteFile(path, SmallPicture());
    ExpectSmallPicture(LoadPictureFile(path.string()));
}

// Stored pixel bytes that are the same on every run: `count` of them.
std::vector<uint8_t> PatternBytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    uint32_t state = 12345;
    for (uint8_t& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

// The picture `builder` describes (width x height, `bitCount` bits), its
// rows made up by PatternBytes.
std::vector<uint8_t> PatternPicture(int32_t width, int32_t height, uint16_t bitCount,
                                    BmpBuilder builder)
{
    const size_t rows = static_cast<size_t>(height < 0 ? -height : height);
    return builder.Bits(PatternBytes(bmp_test::StoredRowBytes(width, bitCount) * rows)).Build();
}

std::vector<Rgb> GreyPalette(size_t entries)
{
    std::vector<Rgb> palette(entries);
    for (size_t i = 0; i < entries; ++i)
        palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3),
                      static_cast<uint8_t>(255 - i)};
    return palette;
}

struct FileKindCase {
    const char* name;
    std::vector<uint8_t> (*make)();
};

std::ostream& operator<<(std::ostream& os, const FileKindCase& c)
{
    return os << c.name;
}

class LoadPictureFileKinds : public testing::TestWithParam<FileKindCase> {};

// Loading a file gives the picture decoding its bytes in memory gives,
// whichever way the file is read: rows converted as they are read (in
// bands side by side for a large file, top-down or bottom-up, with padded
// rows), or the whole file read first (run-length pictures, a colour table
// too long to be found among the first bytes).
TEST_P(LoadPictureFileKinds, GivesWhatDecodingItsBytesGives)
{
    ScratchDirectory dir;
    const std::vector<uint8_t> bytes = GetParam().make();
    const std::string path = dir.Write("picture.bmp", bytes);
    const DecodedPicture expected = DecodeBitmap(bytes);
    ASSERT_TRUE(expected.Ok()) << expected.Error;

    LoadControl control;
    const DecodedPicture loaded =
        LoadPictureFile(path, ProgramPictureReaders(), ProgramPictureLimits, &control);
    ASSERT_TRUE(loaded.Ok()) << loaded.Error;
    EXPECT_EQ(loaded.Kind, "Bitmap");
    EXPECT_EQ(loaded.BitsPerPixel, expected.BitsPerPixel);
    ASSERT_EQ(loaded.Image.SizeX, expected.Image.SizeX);
    ASSERT_EQ(loaded.Image.SizeY, expected.Image.SizeY);
    const size_t pixelBytes = size_t(expected.Image.SizeX) * size_t(expected.Image.SizeY) * 3;
    EXPECT_EQ(std::memcmp(loaded.Image.Data.get(), expected.Image.Data.get(), pixelBytes), 0);
    // Every row was counted, and nothing else.
    EXPECT_EQ(control.Fraction(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadPictureFileKinds,
    testing::Values(
        FileKindCase{"Small24", [] { return bmp_test::Bitmap24(37, 5); }},
        FileKindCase{"Large24InBands", [] { return bmp_test::Bitmap24(2048, 2048); }},
        FileKindCase{
            "LargeTopDownPaddedRows",
            [] { return PatternPicture(1999, -1500, 24, BmpBuilder::Info(1999, -1500, 24)); }},
        FileKindCase{"LargePalette8",
                     [] {
                         return PatternPicture(
                             3001, 3000, 8,
                             BmpBuilder::Info(3001, 3000, 8).Palette(GreyPalette(256)));
                     }},
        FileKindCase{"Palette1",
                     [] {
                         return PatternPicture(77, -9, 1,
                                               BmpBuilder::Info(77, -9, 1).Palette(GreyPalette(2)));
                     }},
        FileKindCase{"Palette4CoreHeader",
                     [] {
                         return PatternPicture(13, 7, 4,
                                               BmpBuilder::Core(13, 7, 4).Palette(GreyPalette(16)));
                     }},
        FileKindCase{"BitFields16",
                     [] {
                         return PatternPicture(33, 20, 16,
                                               BmpBuilder::Info(33, 20, 16)
                                                   .Compression(bmp_test::CompressionBitFields)
                                                   .Masks(0xF800, 0x07E0, 0x001F));
                     }},
        FileKindCase{"Masks32V5Header",
                     [] { return PatternPicture(21, -11, 32, BmpBuilder::V5(21, -11, 32)); }},
        FileKindCase{
            "PixelsPastTheFirstBytes",
            [] {
                // 100,000 bytes between the header and the rows.
                BmpBuilder builder = BmpBuilder::Info(300, 200, 24);
                builder.PixelOffset(static_cast<uint32_t>(builder.NaturalPixelOffset() + 100000))
                    .Bits(std::vector<uint8_t>(100000, 0x5A));
                return PatternPicture(300, 200, 24, builder);
            }},
        FileKindCase{"ColourTableLongerThanTheFirstBytes",
                     [] {
                         return PatternPicture(
                             64, 64, 8,
                             BmpBuilder::Info(64, 64, 8).ColorsUsed(20000).Palette(
                                 GreyPalette(20000)));
                     }},
        FileKindCase{"RunLength", [] { return bmp_test::BitmapRle8(300, 200); }}),
    [](const testing::TestParamInfo<FileKindCase>& info) { return std::string(info.param.name); });

// A file that opens but is not a bitmap gets the decoder's message, not the
// open failure.
// Run in a child process whose address space is limited to what it uses and
// 256 MiB more: the 768 MiB the tiny file's picture decodes to cannot be had,
// and the loader says so rather than ending the process.
TEST(LoadPictureFileDeathTest, UnderAnAddressSpaceLimitSaysOutOfMemory)
{
    if (AllocationFailuresEndTheProcess)
        GTEST_SKIP() << "under the sanitizers a failed allocation ends the process";
    ScratchDirectory dir;
    const std::string path = dir.Write("huge.bmp", bmp_test::LargestPictureInATinyFile());
    ASSERT_TRUE(LoadPictureFile(path).Ok()) << "the picture loads with memory to spare";

    // The child runs this test again from its start, with a scratch
    // directory of its own, which it removes before it ends without running
    // any destructor.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool limited = LimitAddressSpace(size_t(256) << 20);
            if (limited) {
                const DecodedPicture loaded = LoadPictureFile(path);
                std::fprintf(stderr, "reason %s, message %s\n",
                             std::string(RefusalCode(loaded.Reason)).c_str(), loaded.Error.c_str());
            }
            std::error_code ignored;
            std::filesystem::remove_all(dir.path(), ignored);
            std::_Exit(limited ? 0 : 3);
        },
        testing::ExitedWithCode(0), "reason no-memory, message Out of memory\\.");
}

TEST(LoadPictureFile, NotABitmapIsUnknownFormat)
{
    ScratchDirectory dir;
    const fs::path path = dir.path() / "notes.bmp";
    WriteFile(path, {'h', 'e', 'l', 'l', 'o'});
    const DecodedPicture loaded = LoadPictureFile(path.string());
    EXPECT_EQ(loaded.Reason, Refusal::NotRecognised);
    EXPECT_EQ(loaded.Error, UnknownFormatMessage);
}

// The bitmap reader, with a hook that runs once the loader has read the
// file's first bytes and is choosing the reader: the moment another program
// may change the file before the rest of it is read.
class ReaderThatChangesTheFile : public BitmapReader {
public:
    explicit ReaderThatChangesTheFile(std::function<void()> change) : change_(std::move(change)) {}
    bool Recognises(std::span<const uint8_t> head) const override
    {
        change_();
        return BitmapReader::Recognises(head);
    }

private:
    std::function<void()> change_;
};

struct ChangeCase {
    const char* name;
    void (*change)(const fs::path& file);
};

std::ostream& operator<<(std::ostream& os, const ChangeCase& c)
{
    return os << c.name;
}

// A picture small enough to be read in one go, and one large enough to be
// read in pieces side by side.
struct ChangedPicture {
    const char* name;
    std::vector<uint8_t> (*make)();
};

std::ostream& operator<<(std::ostream& os, const ChangedPicture& c)
{
    return os << c.name;
}

class FileChangedWhileRead : public testing::TestWithParam<std::tuple<ChangeCase, ChangedPicture>> {
};

// Whatever the file became, it is not the one whose size was taken: the
// load says it cannot convert it rather than decode some of each.
TEST_P(FileChangedWhileRead, IsAConversionError)
{
    const ChangeCase& change = std::get<0>(GetParam());
    const ChangedPicture& picture = std::get<1>(GetParam());
    ScratchDirectory dir;
    const fs::path path = dir.path() / "picture.bmp";
    const std::vector<uint8_t> bytes = picture.make();
    WriteFile(path, bytes);
    PictureReaders readers;
    readers.Add(std::make_shared<ReaderThatChangesTheFile>([&] { change.change(path); }));

    const DecodedPicture loaded = LoadPictureFile(path.string(), readers);
    EXPECT_EQ(loaded.Reason, Refusal::FileChanged);
    EXPECT_EQ(loaded.Error, ConversionErrorMessage);
    EXPECT_EQ(loaded.Image.Data, nullptr);

    WriteFile(path, bytes);
    EXPECT_EQ(DescribePictureFile(path.string(), readers).Reason, Refusal::FileChanged);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FileChangedWhileRead,
    testing::Combine(
        testing::Values(ChangeCase{"Truncated",
                                   [](const fs::path& file) {
                                       fs::resize_file(file, fs::file_size(file) - 1);
                                   }},
                        ChangeCase{"CutInTheMiddle",
                                   [](const fs::path& file) {
                                       fs::resize_file(file, fs::file_size(file) / 2);
                                   }},
                        ChangeCase{"Grown",
                                   [](const fs::path& file) {
                                       std::ofstream(file, std::ios::binary | std::ios::app) << 'x';
                                   }},
                        ChangeCase{"CutToNothing",
                                   [](const fs::path& file) { fs::resize_file(file, 0); }}),
        testing::Values(ChangedPicture{"Small", SmallPicture},
                        ChangedPicture{"ReadInPieces",
                                       [] { return bmp_test::Bitmap24(2048, 2048); }})),
    [](const testing::TestParamInfo<std::tuple<ChangeCase, ChangedPicture>>& info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// A file cut to its first bytes and written back while it is loaded, over and
// over, as an editor saving it or a copy still being written does. Each load
// gives the whole picture or the conversion message; none crashes, none
// gives part of the picture.
TEST(LoadPictureFile, FileCutAndRestoredMeanwhileGivesThePictureOrTheMessage)
{
    ScratchDirectory dir;
    const std::vector<uint8_t> file = bmp_test::Bitmap24(2048, 2048);
    const fs::path path = dir.path() / "changing.bmp";
    WriteFile(path, file);
    const DecodedPicture expected = DecodeBitmap(file);
    ASSERT_TRUE(expected.Ok());
    const size_t pixelBytes = size_t(2048) * 2048 * 3;

    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::atomic<bool> stop = false;
    std::atomic<int> cuts = 0;
    std::atomic<int> cycles = 0;
    std::atomic<int> loads = 0;
    std::atomic<bool> paced = false;
    std::atomic<bool> idle = false;
    // Cuts the file anywhere after its signature, so what a load can see is
    // always a bitmap, whole or short, and writes the rest back: without pause
    // for the first 300 loads, so that each may overlap changes; for the last
    // 100 letting two loads finish after each change.
    std::thread editor([&] {
        size_t cut = 2;
        while (!stop) {
            cut = (cut * 7919 + 4099) % (file.size() - 2) + 2;
            if (::ftruncate(fd, off_t(cut)) != 0) {
                ADD_FAILURE() << "cannot cut the file";
                return;
            }
            ++cuts;
            if (::pwrite(fd, file.data() + cut, file.size() - cut, off_t(cut)) !=
                ssize_t(file.size() - cut)) {
                ADD_FAILURE() << "cannot restore the file";
                return;
            }
            ++cycles;
            if (paced) {
                // Leaves the file alone until two more loads have finished.
                const int before = loads;
                idle = true;
                while (!stop && loads < before + 2)
                    std::this_thread::yield();
                idle = false;
            }
        }
    });
    struct StopEditor {
        std::atomic<bool>& stop;
        std::thread& editor;
        int fd;
        ~StopEditor()
        {
            stop = true;
            editor.join();
            ::close(fd);
        }
    } stopEditor{stop, editor, fd};

    // The loads begin once the file has been changed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (cuts == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_GT(cuts, 0) << "the file was never changed";

    int whole = 0;
    int refused = 0;
    for (int i = 0; i < 400; ++i) {
        paced = i >= 300;
        // A paced load waits for the editor to leave the file alone, so that
        // of the two loads it waits for, at least the second runs on the
        // whole file.
        while (paced && !idle && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        const DecodedPicture loaded = LoadPictureFile(path.string());
        ++loads;
        if (loaded.Ok()) {
            ++whole;
            ASSERT_EQ(loaded.Image.SizeX, 2048);
            ASSERT_EQ(loaded.Image.SizeY, 2048);
            ASSERT_EQ(std::memcmp(loaded.Image.Data.get(), expected.Image.Data.get(), pixelBytes),
                      0)
                << "load " << i << " gave part of the picture";
        } else {
            ++refused;
            ASSERT_EQ(loaded.Error, ConversionErrorMessage)
                << "load " << i << ": " << RefusalCode(loaded.Reason);
            ASSERT_EQ(loaded.Image.Data, nullptr);
        }
    }
    // Loads made while the editor waits give the whole picture.
    EXPECT_GT(whole, 0);
    RecordProperty("whole", whole);
    RecordProperty("refused", refused);
    RecordProperty("changes", cuts);
}

}  // namespace
