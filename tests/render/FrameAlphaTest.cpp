// The alpha a frame leaves in the colour buffer. The view's window can have
// an alpha channel even though its format asks for none (Wayland gives one),
// and a compositor that honours it shows the view see-through wherever a
// frame leaves alpha below 1: every frame must end opaque in every pixel,
// whatever the material wrote there.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "render/FrameRenderer.h"
#include "render/GL.h"
#include "tests/render/PreviewScene.h"

namespace {

struct AlphaCase {
    const char* Name;
    bool Sphere;
    bool Picture;
    bool Glass;
    bool EnvMapping;
    bool View3D;
};

void PrintTo(const AlphaCase& c, std::ostream* out)
{
    *out << c.Name;
}

class FrameAlphaTest : public WithPreview<::testing::TestWithParam<AlphaCase>> {};

TEST_P(FrameAlphaTest, EveryPixelIsOpaqueAfterTheFrame)
{
    const AlphaCase c = GetParam();
    UsePictureMaterial({180, 120, 60});
    Inputs.Settings.SphereMode = c.Sphere;
    Inputs.Settings.MaterialItem = c.Picture ? PictureItem : SingleColorItem;
    Inputs.Settings.Glass = c.Glass;
    Inputs.Settings.EnvMapping = c.EnvMapping;
    Inputs.Settings.View3D = c.View3D;
    // Turned, so the sides and edges are in the picture too.
    TurnModel(60, 60);

    Render(Inputs, "frame");
    const std::vector<uint8_t> alpha = ReadAlphaBack(ViewWidth, ViewHeight);

    size_t seeThrough = 0;
    size_t first = alpha.size();
    for (size_t i = 0; i < alpha.size(); ++i) {
        if (alpha[i] != 255) {
            if (seeThrough++ == 0)
                first = i;
        }
    }
    EXPECT_EQ(seeThrough, 0u) << "first at (" << first % ViewWidth << ", " << first / ViewWidth
                              << ") with alpha " << (first < alpha.size() ? int(alpha[first]) : -1);
}

INSTANTIATE_TEST_SUITE_P(
    Materials, FrameAlphaTest,
    ::testing::Values(AlphaCase{"SolidSlab", false, false, false, false, true},
                      AlphaCase{"SolidFace2D", false, false, false, false, false},
                      AlphaCase{"SolidGlass", false, false, true, false, true},
                      AlphaCase{"SolidGlass2D", false, false, true, false, false},
                      AlphaCase{"Picture", false, true, false, false, true},
                      AlphaCase{"PictureGlass", false, true, true, false, true},
                      AlphaCase{"PictureMapped", false, true, false, true, true},
                      AlphaCase{"SolidSphere", true, false, false, false, true},
                      AlphaCase{"SolidGlassSphere", true, false, true, false, true},
                      AlphaCase{"PictureSphere", true, true, false, false, true},
                      AlphaCase{"PictureGlassSphere", true, true, true, false, true}),
    [](const auto& info) { return info.param.Name; });

}  // namespace
