// Each built-in shape is a surface the view can light and texture: unit
// normals that point out of it and agree with the way its triangles wind,
// texture coordinates on the picture, closed where the shape is, and the
// size every model is shown at.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "shapes/BuiltInShapes.h"
#include "tests/shapes/MeshChecks.h"

namespace {

struct ShapeRow {
    BuiltInShape Shape;
    // The teapot's lid sits loose in its rim and its spout and handle go
    // into the body: its surface has edges of its own.
    bool Closed;
    // Every point of the surface sees the centre from inside: each normal
    // points away from it.
    bool StarShaped;
};

constexpr ShapeRow Rows[] = {
    {BuiltInShape::Cube, true, true},     {BuiltInShape::Cylinder, true, true},
    {BuiltInShape::Cone, true, true},     {BuiltInShape::Torus, true, false},
    {BuiltInShape::Teapot, false, false},
};

class BuiltInShapeTest : public ::testing::TestWithParam<ShapeRow> {
protected:
    Mesh Shape = MakeBuiltInShape(GetParam().Shape);
};

TEST_P(BuiltInShapeTest, HasANormalAndATexCoordForEachVertex)
{
    ASSERT_FALSE(Shape.Empty());
    EXPECT_EQ(Shape.Positions.size() % 3, 0u);
    EXPECT_EQ(Shape.Normals.size(), Shape.Positions.size());
    EXPECT_EQ(Shape.TexCoords.size(), 2 * Shape.VertexCount());
    EXPECT_EQ(Shape.Indices.size() % 3, 0u);
    for (const uint32_t index : Shape.Indices)
        ASSERT_LT(index, Shape.VertexCount());
    for (size_t v = 0; v < Shape.VertexCount(); ++v) {
        const Point n = NormalOf(Shape, static_cast<uint32_t>(v));
        ASSERT_NEAR(DotOf(n, n), 1.0, 1e-4) << "vertex " << v;
    }
    for (const float st : Shape.TexCoords) {
        ASSERT_GE(st, 0.0f);
        ASSERT_LE(st, 1.0f);
    }
}

TEST_P(BuiltInShapeTest, NormalsPointOutOfTheSurface)
{
    // Counter-clockwise seen from outside: the triangles enclose a positive
    // volume.
    EXPECT_GT(SignedVolume(Shape), 0.1);
    int disagreeing = 0;
    int degenerate = 0;
    for (size_t t = 0; t < Shape.TriangleCount(); ++t) {
        const Point winding = WindingNormal(Shape, t);
        if (DotOf(winding, winding) < 1e-16) {
            ++degenerate;
            continue;
        }
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t v = Shape.Indices[3 * t + k];
            if (DotOf(NormalOf(Shape, v), winding) <= 0.0)
                ++disagreeing;
            if (GetParam().StarShaped && DotOf(NormalOf(Shape, v), PositionOf(Shape, v)) <= 0.0)
                ++disagreeing;
        }
    }
    EXPECT_EQ(disagreeing, 0);
    EXPECT_EQ(degenerate, 0);
}

TEST_P(BuiltInShapeTest, ClosedWhereTheShapeIs)
{
    if (GetParam().Closed)
        EXPECT_EQ(OpenEdges(Shape), 0);
    else
        EXPECT_GT(OpenEdges(Shape), 0);
}

TEST_P(BuiltInShapeTest, FitsTheView)
{
    Point low = {1e9, 1e9, 1e9};
    Point high = {-1e9, -1e9, -1e9};
    double farthest = 0.0;
    for (size_t v = 0; v < Shape.VertexCount(); ++v) {
        const Point p = PositionOf(Shape, static_cast<uint32_t>(v));
        for (size_t axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], p[axis]);
            high[axis] = std::max(high[axis], p[axis]);
        }
        farthest = std::max(farthest, DotOf(p, p));
    }
    for (size_t axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(low[axis] + high[axis], 0.0, 1e-4) << "axis " << axis;
    EXPECT_NEAR(std::sqrt(farthest), ModelFitRadius, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Shapes, BuiltInShapeTest, ::testing::ValuesIn(Rows), [](const auto& info) {
    return std::string(BuiltInShapeName(info.param.Shape));
});

}  // namespace
