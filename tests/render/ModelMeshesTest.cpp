// The meshes looks are drawn on: each built-in shape built once, the model
// files' meshes kept while recently used.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "render/ModelMeshes.h"
#include "shapes/BuiltInShapes.h"

namespace {

// Each call allocates a new mesh, so two results have equal contents but different addresses,
// which lets the tests tell them apart by pointer.
std::shared_ptr<const Mesh> OneTriangle()
{
    auto mesh = std::make_shared<Mesh>();
    // C++ leaves the order of these three AddVertex calls open, so the vertex numbering may vary;
    // each corner still gets its own index.
    mesh->AddTriangle(mesh->AddVertex({0, 0, 0}, {0, 0, 1}, {0, 0}),
                      mesh->AddVertex({1, 0, 0}, {0, 0, 1}, {1, 0}),
                      mesh->AddVertex({0, 1, 0}, {0, 0, 1}, {0, 1}));
    return mesh;
}

std::string FileNumber(size_t i)
{
    return "/models/" + std::to_string(i) + ".obj";
}

TEST(ModelMeshesTest, SlabHasNoMesh)
{
    ModelMeshes meshes;
    // Null here means there is no mesh to draw, not that one is missing: Has is true for the slab
    // but false for a file not kept yet.
    EXPECT_EQ(meshes.For({}), nullptr);
    EXPECT_TRUE(meshes.Has({}));
}

TEST(ModelMeshesTest, EachBuiltInShapeIsBuiltOnceAsMakeBuiltInShapeBuildsIt)
{
    ModelMeshes meshes;
    for (const BuiltInShape shape : BuiltInShapes) {
        const LookModel model = LookModel::BuiltIn(shape);
        // Asked before the first For, so a built-in shape counts as present without having been
        // requested.
        EXPECT_TRUE(meshes.Has(model));
        const Mesh* first = meshes.For(model);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(meshes.For(model), first) << BuiltInShapeName(shape);
        const Mesh made = MakeBuiltInShape(shape);
        EXPECT_EQ(first->Positions, made.Positions) << BuiltInShapeName(shape);
        EXPECT_EQ(first->Normals, made.Normals) << BuiltInShapeName(shape);
        EXPECT_EQ(first->TexCoords, made.TexCoords) << BuiltInShapeName(shape);
        EXPECT_EQ(first->Indices, made.Indices) << BuiltInShapeName(shape);
    }
}

TEST(ModelMeshesTest, ModelFileIsDrawnWithTheMeshKeptForItsPath)
{
    ModelMeshes meshes;
    const LookModel vase = LookModel::File("/models/vase.obj");
    EXPECT_FALSE(meshes.Has(vase));
    EXPECT_EQ(meshes.For(vase), nullptr);
    // Holding this pointer to the end keeps its address in use, so `again` cannot be allocated
    // there and the comparison stays meaningful.
    const auto first = OneTriangle();
    meshes.Keep(vase.FileName, first);
    EXPECT_TRUE(meshes.Has(vase));
    EXPECT_EQ(meshes.For(vase), first.get());
    // Read again, the path's new mesh replaces the old one.
    const auto again = OneTriangle();
    meshes.Keep(vase.FileName, again);
    EXPECT_EQ(meshes.For(vase), again.get());
    EXPECT_FALSE(meshes.Has(LookModel::File("/models/other.obj")));
}

TEST(ModelMeshesTest, TheLongestUnusedFileGoesFirst)
{
    ModelMeshes meshes;
    for (size_t i = 0; i < ModelMeshes::KeptModelFiles; ++i)
        meshes.Keep(FileNumber(i), OneTriangle());
    // Drawn now, the first is kept past the next one kept; the second goes.
    ASSERT_NE(meshes.For(LookModel::File(FileNumber(0))), nullptr);
    // One more than the limit, so exactly one mesh must go.
    meshes.Keep(FileNumber(ModelMeshes::KeptModelFiles), OneTriangle());
    EXPECT_TRUE(meshes.Has(LookModel::File(FileNumber(0))));
    EXPECT_FALSE(meshes.Has(LookModel::File(FileNumber(1))));
    // The bound is inclusive to cover the newest file; with file 0 that makes KeptModelFiles
    // survivors.
    for (size_t i = 2; i <= ModelMeshes::KeptModelFiles; ++i)
        EXPECT_TRUE(meshes.Has(LookModel::File(FileNumber(i)))) << i;
}

}  // namespace
