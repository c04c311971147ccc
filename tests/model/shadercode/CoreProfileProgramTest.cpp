// "Copy as GLSL", GLSL 3.30 core: the text compiles and links in a core
// profile context, and drawing the slab's face or the sphere with it, set up
// with the uniform values it lists, gives the pixels the fixed pipeline draws
// for the look. The triangles are the fixed pipeline's own: the frame's draw
// calls are captured by transform feedback in the compatibility context and
// drawn again in the core one, over the same background.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "model/SceneConstants.h"
#include "model/ShaderCode.h"
#include "render/EglBinding.h"
#include "render/FrameRenderer.h"
#include "render/RenderContext.h"
#include "render/SceneState.h"
#include "render/TextureSlots.h"
#include "tests/model/shadercode/FixedFrameCapture.h"
#include "tests/model/shadercode/ShaderScene.h"
#include "tests/support/FailedFrames.h"
#include "tests/support/FrameDifference.h"
#include "tests/support/GlslProgram.h"
#include "tests/support/RecordingMessages.h"

namespace {

// Compares the pixels of two renderers that are given the same geometry. CaptureFixedFrame fills a
// FixedFrame with pixels, matrices and triangles; DrawCore takes the matrices and triangles from
// it, so the capture has to come first, and returns its own pixels and alpha from a separate core
// context. CompareFrames then reduces the two pictures to a mean difference and a share of close
// pixels, each held to a bound. Two parameterised suites share this path: one runs over switches,
// track positions and turns, the other over WholeLooks().
GLuint UploadCoreTexture(const RgbImage& image)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Makes GL read rows as exactly 3 * SizeX bytes. Under the default alignment of 4, a row of 5
    // pixels would be taken as 16 bytes instead of 15 and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // As the program's texture slots have them: trilinear, repeating.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, image.SizeX, image.SizeY, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 image.Data.get());
    // The minifying filter above reads mipmap levels; without them the texture is incomplete and
    // samples as black.
    glGenerateMipmap(GL_TEXTURE_2D);
    return name;
}

// The background as DrawBackground has it: a quad fixed in eye space with
// the picture repeated, unlit.
const char* const BackgroundVertexShader = R"(#version 330 core
layout(location = 0) in vec2 corner;
uniform mat4 projectionMatrix;
uniform float extent;
uniform float depth;
uniform float repeats;
out vec2 coord;
void main()
{
    coord = corner * repeats;
    gl_Position = projectionMatrix * vec4((2.0 * corner - 1.0) * extent, depth, 1.0);
}
)";
// The texture is GL_RGB8, which samples with alpha 1, so the background leaves the target's alpha
// at the cleared value that the tests count on.
const char* const BackgroundFragmentShader = R"(#version 330 core
uniform sampler2D picture;
in vec2 coord;
layout(location = 0) out vec4 color;
void main()
{
    color = texture(picture, coord);
}
)";

// Common base of both suites. Frames is passed to the capture and used again by DrawCore, so that
// TearDown has the pictures of both renderers at hand when a test fails.
class CoreProfileDrawing : public ::testing::Test {
protected:
    void TearDown() override { Frames.SaveIfFailed(); }

    // Draws the background and then the captured material with the core
    // text's program and its listed uniform values.
    void DrawCore(const Look& look, const FixedFrame& fixed, const std::string& text, Frame& drawn,
                  std::vector<uint8_t>& alpha)
    {
        // The results go out through reference parameters because ASSERT needs a void function.
        // After an early return they may be unset, so callers must check for a fatal failure
        // before using them.
        EglBinding binding{ShaderViewWidth, ShaderViewHeight, EglBinding::Profile::Core33};
        ASSERT_TRUE(binding.AcquireSurface());
        ASSERT_TRUE(binding.ChooseFormat());
        ASSERT_TRUE(binding.ApplyFormat());
        ASSERT_TRUE(binding.CreateContext()) << "no OpenGL 3.3 core profile context";
        ASSERT_TRUE(binding.MakeCurrent());
        GLint profile = 0;
        // A version of 3.3 alone does not prove a core context; the profile mask does. A
        // compatibility context could accept GLSL or GL calls that core rejects, and the test
        // would prove less.
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
        ASSERT_NE(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0);

        // The text holds its shaders one after another, and each starts at its own #version line,
        // so it has to be cut there before compiling.
        const auto sources = SplitAtVersionLines(text);
        ASSERT_TRUE(sources.has_value()) << text;
        std::string log;
        const GLuint program = LinkProgram(*sources, log);
        ASSERT_NE(program, 0u) << log << "\n" << text;
        const GLuint background =
            LinkProgram({BackgroundVertexShader, BackgroundFragmentShader}, log);
        ASSERT_NE(background, 0u) << log;

        // A core profile has no default vertex array; without one bound, the attribute setup and
        // the draw calls below raise GL errors.
        GLuint vertexArray = 0;
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        // Both pictures are bound to unit 0 in turn, the unit the background's sampler is set to.
        glActiveTexture(GL_TEXTURE0);
        const GLuint backgroundPicture = UploadCoreTexture(BackgroundPicture());
        const GLuint materialPicture = UploadCoreTexture(MaterialPicture());

        glViewport(0, 0, ShaderViewWidth, ShaderViewHeight);
        glClearColor(ClearGrey, ClearGrey, ClearGrey, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDepthFunc(GL_LEQUAL);

        // The background, depth-tested and opaque.
        const std::array<float, 8> corners = {0, 0, 1, 0, 1, 1, 0, 1};
        GLuint cornerBuffer = 0;
        glGenBuffers(1, &cornerBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        // glUniform calls act on the program in use, so this must precede them. The same holds for
        // the material's program further down.
        glUseProgram(background);
        glUniformMatrix4fv(glGetUniformLocation(background, "projectionMatrix"), 1, GL_FALSE,
                           fixed.Projection.data());
        // The shader maps corner 0 to -extent and corner 1 to +extent, and the texture coordinate
        // runs from 0 to `repeats`, so the picture tiles across the quad.
        glUniform1f(glGetUniformLocation(background, "extent"), BackgroundExtent);
        glUniform1f(glGetUniformLocation(background, "depth"), BackgroundDepth);
        glUniform1f(glGetUniformLocation(background, "repeats"), BackgroundRepeats);
        glUniform1i(glGetUniformLocation(background, "picture"), 0);
        glBindTexture(GL_TEXTURE_2D, backgroundPicture);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        // The four corners go round the square, so the fan gives the triangles 0, 1, 2 and 0, 2,
        // 3.
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);

        // The material, with the state the text's framebuffer line names.
        if (look.Glass) {
            glDisable(GL_DEPTH_TEST);
            glEnable(GL_BLEND);
            // Colour is added for a picture and mixed by alpha for a single colour: at alpha 0.5,
            // half of each side. The alpha factors GL_ZERO, GL_ONE drop the source and keep the
            // target's value, so 1 stays 1 under glass.
            glBlendFuncSeparate(look.MaterialItem == PictureItem ? GL_ONE : GL_SRC_ALPHA,
                                look.MaterialItem == PictureItem ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA,
                                GL_ZERO, GL_ONE);
        }
        // Turned on after the background is drawn, so the quad does not depend on its winding.
        if (look.View3D)
            glEnable(GL_CULL_FACE);
        glUseProgram(program);
        std::string error;
        // The three matrices are named separately because their values come from the captured
        // frame and are set below, not from the list in the text.
        ASSERT_TRUE(SetListedUniforms(program, ListedUniforms(text),
                                      {"modelViewMatrix", "projectionMatrix", "normalMatrix"},
                                      error))
            << error << "\n"
            << text;
        // Derived from the captured model-view matrix, so normals turn with the same pose as the
        // positions.
        const std::array<float, 9> normalMatrix = NormalMatrix(fixed.ModelView);
        glUniformMatrix4fv(glGetUniformLocation(program, "modelViewMatrix"), 1, GL_FALSE,
                           fixed.ModelView.data());
        glUniformMatrix4fv(glGetUniformLocation(program, "projectionMatrix"), 1, GL_FALSE,
                           fixed.Projection.data());
        glUniformMatrix3fv(glGetUniformLocation(program, "normalMatrix"), 1, GL_FALSE,
                           normalMatrix.data());
        glBindTexture(GL_TEXTURE_2D, materialPicture);

        GLuint triangleBuffer = 0;
        glGenBuffers(1, &triangleBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, triangleBuffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(fixed.Triangles.size() * sizeof(float)),
                     fixed.Triangles.data(), GL_STATIC_DRAW);
        // Each vertex is a run of 4, 3 and 2 floats, which puts the second attribute at byte 16
        // and the third at byte 28. Attribute 0 is already enabled from the background, but must
        // be pointed at the new buffer, since the pointer keeps the buffer bound when it was set.
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, CapturedStride, nullptr);
        glEnableVertexAttribArray(1);
        // OpenGL takes the offsets into the buffer as pointers.
        glVertexAttribPointer(
            1, 3, GL_FLOAT, GL_FALSE, CapturedStride,
            reinterpret_cast<const void*>(4 * sizeof(float)));  // NOLINT(performance-no-int-to-ptr)
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(
            2, 2, GL_FLOAT, GL_FALSE, CapturedStride,
            reinterpret_cast<const void*>(7 * sizeof(float)));  // NOLINT(performance-no-int-to-ptr)
        // The buffer is a flat list of floats, so the vertex count is its size divided by the
        // floats per vertex.
        glDrawArrays(GL_TRIANGLES, 0,
                     static_cast<GLsizei>(fixed.Triangles.size() / CapturedFloats));
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        glFinish();
        // Pixels and alpha have to be read while this context is current and its framebuffer still
        // holds the drawing.
        drawn = Frames.Keep("core", Frame::ReadBack(ShaderViewWidth, ShaderViewHeight));
        alpha = ReadAlphaBack(ShaderViewWidth, ShaderViewHeight);

        glDeleteBuffers(1, &triangleBuffer);
        glDeleteBuffers(1, &cornerBuffer);
        glDeleteTextures(1, &materialPicture);
        glDeleteTextures(1, &backgroundPicture);
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteProgram(background);
        glDeleteProgram(program);
        binding.ReleaseCurrent();
    }

    FailedFrames Frames;
};

// The parameter is a set of switch bits, a track position and a turn; LookOf builds the Look from
// the first two, and the turn goes to the capture.
class CoreProfileProgram : public CoreProfileDrawing,
                           public ::testing::WithParamInterface<std::tuple<int, int, Turn>> {};

TEST_P(CoreProfileProgram, DrawsTheFixedPipelinesPixelsWithTheListedValues)
{
    const auto [switches, track, turn] = GetParam();
    const Look look = LookOf(switches, track);
    FixedFrame fixed;
    // A fatal failure inside a helper returns from the helper only. The macro stops the test as
    // well, so an unfilled frame is not compared.
    ASSERT_NO_FATAL_FAILURE(CaptureFixedFrame(look, turn, Frames, fixed));
    Frame core;
    std::vector<uint8_t> alpha;
    ASSERT_NO_FATAL_FAILURE(
        DrawCore(look, fixed, ShaderCodeText(look, ShaderDialect::Glsl330Core), core, alpha));
    // Cleared to alpha 1, the target keeps it: opaque looks write 1, glass
    // blends the colour alone.
    EXPECT_EQ(std::count(alpha.begin(), alpha.end(), uint8_t{255}),
              static_cast<std::ptrdiff_t>(alpha.size()));

    // The two results complement each other: the mean reacts to a slight shift over the whole
    // picture, the share to pixels that differ by more than PixelLevelsBound.
    const FrameDifference difference = CompareFrames(fixed.Pixels, core, PixelLevelsBound);
    // Recorded properties go into the test report, so the margin to the bounds can be read for
    // passing cases too.
    RecordProperty("mean_levels", std::to_string(difference.MeanLevels));
    RecordProperty("share_within", std::to_string(difference.ShareWithin));
    EXPECT_LE(difference.MeanLevels, MeanLevelsBound);
    EXPECT_GE(difference.ShareWithin, ShareWithinBound)
        << "largest difference " << difference.LargestLevels << " levels";
}

// Here the parameter brings its own view along, so looks and turns are not combined freely as in
// CoreProfileProgram.
class WholeMaterialCoreProgram : public CoreProfileDrawing,
                                 public ::testing::WithParamInterface<WholeLook> {};

TEST_P(WholeMaterialCoreProgram, DrawsTheFixedPipelinesPixelsWithTheListedValues)
{
    const WholeLook& c = GetParam();
    const Look look = LookOf(c);
    FixedFrame fixed;
    ASSERT_NO_FATAL_FAILURE(CaptureFixedFrame(look, c.View, Frames, fixed));
    Frame core;
    std::vector<uint8_t> alpha;
    ASSERT_NO_FATAL_FAILURE(
        DrawCore(look, fixed, ShaderCodeText(look, ShaderDialect::Glsl330Core), core, alpha));
    // A material of its own has a diffuse alpha of its own: opaque looks
    // still write 1.
    EXPECT_EQ(std::count(alpha.begin(), alpha.end(), uint8_t{255}),
              static_cast<std::ptrdiff_t>(alpha.size()));

    const FrameDifference difference = CompareFrames(fixed.Pixels, core, PixelLevelsBound);
    EXPECT_LE(difference.MeanLevels, MeanLevelsBound);
    EXPECT_GE(difference.ShareWithin, ShareWithinBound)
        << "largest difference " << difference.LargestLevels << " levels";
}

INSTANTIATE_TEST_SUITE_P(Settings, WholeMaterialCoreProgram, ::testing::ValuesIn(WholeLooks()),
                         [](const auto& info) { return std::string(info.param.Name); });

// The slab's face alone (the 2D view: the sides are no material of the
// look) and the sphere in both views.
std::vector<int> CoreLooks()
{
    // Bit 4 is the sphere and bit 16 the 3D view. Of the 32 combinations, the 16 with the sphere
    // and the 8 with neither bit stay, 24 in all: 4 and 20 are kept, 16 is dropped.
    std::vector<int> looks;
    for (int switches = 0; switches < 32; ++switches) {
        const bool sphere = (switches & 4) != 0;
        const bool view3D = (switches & 16) != 0;
        if (sphere || !view3D)
            looks.push_back(switches);
    }
    return looks;
}

// Combine runs each kept look at each track position in all three turns, so a value added to any
// list multiplies the number of tests. CaseName gets all three parts, as the test names must be
// unique.
INSTANTIATE_TEST_SUITE_P(Looks, CoreProfileProgram,
                         ::testing::Combine(::testing::ValuesIn(CoreLooks()),
                                            ::testing::ValuesIn(TrackPositions),
                                            ::testing::Values(SquareOn, Turned, Over)),
                         [](const auto& info) {
                             return CaseName(std::get<0>(info.param), std::get<1>(info.param),
                                             std::get<2>(info.param));
                         });

}  // namespace
