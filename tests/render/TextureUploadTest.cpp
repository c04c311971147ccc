// A texture given to OpenGL step by step: how far each step counts, and the
// two ways of making its storage giving the same texels and the same frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pictures/levels/LoadWork.h"
#include "pictures/levels/MipmapChain.h"
#include "render/GL.h"
#include "render/TextureUpload.h"
#include "tests/render/PreviewScene.h"
#include "tests/support/Pictures.h"

namespace {

RgbImage Noise(int32_t width, int32_t height)
{
    return NoisePicture(width, height, static_cast<uint32_t>(width + 31 * height));
}

uint64_t Texels(const RgbImage& level)
{
    return uint64_t(level.SizeX) * uint64_t(level.SizeY);
}

// Every level of `texture` as OpenGL gives it back.
std::vector<std::vector<uint8_t>> LevelTexels(GLuint texture, TextureSize size)
{
    std::vector<std::vector<uint8_t>> levels;
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int32_t w = size.Width, h = size.Height, level = 0;; ++level) {
        levels.emplace_back(size_t(w) * size_t(h) * 3);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGB, GL_UNSIGNED_BYTE, levels.back().data());
        if (w == 1 && h == 1)
            break;
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    return levels;
}

GLuint Upload(MipmapLevels levels, TextureStorage storage, LoadControl* control = nullptr,
              size_t stripBytes = SIZE_MAX)
{
    TextureUpload upload(std::move(levels), control, storage);
    while (!upload.Step(stripBytes)) {
    }
    EXPECT_EQ(upload.Error(), "");
    return upload.Error().empty() ? upload.TakeName() : 0;
}

class TextureUploadTest : public WithGLContext<::testing::TestWithParam<TextureStorage>> {};
class TextureStorageTest : public WithPreview<> {};

TEST_F(TextureStorageTest, TheContextMakesTheWholeStorageAtOnce)
{
    EXPECT_EQ(StorageForCurrentContext(), TextureStorage::Whole);
}

TEST_P(TextureUploadTest, EachStepCountsForItsTexels)
{
    const TextureSize size{256, 128};
    MipmapLevels levels = BuildMipmapLevels(Noise(size.Width, size.Height), size);
    std::vector<uint64_t> texels;
    for (const RgbImage& level : levels)
        texels.push_back(Texels(level));
    LoadControl control;
    control.AddTotal(UploadWork(size));

    // Each level fits in one step: the fraction after every step.
    std::vector<double> fractions = {control.Fraction()};
    {
        TextureUpload upload(std::move(levels), &control, GetParam());
        while (!upload.Step(SIZE_MAX))
            fractions.push_back(control.Fraction());
        fractions.push_back(control.Fraction());
        ASSERT_EQ(upload.Error(), "");
    }
    EXPECT_EQ(fractions.front(), 0.0);
    EXPECT_EQ(fractions.back(), 1.0);
    for (size_t i = 1; i < fractions.size(); ++i)
        EXPECT_GE(fractions[i], fractions[i - 1]) << "step " << i;

    // The whole storage is a step of its own before level 0.
    const size_t levelZeroStep = GetParam() == TextureStorage::Whole ? 2 : 1;
    ASSERT_EQ(fractions.size(), texels.size() + levelZeroStep);
    // Level 0 holds three quarters of the texels, and counts for at least
    // that much of the upload (its rows are only half of all the rows).
    EXPECT_GE(fractions[levelZeroStep], 0.74);
    // Each level after it counts for its texels: a quarter of the one above.
    for (size_t level = 1; level + 1 < texels.size(); ++level) {
        const size_t step = levelZeroStep + level;
        const double share = fractions[step] - fractions[step - 1];
        const double next = fractions[step + 1] - fractions[step];
        EXPECT_NEAR(share / next, double(texels[level]) / double(texels[level + 1]), 1e-9)
            << "level " << level;
    }
}

TEST_P(TextureUploadTest, StripsOfALevelCountAlike)
{
    const TextureSize size{64, 64};
    LoadControl control;
    control.AddTotal(UploadWork(size));
    std::vector<double> fractions;
    TextureUpload upload(BuildMipmapLevels(Noise(size.Width, size.Height), size), &control,
                         GetParam());
    // Level 0 in four strips of 16 rows, after its storage.
    const size_t strip = size_t(64) * 16 * 3;
    ASSERT_FALSE(upload.Step(strip));
    for (int i = 0; i < 4; ++i) {
        fractions.push_back(control.Fraction());
        ASSERT_FALSE(upload.Step(strip));
    }
    fractions.push_back(control.Fraction());
    for (size_t i = 2; i < fractions.size(); ++i)
        EXPECT_NEAR(fractions[i] - fractions[i - 1], fractions[1] - fractions[0], 1e-12);
    EXPECT_GT(fractions[1], fractions[0]);
}

TEST_F(TextureStorageTest, BothGiveTheSameTexelsAndTheSameFrames)
{
    const TextureSize size{512, 256};
    const RgbImage picture = Noise(size.Width, size.Height);
    const auto copy = [&] { return BuildMipmapLevels(Noise(size.Width, size.Height), size); };
    const GLuint whole = Upload(copy(), TextureStorage::Whole);
    const GLuint perLevel = Upload(copy(), TextureStorage::PerLevel);
    ASSERT_NE(whole, 0u);
    ASSERT_NE(perLevel, 0u);
    GLint immutable = 0;
    glBindTexture(GL_TEXTURE_2D, whole);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
    EXPECT_EQ(immutable, GL_TRUE);
    glBindTexture(GL_TEXTURE_2D, perLevel);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
    EXPECT_EQ(immutable, GL_FALSE);

    const std::vector<std::vector<uint8_t>> texels = LevelTexels(whole, size);
    EXPECT_TRUE(texels == LevelTexels(perLevel, size));
    EXPECT_TRUE(texels[0] ==
                std::vector<uint8_t>(picture.Data.get(), picture.Data.get() + texels[0].size()));

    // Square on, and turned so that the face is seen at a slant and drawn
    // from smaller levels.
    Inputs.Settings.MaterialItem = PictureItem;
    for (const int turn : {0, 60}) {
        TurnModel(turn, turn / 2);
        Inputs.Textures[MaterialSlot] = whole;
        const Frame fromWhole = Render(Inputs, "whole storage, turned " + std::to_string(turn));
        Inputs.Textures[MaterialSlot] = perLevel;
        const Frame fromLevels = Render(Inputs, "per level, turned " + std::to_string(turn));
        EXPECT_EQ(fromWhole.Fingerprint(), fromLevels.Fingerprint()) << "turned " << turn;
    }
    Inputs.Textures[MaterialSlot] = 0;
    glDeleteTextures(1, &whole);
    glDeleteTextures(1, &perLevel);
}

INSTANTIATE_TEST_SUITE_P(Storages, TextureUploadTest,
                         ::testing::Values(TextureStorage::Whole, TextureStorage::PerLevel),
                         [](const ::testing::TestParamInfo<TextureStorage>& info) {
                             return info.param == TextureStorage::Whole ? "Whole" : "PerLevel";
                         });

}  // namespace
