// The GL state a frame leaves behind: no errors in any mode, matrices as
// they were, the material and light it sets, and no GL use at all without a
// ready context.
#include <gtest/gtest.h>

#include <EGL/egl.h>

#include <string>
#include <tuple>

#include "render/FrameRenderer.h"
#include "render/GL.h"
#include "tests/render/PreviewScene.h"
#include "tests/support/StepFailingBinding.h"

namespace {

using FrameStateTest = WithPreview<>;

// --- Every mode -----------------------------------------------------------

using Mode =
    std::tuple<bool /*sphere*/, bool /*picture*/, bool /*glass*/, bool /*env*/, bool /*3D*/>;

// Takes the inputs by value, so a caller's own inputs keep their mode and a loop can derive each
// mode from the same start. Settings outside the five flags, the textures and the orientation pass
// through unchanged.
FrameInputs WithMode(FrameInputs inputs, const Mode& mode)
{
    const auto [sphere, picture, glass, env, view3D] = mode;
    inputs.Settings.SphereMode = sphere;
    inputs.Settings.MaterialItem = picture ? PictureItem : SingleColorItem;
    inputs.Settings.Glass = glass;
    inputs.Settings.EnvMapping = env;
    inputs.Settings.View3D = view3D;
    return inputs;
}

// The test framework needs a distinct name of letters, digits or underscores for each case. Env
// and Glass add nothing when off, yet the 32 names stay distinct: (false, true, true, false, true)
// gives SlabPictureGlass3D.
std::string ModeName(const ::testing::TestParamInfo<Mode>& info)
{
    const auto [sphere, picture, glass, env, view3D] = info.param;
    return std::string(sphere ? "Sphere" : "Slab") + (picture ? "Picture" : "Colour") +
           (glass ? "Glass" : "") + (env ? "Env" : "") + (view3D ? "3D" : "2D");
}

class EveryModeTest : public WithPreview<::testing::TestWithParam<Mode>> {};

// The picture is put in place for every case, and WithMode then picks the material, so the
// single-colour modes run with a picture loaded but not selected.
TEST_P(EveryModeTest, FrameRaisesNoGLErrorAndIsSwappedOnce)
{
    UsePictureMaterial({180, 120, 60});
    // Reading the error here keeps one raised during set-up from being blamed on the frame.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    Render(WithMode(Inputs, GetParam()), "frame");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The count covers everything since the fixture was built, so it also requires that set-up
    // swapped nothing.
    EXPECT_EQ(Binding.SwapCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryModeTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool(), ::testing::Bool(),
                                            ::testing::Bool(), ::testing::Bool()),
                         ModeName);

// A push without its pop costs one stack level per frame. OpenGL guarantees only 32 model-view
// levels and 2 projection levels, so over 1000 frames a leak shows either as a changed depth or as
// a stack overflow error.
TEST_F(FrameStateTest, ManyFramesLeaveTheirOwnModelViewAndTheStacksAsTheyWere)
{
    UsePictureMaterial({180, 120, 60});
    TurnModel(50, -80);
    // Saved before the stray rotations below, since this is the matrix the frames must bring back
    // from their inputs.
    const auto modelView = CurrentMatrix<GL_MODELVIEW_MATRIX>();
    const auto projection = CurrentMatrix<GL_PROJECTION_MATRIX>();
    GLint modelViewDepth = 0, projectionDepth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelViewDepth);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);
    // Whatever matrix the frames find, they draw under the camera and the
    // orientation of their inputs.
    glRotatef(25.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(-40.0f, 0.0f, 1.0f, 0.0f);

    // Cycle through every mode, so no drawing path can hide a leak.
    for (int i = 0; i < 1000; ++i) {
        // The low five bits of i are the five flags, so all 32 modes come round every 32 frames.
        // For example, i = 5 is a sphere in glass, and the last frame, i = 999, has low bits 7: a
        // picture sphere in glass, in 2D.
        const Mode mode{(i & 1) != 0, (i & 2) != 0, (i & 4) != 0, (i & 8) != 0, (i & 16) != 0};
        const FrameInputs inputs = WithMode(Inputs, mode);
        RenderFrame(inputs, Context);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    GLint depthAfter = 0, projectionDepthAfter = 0, matrixMode = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepthAfter);
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    EXPECT_EQ(depthAfter, modelViewDepth);
    EXPECT_EQ(projectionDepthAfter, projectionDepth);
    // Matrix calls act on whichever stack is selected, so a frame that ended in projection mode
    // would misdirect the next rotation.
    EXPECT_EQ(matrixMode, GL_MODELVIEW);
    // Compared exactly, with no tolerance: a frame that multiplied onto the matrix it found would
    // keep the stray rotations.
    EXPECT_EQ(CurrentMatrix<GL_MODELVIEW_MATRIX>(), modelView);
    EXPECT_EQ(CurrentMatrix<GL_PROJECTION_MATRIX>(), projection);
}

// --- Glass ------------------------------------------------------------------

struct GlassState {
    const char* Name;
    bool Glass;
    int MaterialItem;
    // Source and Destination are read only in the glass cases; the solid rows fill them with 0.
    GLenum Source;  // the blend OpenGL is left with when glass is on
    GLenum Destination;
};

void PrintTo(const GlassState& state, std::ostream* out)
{
    *out << state.Name;
}

class GlassStateTest : public WithPreview<::testing::TestWithParam<GlassState>> {};

// Glass is drawn over what is already there without depth testing, so the
// slab's far parts show through the near ones; solid slabs hide them. The
// blend is the one the window picks for the material.
TEST_P(GlassStateTest, GlassBlendsWithoutDepthTestAndSolidTestsDepthWithoutBlending)
{
    const GlassState state = GetParam();
    if (state.MaterialItem == PictureItem)
        UsePictureMaterial({180, 120, 60});
    // Set after the picture is prepared, so the row alone decides the material.
    Inputs.Settings.MaterialItem = state.MaterialItem;
    Inputs.Settings.Glass = state.Glass;
    Render(Inputs, "frame");

    EXPECT_EQ(glIsEnabled(GL_BLEND), state.Glass ? GL_TRUE : GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), state.Glass ? GL_FALSE : GL_TRUE);
    // With blending off the blend factors have no effect on the picture, so they are left
    // unchecked for solid models.
    if (state.Glass) {
        GLint source = 0, destination = 0;
        glGetIntegerv(GL_BLEND_SRC, &source);
        glGetIntegerv(GL_BLEND_DST, &destination);
        EXPECT_EQ(static_cast<GLenum>(source), state.Source);
        EXPECT_EQ(static_cast<GLenum>(destination), state.Destination);
    }
}

// The single colour is mixed with the background by its alpha, while the picture is added to it
// and cut off at full brightness: 200 over 100 gives 255.
INSTANTIATE_TEST_SUITE_P(Modes, GlassStateTest,
                         ::testing::Values(GlassState{"Solid", false, SingleColorItem, 0, 0},
                                           GlassState{"SolidPicture", false, PictureItem, 0, 0},
                                           GlassState{"SingleColourGlass", true, SingleColorItem,
                                                      GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
                                           GlassState{"PictureGlass", true, PictureItem, GL_ONE,
                                                      GL_ONE}),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- Material and light ---------------------------------------------------

struct Highlight {
    int Track;
    // Expected to be 128 - Track, so 64 gives 64. Tracks 0 to 127 give 128 down to 1, within the 0
    // to 128 OpenGL accepts.
    float Shininess;
    Rgb Specular;
};

void PrintTo(const Highlight& highlight, std::ostream* out)
{
    *out << "track " << highlight.Track << ", specular " << highlight.Specular;
}

class HighlightTest : public WithPreview<::testing::TestWithParam<Highlight>> {};

TEST_P(HighlightTest, FrameSetsFrontShininessAndSpecularFromTheControls)
{
    const Highlight highlight = GetParam();
    Inputs.Settings.TrackPosition = highlight.Track;
    Inputs.Settings.SpecularColor = {highlight.Specular.R, highlight.Specular.G,
                                     highlight.Specular.B};
    Render(Inputs, "frame");

    // Starts at a value no material can have, so a query that wrote nothing would fail the test.
    GLfloat shininess = -1.0f;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_EQ(shininess, highlight.Shininess);
    std::array<GLfloat, 4> specular{};
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular.data());
    EXPECT_FLOAT_EQ(specular[0], highlight.Specular.R / 255.0f);
    EXPECT_FLOAT_EQ(specular[1], highlight.Specular.G / 255.0f);
    EXPECT_FLOAT_EQ(specular[2], highlight.Specular.B / 255.0f);
}

// The second and third rows have three different channels each, so swapped channels would show;
// white alone could not reveal that.
INSTANTIATE_TEST_SUITE_P(TrackPositions, HighlightTest,
                         ::testing::Values(Highlight{0, 128.0f, {255, 255, 255}},
                                           Highlight{127, 1.0f, {255, 128, 0}},
                                           Highlight{64, 64.0f, {0, 51, 204}}),
                         [](const auto& info) {
                             return "Track" + std::to_string(info.param.Track);
                         });

TEST_F(FrameStateTest, LightTurnsWithTheModel)
{
    // A quarter turn about z takes the light's (x, y, z) to (-y, x, z); the
    // camera then moves it CameraDistance away.
    Inputs.Orientation.Matrix = {0.0, 1.0, 0.0, 0.0, -1.0, 0.0, 0.0, 0.0,
                                 0.0, 0.0, 1.0, 0.0, 0.0,  0.0, 0.0, 1.0};
    Render(Inputs, "frame");

    // OpenGL transforms a light's position by the model-view matrix in force when it is set and
    // stores the result in eye coordinates, so the query returns the turned and moved position.
    std::array<GLfloat, 4> position{};
    glGetLightfv(GL_LIGHT1, GL_POSITION, position.data());
    EXPECT_NEAR(position[0], -LightPosition[1], 1e-5f);
    EXPECT_NEAR(position[1], LightPosition[0], 1e-5f);
    EXPECT_NEAR(position[2], LightPosition[2] - CameraDistance, 1e-5f);
    // A w of 1 makes the light positional; 0 would make it directional.
    EXPECT_NEAR(position[3], 1.0f, 1e-6f);
    GLfloat cutoff = 0.0f, exponent = 0.0f;
    glGetLightfv(GL_LIGHT1, GL_SPOT_CUTOFF, &cutoff);
    glGetLightfv(GL_LIGHT1, GL_SPOT_EXPONENT, &exponent);
    EXPECT_EQ(cutoff, SpotCutoff);
    EXPECT_EQ(exponent, SpotExponent);
}

// --- Without a ready context ----------------------------------------------

TEST_F(FrameStateTest, FrameWithoutReadyContextLeavesTheBufferAndStateAlone)
{
    // A set-up that failed half-way: the context knows its binding but holds
    // no GL context.
    StepFailingBinding failed(BindingStep::CreateContext);
    RecordingMessages messages;
    // Declared after its binding, so it is destroyed first and never outlives the binding it
    // refers to.
    RenderContext notReady;
    ASSERT_FALSE(SetupRenderContext(notReady, failed, messages));
    // Drops the steps logged by the failed set-up, so that the empty log checked below speaks for
    // RenderFrame.
    failed.ClearLog();

    glClearColor(0.3f, 0.6f, 0.9f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    RenderFrame(Inputs, notReady);

    const Frame frame = Frames.Keep("untouched", Frame::ReadBack(ViewWidth, ViewHeight));
    // The clear colour in bytes: 0.3 x 255 = 76.5, 0.6 x 255 = 153 and 0.9 x 255 = 229.5. The
    // tolerance of 1 in the count allows the halves to round either way.
    const Rgb cleared = {77, 153, 230};
    EXPECT_EQ(frame.Count(cleared, 1), ViewWidth * ViewHeight);
    GLint depthFunc = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    EXPECT_EQ(depthFunc, GL_LESS);
    // Texturing is not switched on in this test, so the check relies on the fixture having left it
    // enabled.
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(failed.Log().empty()) << "no swap, nor any other step";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FrameStateTest, FrameWithoutReadyContextNeedsNoCurrentContext)
{
    ASSERT_TRUE(Binding.ReleaseCurrent());
    // Unlike the half-way failure above, this context has never been given to SetupRenderContext.
    RenderContext neverSetUp;

    RenderFrame(Inputs, neverSetUp);

    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
    // The error flag belongs to a context, so one must be current again before it can be read.
    ASSERT_TRUE(Binding.MakeCurrent());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
