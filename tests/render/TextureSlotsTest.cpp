// UploadTextureSlot on a real context: what the texture holds, its mipmaps
// and filters, and how a slot's previous texture is given back.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "render/GL.h"
#include "render/TextureSlots.h"
#include "tests/render/PreviewScene.h"

namespace {

using TextureSlotsTest = WithGLContext<>;

// Every texel different, so a shifted, flipped or reordered upload shows.
RgbImage Gradient(int width, int height)
{
    RgbImage image = SolidPicture(width, height, {0, 0, 0});
    for (int i = 0; i < width * height; ++i) {
        // Values wrap modulo 256 in larger images, but not in the 8 x 4 and 4 x 4 ones used here.
        // In the 8 x 4 image, i = 13 is column 5 of row 1 and gives 91, 190, 151.
        image.Data[i * 3 + 0] = static_cast<uint8_t>(i * 7);
        image.Data[i * 3 + 1] = static_cast<uint8_t>(255 - i * 5);
        image.Data[i * 3 + 2] = static_cast<uint8_t>(i % width * 30 + i / width);
    }
    return image;
}

// Copies the pixels as tightly packed rows of three bytes a texel, the layout LevelZeroTexels
// reads back, so the two vectors compare directly.
std::vector<uint8_t> Texels(const RgbImage& image)
{
    return {image.Data.get(),
            image.Data.get() + static_cast<size_t>(image.SizeX) * image.SizeY * 3};
}

GLint LevelParameter(GLuint texture, GLint level, GLenum parameter)
{
    // The texture stays bound on return, and callers rely on that for their own queries. The -1
    // below remains if OpenGL rejects the query.
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, parameter, &value);
    return value;
}

std::vector<uint8_t> LevelZeroTexels(GLuint texture)
{
    // The size comes from the texture and not from the caller, so a texture of the wrong size
    // shows as a vector of another length. These calls also bind the texture that glGetTexImage
    // reads.
    const GLint width = LevelParameter(texture, 0, GL_TEXTURE_WIDTH);
    const GLint height = LevelParameter(texture, 0, GL_TEXTURE_HEIGHT);
    std::vector<uint8_t> texels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

TEST_F(TextureSlotsTest, UploadHoldsTheImageWithMipmapsAndTrilinearFiltering)
{
    // Both sides are already powers of two, so the texels can be expected back unchanged; a scaled
    // image could not be compared byte for byte.
    const RgbImage image = Gradient(8, 4);
    TextureSlots slots = {0, 0};

    ASSERT_EQ(UploadTextureSlot(slots, MaterialSlot, image), "");

    const GLuint texture = slots[MaterialSlot];
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(slots[BackgroundSlot], 0u);
    EXPECT_TRUE(glIsTexture(texture));
    EXPECT_EQ(LevelParameter(texture, 0, GL_TEXTURE_WIDTH), 8);
    EXPECT_EQ(LevelParameter(texture, 0, GL_TEXTURE_HEIGHT), 4);
    EXPECT_EQ(LevelZeroTexels(texture), Texels(image));

    // The chain goes down to 1 x 1.
    EXPECT_EQ(LevelParameter(texture, 1, GL_TEXTURE_WIDTH), 4);
    // Each level halves both sides, never below 1: 8 x 4, 4 x 2, 2 x 1, 1 x 1. The last is level
    // 3, where the height has already stopped at 1.
    EXPECT_EQ(LevelParameter(texture, 1, GL_TEXTURE_HEIGHT), 2);
    EXPECT_EQ(LevelParameter(texture, 3, GL_TEXTURE_WIDTH), 1);
    EXPECT_EQ(LevelParameter(texture, 3, GL_TEXTURE_HEIGHT), 1);

    GLint minFilter = 0, magFilter = 0;
    // Reads the texture that the last LevelParameter call left bound.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
    // Checked last, so it also covers errors raised by the queries above.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureSlotsTest, SecondUploadReplacesAndFreesTheSlotsTexture)
{
    TextureSlots slots = {0, 0};
    ASSERT_EQ(UploadTextureSlot(slots, BackgroundSlot, SolidPicture(4, 4, {10, 20, 30})), "");
    ASSERT_EQ(UploadTextureSlot(slots, MaterialSlot, SolidPicture(4, 4, {40, 50, 60})), "");
    // The names are saved before the second upload overwrites the slot; afterwards the old
    // material name could not be asked about.
    const GLuint background = slots[BackgroundSlot];
    const GLuint oldMaterial = slots[MaterialSlot];

    const RgbImage replacement = Gradient(4, 4);
    ASSERT_EQ(UploadTextureSlot(slots, MaterialSlot, replacement), "");

    EXPECT_NE(slots[MaterialSlot], oldMaterial);
    EXPECT_FALSE(glIsTexture(oldMaterial));
    EXPECT_TRUE(glIsTexture(slots[MaterialSlot]));
    EXPECT_EQ(LevelZeroTexels(slots[MaterialSlot]), Texels(replacement));

    EXPECT_EQ(slots[BackgroundSlot], background);
    EXPECT_TRUE(glIsTexture(background));
    // The name alone would not show an upload written into the wrong texture, so the other slot's
    // texels are compared too.
    EXPECT_EQ(LevelZeroTexels(background), Texels(SolidPicture(4, 4, {10, 20, 30})));
}

TEST_F(TextureSlotsTest, ImageOfAnySizeIsScaledToPowersOfTwo)
{
    TextureSlots slots = {0, 0};
    // Neither 100 nor 60 is a power of two. The test does not fix which powers are chosen: 128 x
    // 64 and 64 x 64 would both pass.
    ASSERT_EQ(UploadTextureSlot(slots, BackgroundSlot, SolidPicture(100, 60, {200, 100, 50})), "");

    const GLint width = LevelParameter(slots[BackgroundSlot], 0, GL_TEXTURE_WIDTH);
    const GLint height = LevelParameter(slots[BackgroundSlot], 0, GL_TEXTURE_HEIGHT);
    // has_single_bit is false for 0 and for -1 cast to unsigned, so an empty level or a failed
    // query fails here as well.
    EXPECT_TRUE(std::has_single_bit(static_cast<unsigned>(width))) << width;
    EXPECT_TRUE(std::has_single_bit(static_cast<unsigned>(height))) << height;
    // Scaling one colour gives that colour everywhere.
    const std::vector<uint8_t> texels = LevelZeroTexels(slots[BackgroundSlot]);
    // Steps one texel at a time. ASSERT ends the test at the first wrong byte, where EXPECT could
    // report thousands.
    for (size_t i = 0; i + 2 < texels.size(); i += 3) {
        ASSERT_EQ(texels[i], 200) << "texel " << i / 3;
        ASSERT_EQ(texels[i + 1], 100) << "texel " << i / 3;
        ASSERT_EQ(texels[i + 2], 50) << "texel " << i / 3;
    }
}

}  // namespace
