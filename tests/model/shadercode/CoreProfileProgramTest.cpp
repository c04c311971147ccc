// "Copy as GLSL", GLSL 3.30 core: the text compiles and links in a core
// profile context, and drawing the slab's face or the sphere with it, set up
// with the uniform values it lists, gives the pixels the fixed pipeline draws
// for the look. The triangles are the fixed pipeline's own: the frame's draw
// calls are captured by transform feedback in the compatibility context and
// drawn again in the core one, over the same background.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "model/SceneConstants.h"
#include "model/ShaderCode.h"
#include "render/FrameRenderer.h"
#include "render/RenderContext.h"
#include "render/SceneState.h"
#include "render/TextureSlots.h"
#include "tests/model/shadercode/ShaderScene.h"
#include "tests/support/EglBinding.h"
#include "tests/support/FailedFrames.h"
#include "tests/support/FrameDifference.h"
#include "tests/support/GlslProgram.h"
#include "tests/support/RecordingMessages.h"

namespace {

using Matrix = std::array<float, 16>;

// What a captured vertex holds: the model position, the normal and the
// texture coordinates, as the frame gave them.
constexpr size_t CapturedFloats = 4 + 3 + 4;
constexpr GLsizei CapturedStride = static_cast<GLsizei>(CapturedFloats * sizeof(float));
constexpr size_t MaximumCapturedVertices = 20000;

const char* const CaptureVertexShader = R"(#version 120
varying vec4 capturedPosition;
varying vec3 capturedNormal;
varying vec4 capturedTexCoord;
void main()
{
    capturedPosition = gl_Vertex;
    capturedNormal = gl_Normal;
    capturedTexCoord = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
)";

// Captures the material's triangles instead of drawing them.
class CapturePass : public MaterialPass {
public:
    CapturePass(GLuint program, GLuint buffer, GLuint query)
        : program_(program), buffer_(buffer), query_(query)
    {}
    void Begin() override
    {
        glUseProgram(program_);
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffer_);
        glEnable(GL_RASTERIZER_DISCARD);
        glBeginQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, query_);
        glBeginTransformFeedback(GL_TRIANGLES);
    }
    void End() override
    {
        glEndTransformFeedback();
        glEndQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
        glDisable(GL_RASTERIZER_DISCARD);
        glUseProgram(0);
    }

private:
    GLuint program_;
    GLuint buffer_;
    GLuint query_;
};

// The fixed pipeline's frame of a look, its material's triangles and the
// matrices it was drawn with.
struct FixedFrame {
    Frame Pixels;
    std::vector<float> Triangles;  // CapturedFloats a vertex
    Matrix ModelView{};
    Matrix Projection{};
};

// The inverse transpose of the upper 3 x 3 of a column-major matrix.
std::array<float, 9> NormalMatrix(const Matrix& m)
{
    const auto a = [&m](size_t row, size_t column) {
        return static_cast<double>(m[column * 4 + row]);
    };
    const double det = a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) -
                       a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
                       a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
    // The cofactors over the determinant are the inverse's transpose.
    std::array<float, 9> n{};
    for (size_t row = 0; row < 3; ++row) {
        for (size_t column = 0; column < 3; ++column) {
            const size_t r1 = (row + 1) % 3, r2 = (row + 2) % 3;
            const size_t c1 = (column + 1) % 3, c2 = (column + 2) % 3;
            const double cofactor = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
            n[column * 3 + row] = static_cast<float>(cofactor / det);
        }
    }
    return n;
}

// Transform feedback gives each quad (q0, q1, q2, q3) of the slab's face as
// the triangles (q0, q1, q3) and (q1, q2, q3); the rasteriser splits it at
// the other diagonal, (q0, q1, q2) and (q0, q2, q3). Colours and sphere-map
// coordinates are interpolated across a triangle, so the split shows.
void SplitQuadsAsRasterised(std::vector<float>& triangles)
{
    const size_t quadFloats = 6 * CapturedFloats;
    for (size_t at = 0; at + quadFloats <= triangles.size(); at += quadFloats) {
        const auto vertex = [&](size_t i) {
            return std::vector<float>(
                triangles.begin() + static_cast<std::ptrdiff_t>(at + i * CapturedFloats),
                triangles.begin() + static_cast<std::ptrdiff_t>(at + (i + 1) * CapturedFloats));
        };
        const std::vector<float> q0 = vertex(0), q1 = vertex(1), q3 = vertex(2), q2 = vertex(4);
        size_t out = at;
        for (const std::vector<float>* v : {&q0, &q1, &q2, &q0, &q2, &q3})
            for (const float f : *v)
                triangles[out++] = f;
    }
}

GLuint UploadCoreTexture(const RgbImage& image)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // As the program's texture slots have them: trilinear, repeating.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, image.SizeX, image.SizeY, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 image.Data.get());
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
const char* const BackgroundFragmentShader = R"(#version 330 core
uniform sampler2D picture;
in vec2 coord;
layout(location = 0) out vec4 color;
void main()
{
    color = texture(picture, coord);
}
)";

class CoreProfileDrawing : public ::testing::Test {
protected:
    void TearDown() override { Frames.SaveIfFailed(); }

    // Draws the look with the fixed pipeline and captures its material.
    void DrawFixed(const Look& look, const Turn& turn, FixedFrame& fixed)
    {
        EglBinding binding{ShaderViewWidth, ShaderViewHeight};
        RecordingMessages messages;
        RenderContext context;
        ASSERT_TRUE(SetupRenderContext(context, binding, messages));
        EnableLightingAndTexturing();
        FrameInputs inputs;
        inputs.Settings = look;
        ASSERT_EQ(UploadTextureSlot(inputs.Textures, BackgroundSlot, BackgroundPicture()), "");
        ASSERT_EQ(UploadTextureSlot(inputs.Textures, MaterialSlot, MaterialPicture()), "");

        inputs.Orientation = SetUpModelView(turn);
        glGetFloatv(GL_MODELVIEW_MATRIX, fixed.ModelView.data());
        glGetFloatv(GL_PROJECTION_MATRIX, fixed.Projection.data());
        RenderFrame(inputs, context);
        fixed.Pixels = Frames.Keep("fixed", Frame::ReadBack(ShaderViewWidth, ShaderViewHeight));

        std::string log;
        const GLuint capture = LinkProgram({CaptureVertexShader, ""}, log, [](GLuint program) {
            const char* const names[] = {"capturedPosition", "capturedNormal", "capturedTexCoord"};
            glTransformFeedbackVaryings(program, 3, names, GL_INTERLEAVED_ATTRIBS);
        });
        ASSERT_NE(capture, 0u) << log;
        GLuint buffer = 0, query = 0;
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, buffer);
        glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER,
                     static_cast<GLsizeiptr>(MaximumCapturedVertices * CapturedStride), nullptr,
                     GL_STREAM_READ);
        glGenQueries(1, &query);
        CapturePass pass(capture, buffer, query);
        inputs.Pass = &pass;
        RenderFrame(inputs, context);
        GLuint primitives = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
        ASSERT_GT(primitives, 0u);
        ASSERT_LE(primitives * 3, MaximumCapturedVertices);
        fixed.Triangles.resize(static_cast<size_t>(primitives) * 3 * CapturedFloats);
        glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, buffer);
        glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0,
                           static_cast<GLsizeiptr>(fixed.Triangles.size() * sizeof(float)),
                           fixed.Triangles.data());
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        if (!look.SphereMode) {
            ASSERT_EQ(primitives, static_cast<GLuint>(2 * FaceGridCount * FaceGridCount));
            SplitQuadsAsRasterised(fixed.Triangles);
        }
        glDeleteQueries(1, &query);
        glDeleteBuffers(1, &buffer);
        glDeleteProgram(capture);
        ReleaseRenderContext(context, messages);
    }

    // Draws the background and then the captured material with the core
    // text's program and its listed uniform values.
    void DrawCore(const Look& look, const FixedFrame& fixed, const std::string& text, Frame& drawn)
    {
        EglBinding binding{ShaderViewWidth, ShaderViewHeight, EglBinding::Profile::Core33};
        ASSERT_TRUE(binding.AcquireSurface());
        ASSERT_TRUE(binding.ChooseFormat());
        ASSERT_TRUE(binding.ApplyFormat());
        ASSERT_TRUE(binding.CreateContext()) << "no OpenGL 3.3 core profile context";
        ASSERT_TRUE(binding.MakeCurrent());
        GLint profile = 0;
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
        ASSERT_NE(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0);

        const auto sources = SplitAtVersionLines(text);
        ASSERT_TRUE(sources.has_value()) << text;
        std::string log;
        const GLuint program = LinkProgram(*sources, log);
        ASSERT_NE(program, 0u) << log << "\n" << text;
        const GLuint background =
            LinkProgram({BackgroundVertexShader, BackgroundFragmentShader}, log);
        ASSERT_NE(background, 0u) << log;

        GLuint vertexArray = 0;
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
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
        glUseProgram(background);
        glUniformMatrix4fv(glGetUniformLocation(background, "projectionMatrix"), 1, GL_FALSE,
                           fixed.Projection.data());
        glUniform1f(glGetUniformLocation(background, "extent"), BackgroundExtent);
        glUniform1f(glGetUniformLocation(background, "depth"), BackgroundDepth);
        glUniform1f(glGetUniformLocation(background, "repeats"), BackgroundRepeats);
        glUniform1i(glGetUniformLocation(background, "picture"), 0);
        glBindTexture(GL_TEXTURE_2D, backgroundPicture);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);

        // The material, with the state the text's framebuffer line names.
        if (look.Glass) {
            glDisable(GL_DEPTH_TEST);
            glEnable(GL_BLEND);
            glBlendFunc(look.MaterialItem == PictureItem ? GL_ONE : GL_SRC_ALPHA,
                        look.MaterialItem == PictureItem ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        }
        if (look.View3D)
            glEnable(GL_CULL_FACE);
        glUseProgram(program);
        std::string error;
        ASSERT_TRUE(SetListedUniforms(program, ListedUniforms(text),
                                      {"modelViewMatrix", "projectionMatrix", "normalMatrix"},
                                      error))
            << error << "\n"
            << text;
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
        glDrawArrays(GL_TRIANGLES, 0,
                     static_cast<GLsizei>(fixed.Triangles.size() / CapturedFloats));
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        glFinish();
        drawn = Frames.Keep("core", Frame::ReadBack(ShaderViewWidth, ShaderViewHeight));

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

class CoreProfileProgram : public CoreProfileDrawing,
                           public ::testing::WithParamInterface<std::tuple<int, int, Turn>> {};

TEST_P(CoreProfileProgram, DrawsTheFixedPipelinesPixelsWithTheListedValues)
{
    const auto [switches, track, turn] = GetParam();
    const Look look = LookOf(switches, track);
    FixedFrame fixed;
    ASSERT_NO_FATAL_FAILURE(DrawFixed(look, turn, fixed));
    Frame core;
    ASSERT_NO_FATAL_FAILURE(
        DrawCore(look, fixed, ShaderCodeText(look, ShaderDialect::Glsl330Core), core));

    const FrameDifference difference = CompareFrames(fixed.Pixels, core, PixelLevelsBound);
    RecordProperty("mean_levels", std::to_string(difference.MeanLevels));
    RecordProperty("share_within", std::to_string(difference.ShareWithin));
    EXPECT_LE(difference.MeanLevels, MeanLevelsBound);
    EXPECT_GE(difference.ShareWithin, ShareWithinBound)
        << "largest difference " << difference.LargestLevels << " levels";
}

class WholeMaterialCoreProgram : public CoreProfileDrawing,
                                 public ::testing::WithParamInterface<WholeLook> {};

TEST_P(WholeMaterialCoreProgram, DrawsTheFixedPipelinesPixelsWithTheListedValues)
{
    const WholeLook& c = GetParam();
    const Look look = LookOf(c);
    FixedFrame fixed;
    ASSERT_NO_FATAL_FAILURE(DrawFixed(look, c.View, fixed));
    Frame core;
    ASSERT_NO_FATAL_FAILURE(
        DrawCore(look, fixed, ShaderCodeText(look, ShaderDialect::Glsl330Core), core));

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
    std::vector<int> looks;
    for (int switches = 0; switches < 32; ++switches) {
        const bool sphere = (switches & 4) != 0;
        const bool view3D = (switches & 16) != 0;
        if (sphere || !view3D)
            looks.push_back(switches);
    }
    return looks;
}

INSTANTIATE_TEST_SUITE_P(Looks, CoreProfileProgram,
                         ::testing::Combine(::testing::ValuesIn(CoreLooks()),
                                            ::testing::ValuesIn(TrackPositions),
                                            ::testing::Values(SquareOn, Turned, Over)),
                         [](const auto& info) {
                             return CaseName(std::get<0>(info.param), std::get<1>(info.param),
                                             std::get<2>(info.param));
                         });

}  // namespace
