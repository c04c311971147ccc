/*
 * Checks the step that centres and scales a mesh, and the geometry helpers that other shape tests
 * lean on. Small hand-made meshes go through FitToView, OpenEdges and SignedVolume, and the
 * results are compared with values worked out by hand.
 */
#include <gtest/gtest.h>

#include "shapes/Mesh.h"
#include "tests/shapes/MeshChecks.h"

namespace {

TEST(FitToViewTest, CentresTheBoundingBoxAndScalesItsFarthestPointToTheFitRadius)
{
    Mesh mesh;
    // A box from (10, 20, 30) to (14, 22, 31): centre (12, 21, 30.5), the
    // corners sqrt(4 + 1 + 0.25) from it.
    mesh.AddVertex({10, 20, 30}, {0, 0, 1}, {0, 0});
    mesh.AddVertex({14, 22, 31}, {0, 0, 1}, {1, 1});
    // Lies sqrt(5) from the centre, nearer than the other two, so it does not set the scale.
    mesh.AddVertex({14, 20, 30.5f}, {0, 0, 1}, {1, 0});
    mesh.AddTriangle(0, 1, 2);
    FitToView(mesh);
    const double scale = ModelFitRadius / std::sqrt(5.25);
    EXPECT_NEAR(mesh.Positions[0], -2 * scale, 1e-5);
    EXPECT_NEAR(mesh.Positions[1], -1 * scale, 1e-5);
    EXPECT_NEAR(mesh.Positions[2], -0.5 * scale, 1e-5);
    EXPECT_NEAR(mesh.Positions[6], 2 * scale, 1e-5);
    EXPECT_NEAR(mesh.Positions[7], -1 * scale, 1e-5);
    EXPECT_NEAR(mesh.Positions[8], 0.0, 1e-5);
    EXPECT_FLOAT_EQ(mesh.Normals[2], 1.0f);
}

TEST(FitToViewTest, AMeshOfOnePointIsOnlyMoved)
{
    Mesh mesh;
    // All points coincide, so the farthest distance is 0 and dividing the radius by it would spoil
    // the positions.
    for (int i = 0; i < 3; ++i)
        mesh.AddVertex({5, 5, 5}, {0, 1, 0}, {0, 0});
    mesh.AddTriangle(0, 1, 2);
    FitToView(mesh);
    for (const float p : mesh.Positions)
        EXPECT_EQ(p, 0.0f);
}

TEST(MeshChecksTest, AnOpenOrInsideOutSurfaceIsToldApart)
{
    // A tetrahedron wound outwards, then with one face turned round, then
    // without it.
    Mesh tetrahedron;
    tetrahedron.AddVertex({0, 0, 0}, {0, 0, 1}, {0, 0});
    tetrahedron.AddVertex({1, 0, 0}, {0, 0, 1}, {0, 0});
    tetrahedron.AddVertex({0, 1, 0}, {0, 0, 1}, {0, 0});
    tetrahedron.AddVertex({0, 0, 1}, {0, 0, 1}, {0, 0});
    tetrahedron.Indices = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    EXPECT_EQ(OpenEdges(tetrahedron), 0);
    // Only the last face adds volume, as the others start at the origin.
    EXPECT_NEAR(SignedVolume(tetrahedron), 1.0 / 6.0, 1e-9);

    Mesh turned = tetrahedron;
    // The last face becomes 1, 3, 2, so its edges 1-3, 3-2 and 2-1 each run twice one way and
    // never back.
    std::swap(turned.Indices[10], turned.Indices[11]);
    EXPECT_EQ(OpenEdges(turned), 3);

    Mesh open = tetrahedron;
    open.Indices.resize(9);
    EXPECT_EQ(OpenEdges(open), 3);
}

}  // namespace
