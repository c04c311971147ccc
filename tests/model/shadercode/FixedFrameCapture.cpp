/*
 * Renders one look with the fixed pipeline twice on a context of its own: first normally, for the
 * reference pixels, then with a pass that records the material's vertices by transform feedback.
 * Both draws share the same inputs, so the triangles belong to the picture that was read back. The
 * recorded floats are read from the buffer and, for the slab, reordered in place to match the
 * rasteriser's diagonal. The normal matrix helper stands apart and needs no GL context.
 */
#include "tests/model/shadercode/FixedFrameCapture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "model/SceneConstants.h"
#include "render/EglBinding.h"
#include "render/FrameRenderer.h"
#include "render/RenderContext.h"
#include "render/SceneState.h"
#include "render/TextureSlots.h"
#include "tests/support/GlslProgram.h"
#include "tests/support/RecordingMessages.h"

namespace {

constexpr size_t MaximumCapturedVertices = 20000;

// Passes the attributes on untransformed, so the capture holds model-space values that another
// program can put through the matrices itself.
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
    // The program and the buffer must be bound before feedback begins, since GL refuses to start
    // it without varyings to record and a place to put them.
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
        // Feedback ends first: GL rejects glUseProgram while it is active.
        glEndTransformFeedback();
        glEndQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
        glDisable(GL_RASTERIZER_DISCARD);
        glUseProgram(0);
    }

private:
    // These names are borrowed; CaptureFixedFrame creates and deletes the objects.
    GLuint program_;
    GLuint buffer_;
    GLuint query_;
};

// Transform feedback gives each quad (q0, q1, q2, q3) of the slab's face as
// the triangles (q0, q1, q3) and (q1, q2, q3); the rasteriser splits it at
// the other diagonal, (q0, q1, q2) and (q0, q2, q3). Colours and sphere-map
// coordinates are interpolated across a triangle, so the split shows.
void SplitQuadsAsRasterised(std::vector<float>& triangles)
{
    const size_t quadFloats = 6 * CapturedFloats;
    // A quad is 6 vertices of 11 floats, so the steps are 0, 66, 132; an incomplete group at the
    // end is left as it is.
    for (size_t at = 0; at + quadFloats <= triangles.size(); at += quadFloats) {
        const auto vertex = [&](size_t i) {
            return std::vector<float>(
                triangles.begin() + static_cast<std::ptrdiff_t>(at + i * CapturedFloats),
                triangles.begin() + static_cast<std::ptrdiff_t>(at + (i + 1) * CapturedFloats));
        };
        // The six vertices arrive as q0, q1, q3, q1, q2, q3, hence q3 at index 2 and q2 at index
        // 4. They are copied out first because the loop below overwrites the same floats.
        const std::vector<float> q0 = vertex(0), q1 = vertex(1), q3 = vertex(2), q2 = vertex(4);
        size_t out = at;
        for (const std::vector<float>* v : {&q0, &q1, &q2, &q0, &q2, &q3})
            for (const float f : *v)
                triangles[out++] = f;
    }
}

}  // namespace

// The upper 3 x 3 must be invertible, as its determinant is a divisor. The result is column-major
// too: diag(2, 1, 1) has determinant 2 and gives diag(0.5, 1, 1).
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
            // Taking the indices cyclically builds the cofactor's sign in, so no alternating
            // factor is needed.
            const size_t r1 = (row + 1) % 3, r2 = (row + 2) % 3;
            const size_t c1 = (column + 1) % 3, c2 = (column + 2) % 3;
            const double cofactor = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
            n[column * 3 + row] = static_cast<float>(cofactor / det);
        }
    }
    return n;
}

// A failed ASSERT returns from this function only and may leave `fixed` partly filled, so callers
// must check for a fatal failure before using it.
void CaptureFixedFrame(const Look& look, const Turn& turn, FailedFrames& frames, FixedFrame& fixed)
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
    // Both matrices are read before RenderFrame can change the matrix state.
    glGetFloatv(GL_MODELVIEW_MATRIX, fixed.ModelView.data());
    glGetFloatv(GL_PROJECTION_MATRIX, fixed.Projection.data());
    RenderFrame(inputs, context);
    fixed.Pixels = frames.Keep("fixed", Frame::ReadBack(ShaderViewWidth, ShaderViewHeight));

    std::string log;
    // Varyings take effect only at linking, so they are named in the callback. Their interleaved
    // order, 4 + 3 + 4 floats, is the layout CapturedFloats counts on.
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
    // Asking for the result waits until the GPU has finished the capture.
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
        // Two triangles a grid cell: this count confirms that the list is whole quads before it is
        // regrouped in sixes.
        ASSERT_EQ(primitives, static_cast<GLuint>(2 * FaceGridCount * FaceGridCount));
        SplitQuadsAsRasterised(fixed.Triangles);
    }
    glDeleteQueries(1, &query);
    glDeleteBuffers(1, &buffer);
    glDeleteProgram(capture);
    ReleaseRenderContext(context, messages);
}
