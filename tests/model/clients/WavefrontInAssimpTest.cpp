// "Save Material as MTL..."'s pair of files read by assimp, as a program
// that opens OBJ reads them: every value of the material and every vertex of
// the model is found as written.
#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/ObjMaterial.h>
#include <assimp/material.h>
#include <assimp/mesh.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cmath>
#include <fstream>
#include <string>

#include "model/SceneConstants.h"
#include "model/Shininess.h"
#include "model/WavefrontText.h"
#include "shapes/BuiltInShapes.h"
#include "tests/model/shadercode/ShaderScene.h"
#include "tests/support/ScratchDirectory.h"

namespace {

// One look to export. The expected values are worked out in the test from the look itself, so a
// new row needs no numbers beyond these.
struct Case {
    const char* Name;
    int Switches;  // as LookOf has them
    int TrackPosition;
    // The material: the preview's own, or one of its own (colour material
    // off), whose front the MTL then gives.
    SurfaceMaterial Surface;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of Case;
// without it a failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.Name;
}

// A material of its own: ambient, diffuse, specular, exponent and emission
// apart from the colour and the swatch.
SurfaceMaterial OwnMaterial()
{
    SurfaceMaterial own;
    // The test takes this flag as the sign that the material's own values are to be expected, not
    // the swatch colours.
    own.ColorMaterial = false;
    own.SwatchSpecular = false;
    // The components differ within each colour, so swapped channels are noticed. They are sums of
    // powers of two, which floats and short decimals both hold exactly.
    own.Front.Ambient = {0.25f, 0.125f, 0.0625f, 1.0f};
    own.Front.Diffuse = {0.5f, 0.75f, 0.25f, 1.0f};
    own.Front.Specular = {0.875f, 0.5f, 0.125f, 1.0f};
    own.Front.Shininess = 27.5f;
    own.Front.Emission = {0.0f, 0.25f, 0.5f, 1.0f};
    return own;
}

// In these rows 1 goes with a picture, 2 with glass, 4 with the sphere and 8 with the reflection.
// picture_sphere sets 8 as well, because a sphere is expected to keep its picture as an ordinary
// diffuse map.
const Case Cases[] = {
    {"colour", 0, 10, {}},
    {"colour_glass", 2, 127, {}},
    {"picture", 1, 0, {}},
    {"picture_glass", 3, 89, {}},
    {"picture_reflecting", 1 | 8, 89, {}},
    {"colour_sphere", 4, 10, {}},
    {"picture_sphere", 1 | 4 | 8, 40, {}},
    {"own_material", 0, 10, OwnMaterial()},
    {"own_material_picture", 1, 89, OwnMaterial()},
};

// Looks up by name, as the order in which the importer lists materials is not something to count
// on. Gives null when there is none; the result belongs to the scene and lives no longer than its
// importer.
const aiMaterial* MaterialNamed(const aiScene& scene, const char* name)
{
    for (unsigned i = 0; i < scene.mNumMaterials; ++i) {
        aiString found;
        if (scene.mMaterials[i]->Get(AI_MATKEY_NAME, found) == AI_SUCCESS &&
            std::string(found.C_Str()) == name)
            return scene.mMaterials[i];
    }
    return nullptr;
}

// The three parameters key, type and index are filled by a single AI_MATKEY macro, which expands
// to all three. A missing key ends this function but not the test, so the remaining colours are
// still checked.
void ExpectColour(const aiMaterial& material, const char* key, unsigned type, unsigned index,
                  float r, float g, float b)
{
    aiColor3D colour;
    ASSERT_EQ(material.Get(key, type, index, colour), AI_SUCCESS) << key;
    EXPECT_FLOAT_EQ(colour.r, r) << key;
    EXPECT_FLOAT_EQ(colour.g, g) << key;
    EXPECT_FLOAT_EQ(colour.b, b) << key;
}

class WavefrontInAssimp : public ::testing::TestWithParam<Case> {};

TEST_P(WavefrontInAssimp, ReadsEveryValueAsWritten)
{
    // The switches set up the look first; its surface is then replaced as a whole by the case's
    // own.
    Look look = LookOf(GetParam().Switches, GetParam().TrackPosition);
    look.Surface = GetParam().Surface;
    const bool own = !look.Surface.ColorMaterial;
    ScratchDirectory dir;
    const bool textured = look.MaterialItem == PictureItem;
    // Only a picture on the flat face reflects; this one flag decides the illumination model, the
    // diffuse map and the refl line expected below.
    const bool reflects = textured && look.EnvMapping && !look.SphereMode;
    // The folder and the space are there on purpose of the check: a reader or writer that cuts the
    // name at the blank fails the comparison.
    const std::string picture = "pictures/wood grain.png";
    {
        // The enclosing block closes both files before the importer opens them. The OBJ names its
        // material file without a folder, so the two must lie side by side.
        std::ofstream(dir.path() / "look.mtl") << MtlText(look, textured ? picture : "");
        std::ofstream(dir.path() / "look.obj") << ObjText(look, "look.mtl");
    }

    Assimp::Importer importer;
    // No post-processing flags: faces are not split into triangles and vertices not merged, and
    // the counts at the end rely on that.
    const aiScene* scene = importer.ReadFile((dir.path() / "look.obj").string(), 0);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();

    const aiMaterial* material = MaterialNamed(*scene, MtlLookMaterial);
    ASSERT_NE(material, nullptr);
    const FaceMaterial& front = look.Surface.Front;
    if (own) {
        // The material's own values, picture or not.
        ExpectColour(*material, AI_MATKEY_COLOR_AMBIENT, front.Ambient[0], front.Ambient[1],
                     front.Ambient[2]);
        ExpectColour(*material, AI_MATKEY_COLOR_DIFFUSE, front.Diffuse[0], front.Diffuse[1],
                     front.Diffuse[2]);
        ExpectColour(*material, AI_MATKEY_COLOR_SPECULAR, front.Specular[0], front.Specular[1],
                     front.Specular[2]);
        ExpectColour(*material, AI_MATKEY_COLOR_EMISSIVE, front.Emission[0], front.Emission[1],
                     front.Emission[2]);
    } else {
        // With a picture the colour is expected to be white, so that multiplying by it leaves the
        // picture's colours alone.
        const float r = textured ? 1.0f : ComponentFraction(look.MaterialColor.Red);
        const float g = textured ? 1.0f : ComponentFraction(look.MaterialColor.Green);
        const float b = textured ? 1.0f : ComponentFraction(look.MaterialColor.Blue);
        ExpectColour(*material, AI_MATKEY_COLOR_AMBIENT, r, g, b);
        ExpectColour(*material, AI_MATKEY_COLOR_DIFFUSE, r, g, b);
        // The highlight keeps its swatch colour whether or not there is a picture.
        ExpectColour(*material, AI_MATKEY_COLOR_SPECULAR, ComponentFraction(look.SpecularColor.Red),
                     ComponentFraction(look.SpecularColor.Green),
                     ComponentFraction(look.SpecularColor.Blue));
        // The preview's material emits nothing: no Ke line.
        ExpectColour(*material, AI_MATKEY_COLOR_EMISSIVE, 0.0f, 0.0f, 0.0f);
    }
    float shininess = 0.0f;
    ASSERT_EQ(material->Get(AI_MATKEY_SHININESS, shininess), AI_SUCCESS);
    EXPECT_FLOAT_EQ(shininess, own ? front.Shininess : ShininessFromTrack(look.TrackPosition));
    float opacity = 0.0f;
    ASSERT_EQ(material->Get(AI_MATKEY_OPACITY, opacity), AI_SUCCESS);
    // Glass lowers the opacity only for a plain colour: colour_glass expects SingleColorAlpha,
    // picture_glass 1.
    EXPECT_FLOAT_EQ(opacity, look.Glass && !textured ? SingleColorAlpha : 1.0f);
    int illum = -1;
    ASSERT_EQ(material->Get(AI_MATKEY_OBJ_ILLUM, illum), AI_SUCCESS);
    // In MTL, model 2 is diffuse and specular lighting, and model 3 adds reflection.
    EXPECT_EQ(illum, reflects ? 3 : 2);

    aiString diffuse;
    // A reflecting look must have no diffuse map, as its picture is the surroundings and not the
    // surface.
    const bool hasDiffuse = material->Get(AI_MATKEY_TEXTURE_DIFFUSE(0), diffuse) == AI_SUCCESS;
    EXPECT_EQ(hasDiffuse, textured && !reflects);
    if (hasDiffuse) {
        EXPECT_EQ(std::string(diffuse.C_Str()), picture);
    }
    // assimp's MTL reader passes over `refl` lines, so the sphere map is
    // looked for in the text.
    std::ifstream mtl(dir.path() / "look.mtl");
    int reflections = 0;
    for (std::string line; std::getline(mtl, line);)
        if (line.rfind("refl ", 0) == 0) {
            EXPECT_EQ(line, "refl -type sphere " + picture);
            ++reflections;
        }
    // Counted, so that a repeated refl line fails as well as a missing one.
    EXPECT_EQ(reflections, reflects ? 1 : 0);

    // The model: the face's grid and the sides, or the sphere, in model
    // coordinates, each face wound counter-clockwise seen from outside.
    unsigned vertices = 0, faces = 0;
    // The importer may split the model by material, so faces and vertices are summed over all its
    // meshes.
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh& mesh = *scene->mMeshes[m];
        ASSERT_TRUE(mesh.HasNormals());
        vertices += mesh.mNumVertices;
        faces += mesh.mNumFaces;
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            ASSERT_GE(face.mNumIndices, 3u);
            const aiVector3D a = mesh.mVertices[face.mIndices[0]];
            const aiVector3D bb = mesh.mVertices[face.mIndices[1]];
            const aiVector3D c = mesh.mVertices[face.mIndices[2]];
            // For aiVector3D, ^ is the cross product and * the dot product. Corners (0,0,0),
            // (1,0,0), (0,1,0) give (0,0,1), and with a normal along +z the product is 1; the
            // opposite order gives -1 and fails. So would three corners in one line, which give 0.
            const aiVector3D winding = (bb - a) ^ (c - a);
            const aiVector3D normal = mesh.mNormals[face.mIndices[0]];
            EXPECT_GT(winding * normal, 0.0f) << "face " << f << " of mesh " << m;
            for (unsigned i = 0; i < face.mNumIndices; ++i) {
                const aiVector3D p = mesh.mVertices[face.mIndices[i]];
                if (look.SphereMode)
                    EXPECT_NEAR(p.Length(), static_cast<float>(SphereRadius), 1e-5f);
                else
                    EXPECT_LE(std::abs(p.z), SlabHalfDepth + 1e-6f);
            }
        }
    }
    if (look.SphereMode) {
        // One face for every cell of slices by stacks, the rows at the poles included.
        EXPECT_EQ(faces, static_cast<unsigned>(SphereSlices * SphereStacks));
    } else {
        // Five faces come on top of the grid, and every quad brings four vertices of its own. A
        // grid count of 10 would make 105 faces and 420 vertices.
        EXPECT_EQ(faces, static_cast<unsigned>(FaceGridCount * FaceGridCount + 5));
        EXPECT_EQ(vertices, static_cast<unsigned>(FaceGridCount * FaceGridCount * 4 + 5 * 4));
    }
    // Holds for each case, the sphere included.
    EXPECT_NE(MaterialNamed(*scene, MtlSidesMaterial), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Looks, WavefrontInAssimp, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A look drawn on a mesh of its own: the OBJ is that mesh as the view draws
// it, every corner of every triangle with its position, normal and texture
// coordinate, in the look's material.
TEST(WavefrontMeshInAssimp, MeshIsReadAsTheViewDrawsIt)
{
    Look look;
    look.Model = LookModel::BuiltIn(BuiltInShape::Teapot);
    // Made here once and used twice: ObjText writes it out, and the loop below compares the
    // importer's result with it.
    const Mesh teapot = MakeBuiltInShape(BuiltInShape::Teapot);
    ScratchDirectory dir;
    {
        std::ofstream(dir.path() / "look.mtl") << MtlText(look, "");
        std::ofstream(dir.path() / "look.obj") << ObjText(look, "look.mtl", &teapot);
    }
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile((dir.path() / "look.obj").string(), 0);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    // A single mesh also means that no faces were given a second material.
    ASSERT_EQ(scene->mNumMeshes, 1u);
    const aiMesh& mesh = *scene->mMeshes[0];
    // Compares addresses, which is enough because both pointers come from the same scene.
    EXPECT_EQ(scene->mMaterials[mesh.mMaterialIndex], MaterialNamed(*scene, MtlLookMaterial));
    ASSERT_EQ(mesh.mNumFaces, teapot.TriangleCount());
    ASSERT_TRUE(mesh.HasNormals());
    ASSERT_TRUE(mesh.HasTextureCoords(0));
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        ASSERT_EQ(mesh.mFaces[f].mNumIndices, 3u);
        for (unsigned k = 0; k < 3; ++k) {
            // The importer numbers vertices its own way, so the two index lists cannot be compared
            // directly; each corner is followed through its own index instead. Corner 1 of face 2
            // is teapot.Indices[7]; if that holds 5, its position starts at Positions[15] and its
            // texture coordinate at TexCoords[10].
            const unsigned read = mesh.mFaces[f].mIndices[k];
            const size_t drawn = teapot.Indices[3 * f + k];
            for (unsigned axis = 0; axis < 3; ++axis) {
                // Fatal, so the first wrong corner ends the test instead of printing a message for
                // each one after it. The tolerance allows for the trip through decimal text.
                ASSERT_NEAR(mesh.mVertices[read][axis], teapot.Positions[3 * drawn + axis], 1e-5f)
                    << "face " << f;
                ASSERT_NEAR(mesh.mNormals[read][axis], teapot.Normals[3 * drawn + axis], 1e-5f)
                    << "face " << f;
            }
            ASSERT_NEAR(mesh.mTextureCoords[0][read].x, teapot.TexCoords[2 * drawn], 1e-5f);
            ASSERT_NEAR(mesh.mTextureCoords[0][read].y, teapot.TexCoords[2 * drawn + 1], 1e-5f);
        }
    }
}

}  // namespace
