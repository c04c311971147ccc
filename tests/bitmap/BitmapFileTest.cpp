// Loading bitmaps from files: what cannot be opened or mapped, and files that
// can.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "render/pictures/PictureFile.h"
#include "tests/support/BmpBuilder.h"
#include "tests/bitmap/DecodedPixels.h"

namespace {

namespace fs = std::filesystem;
using bmp_test::BmpBuilder;
using bmp_test::Rgb;

// A fresh directory for each test, removed afterwards.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a mutable
        // string; path_ is taken from it only after the call, when it holds the real name.
        std::string pattern = (fs::temp_directory_path() / "velloria-bitmap-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            // Throwing here leaves the object unconstructed, so the destructor does not run and
            // there is nothing to remove.
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ~TempDir()
    {
        // The error_code overload does not throw for a failed removal; an exception leaving a
        // destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A copy would share the directory, and the first of the two to be destroyed would delete it
    // under the other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A fatal assertion needs a function returning void and leaves only this function: the test is
    // marked as failed, but the caller goes on.
    ASSERT_TRUE(out.good()) << path;
}

// 2 x 2, 24 bits: bottom row red, green; top row blue, white.
std::vector<uint8_t> SmallPicture()
{
    // Each triple is in the file's order of blue, green, red, so {0, 0, 255} is a red pixel.
    return BmpBuilder::Info(2, 2, 24)
        .Row({0, 0, 255, 0, 255, 0})
        .Row({255, 0, 0, 255, 255, 255})
        .Build();
}

void ExpectSmallPicture(const DecodedPicture& decoded)
{
    ASSERT_TRUE(decoded.Ok()) << decoded.Error;
    EXPECT_EQ(decoded.BitsPerPixel, 24);
    // The sides are fatal checks, so pixels are compared only for a picture of the right size. The
    // expected list starts with the bottom row, as the file does.
    ASSERT_EQ(decoded.Image.SizeX, 2);
    ASSERT_EQ(decoded.Image.SizeY, 2);
    EXPECT_EQ(bmp_test::AllPixels(decoded.Image),
              (std::vector<Rgb>{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}));
}

// The name becomes part of a test's name, so it must be unique and made of letters and digits. A
// plain function pointer takes only lambdas without captures.
struct OpenFailureCase {
    const char* name;
    // Makes the thing to open inside `dir` and returns its path.
    std::string (*make)(const fs::path& dir);
};

// GoogleTest prints a parameter with this operator in its failure messages.
std::ostream& operator<<(std::ostream& os, const OpenFailureCase& c)
{
    return os << c.name;
}

class LoadPictureFileFailure : public testing::TestWithParam<OpenFailureCase> {};

TEST_P(LoadPictureFileFailure, SaysItCouldNotOpenTheFile)
{
    TempDir dir;
    // The path is made inside the test because the directory exists only while `dir` lives.
    const std::string path = GetParam().make(dir.path());
    const DecodedPicture loaded = LoadPictureFile(path);
    EXPECT_FALSE(loaded.Ok());
    // Both sides are std::string, so the comparison also covers what follows an embedded NUL, and
    // the directives must appear in the message unexpanded.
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
                            // The temporary stream creates the file and closes it at once, leaving
                            // zero bytes.
                            std::ofstream{path};
                            return path.string();
                        }},
        OpenFailureCase{"Directory",
                        [](const fs::path& dir) {
                            const fs::path path = dir / "folder.bmp";
                            // POSIX lets a directory be opened for reading, so a successful open
                            // alone does not make a path loadable.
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
                            // The part before the NUL names a good picture: a loader that handed
                            // the path on as a C string would load it and fail this test.
                            WriteFile(dir / "real.bmp", SmallPicture());
                            return (dir / "real.bmp").string() + std::string(1, '\0') + "x";
                        }}),
    [](const testing::TestParamInfo<OpenFailureCase>& info) {
        return std::string(info.param.name);
    });

TEST(LoadPictureFile, LoadsTheFilesPixels)
{
    TempDir dir;
    const fs::path path = dir.path() / "picture.bmp";
    WriteFile(path, SmallPicture());
    ExpectSmallPicture(LoadPictureFile(path.string()));
}

// printf-style directives in the name are just characters of the name.
TEST(LoadPictureFile, PathWithFormatDirectivesLoads)
{
    TempDir dir;
    const fs::path path = dir.path() / "%s%n%d.bmp";
    WriteFile(path, SmallPicture());
    ExpectSmallPicture(LoadPictureFile(path.string()));
}

// A file that opens but is not a bitmap gets the decoder's message, not the
// open failure.
TEST(LoadPictureFile, NotABitmapIsUnknownFormat)
{
    TempDir dir;
    const fs::path path = dir.path() / "notes.bmp";
    // Five bytes make the file non-empty, which separates this case from the Empty one above.
    WriteFile(path, {'h', 'e', 'l', 'l', 'o'});
    EXPECT_EQ(LoadPictureFile(path.string()).Error, UnknownFormatMessage);
}

}  // namespace
