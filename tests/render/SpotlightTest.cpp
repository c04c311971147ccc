// The spotlight is fixed to the model: its position and its direction are
// both given under the model-view matrix, so a turned model is lit as it was
// square-on, and every frame before the first turn is the picture the
// preview has always drawn.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "model/MaterialCode.h"
#include "render/FrameRenderer.h"
#include "render/GL.h"
#include "tests/render/PreviewScene.h"
#include "tests/render/SpotLighting.h"
#include "tests/support/ScratchDirectory.h"

namespace {

constexpr Rgb FaceColour = {98, 190, 221};
constexpr Vec3 LightModel = {LightPosition[0], LightPosition[1], LightPosition[2]};

// A mouse drag of (Dx, Dy) pixels with the rotate tool: 90 pixels turn the
// model by 45 degrees.
struct Drag {
    const char* Name;
    int Dx;
    int Dy;
};

void PrintTo(const Drag& drag, std::ostream* out)
{
    *out << drag.Name;
}

constexpr Drag Drags[] = {
    {"Right", 90, 0}, {"Left", -90, 0}, {"Down", 0, 90}, {"Up", 0, -90}, {"RightAndDown", 90, 90},
};

// --- Turned, the face keeps its light ----------------------------------------

using TurnedModelCase = std::tuple<bool /*sphere*/, Drag>;

class TurnedModelTest : public WithPreview<::testing::TestWithParam<TurnedModelCase>> {};

// Without a specular colour, what a point of the model shows depends only on
// where it lies against the light and its cone. With both fixed to the model
// a turn changes neither; a cone left fixed to the screen leaves the turned
// face at about a third of its brightness.
TEST_P(TurnedModelTest, FrontKeepsItsSquareOnBrightness)
{
    const auto& [sphere, drag] = GetParam();
    Inputs.Settings.SphereMode = sphere;
    Inputs.Settings.SpecularColor.Red = Inputs.Settings.SpecularColor.Green =
        Inputs.Settings.SpecularColor.Blue = 0;
    // The middle of the slab's face, or the sphere's pole nearest the camera.
    const Vec3 front = sphere ? Vec3{0.0, 0.0, 0.7} : Vec3{0.0, 0.0, SlabHalfDepth};

    const Pixel squareOnAt = PixelOfModelPoint(front);
    const Rgb squareOn = Render(Inputs, "square-on").At(squareOnAt.X, squareOnAt.Y);
    TurnModel(drag.Dx, drag.Dy);
    const Pixel turnedAt = PixelOfModelPoint(front);
    ASSERT_TRUE(InsideView(turnedAt));
    const Rgb turned = Render(Inputs, "turned").At(turnedAt.X, turnedAt.Y);

    EXPECT_TRUE(Near(turned, squareOn, 4)) << "turned " << turned << " at (" << turnedAt.X << ", "
                                           << turnedAt.Y << "), square-on " << squareOn;
    // Lit, not only the global ambient's fifth of the colour.
    EXPECT_GT(squareOn.B, 150);
}

INSTANTIATE_TEST_SUITE_P(Drags, TurnedModelTest,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(Drags)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "Sphere" : "Slab") +
                                    std::get<1>(info.param).Name;
                         });

// The turned face against the lighting equation, highlight included: the
// light's position, the cone's axis and the face's normal all turned by the
// model-view matrix.
class TurnedFaceVertexTest : public WithPreview<::testing::TestWithParam<Drag>> {};

TEST_P(TurnedFaceVertexTest, VertexHasTheSpotlitColourOfTheTurnedScene)
{
    TurnModel(GetParam().Dx, GetParam().Dy);
    const ModelView m = CurrentMatrix<GL_MODELVIEW_MATRIX>();
    const Frame frame = Render(Inputs, "turned");

    SpotScene scene;
    scene.LightEye = ToEye(m, LightModel, 1.0);
    scene.SpotDirectionEye = ToEye(m, {0.0, 0.0, -1.0}, 0.0);
    scene.NormalEye = ToEye(m, {0.0, 0.0, 1.0}, 0.0);
    scene.Colour = {FaceColour.R / 255.0, FaceColour.G / 255.0, FaceColour.B / 255.0};
    ExpectFaceVerticesLit(frame, m,
                          [&scene](const Vec3& eye) { return LitVertexColour(scene, eye); });
}

INSTANTIATE_TEST_SUITE_P(Drags, TurnedFaceVertexTest, ::testing::ValuesIn(Drags),
                         [](const auto& info) { return std::string(info.param.Name); });

using SpotStateTest = WithPreview<>;

TEST_F(SpotStateTest, PositionAndDirectionTurnWithTheModel)
{
    // 180 pixels to the right: a quarter turn about the vertical axis takes
    // (1, -2, 7) to (7, -2, -1) and the cone's axis (0, 0, -1) to (-1, 0, 0);
    // the camera then moves the position 4 units away.
    TurnModel(180, 0);
    Render(Inputs, "turned");

    std::array<GLfloat, 4> position{};
    std::array<GLfloat, 3> direction{};
    glGetLightfv(GL_LIGHT1, GL_POSITION, position.data());
    glGetLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, direction.data());
    EXPECT_NEAR(position[0], 7.0f, 1e-5f);
    EXPECT_NEAR(position[1], -2.0f, 1e-5f);
    EXPECT_NEAR(position[2], -5.0f, 1e-5f);
    EXPECT_NEAR(direction[0], -1.0f, 1e-6f);
    EXPECT_NEAR(direction[1], 0.0f, 1e-6f);
    EXPECT_NEAR(direction[2], 0.0f, 1e-6f);
}

TEST_F(SpotStateTest, SquareOnTheDirectionIsOpenGLsDefault)
{
    Render(Inputs, "square-on");
    std::array<GLfloat, 3> direction{};
    glGetLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, direction.data());
    EXPECT_EQ(direction, (std::array<GLfloat, 3>{0.0f, 0.0f, -1.0f}));
}

// The light as OpenGL holds it, in eye coordinates.
struct EyeLight {
    std::array<GLfloat, 4> Position{};
    std::array<GLfloat, 3> Direction{};
};

EyeLight CurrentLight()
{
    EyeLight light;
    glGetLightfv(GL_LIGHT1, GL_POSITION, light.Position.data());
    glGetLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, light.Direction.data());
    return light;
}

// "Copy as OpenGL code" pasted into a function of its own, compiled as a
// user would and run under a turned model-view matrix: its spotlight must be
// the one the preview draws with.
TEST_F(SpotStateTest, CopiedCodeTurnsTheSpotlightAsThePreviewDoes)
{
    const ScratchDirectory scratch;
    const std::filesystem::path& dir = scratch.path();
    const std::filesystem::path source = dir / "pasted.c";
    const std::filesystem::path library = dir / "pasted.so";
    {
        std::ofstream out(source);
        out << "#include <GL/gl.h>\n\nvoid ApplyPastedLook(void)\n{\n"
            << MaterialCodeFragment(Inputs.Settings) << "}\n";
    }
    const std::string command = std::string(VELLORIA_C_COMPILER) + " -shared -fPIC -o '" +
                                library.string() + "' '" + source.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    void* handle = dlopen(library.c_str(), RTLD_NOW);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto* applyPastedLook = reinterpret_cast<void (*)()>(dlsym(handle, "ApplyPastedLook"));
    ASSERT_NE(applyPastedLook, nullptr);

    TurnModel(90, 40);
    Render(Inputs, "turned");
    const EyeLight preview = CurrentLight();
    // Somewhere else entirely, so that only the pasted code can bring the
    // light back.
    const std::array<GLfloat, 4> elsewhere = {0.0f, 5.0f, 0.0f, 0.0f};
    glLightfv(GL_LIGHT1, GL_POSITION, elsewhere.data());
    glLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, elsewhere.data());
    applyPastedLook();
    const EyeLight pasted = CurrentLight();
    dlclose(handle);

    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(pasted.Position[i], preview.Position[i], 1e-5f) << "position " << i;
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(pasted.Direction[i], preview.Direction[i], 1e-5f) << "direction " << i;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// --- Square-on, the frame is the one it always was -----------------------

struct SquareOnFrame {
    const char* Name;
    bool Sphere;
    bool Picture;
    bool EnvMapping;
    bool Glass;
    bool View3D;
    // The digest of this frame as the renderer drew it while it left the
    // spot direction at OpenGL's default, on Mesa's software rasteriser.
    uint64_t Fingerprint;
};

void PrintTo(const SquareOnFrame& frame, std::ostream* out)
{
    *out << frame.Name;
}

class SquareOnFrameTest : public WithPreview<::testing::TestWithParam<SquareOnFrame>> {};

TEST_P(SquareOnFrameTest, FrameIsPixelForPixelTheOneDrawnBefore)
{
    const SquareOnFrame mode = GetParam();
    if (mode.Picture) {
        UsePictureMaterial({180, 120, 60});
    }
    Inputs.Settings.SphereMode = mode.Sphere;
    Inputs.Settings.EnvMapping = mode.EnvMapping;
    Inputs.Settings.Glass = mode.Glass;
    Inputs.Settings.View3D = mode.View3D;
    const uint64_t fingerprint = Render(Inputs, mode.Name).Fingerprint();
    EXPECT_EQ(fingerprint, mode.Fingerprint)
        << "0x" << std::hex << fingerprint << " against 0x" << mode.Fingerprint;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SquareOnFrameTest,
    ::testing::Values(
        SquareOnFrame{"StartUp", false, false, false, false, true, 0x6e2ae1307fb430ea},
        SquareOnFrame{"Sphere", true, false, false, false, true, 0xb31b91c1635c288b},
        SquareOnFrame{"PictureMapped2D", false, true, true, false, false, 0x250980471128ff86},
        SquareOnFrame{"PictureGlass3D", false, true, false, true, true, 0x487c71ba14850ffb},
        SquareOnFrame{"ColourGlass2D", false, false, false, true, false, 0x6adff3daae804b7c}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
