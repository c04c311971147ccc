// Our texture levels against GLU's mipmap builder, read back from the
// texture: bit for bit for power-of-two pictures, and for other sizes the
// same as scaling the picture first and letting GLU halve it.
#include <gtest/gtest.h>

#include <vector>

#include "pictures/levels/LoadWork.h"
#include "pictures/levels/MipmapChain.h"
#include "pictures/levels/PictureScale.h"
#include "render/EglBinding.h"
#include "render/GL.h"
#include "render/RenderContext.h"
#include "render/TextureSlots.h"
#include "tests/support/Pictures.h"
#include "tests/support/RecordingMessages.h"

namespace {

// Noise, so that every rounding of every texel is tested; a fixed seed per
// size keeps a failure repeatable.
RgbImage Noise(int32_t width, int32_t height)
{
    // Folding both sides into the seed keeps swapped sizes apart: 64x32 seeds with 506848 and
    // 32x64 with 253472.
    return NoisePicture(width, height, static_cast<uint32_t>(width * 7919 + height));
}

// A deep copy with a buffer of its own, so a const picture can be handed on as a temporary while
// the source stays intact.
RgbImage Copy(const RgbImage& image)
{
    RgbImage copy;
    copy.SizeX = image.SizeX;
    copy.SizeY = image.SizeY;
    // Widened to size_t before multiplying, so a large picture cannot overflow 32 bits. Rows are
    // packed, three bytes a pixel with no padding.
    const size_t bytes = size_t(image.SizeX) * size_t(image.SizeY) * 3;
    copy.Data.reset(new uint8_t[bytes]);
    std::copy(image.Data.get(), image.Data.get() + bytes, copy.Data.get());
    return copy;
}

// Every level of `texture`, as GL_RGB bytes.
std::vector<std::vector<uint8_t>> ReadLevels(GLuint texture)
{
    // Needs a current GL context, and leaves `texture` bound and the pack alignment at 1.
    std::vector<std::vector<uint8_t>> levels;
    glBindTexture(GL_TEXTURE_2D, texture);
    // With the default alignment of 4, a row of two RGB texels would take 8 bytes instead of 6,
    // and glGetTexImage would write past the end of `texels`.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (GLint level = 0;; ++level) {
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        // A level that was never defined reports size 0. A chain that stops early thus gives a
        // shorter list, which FirstDifference reports as a level count.
        if (width == 0 || height == 0)
            break;
        std::vector<uint8_t> texels(size_t(width) * size_t(height) * 3);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
        levels.push_back(std::move(texels));
        // 1x1 is the last level a full chain has, so nothing beyond it is asked for. An 8x1
        // texture gives four levels: 8x1, 4x1, 2x1, 1x1.
        if (width == 1 && height == 1)
            break;
    }
    return levels;
}

// The caller owns the returned name and has to delete it.
GLuint GluTexture(const RgbImage& image)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
    // returning void. GLU returns 0 on success.
    EXPECT_EQ(gluBuild2DMipmaps(GL_TEXTURE_2D, 3, image.SizeX, image.SizeY, GL_RGB,
                                GL_UNSIGNED_BYTE, image.Data.get()),
              0);
    return name;
}

// The first texel where two levels differ, for the failure message.
std::string FirstDifference(const std::vector<std::vector<uint8_t>>& ours,
                            const std::vector<std::vector<uint8_t>>& glu)
{
    // The counts are compared first, and each level's size before its bytes, so the indexing below
    // stays inside both lists.
    if (ours.size() != glu.size())
        return std::to_string(ours.size()) + " levels against GLU's " + std::to_string(glu.size());
    for (size_t level = 0; level < ours.size(); ++level) {
        if (ours[level].size() != glu[level].size())
            return "level " + std::to_string(level) + " has another size";
        // The index counts bytes, not texels: byte 7 is texel 2 (7 / 3), green (7 % 3).
        for (size_t i = 0; i < ours[level].size(); ++i)
            if (ours[level][i] != glu[level][i])
                return "level " + std::to_string(level) + " byte " + std::to_string(i) + ": " +
                       std::to_string(ours[level][i]) + " against GLU's " +
                       std::to_string(glu[level][i]);
    }
    // Empty means equal, which is what the tests compare against.
    return {};
}

struct Size {
    int32_t Width;
    int32_t Height;
};

// Also names the tests: PrintToStringParamName prints the parameter through this, and "64x64" has
// only the letters and digits a gtest name may contain.
std::ostream& operator<<(std::ostream& out, const Size& size)
{
    return out << size.Width << "x" << size.Height;
}

// Each size gets a fresh context, since gtest builds a new fixture for every parameter. The
// helpers below need that context current.
class MipmapLevelsTest : public testing::TestWithParam<Size> {
protected:
    // A fatal failure here makes gtest skip the test body, so no GL call of a test runs without a
    // context.
    void SetUp() override { ASSERT_TRUE(SetupRenderContext(context_, binding_, messages_)); }
    void TearDown() override
    {
        // Released before the messages are checked, so one shown during the release fails the test
        // as well.
        ReleaseRenderContext(context_, messages_);
        EXPECT_TRUE(messages_.Shown.empty());
    }

    // The levels of the texture UploadTextureSlot builds from `image`.
    std::vector<std::vector<uint8_t>> OurLevels(const RgbImage& image)
    {
        // Only MaterialSlot is filled, so that is the one name to delete afterwards. An empty
        // string from the upload means success.
        TextureSlots slots = {0, 0};
        EXPECT_EQ(UploadTextureSlot(slots, MaterialSlot, image), "");
        std::vector<std::vector<uint8_t>> levels = ReadLevels(slots[MaterialSlot]);
        glDeleteTextures(1, &slots[MaterialSlot]);
        return levels;
    }

    std::vector<std::vector<uint8_t>> GluLevels(const RgbImage& image)
    {
        GLuint name = GluTexture(image);
        std::vector<std::vector<uint8_t>> levels = ReadLevels(name);
        glDeleteTextures(1, &name);
        return levels;
    }

    // Members are destroyed in reverse order, so the binding outlives the context that SetUp
    // builds on it.
    EglBinding binding_{16, 16};
    RecordingMessages messages_;
    RenderContext context_;
};

// Adds nothing to the fixture; a class of its own gives these tests their own list of sizes, apart
// from ScaledLevels.
class PowerOfTwoLevels : public MipmapLevelsTest {};

TEST_P(PowerOfTwoLevels, AreGlusBitForBit)
{
    const RgbImage picture = Noise(GetParam().Width, GetParam().Height);
    const auto ours = OurLevels(picture);
    const auto glu = GluLevels(picture);
    // Two empty lists would compare equal, and the test would pass without having looked at a
    // texel.
    ASSERT_FALSE(ours.empty());
    EXPECT_EQ(FirstDifference(ours, glu), "");
}

// Square and long, single rows and columns (GLU rounds those down), and
// levels large enough to be halved on several threads.
INSTANTIATE_TEST_SUITE_P(Sizes, PowerOfTwoLevels,
                         testing::Values(Size{1, 1}, Size{2, 2}, Size{8, 1}, Size{1, 16},
                                         Size{64, 64}, Size{128, 4}, Size{2, 256}, Size{512, 64},
                                         Size{2048, 1024}, Size{1024, 2048}),
                         testing::PrintToStringParamName());

class ScaledLevels : public MipmapLevelsTest {};

TEST_P(ScaledLevels, AreTheScaledPictureHalvedByGlu)
{
    const RgbImage picture = Noise(GetParam().Width, GetParam().Height);
    // Asks for the size with the context's own limit, so it has to run after SetUp. 100x60, for
    // one, becomes 128x64.
    const TextureSize size = TextureSizeFor(picture.SizeX, picture.SizeY, LargestTextureSide());
    // GLU is given a picture that already has power-of-two sides, so it only halves. Any
    // difference then comes from our scaling or halving, not from GLU's own scaling.
    const RgbImage scaled = ScalePicture(picture, size.Width, size.Height);
    const auto ours = OurLevels(picture);
    const auto glu = GluLevels(scaled);
    ASSERT_FALSE(ours.empty());
    EXPECT_EQ(FirstDifference(ours, glu), "");
}

// Each size has at least one side that is not a power of two; 1x100 and 97x1 scale along one side
// only.
INSTANTIATE_TEST_SUITE_P(Sizes, ScaledLevels,
                         testing::Values(Size{3, 5}, Size{100, 60}, Size{1, 100}, Size{97, 1},
                                         Size{1500, 900}),
                         testing::PrintToStringParamName());

struct FitCase {
    Size Picture;
    int32_t Largest;
    Size Texture;
};

class TextureSizeForTest : public testing::TestWithParam<FitCase> {};

TEST_P(TextureSizeForTest, HalvesBothSidesWhileEitherIsTooLarge)
{
    const FitCase& c = GetParam();
    const TextureSize size = TextureSizeFor(c.Picture.Width, c.Picture.Height, c.Largest);
    EXPECT_EQ(size.Width, c.Texture.Width);
    EXPECT_EQ(size.Height, c.Texture.Height);
}

// The sides are halved together, not clamped one by one: 30000x100 rounds to 32768x128, and one
// halving gives 16384x64, not 16384x128. A side stops at 1, so 1x32768 under 8192 is halved twice
// to 1x8192.
INSTANTIATE_TEST_SUITE_P(Cases, TextureSizeForTest,
                         testing::Values(FitCase{{100, 60}, 16384, {128, 64}},
                                         FitCase{{4096, 4096}, 16384, {4096, 4096}},
                                         FitCase{{32768, 512}, 16384, {16384, 256}},
                                         FitCase{{30000, 100}, 16384, {16384, 64}},
                                         FitCase{{1, 32768}, 8192, {1, 8192}},
                                         FitCase{{9000, 2}, 4096, {4096, 1}},
                                         FitCase{{3, 3}, 2, {2, 2}}));

TEST(BuildMipmapLevels, CountsAsMuchWorkAsItDoes)
{
    // One size that is scaled on both sides, one used as it is, and a single column that is scaled
    // from 9 to 8.
    for (const Size& size : {Size{100, 60}, Size{64, 64}, Size{1, 9}}) {
        const RgbImage picture = Noise(size.Width, size.Height);
        const TextureSize texture = TextureSizeFor(size.Width, size.Height, 16384);
        // A new control for each size, so no work carries over from the one before.
        LoadControl control;
        // LevelWork's total has to match what the build reports as done: a total set too high
        // would leave the fraction below 1.0 at the end.
        control.AddTotal(LevelWork(size.Width, size.Height, texture));
        const MipmapLevels levels = BuildMipmapLevels(Copy(picture), texture, &control);
        ASSERT_FALSE(levels.empty()) << size;
        EXPECT_EQ(levels.back().SizeX, 1) << size;
        EXPECT_EQ(levels.back().SizeY, 1) << size;
        EXPECT_EQ(control.Fraction(), 1.0) << size;
    }
}

TEST(BuildMipmapLevels, GivesNothingOnceCancelled)
{
    LoadControl control;
    control.Cancel();
    // The first call needs no scaling and the second does, so both ways into the build must notice
    // the cancel. It stays in force from one call to the next.
    EXPECT_TRUE(BuildMipmapLevels(Noise(64, 32), {64, 32}, &control).empty());
    EXPECT_TRUE(BuildMipmapLevels(Noise(60, 30), {64, 32}, &control).empty());
    EXPECT_LT(control.Fraction(), 1.0);
}

}  // namespace
