#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "model/Look.h"
#include "render/GL.h"
#include "tests/model/shadercode/ShaderScene.h"
#include "tests/support/FailedFrames.h"
#include "tests/support/Frame.h"

// The fixed pipeline's frame of a look with its material's triangles, for a
// program or a client that draws the same triangles another way: the frame's
// draw calls are captured by transform feedback.

using Matrix = std::array<float, 16>;

// What a captured vertex holds: the model position, the normal and the
// texture coordinates, as the frame gave them.
inline constexpr size_t CapturedFloats = 4 + 3 + 4;
inline constexpr GLsizei CapturedStride = static_cast<GLsizei>(CapturedFloats * sizeof(float));

// The fixed pipeline's frame of a look, its material's triangles (as the
// rasteriser splits the face's quads) and the matrices it was drawn with.
struct FixedFrame {
    Frame Pixels;
    std::vector<float> Triangles;  // CapturedFloats a vertex
    Matrix ModelView{};
    Matrix Projection{};
};

// Draws `look` turned by `turn` with the fixed pipeline on a context of its
// own, keeps the frame in `frames` as "fixed" and captures its material.
void CaptureFixedFrame(const Look& look, const Turn& turn, FailedFrames& frames, FixedFrame& fixed);

// The inverse transpose of the upper 3 x 3 of a column-major matrix.
std::array<float, 9> NormalMatrix(const Matrix& m);
