// LoadTextureSlot from files on disk: a bitmap fills the slot, a file that
// cannot be read leaves it alone and says why.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pictures/Refusal.h"
#include "pictures/files/PictureReaders.h"
#include "render/GL.h"
#include "render/TextureSlots.h"
#include "tests/render/PreviewScene.h"
#include "tests/support/BmpBuilder.h"
#include "tests/support/FakePictureReader.h"
#include "tests/support/SampleBitmaps.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/TickingClock.h"

namespace {

// A 2 x 2, 24-bit, uncompressed Windows bitmap, bottom row first.
std::vector<uint8_t> TwoByTwoBitmap(Rgb lowerLeft, Rgb lowerRight, Rgb upperLeft, Rgb upperRight)
{
    // Stored blue, green, red.
    auto row = [](Rgb left, Rgb right) {
        // Two 24-bit pixels make six bytes. The bitmap format pads a stored row to a multiple of
        // four, here eight, and this lambda adds no such padding.
        return std::vector<uint8_t>{uint8_t(left.B),  uint8_t(left.G),  uint8_t(left.R),
                                    uint8_t(right.B), uint8_t(right.G), uint8_t(right.R)};
    };
    return bmp_test::BmpBuilder::Info(2, 2, 24)
        .Row(row(lowerLeft, lowerRight))
        .Row(row(upperLeft, upperRight))
        .Build();
}

// Both slots start with a texture of their own, so a test can tell a slot left alone from one that
// was emptied or refilled. before_ keeps the names to compare with.
class TextureSlotFileTest : public WithGLContext<> {
protected:
    void SetUp() override
    {
        WithGLContext<>::SetUp();
        // A fatal failure in the base's SetUp returns from that function alone. Without this check
        // the uploads below would go on without a usable context.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(UploadTextureSlot(slots_, BackgroundSlot, SolidPicture(4, 4, {1, 2, 3})), "");
        ASSERT_EQ(UploadTextureSlot(slots_, MaterialSlot, SolidPicture(4, 4, {4, 5, 6})), "");
        // Copied after both uploads, so it holds two live names. It holds names, not texels.
        before_ = slots_;
    }

    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        return dir_.Write(name, bytes);
    }

    TextureSlots slots_ = {0, 0};
    TextureSlots before_ = {0, 0};
    ScratchDirectory dir_;
};

TEST_F(TextureSlotFileTest, MissingFileIsReportedAndLeavesTheSlotAlone)
{
    // Nothing is written under this name in the test's own scratch directory, so the open must
    // fail.
    const std::string path = (dir_.path() / "no-such-picture.bmp").string();

    EXPECT_EQ(LoadTextureSlot(slots_, path, MaterialSlot, Context),
              "Failed to open DIB file " + path + ".\n");
    EXPECT_EQ(slots_, before_);
    // An equal name does not show that the texture still exists, since the slot could hold a
    // deleted one.
    EXPECT_TRUE(glIsTexture(slots_[MaterialSlot]));
}

TEST_F(TextureSlotFileTest, BitmapFileFillsTheSlotWithItsPixels)
{
    // Four different colours, so swapped channels, rows or columns each change the bytes read
    // back.
    const Rgb lowerLeft{255, 0, 0}, lowerRight{0, 255, 0}, upperLeft{0, 0, 255},
        upperRight{250, 200, 100};
    const std::string path =
        WriteFile("picture.bmp", TwoByTwoBitmap(lowerLeft, lowerRight, upperLeft, upperRight));

    ASSERT_EQ(LoadTextureSlot(slots_, path, MaterialSlot, Context), "");

    // This holds as long as the new name is generated before the old one is deleted: OpenGL may
    // hand out a deleted name again.
    EXPECT_NE(slots_[MaterialSlot], before_[MaterialSlot]);
    EXPECT_FALSE(glIsTexture(before_[MaterialSlot]));
    EXPECT_EQ(slots_[BackgroundSlot], before_[BackgroundSlot]);

    glBindTexture(GL_TEXTURE_2D, slots_[MaterialSlot]);
    std::vector<uint8_t> texels(size_t(2) * 2 * 3);
    // A row is six bytes. The default alignment of 4 would start the second row at byte 8 and
    // write past the end of the 12-byte vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    // Red, green, blue, with the lower row first: OpenGL's first row is the bottom one, as in the
    // bitmap, so the order is lower left, lower right, upper left, upper right.
    const std::vector<uint8_t> expected = {255, 0, 0, 0, 255, 0, 0, 0, 255, 250, 200, 100};
    EXPECT_EQ(texels, expected);
}

TEST_F(TextureSlotFileTest, WithoutReadyContextTheFileIsCheckedButNoTextureIsMade)
{
    const std::string path =
        WriteFile("picture.bmp", TwoByTwoBitmap({1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}));
    RenderContext notReady;

    // An empty message therefore does not prove that the slot was filled; without a ready context
    // it says that the file could be read.
    EXPECT_EQ(LoadTextureSlot(slots_, path, MaterialSlot, notReady), "");
    EXPECT_EQ(slots_, before_);
    const std::string missing = path + ".missing";
    EXPECT_EQ(LoadTextureSlot(slots_, missing, MaterialSlot, notReady),
              "Failed to open DIB file " + missing + ".\n");
    EXPECT_EQ(slots_, before_);
}

TEST_F(TextureSlotFileTest, ALoadPastItsTimeBudgetIsRefusedAndLeavesTheSlot)
{
    const std::string path = WriteFile("slow.bmp", bmp_test::Bitmap24(64, 64));
    // Past the whole budget each time the load looks at its clock.
    TickingClock clock(LoadTimeBudget + std::chrono::seconds(1));
    LoadControl late(clock.Clock());
    // The message is the general conversion error, so TimedOut() below is what shows that time was
    // the reason.
    EXPECT_EQ(LoadTextureSlot(slots_, path, MaterialSlot, Context, late), ConversionErrorMessage);
    EXPECT_TRUE(late.TimedOut());
    EXPECT_EQ(slots_, before_);

    // In time, the same file loads.
    LoadControl inTime;
    // A fresh control with the same file and slot: success here shows that the refusal above did
    // not come from the picture.
    EXPECT_EQ(LoadTextureSlot(slots_, path, MaterialSlot, Context, inTime), "");
    EXPECT_FALSE(inTime.TimedOut());
    EXPECT_NE(slots_[MaterialSlot], before_[MaterialSlot]);
}

// A kind of picture the picture library does not know, registered on the
// program's readers from outside it, reaches the texture by the same road as
// a bitmap.
TEST_F(TextureSlotFileTest, PictureOfARegisteredReaderFillsTheSlot)
{
    const std::string path = WriteFile("picture.fake", bmp_test::FakePicture(2, 2, {9, 99, 199}));
    // This load must come before the reader is added, or the format would already be known. The
    // file does open, so the message differs from that for a missing file.
    ASSERT_EQ(LoadTextureSlot(slots_, path, MaterialSlot, Context), "Unknown DIB file format.");
    ASSERT_EQ(slots_, before_);

    ProgramPictureReaders().Add(std::make_shared<bmp_test::FakeReader>());
    ASSERT_EQ(LoadTextureSlot(slots_, path, MaterialSlot, Context), "");

    EXPECT_NE(slots_[MaterialSlot], before_[MaterialSlot]);
    glBindTexture(GL_TEXTURE_2D, slots_[MaterialSlot]);
    std::vector<uint8_t> texels(size_t(2) * 2 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    // Four texels of one colour: this checks the channels and the size, not the orientation.
    const std::vector<uint8_t> expected = {9, 99, 199, 9, 99, 199, 9, 99, 199, 9, 99, 199};
    EXPECT_EQ(texels, expected);
}

}  // namespace
