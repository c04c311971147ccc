// Setting the view up on a real OpenGL context: the binding steps over EGL,
// the scene state every frame relies on, and ReshapeView's projection.
#include <gtest/gtest.h>

#include <EGL/egl.h>

#include <cmath>
#include <numbers>

#include "render/GL.h"
#include "render/RenderContext.h"
#include "tests/render/PreviewScene.h"
#include "render/EglBinding.h"
#include "tests/support/RecordingMessages.h"

namespace {

using ViewSetupTest = WithGLContext<>;

TEST_F(ViewSetupTest, SetupOverEglLeavesAContextCurrentWithTheSceneState)
{
    // The fixture supplies the context, already set up, so these checks only read state back.
    EXPECT_TRUE(Context.Ready());
    EXPECT_NE(eglGetCurrentContext(), EGL_NO_CONTEXT);

    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    GLint cullFace = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
    EXPECT_EQ(cullFace, GL_BACK);
    GLint twoSided = 0;
    glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSided);
    EXPECT_NE(twoSided, 0);

    std::array<float, 4> clear{};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.data());
    EXPECT_EQ(clear, (std::array<float, 4>{0.2f, 0.2f, 0.2f, 1.0f}));

    std::array<float, 4> ambient{}, diffuse{}, specular{};
    glGetLightfv(GL_LIGHT1, GL_AMBIENT, ambient.data());
    glGetLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse.data());
    glGetLightfv(GL_LIGHT1, GL_SPECULAR, specular.data());
    EXPECT_EQ(ambient, (std::array<float, 4>{0.4f, 0.4f, 0.4f, 1.0f}));
    EXPECT_EQ(diffuse, (std::array<float, 4>{0.6f, 0.6f, 0.6f, 1.0f}));
    EXPECT_EQ(specular, (std::array<float, 4>{0.4f, 0.4f, 0.4f, 1.0f}));

    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    // An exact match: a context with a deeper buffer, such as 24 bits, fails here too.
    EXPECT_EQ(depthBits, 16);
    // Read last, so that an error raised by one of the queries above is caught as well.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ViewSetupTest, ReleaseOverEglShowsNothingAndLeavesNoContextCurrent)
{
    ReleaseRenderContext(Context, Messages);
    EXPECT_TRUE(Messages.Shown.empty());
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
    // A second release of the same context must be harmless and just as silent.
    ReleaseRenderContext(Context, Messages);
    EXPECT_TRUE(Messages.Shown.empty());
}

struct ViewSize {
    int Width;
    int Height;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter of a
// failing case.
void PrintTo(const ViewSize& size, std::ostream* out)
{
    *out << size.Width << " x " << size.Height;
}

class ReshapeViewTest : public WithGLContext<::testing::TestWithParam<ViewSize>> {};

TEST_P(ReshapeViewTest, ProjectsAt45DegreesWithTheViewsAspect)
{
    const auto [width, height] = GetParam();
    ReshapeView(width, height);

    // The cotangent of half the 45 degree field of view, about 2.414. At 600 x 450 the aspect is
    // 1.333, so element 0 comes to about 1.811.
    const double f = 1.0 / std::tan(22.5 * std::numbers::pi / 180.0);
    // A height of 0 counts as 1, which avoids dividing by zero: 640 x 0 has an aspect of 640.
    const double aspect = static_cast<double>(width) / std::max(height, 1);
    const double zNear = 0.1, zFar = 200.0;
    // OpenGL hands matrices over column by column, so element 11 is the bottom row of the third
    // column and element 14 the third row of the last.
    const auto projection = CurrentMatrix<GL_PROJECTION_MATRIX>();
    EXPECT_NEAR(projection[0], f / aspect, 1e-5);
    EXPECT_NEAR(projection[5], f, 1e-5);
    EXPECT_NEAR(projection[10], (zFar + zNear) / (zNear - zFar), 1e-5);
    // This -1 puts the negated eye-space z into w, which gives the perspective divide; element 15
    // must then be 0. With these planes element 10 is about -1.001 and element 14 about -0.2001.
    EXPECT_NEAR(projection[11], -1.0, 1e-9);
    EXPECT_NEAR(projection[14], 2.0 * zFar * zNear / (zNear - zFar), 1e-5);
    EXPECT_EQ(projection[15], 0.0);

    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, width, std::max(height, 1)}));

    // ReshapeView has to leave the model-view matrix selected, or later rotations would land on
    // the projection.
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReshapeViewTest,
                         ::testing::Values(ViewSize{600, 450}, ViewSize{300, 600}, ViewSize{640, 0},
                                           ViewSize{1, 1}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, hence forms like 640x0.
                             return std::to_string(info.param.Width) + "x" +
                                    std::to_string(info.param.Height);
                         });

TEST_F(ViewSetupTest, ReshapeResetsTheModelViewToTheCameraFourUnitsAway)
{
    ReshapeView(ViewWidth, ViewHeight);
    // These turns dirty the matrix: if the second ReshapeView multiplied onto it instead of
    // starting from the identity, they would survive into the comparison.
    glRotatef(30.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(-50.0f, 0.0f, 1.0f, 0.0f);
    ReshapeView(ViewWidth, ViewHeight);

    const auto modelView = CurrentMatrix<GL_MODELVIEW_MATRIX>();
    // Column by column again, so the translation sits in elements 12 to 14. Whole numbers make the
    // exact comparison possible.
    std::array<double, 16> translation = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -4, 1};
    EXPECT_EQ(modelView, translation);
}

}  // namespace
