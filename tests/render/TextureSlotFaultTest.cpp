// UploadTextureSlot when the driver fails a step of the build: the error is
// left in glGetError, as a driver out of memory does, while the call itself
// seems to work. The slot must keep its texture and the new name must go.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "render/GL.h"
#include "render/TextureSlots.h"
#include "tests/render/PreviewScene.h"
#include "tests/support/GLFaults.h"

namespace {

struct FaultCase {
    const char* name;
    GLStep step;
    GLenum error;
    const char* message;

    friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class TextureSlotFaultTest : public WithGLContext<::testing::TestWithParam<FaultCase>> {
protected:
    void TearDown() override
    {
        ClearGLFaults();
        WithGLContext::TearDown();
    }
};

std::vector<uint8_t> LevelZeroTexels(GLuint texture, int width, int height)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    std::vector<uint8_t> texels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

std::vector<uint8_t> Solid(int width, int height, Rgb colour)
{
    std::vector<uint8_t> texels;
    for (int i = 0; i < width * height; ++i)
        texels.insert(texels.end(), {uint8_t(colour.R), uint8_t(colour.G), uint8_t(colour.B)});
    return texels;
}

TEST_P(TextureSlotFaultTest, SlotKeepsItsTextureAndTheNewNameIsDeleted)
{
    const FaultCase& c = GetParam();
    TextureSlots slots = {0, 0};
    ASSERT_EQ(UploadTextureSlot(slots, MaterialSlot, SolidPicture(4, 4, {10, 20, 30})), "");
    const GLuint old = slots[MaterialSlot];
    const std::vector<uint8_t> oldTexels = LevelZeroTexels(old, 4, 4);
    ASSERT_EQ(oldTexels, Solid(4, 4, {10, 20, 30}));

    FailNextGLStep(c.step, c.error);
    EXPECT_EQ(UploadTextureSlot(slots, MaterialSlot, SolidPicture(8, 8, {200, 0, 0})), c.message);
    ASSERT_TRUE(GLFaultHappened());

    const GLuint attempted = LastGeneratedTexture();
    EXPECT_NE(attempted, old);
    EXPECT_EQ(slots[MaterialSlot], old);
    EXPECT_FALSE(glIsTexture(attempted)) << "the name made for the failed build is still there";
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), old);
    EXPECT_TRUE(glIsTexture(old));
    EXPECT_EQ(LevelZeroTexels(old, 4, 4), oldTexels);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The next build, with the driver well again, fills the slot.
    ASSERT_EQ(UploadTextureSlot(slots, MaterialSlot, SolidPicture(4, 4, {1, 2, 3})), "");
    EXPECT_NE(slots[MaterialSlot], old);
    EXPECT_EQ(LevelZeroTexels(slots[MaterialSlot], 4, 4), Solid(4, 4, {1, 2, 3}));
}

using TextureSlotErrorLeftTest = WithGLContext<>;

// An error that an earlier call left is not taken for the build's.
TEST_F(TextureSlotErrorLeftTest, DoesNotFailTheBuild)
{
    TextureSlots slots = {0, 0};
    glEnable(0x7FFF);  // no such capability: GL_INVALID_ENUM
    ASSERT_EQ(UploadTextureSlot(slots, BackgroundSlot, SolidPicture(4, 4, {7, 8, 9})), "");
    EXPECT_EQ(LevelZeroTexels(slots[BackgroundSlot], 4, 4), Solid(4, 4, {7, 8, 9}));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, TextureSlotFaultTest,
    testing::Values(
        FaultCase{"GenTexturesOutOfMemory", GLStep::GenTextures, GL_OUT_OF_MEMORY,
                  "Out of memory."},
        FaultCase{"BindOutOfMemory", GLStep::BindTexture, GL_OUT_OF_MEMORY, "Out of memory."},
        FaultCase{"ParameterOutOfMemory", GLStep::TexParameter, GL_OUT_OF_MEMORY, "Out of memory."},
        FaultCase{"LevelOutOfMemory", GLStep::TexImage, GL_OUT_OF_MEMORY, "Out of memory."},
        // Any other error fails the build too; the picture is then taken
        // for one the driver cannot use.
        FaultCase{"LevelInvalidOperation", GLStep::TexImage, GL_INVALID_OPERATION,
                  "Image file conversion error."}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

}  // namespace
