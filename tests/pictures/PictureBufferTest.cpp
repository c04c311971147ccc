// Where picture buffers lie: file contents and decoded pixels start on a
// cache line at least, on a page once they are a page long, on a huge page
// once they cover two.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pictures/PictureBuffer.h"
#include "pictures/bitmap/BitmapDecoder.h"
#include "pictures/files/PictureFile.h"
#include "pictures/files/PictureReaders.h"
#include "tests/support/FakePictureReader.h"
#include "tests/support/SampleBitmaps.h"
#include "tests/support/ScratchDirectory.h"

namespace {

constexpr size_t Page = 4096;
constexpr size_t HugePage = size_t(2) << 20;

uintptr_t Offset(const void* address, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(address) % alignment;
}

struct AlignmentCase {
    size_t size;
    size_t alignment;
};

class PictureBufferAlignmentTest : public ::testing::TestWithParam<AlignmentCase> {};

TEST_P(PictureBufferAlignmentTest, StartsOnItsBoundary)
{
    const AlignmentCase c = GetParam();
    EXPECT_EQ(PictureBufferAlignment(c.size), c.alignment);
    // Several at once, so that none lies on its boundary by chance of where
    // the allocator had room.
    std::vector<PictureBytes> buffers;
    for (int i = 0; i < 4; ++i) {
        buffers.push_back(AllocatePictureBuffer(c.size, i % 2 == 0));
        EXPECT_EQ(Offset(buffers.back().get(), c.alignment), 0U) << c.size << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictureBufferAlignmentTest,
                         ::testing::Values(AlignmentCase{1, 64}, AlignmentCase{100, 64},
                                           AlignmentCase{Page - 1, 64}, AlignmentCase{Page, Page},
                                           AlignmentCase{size_t(3) * 1000 * 1000, Page},
                                           AlignmentCase{2 * HugePage, HugePage},
                                           AlignmentCase{48 * 1000 * 1000 + 16, HugePage}));

TEST(PictureBufferTest, ZeroedBufferHoldsZeros)
{
    const size_t size = 2 * HugePage + 5;
    const PictureBytes buffer = AllocatePictureBuffer(size, true);
    for (size_t i = 0; i < size; i += 4093)
        ASSERT_EQ(buffer[i], 0) << i;
    EXPECT_EQ(buffer[size - 1], 0);
}

// The file is read into a buffer of our own whose start a reader sees.
TEST(PictureBufferTest, FileIsReadOntoAPage)
{
    const ScratchDirectory dir;
    std::vector<uint8_t> bytes = bmp_test::FakePicture(2, 2, {10, 20, 30});
    bytes.resize(3 * Page + 17, 0);
    const std::string path = dir.Write("padded.fake", bytes);
    auto fake = std::make_shared<bmp_test::FakeReader>();
    PictureReaders readers;
    readers.Add(fake);

    const DecodedPicture loaded = LoadPictureFile(path, readers);

    ASSERT_TRUE(loaded.Ok()) << loaded.Error;
    ASSERT_NE(fake->readFrom.load(), nullptr);
    EXPECT_EQ(Offset(fake->readFrom.load(), Page), 0U);
}

TEST(PictureBufferTest, DecodedBitmapStartsOnAPage)
{
    const ScratchDirectory dir;
    const std::string path = dir.Write("large.bmp", bmp_test::Bitmap24(640, 480));
    const DecodedPicture loaded = LoadPictureFile(path);
    ASSERT_TRUE(loaded.Ok()) << loaded.Error;
    EXPECT_EQ(Offset(loaded.Image.Data.get(), Page), 0U);

    const DecodedPicture decoded = DecodeBitmap(bmp_test::Bitmap8(640, 480));
    ASSERT_TRUE(decoded.Ok()) << decoded.Error;
    EXPECT_EQ(Offset(decoded.Image.Data.get(), Page), 0U);
}

}  // namespace
