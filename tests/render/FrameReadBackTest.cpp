// The frame read back for a picture of the view: the same pixels the frame
// leaves for the screen, bottom row first, at the size asked for.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "render/FramePixels.h"
#include "tests/render/PreviewScene.h"

namespace {

struct ReadBackCase {
    std::string Name;
    bool Picture = false;
    bool Glass = false;
    bool Sphere = false;
    bool View3D = true;
    int TrackPosition = TrackStartPosition;
};

class FrameReadBackTest : public WithPreview<::testing::TestWithParam<ReadBackCase>> {};

TEST_P(FrameReadBackTest, PicturesThePixelsTheFrameShows)
{
    const ReadBackCase& c = GetParam();
    if (c.Picture)
        UsePictureMaterial({200, 120, 30});
    Inputs.Settings.Glass = c.Glass;
    Inputs.Settings.SphereMode = c.Sphere;
    Inputs.Settings.View3D = c.View3D;
    Inputs.Settings.TrackPosition = c.TrackPosition;

    const RgbImage picture = RenderFrameAndReadBack(Inputs, Context, ViewWidth, ViewHeight);
    ASSERT_EQ(picture.SizeX, ViewWidth);
    ASSERT_EQ(picture.SizeY, ViewHeight);
    // The frame the picture was taken from was swapped out; what the view
    // holds now is what it showed.
    const Frame shown = Frames.Keep(c.Name, Frame::ReadBack(ViewWidth, ViewHeight));
    int differing = 0;
    for (int y = 0; y < ViewHeight; ++y)
        for (int x = 0; x < ViewWidth; ++x) {
            const uint8_t* p = picture.Data.get() +
                               (static_cast<size_t>(y) * ViewWidth + static_cast<size_t>(x)) * 3;
            differing += shown.At(x, y) == Rgb{p[0], p[1], p[2]} ? 0 : 1;
        }
    EXPECT_EQ(differing, 0);
    // And it is the frame RenderFrame draws for the same inputs.
    const Frame drawn = Render(Inputs, c.Name + "-drawn");
    EXPECT_EQ(drawn.Fingerprint(), shown.Fingerprint());
}

INSTANTIATE_TEST_SUITE_P(Looks, FrameReadBackTest,
                         ::testing::Values(ReadBackCase{"SingleColor"},
                                           ReadBackCase{"PictureGlassSphere", true, true, true},
                                           ReadBackCase{"SingleColorGlass2D", false, true, false,
                                                        false, 100}),
                         [](const auto& info) { return info.param.Name; });

TEST(FrameReadBackWithoutContext, GivesNoPicture)
{
    RenderContext none;
    const RgbImage picture = RenderFrameAndReadBack({}, none, ViewWidth, ViewHeight);
    EXPECT_EQ(picture.SizeX, 0);
    EXPECT_EQ(picture.SizeY, 0);
    EXPECT_EQ(picture.Data, nullptr);
}

}  // namespace
