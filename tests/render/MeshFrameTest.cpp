// A mesh drawn in place of the slab carries the material as the slab's face
// does: at the vertices the view can see, each pixel has the colour the
// lighting equation gives for the vertex's position and normal, with the
// single colour or with the picture; a model read from a file is drawn where
// its faces are.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "modelfile/ModelFile.h"
#include "render/GL.h"
#include "shapes/BuiltInShapes.h"
#include "tests/modelfile/CubeFiles.h"
#include "tests/render/PreviewScene.h"
#include "tests/render/SpotLighting.h"
#include "tests/support/ScratchDirectory.h"

namespace {

constexpr Rgb MaterialColour = {98, 190, 221};  // the single colour at start
constexpr Rgb PictureColour = {230, 160, 90};

struct Projected {
    double X = 0;
    double Y = 0;
    double Depth = 0;
};

Projected Project(const Vec3& model)
{
    const auto modelView = CurrentMatrix<GL_MODELVIEW_MATRIX>();
    const auto projection = CurrentMatrix<GL_PROJECTION_MATRIX>();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    Projected p;
    gluProject(model.X, model.Y, model.Z, modelView.data(), projection.data(), viewport, &p.X, &p.Y,
               &p.Depth);
    return p;
}

float DepthAt(int x, int y)
{
    float depth = 0.0f;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return depth;
}

Vec3 VertexOf(const std::vector<float>& values, size_t v)
{
    return {values[3 * v], values[3 * v + 1], values[3 * v + 2]};
}

// The colour a lit vertex of the square-on model has: the material's, or
// white lit and then multiplied by the picture's texel.
Rgb ExpectedAt(const Vec3& position, const Vec3& normal, bool picture)
{
    SpotScene scene;
    scene.LightEye = UnrotatedLightEye;
    scene.NormalEye = normal;
    const Rgb colour = picture ? Rgb{255, 255, 255} : MaterialColour;
    scene.Colour = {colour.R / 255.0, colour.G / 255.0, colour.B / 255.0};
    const Rgb lit = LitVertexColour(scene, {position.X, position.Y, position.Z - ModelDistance});
    if (!picture)
        return lit;
    auto modulate = [](int a, int b) { return static_cast<int>(std::lround(a * b / 255.0)); };
    return {modulate(lit.R, PictureColour.R), modulate(lit.G, PictureColour.G),
            modulate(lit.B, PictureColour.B)};
}

// Checks the frame at up to `wanted` vertices spread over the mesh that face
// the camera and are not hidden behind another part of it; returns how many
// were checked.
int CheckVisibleVertices(const Mesh& mesh, const Frame& frame, bool picture, int wanted)
{
    int checked = 0;
    const size_t stride = std::max<size_t>(1, mesh.VertexCount() / 97);
    for (size_t v = 0; v < mesh.VertexCount() && checked < wanted; v += stride) {
        const Vec3 p = VertexOf(mesh.Positions, v);
        const Vec3 n = VertexOf(mesh.Normals, v);
        // Square-on and well turned to the camera, so that the pixel's
        // neighbours on the surface are lit nearly alike.
        if (n.Z < 0.6)
            continue;
        const Projected at = Project(p);
        const int x = static_cast<int>(std::floor(at.X));
        const int y = static_cast<int>(std::floor(at.Y));
        if (x < 1 || y < 1 || x >= ViewWidth - 1 || y >= ViewHeight - 1)
            continue;
        if (std::abs(DepthAt(x, y) - at.Depth) > 2e-4)
            continue;  // another part of the mesh is in front of it
        const Rgb expected = ExpectedAt(p, n, picture);
        const Rgb actual = frame.At(x, y);
        EXPECT_TRUE(Near(actual, expected, 6)) << "vertex " << v << " at (" << x << ", " << y
                                               << ") is " << actual << ", expected " << expected;
        ++checked;
    }
    return checked;
}

using ShapeCase = std::tuple<BuiltInShape, bool /*picture*/>;

class BuiltInShapeFrameTest : public WithPreview<::testing::TestWithParam<ShapeCase>> {};

TEST_P(BuiltInShapeFrameTest, VerticesHaveTheirSpotlitColour)
{
    const auto& [shape, picture] = GetParam();
    const Mesh mesh = MakeBuiltInShape(shape);
    Inputs.Shape = &mesh;
    if (picture)
        UsePictureMaterial(PictureColour);
    const Frame frame = Render(Inputs, "shape");
    EXPECT_GE(CheckVisibleVertices(mesh, frame, picture, 6), 4);
}

// The mesh replaces the slab: with a shape, none of the slab's grey-green
// sides shows, and the middle of the view is the shape's.
TEST_P(BuiltInShapeFrameTest, NoSlabIsDrawnWithIt)
{
    const auto& [shape, picture] = GetParam();
    const Mesh mesh = MakeBuiltInShape(shape);
    Inputs.Shape = &mesh;
    Inputs.Orientation = TurnedByDrag(Inputs.Orientation, 60, 40);
    if (picture)
        UsePictureMaterial(PictureColour);
    const Frame frame = Render(Inputs, "turned shape");
    EXPECT_EQ(frame.Count({128, 179, 128}, 2), 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, BuiltInShapeFrameTest,
                         ::testing::Combine(::testing::ValuesIn(BuiltInShapes), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(BuiltInShapeName(std::get<0>(info.param))) +
                                    (std::get<1>(info.param) ? "Picture" : "SingleColor");
                         });

// The cube read from each format: its front face, at the fitted half edge,
// is lit as a face with normal +z there, and just beyond its edge the
// background shows.
class ModelFileFrameTest : public WithPreview<::testing::TestWithParam<CubeFormat>> {};

TEST_P(ModelFileFrameTest, TheCubeIsDrawnWhereItsFacesAre)
{
    ScratchDirectory scratch;
    const LoadedModel model = LoadModelFile(WriteCube(scratch.path(), GetParam()).string());
    ASSERT_TRUE(model.Ok()) << model.Error;
    Inputs.Shape = &model.Model;
    const Frame frame = Render(Inputs, "cube");

    // The face is two triangles: within them the colour is interpolated
    // between the corners, which have the lit colours of theirs. A few
    // pixels in from each corner it is still the corner's.
    const double half = ModelFitRadius / std::sqrt(3.0);
    for (const auto& [x, y] : {std::pair{1, 1}, {-1, 1}, {-1, -1}, {1, -1}}) {
        const Vec3 corner = {x * half, y * half, half};
        const Projected at = Project(corner);
        const int px = static_cast<int>(std::floor(at.X)) - 3 * x;
        const int py = static_cast<int>(std::floor(at.Y)) - 3 * y;
        const Rgb expected = ExpectedAt(corner, {0, 0, 1}, false);
        const Rgb actual = frame.At(px, py);
        EXPECT_TRUE(Near(actual, expected, 6))
            << "corner (" << x << ", " << y << ") is " << actual << ", expected " << expected;
    }
    // Beyond the front face's edges the background shows: a square-on
    // camera sees none of the cube's sides.
    const Frame background = RenderBackgroundOnly("background");
    for (const auto& [x, y] : {std::pair{1.2, 0.0}, {-1.2, 0.0}, {0.0, 1.2}, {0.0, -1.2}}) {
        const Projected at = Project({x * half, y * half, half});
        const int px = static_cast<int>(at.X);
        const int py = static_cast<int>(at.Y);
        EXPECT_EQ(frame.At(px, py), background.At(px, py))
            << "beyond the edge at (" << x << ", " << y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ModelFileFrameTest,
                         ::testing::Values(CubeFormat::Obj, CubeFormat::Ply, CubeFormat::Stl,
                                           CubeFormat::Gltf),
                         [](const auto& info) { return ExtensionOf(info.param); });

}  // namespace
