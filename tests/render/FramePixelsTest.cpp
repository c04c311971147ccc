// What a frame shows, probed at points whose colour follows from the scene:
// the tiled background, the lit face, glass blending, and what the 3D view
// adds around the face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "render/FrameRenderer.h"
#include "render/GL.h"
#include "render/ViewingDistance.h"
#include "tests/render/PreviewScene.h"
#include "tests/render/SpotLighting.h"

namespace {

constexpr Rgb FaceColour = {98, 190, 221};
constexpr Rgb SideColour = {128, 179, 128};  // (0.5, 0.7, 0.5), unlit
constexpr int Tolerance = 4;

Vec3 Unit255(const Rgb& c)
{
    return {c.R / 255.0, c.G / 255.0, c.B / 255.0};
}

int Sum(const Rgb& c)
{
    return c.R + c.G + c.B;
}

// A vertex of the face's 5 x 5 grid in model space (x, y on the face):
// lighting is worked out at the vertices, so these pixels carry exactly the
// vertex's lit colour.
Pixel FacePixel(double x, double y)
{
    return PixelOfEyePoint({x, y, DefaultFaceEyeZ});
}

::testing::AssertionResult PixelNear(const Frame& frame, Pixel at, Rgb expected, int tolerance)
{
    const Rgb actual = frame.At(at.X, at.Y);
    if (Near(actual, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << at.X << ", " << at.Y << ") is " << actual
                                         << ", expected " << expected << " within " << tolerance;
}

using FrameTest = WithPreview<>;

// --- Background -----------------------------------------------------------

// Unrotated, or turned: the background is drawn in eye space, so it must
// not move with the model.
class BackgroundTest : public WithPreview<::testing::TestWithParam<bool>> {};

TEST_P(BackgroundTest, TilesFillTheViewAroundTheModel)
{
    const bool turned = GetParam();
    if (turned)
        TurnModel(0, 40);
    // Until a frame has placed the spotlight, GL_LIGHT1 is a directional
    // light along the view, bright enough that even a wrongly lit background
    // would keep its colours; the program draws frame after frame, so probe
    // a later one.
    Render(Inputs, "first");
    const Frame frame = Render(Inputs, turned ? "turned" : "unrotated");

    // The view at z = -7 reaches 7 tan(22.5) = 2.90 up and down and 3.87 to
    // either side; the slab's face covers at most 2.0 about the centre
    // there. Points at odd halves sit in the middle of a picture quarter,
    // one full texel from any colour border.
    int probes = 0;
    for (double x : {-3.5, -2.5, -1.5, -0.5, 0.5, 1.5, 2.5, 3.5}) {
        for (double y : {-2.5, -1.5, -0.5, 0.5, 1.5, 2.5}) {
            if (std::abs(x) < 2.2 && std::abs(y) < 2.2)
                continue;
            const Pixel at = PixelOfEyePoint({x, y, BackgroundEyeZ});
            EXPECT_TRUE(PixelNear(frame, at, BackgroundAt(x, y), Tolerance))
                << "background at eye (" << x << ", " << y << ")";
            ++probes;
        }
    }
    EXPECT_EQ(probes, 32);
}

INSTANTIATE_TEST_SUITE_P(ModelTurn, BackgroundTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Turned" : "Unrotated"; });

// --- The lit face ---------------------------------------------------------

struct LitProbe {
    double X;
    double Y;
};

void PrintTo(const LitProbe& probe, std::ostream* out)
{
    *out << "face (" << probe.X << ", " << probe.Y << ")";
}

using LitCase = std::tuple<LitProbe, int /*track position*/>;

std::string LitProbeName(const ::testing::TestParamInfo<LitCase>& info)
{
    const auto& [probe, track] = info.param;
    auto coordinate = [](double v) {
        return (v < 0 ? "m" : "p") +
               std::to_string(static_cast<int>(std::lround(std::abs(v) * 10)));
    };
    return "x" + coordinate(probe.X) + "_y" + coordinate(probe.Y) + "_track" +
           std::to_string(track);
}

class LitFaceTest : public WithPreview<::testing::TestWithParam<LitCase>> {};

TEST_P(LitFaceTest, FaceVertexHasTheSpotlitSingleColour)
{
    const auto [probe, track] = GetParam();
    Inputs.Settings.TrackPosition = track;
    const Frame frame = Render(Inputs, "face");

    SpotScene scene;
    scene.LightEye = UnrotatedLightEye;
    scene.Colour = Unit255(FaceColour);
    scene.Shininess = 128.0 - track;
    const Rgb expected = LitVertexColour(scene, {probe.X, probe.Y, DefaultFaceEyeZ});
    EXPECT_TRUE(PixelNear(frame, FacePixel(probe.X, probe.Y), expected, Tolerance));
}

INSTANTIATE_TEST_SUITE_P(
    GridVertices, LitFaceTest,
    ::testing::Combine(::testing::Values(LitProbe{0.2, 0.2}, LitProbe{-0.2, -0.2},
                                         LitProbe{0.6, -0.6}, LitProbe{-0.6, 0.6},
                                         LitProbe{0.6, 0.6}, LitProbe{-0.6, -0.6}),
                       ::testing::Values(10, 127)),
    LitProbeName);

TEST_F(FrameTest, ViewCentreShowsTheLitFace)
{
    const Frame frame = Render(Inputs, "face");

    // The centre of the view is the middle of the face's middle quad, so its
    // colour is a blend of the lit colours of that quad's four corners.
    SpotScene scene;
    scene.LightEye = UnrotatedLightEye;
    scene.Colour = Unit255(FaceColour);
    Rgb low = {255, 255, 255}, high = {0, 0, 0};
    for (double x : {-0.2, 0.2}) {
        for (double y : {-0.2, 0.2}) {
            const Rgb corner = LitVertexColour(scene, {x, y, DefaultFaceEyeZ});
            low = {std::min(low.R, corner.R), std::min(low.G, corner.G), std::min(low.B, corner.B)};
            high = {std::max(high.R, corner.R), std::max(high.G, corner.G),
                    std::max(high.B, corner.B)};
        }
    }
    const Rgb centre = frame.At(ViewWidth / 2, ViewHeight / 2);
    constexpr int slack = 3;
    EXPECT_TRUE(centre.R >= low.R - slack && centre.R <= high.R + slack &&
                centre.G >= low.G - slack && centre.G <= high.G + slack &&
                centre.B >= low.B - slack && centre.B <= high.B + slack)
        << centre << " is not between " << low << " and " << high;
}

TEST_F(FrameTest, FaceIsBrighterTowardTheLightAtTheLowerRight)
{
    const Frame frame = Render(Inputs, "face");
    const Pixel towardLight = FacePixel(0.6, -0.6);
    const Pixel awayFromLight = FacePixel(-0.6, 0.6);
    const Rgb lowerRight = frame.At(towardLight.X, towardLight.Y);
    const Rgb upperLeft = frame.At(awayFromLight.X, awayFromLight.Y);

    EXPECT_GT(lowerRight.R, upperLeft.R + 30);
    EXPECT_GT(lowerRight.G, upperLeft.G + 30);
    EXPECT_GT(lowerRight.B, upperLeft.B + 30);
}

TEST_F(FrameTest, HigherShininessGivesASharperHighlight)
{
    Inputs.Settings.View3D = false;
    Inputs.Settings.TrackPosition = 0;  // shininess 128
    const Frame sharp = Render(Inputs, "shininess128");
    Inputs.Settings.TrackPosition = 127;  // shininess 1
    const Frame broad = Render(Inputs, "shininess1");

    // Near the light's foot the highlight is strong either way; away from it
    // a sharp highlight has died out while a broad one still lifts the face.
    const Pixel nearLight = FacePixel(0.6, -0.6);
    const Pixel farFromLight = FacePixel(-0.6, 0.6);
    const Rgb sharpFar = sharp.At(farFromLight.X, farFromLight.Y);
    const Rgb broadFar = broad.At(farFromLight.X, farFromLight.Y);
    EXPECT_GT(broadFar.R, sharpFar.R + 40);
    EXPECT_GT(broadFar.G, sharpFar.G + 40);
    EXPECT_GT(broadFar.B, sharpFar.B + 40);

    const int sharpFall = Sum(sharp.At(nearLight.X, nearLight.Y)) - Sum(sharpFar);
    const int broadFall = Sum(broad.At(nearLight.X, nearLight.Y)) - Sum(broadFar);
    EXPECT_GT(sharpFall, broadFall + 30);
}

TEST_F(FrameTest, EnvironmentMappingDimsThePictureFace)
{
    UsePictureMaterial({200, 200, 200});
    Inputs.Settings.View3D = false;
    const Frame plain = Render(Inputs, "plain");
    Inputs.Settings.EnvMapping = true;
    const Frame mapped = Render(Inputs, "mapped");

    // The picture is one colour, so the generated texture coordinates do not
    // matter; the halved normal halves the diffuse light and all but kills
    // the highlight.
    for (const auto& [x, y] : {std::pair{0.2, 0.2}, {-0.6, 0.6}, {0.6, -0.6}}) {
        const Pixel at = FacePixel(x, y);
        const Rgb before = plain.At(at.X, at.Y);
        const Rgb after = mapped.At(at.X, at.Y);
        EXPECT_LT(Sum(after) + 60, Sum(before))
            << "at (" << x << ", " << y << "): " << after << " against " << before;
    }
}

// --- Size of the model on screen -------------------------------------------

struct ModelSize {
    const char* Name;
    bool Sphere;
    float HalfWidth;
    float HalfHeight;
    // The camera's distance from the model's centre.
    float Distance = CameraDistance;
};

void PrintTo(const ModelSize& size, std::ostream* out)
{
    *out << size.Name;
}

class ModelSizeTest : public WithPreview<::testing::TestWithParam<ModelSize>> {};

// Pixels of the row (or column) through the view's centre where the model
// hides the background.
int CoveredThroughCentre(const Frame& model, const Frame& background, bool row)
{
    int covered = 0;
    const int length = row ? ViewWidth : ViewHeight;
    for (int i = 0; i < length; ++i) {
        const int x = row ? i : ViewWidth / 2;
        const int y = row ? ViewHeight / 2 : i;
        covered += Near(model.At(x, y), background.At(x, y), 10) ? 0 : 1;
    }
    return covered;
}

TEST_P(ModelSizeTest, ModelCoversWhatItsSizeAndDistanceGive)
{
    const ModelSize size = GetParam();
    Inputs.Settings.SphereMode = size.Sphere;
    Inputs.Settings.View3D = false;
    Inputs.ViewingDistance = size.Distance;
    const Frame model = Render(Inputs, "model");
    const Frame background = RenderBackgroundOnly("background");

    // The face spans its half sizes at eye z = -(d - 0.1), 3.9 at the first
    // distance; the sphere's outline is where the lines of sight touch it, at
    // tan = r / sqrt(d^2 - r^2). What lies beyond the view's edges is cut.
    const double d = size.Distance;
    double halfX = 0, halfY = 0, z = -1.0;
    if (size.Sphere) {
        constexpr double radius = SphereRadius;
        halfX = halfY = radius / std::sqrt(d * d - radius * radius);
    } else {
        halfX = size.HalfWidth;
        halfY = size.HalfHeight;
        z = -d + static_cast<double>(SlabHalfDepth);
    }
    const auto inView = [](int pixel, int length) { return std::clamp(pixel, 0, length - 1); };
    const int expectedWide = inView(PixelOfEyePoint({halfX, 0, z}).X, ViewWidth) -
                             inView(PixelOfEyePoint({-halfX, 0, z}).X, ViewWidth);
    const int expectedHigh = inView(PixelOfEyePoint({0, halfY, z}).Y, ViewHeight) -
                             inView(PixelOfEyePoint({0, -halfY, z}).Y, ViewHeight);
    EXPECT_NEAR(CoveredThroughCentre(model, background, true), expectedWide, 3);
    EXPECT_NEAR(CoveredThroughCentre(model, background, false), expectedHigh, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Models, ModelSizeTest,
    ::testing::Values(
        ModelSize{"Slab", false, SlabHalfWidth, SlabHalfHeight},
        ModelSize{"Sphere", true, SlabHalfWidth, SlabHalfHeight},
        // The camera moved by the wheel, to each limit and between.
        ModelSize{"SlabNearer", false, SlabHalfWidth, SlabHalfHeight, 3.0f},
        ModelSize{"SlabNearest", false, SlabHalfWidth, SlabHalfHeight, NearestViewingDistance},
        ModelSize{"SlabFurthest", false, SlabHalfWidth, SlabHalfHeight, FurthestViewingDistance},
        ModelSize{"SphereNearest", true, SlabHalfWidth, SlabHalfHeight, NearestViewingDistance},
        ModelSize{"SphereFurthest", true, SlabHalfWidth, SlabHalfHeight, FurthestViewingDistance}),
    [](const auto& info) { return std::string(info.param.Name); });

// --- Materials --------------------------------------------------------------

// A texel of full and empty channels, lit: lighting scales each channel, so
// the full ones stay bright and the empty ones dark.
::testing::AssertionResult LitTexel(const Rgb& actual, const Rgb& texel)
{
    const int channels[2][3] = {{actual.R, actual.G, actual.B}, {texel.R, texel.G, texel.B}};
    for (int i = 0; i < 3; ++i) {
        const bool full = channels[1][i] == 255;
        if (full ? channels[0][i] <= 100 : channels[0][i] >= 8)
            return ::testing::AssertionFailure()
                   << actual << " is not the texel " << texel << " lit";
    }
    return ::testing::AssertionSuccess();
}

constexpr Rgb Red = {255, 0, 0};
constexpr Rgb Green = {0, 255, 0};
constexpr Rgb Blue = {0, 0, 255};
constexpr Rgb White = {255, 255, 255};

TEST_F(FrameTest, PictureFaceShowsTheMaterialPictureOnceUpright)
{
    ASSERT_EQ(UploadTextureSlot(Inputs.Textures, MaterialSlot,
                                QuarteredPicture(8, Red, Green, Blue, White)),
              "");
    Inputs.Settings.MaterialItem = PictureItem;
    Inputs.Settings.View3D = false;
    const Frame frame = Render(Inputs, "picture");

    // Texture coordinates run 0..1 across the face, so each quarter of the
    // face shows the same quarter of the picture.
    const auto at = [&](double x, double y) {
        const Pixel p = FacePixel(x, y);
        return frame.At(p.X, p.Y);
    };
    EXPECT_TRUE(LitTexel(at(-0.5, -0.5), Red));
    EXPECT_TRUE(LitTexel(at(0.5, -0.5), Green));
    EXPECT_TRUE(LitTexel(at(-0.5, 0.5), Blue));
    EXPECT_TRUE(LitTexel(at(0.5, 0.5), White));
}

// The nearest point of the sphere (radius 0.7) is its pole at eye
// z = -3.3, straight in front of the camera; a vertex of the quadric.
constexpr double SphereFrontEyeZ = -ModelDistance + SphereRadius;

TEST_F(FrameTest, SingleColourSphereIsLitAndUntextured)
{
    Inputs.Settings.SphereMode = true;
    const Frame frame = Render(Inputs, "sphere");

    SpotScene scene;
    scene.LightEye = UnrotatedLightEye;
    scene.Colour = Unit255(FaceColour);
    const Vec3 pole = {0.0, 0.0, SphereFrontEyeZ};
    EXPECT_TRUE(PixelNear(frame, PixelOfEyePoint(pole), LitVertexColour(scene, pole), 6));
}

TEST_F(FrameTest, PictureSphereWrapsTheMaterialPicture)
{
    // The quadric's t runs from 0 at the far pole to 1 at the near one, so
    // the half of the sphere in view shows the picture's upper half.
    ASSERT_EQ(UploadTextureSlot(Inputs.Textures, MaterialSlot,
                                QuarteredPicture(8, Red, Red, Green, Green)),
              "");
    Inputs.Settings.MaterialItem = PictureItem;
    Inputs.Settings.SphereMode = true;
    const Frame frame = Render(Inputs, "sphere");

    // Off the pole, where t = 1 would wrap onto the picture's bottom row.
    for (const auto& [x, y] : {std::pair{0.0, 0.3}, {0.3, 0.0}, {-0.2, -0.2}}) {
        const Pixel at = PixelOfEyePoint(
            {x, y, -ModelDistance + std::sqrt(SphereRadius * SphereRadius - x * x - y * y)});
        EXPECT_TRUE(LitTexel(frame.At(at.X, at.Y), Green)) << "at (" << x << ", " << y << ")";
    }
}

// --- Glass ----------------------------------------------------------------

class GlassTest : public FrameTest {
protected:
    static constexpr std::pair<double, double> Probes[] = {{0.2, 0.2},  {-0.2, -0.2}, {0.6, -0.6},
                                                           {-0.6, 0.6}, {0.6, 0.6},   {-0.6, -0.6}};
};

TEST_F(GlassTest, SingleColourGlassBlendsHalfFaceHalfBackground)
{
    Inputs.Settings.View3D = false;
    const Frame opaque = Render(Inputs, "opaque");
    Inputs.Settings.Glass = true;
    const Frame glass = Render(Inputs, "glass");
    const Frame background = RenderBackgroundOnly("background");

    for (const auto& [x, y] : Probes) {
        const Pixel at = FacePixel(x, y);
        const Rgb face = opaque.At(at.X, at.Y);
        const Rgb behind = background.At(at.X, at.Y);
        const Rgb half = {(face.R + behind.R) / 2, (face.G + behind.G) / 2,
                          (face.B + behind.B) / 2};
        EXPECT_TRUE(PixelNear(glass, at, half, 3))
            << "face " << face << " over background " << behind << " at (" << x << ", " << y << ")";
    }
}

TEST_F(GlassTest, PictureGlassAddsTheFaceToTheBackground)
{
    UsePictureMaterial({90, 90, 90});
    Inputs.Settings.View3D = false;
    const Frame opaque = Render(Inputs, "opaque");
    Inputs.Settings.Glass = true;
    const Frame glass = Render(Inputs, "glass");
    const Frame background = RenderBackgroundOnly("background");

    for (const auto& [x, y] : Probes) {
        const Pixel at = FacePixel(x, y);
        const Rgb face = opaque.At(at.X, at.Y);
        const Rgb behind = background.At(at.X, at.Y);
        const Rgb sum = {std::min(face.R + behind.R, 255), std::min(face.G + behind.G, 255),
                         std::min(face.B + behind.B, 255)};
        const Rgb actual = glass.At(at.X, at.Y);
        EXPECT_TRUE(PixelNear(glass, at, sum, 3))
            << "face " << face << " over background " << behind << " at (" << x << ", " << y << ")";
        EXPECT_GE(actual.R, behind.R);
        EXPECT_GE(actual.G, behind.G);
        EXPECT_GE(actual.B, behind.B);
        EXPECT_GT(Sum(actual), Sum(behind) + 60);
    }
}

// --- What the 3D view adds ------------------------------------------------

struct ModelView {
    const char* Name;
    bool Sphere;
    bool View3D;
    bool ShowsSidesAndEdges;
};

void PrintTo(const ModelView& mode, std::ostream* out)
{
    *out << mode.Name;
}

class SidesAndEdgesTest : public WithPreview<::testing::TestWithParam<ModelView>> {};

TEST_P(SidesAndEdgesTest, OnlyTheSlabIn3DShowsSidesAndEdges)
{
    const ModelView mode = GetParam();
    // Turned far enough that the top and left sides face the camera: 35
    // degrees about the vertical axis, then 35 about the horizontal one.
    TurnModel(70, 0);
    TurnModel(0, 70);
    Inputs.Settings.SphereMode = mode.Sphere;
    Inputs.Settings.View3D = mode.View3D;
    const Frame frame = Render(Inputs, mode.Name);

    // Neither the background's colours nor any shade of the lit face comes
    // near the sides' green-grey or the edges' black.
    const int sidePixels = frame.Count(SideColour, 3);
    const int blackPixels = frame.Count({0, 0, 0}, 12);
    if (mode.ShowsSidesAndEdges) {
        EXPECT_GT(sidePixels, 2000);
        EXPECT_GT(blackPixels, 200);
    } else {
        EXPECT_EQ(sidePixels, 0);
        EXPECT_EQ(blackPixels, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, SidesAndEdgesTest,
                         ::testing::Values(ModelView{"Slab3D", false, true, true},
                                           ModelView{"Slab2D", false, false, false},
                                           ModelView{"Sphere3D", true, true, false},
                                           ModelView{"Sphere2D", true, false, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
