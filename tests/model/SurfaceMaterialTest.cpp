// The material and the light a look starts with are the preview's own, and
// the material in force puts the design's controls in where it follows them.
#include <gtest/gtest.h>

#include "model/SceneLight.h"
#include "model/SurfaceMaterial.h"

namespace {

// The three flags being on means that the swatches and the track decide the front, while the back
// keeps its own values. Only the start values that the controls don't replace are checked below.
TEST(SurfaceMaterial, StartsAsThePreviewsColourMaterial)
{
    const SurfaceMaterial material;
    EXPECT_TRUE(material.ColorMaterial);
    EXPECT_TRUE(material.SwatchSpecular);
    EXPECT_TRUE(material.SeparateBack);
    // OpenGL's start values, which the preview never changes.
    EXPECT_EQ(material.Front.Emission, (Rgba{0, 0, 0, 1}));
    EXPECT_EQ(material.Back.Emission, (Rgba{0, 0, 0, 1}));
    EXPECT_EQ(material.Back.Specular, (Rgba{0, 0, 0, 1}));
    EXPECT_EQ(material.Back.Shininess, 0.0f);
    EXPECT_EQ(material.Back.Ambient, (Rgba{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_EQ(material.Back.Diffuse, (Rgba{0.8f, 0.8f, 0.8f, 1}));
}

TEST(SceneLight, StartsAsThePreviewsSpotlight)
{
    const SceneLight light;
    // The fourth component is 1, which in OpenGL makes this a place and not a direction; the next
    // check relies on it.
    EXPECT_EQ(light.Light.Position, (std::array<float, 4>{1, -2, 7, 1}));
    EXPECT_FALSE(light.Light.IsDirectional());
    EXPECT_EQ(light.Light.Direction, (std::array<float, 3>{0, 0, -1}));
    EXPECT_EQ(light.Light.Cutoff, 75.0f);
    EXPECT_EQ(light.Light.Exponent, 4.0f);
    EXPECT_EQ(light.Light.Attenuation, (std::array<float, 3>{1, 0, 0}));
    EXPECT_EQ(light.Light.Ambient, (Rgba{0.4f, 0.4f, 0.4f, 1}));
    EXPECT_EQ(light.Light.Diffuse, (Rgba{0.6f, 0.6f, 0.6f, 1}));
    EXPECT_EQ(light.Light.Specular, (Rgba{0.4f, 0.4f, 0.4f, 1}));
    EXPECT_EQ(light.Model.GlobalAmbient, (Rgba{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_FALSE(light.Model.LocalViewer);
    EXPECT_TRUE(light.Model.TwoSided);
}

// This colour and the exponent below differ from the values the test gives the material itself, so
// the result tells which source it came from.
constexpr Rgba Swatch = {0.25f, 0.5f, 0.75f, 1.0f};
constexpr float Track = 64.0f;

// The first two flags are the input and the last two the expected outcome: whether the front takes
// the controls' values, and whether the back becomes a copy of the front.
struct InForceCase {
    const char* Name;
    bool SwatchSpecular;
    bool SeparateBack;
    bool FrontFromSwatch;
    bool BackIsFront;
};

void PrintTo(const InForceCase& c, std::ostream* out)
{
    *out << c.Name;
}

class MaterialInForceTest : public ::testing::TestWithParam<InForceCase> {};

TEST_P(MaterialInForceTest, TakesTheControlsWhereItFollowsThem)
{
    const InForceCase& c = GetParam();
    SurfaceMaterial material;
    material.SwatchSpecular = c.SwatchSpecular;
    material.SeparateBack = c.SeparateBack;
    // No component equals the swatch's, not even the alpha, so a partly replaced colour is noticed
    // too.
    material.Front.Specular = {0.9f, 0.8f, 0.7f, 0.6f};
    material.Front.Shininess = 12.5f;
    material.Front.Emission = {0.1f, 0.0f, 0.0f, 1.0f};
    // Makes the back differ from both possible fronts, so keeping it and copying the front can't
    // give the same result.
    material.Back.Specular = {0.3f, 0.3f, 0.3f, 1.0f};
    const SurfaceMaterial drawn = MaterialInForce(material, Swatch, Track);

    EXPECT_EQ(drawn.Front.Specular, c.FrontFromSwatch ? Swatch : material.Front.Specular);
    EXPECT_EQ(drawn.Front.Shininess, c.FrontFromSwatch ? Track : 12.5f);
    // The emission has no control, so it must come through unchanged in each of the four cases.
    EXPECT_EQ(drawn.Front.Emission, material.Front.Emission);
    // Compares with the front as drawn and not with the one stored. In SwatchOnBothSides the back
    // must therefore carry the swatch's colour and the track's 64 as well.
    if (c.BackIsFront)
        EXPECT_EQ(drawn.Back, drawn.Front);
    else
        EXPECT_EQ(drawn.Back, material.Back);
}

// Covers all four combinations of the two input flags.
INSTANTIATE_TEST_SUITE_P(
    Modes, MaterialInForceTest,
    ::testing::Values(InForceCase{"SwatchAndSeparateBack", true, true, true, false},
                      InForceCase{"SwatchOnBothSides", true, false, true, true},
                      InForceCase{"OwnAndSeparateBack", false, true, false, false},
                      InForceCase{"OwnOnBothSides", false, false, false, true}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
