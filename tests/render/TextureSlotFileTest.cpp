// LoadTextureSlot from files on disk: a bitmap fills the slot, a file that
// cannot be read leaves it alone and says why.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/GL.h"
#include "render/TextureSlots.h"
#include "tests/render/PreviewScene.h"
#include "tests/support/TestDirectory.h"

namespace {

// A 2 x 2, 24-bit, uncompressed Windows bitmap: bottom row first, pixels
// stored blue, green, red, each 6-byte row padded to 8.
std::vector<uint8_t> TwoByTwoBitmap(Rgb lowerLeft, Rgb lowerRight, Rgb upperLeft, Rgb upperRight)
{
    std::vector<uint8_t> file;
    auto put16 = [&](uint32_t v) { file.insert(file.end(), {uint8_t(v), uint8_t(v >> 8)}); };
    auto put32 = [&](uint32_t v) {
        file.insert(file.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    };
    auto pixel = [&](Rgb c) {
        file.insert(file.end(), {uint8_t(c.B), uint8_t(c.G), uint8_t(c.R)});
    };
    constexpr uint32_t pixelOffset = 14 + 40;
    constexpr uint32_t pixelBytes = 2 * 8;
    file.insert(file.end(), {'B', 'M'});
    put32(pixelOffset + pixelBytes);
    put32(0);
    put32(pixelOffset);
    put32(40);  // info header size
    put32(2);   // width
    put32(2);   // height, positive: bottom row first
    put16(1);   // planes
    put16(24);  // bits per pixel
    put32(0);   // no compression
    put32(pixelBytes);
    put32(2835);  // 72 dpi
    put32(2835);
    put32(0);
    put32(0);
    pixel(lowerLeft);
    pixel(lowerRight);
    put16(0);
    pixel(upperLeft);
    pixel(upperRight);
    put16(0);
    return file;
}

class TextureSlotFileTest : public WithGLContext<> {
protected:
    void SetUp() override
    {
        WithGLContext<>::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(UploadTextureSlot(slots_, BackgroundSlot, SolidPicture(4, 4, {1, 2, 3})), "");
        ASSERT_EQ(UploadTextureSlot(slots_, MaterialSlot, SolidPicture(4, 4, {4, 5, 6})), "");
        before_ = slots_;
    }

    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::string path = dir_.File(name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    TextureSlots slots_ = {0, 0};
    TextureSlots before_ = {0, 0};
    TestDirectory dir_;
};

TEST_F(TextureSlotFileTest, MissingFileIsReportedAndLeavesTheSlotAlone)
{
    const std::string path = dir_.File("no-such-picture.bmp");
    ASSERT_FALSE(std::filesystem::exists(path));

    EXPECT_EQ(LoadTextureSlot(slots_, path, MaterialSlot, Context),
              "Failed to open DIB file " + path + ".\n");
    EXPECT_EQ(slots_, before_);
    EXPECT_TRUE(glIsTexture(slots_[MaterialSlot]));
}

TEST_F(TextureSlotFileTest, BitmapFileFillsTheSlotWithItsPixels)
{
    const Rgb lowerLeft{255, 0, 0}, lowerRight{0, 255, 0}, upperLeft{0, 0, 255},
        upperRight{250, 200, 100};
    const std::string path =
        WriteFile("picture.bmp", TwoByTwoBitmap(lowerLeft, lowerRight, upperLeft, upperRight));

    ASSERT_EQ(LoadTextureSlot(slots_, path, MaterialSlot, Context), "");

    EXPECT_NE(slots_[MaterialSlot], before_[MaterialSlot]);
    EXPECT_FALSE(glIsTexture(before_[MaterialSlot]));
    EXPECT_EQ(slots_[BackgroundSlot], before_[BackgroundSlot]);

    glBindTexture(GL_TEXTURE_2D, slots_[MaterialSlot]);
    std::vector<uint8_t> texels(size_t(2) * 2 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    const std::vector<uint8_t> expected = {255, 0, 0, 0, 255, 0, 0, 0, 255, 250, 200, 100};
    EXPECT_EQ(texels, expected);
}

TEST_F(TextureSlotFileTest, WithoutReadyContextTheFileIsCheckedButNoTextureIsMade)
{
    const std::string path =
        WriteFile("picture.bmp", TwoByTwoBitmap({1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}));
    RenderContext notReady;

    EXPECT_EQ(LoadTextureSlot(slots_, path, MaterialSlot, notReady), "");
    EXPECT_EQ(slots_, before_);
    const std::string missing = path + ".missing";
    EXPECT_EQ(LoadTextureSlot(slots_, missing, MaterialSlot, notReady),
              "Failed to open DIB file " + missing + ".\n");
    EXPECT_EQ(slots_, before_);
}

}  // namespace
