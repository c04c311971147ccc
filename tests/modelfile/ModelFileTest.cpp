// Models read from files: the cube in each format keeps its normals and is
// fitted to the view; normals are made where a file has none, smooth across
// gentle edges and sharp across the cube's; what cannot be shown is refused
// with a message that says why.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "modelfile/ModelFile.h"
#include "tests/modelfile/CubeFiles.h"
#include "tests/shapes/MeshChecks.h"
#include "tests/support/ScratchDirectory.h"

namespace {

// The cube from -1 to 1 fitted to the view: its corners at ModelFitRadius.
const double FittedHalfEdge = ModelFitRadius / std::sqrt(3.0);

void WriteFile(const std::filesystem::path& path, const std::string& contents)
{
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a test goes on to load it. The string is written by its size, so a NUL inside it
    // does not end the output.
    std::ofstream(path, std::ios::binary) << contents;
}

// GoogleTest makes a new fixture for each test, so each format is written into a scratch directory
// of its own.
class CubeFileTest : public ::testing::TestWithParam<CubeFormat> {
protected:
    ScratchDirectory Scratch;
};

TEST_P(CubeFileTest, IsReadWithTheFacesNormals)
{
    const LoadedModel model = LoadModelFile(WriteCube(Scratch.path(), GetParam()).string());
    // An assertion and not an expectation: the checks below read the mesh, which means nothing
    // after a failed load.
    ASSERT_TRUE(model.Ok()) << model.Error;
    const Mesh& mesh = model.Model;
    EXPECT_EQ(mesh.TriangleCount(), 12u);
    // Four vertices for each of six faces. The STL file repeats corners, 36 in all, so its equal
    // ones must have been merged; merging by position alone would leave 8 and lose the sharp
    // normals.
    EXPECT_EQ(mesh.VertexCount(), 24u);
    EXPECT_EQ(OpenEdges(mesh), 0);
    // Triangles wound counter-clockwise seen from outside enclose a positive volume, so a mesh
    // turned inside out fails here.
    EXPECT_GT(SignedVolume(mesh), 0.0);
    for (size_t v = 0; v < mesh.VertexCount(); ++v) {
        const Point p = PositionOf(mesh, static_cast<uint32_t>(v));
        const Point n = NormalOf(mesh, static_cast<uint32_t>(v));
        // On a face of the fitted cube, its normal that face's.
        int axis = 0;
        // Finds the axis the normal mostly points along, which tells the face the vertex belongs
        // to.
        for (int a = 1; a < 3; ++a)
            if (std::abs(n[a]) > std::abs(n[axis]))
                axis = a;
        EXPECT_NEAR(std::abs(n[axis]), 1.0, 1e-5) << "vertex " << v;
        // The sign of the normal picks the side: a normal of (0, -1, 0) gives axis 1 and asks for
        // a y of -FittedHalfEdge. This catches a normal that points into the cube as well as one
        // from another face.
        EXPECT_NEAR(p[axis], std::copysign(FittedHalfEdge, n[axis]), 1e-4) << "vertex " << v;
        for (int a = 0; a < 3; ++a)
            EXPECT_LE(std::abs(p[a]), FittedHalfEdge + 1e-4);
    }
    // Two numbers a vertex. None of the cube's files holds texture coordinates, so these were made
    // by the load.
    EXPECT_EQ(mesh.TexCoords.size(), 2 * mesh.VertexCount());
}

// The last argument makes the end of each test's name from the extension. GoogleTest allows only
// letters, digits and underscores there, so the extension must come without its dot.
INSTANTIATE_TEST_SUITE_P(Formats, CubeFileTest,
                         ::testing::Values(CubeFormat::Obj, CubeFormat::Ply, CubeFormat::Stl,
                                           CubeFormat::Gltf),
                         [](const auto& info) { return ExtensionOf(info.param); });

TEST(ModelNormalsTest, AFileWithoutNormalsKeepsTheCubesEdgesSharp)
{
    ScratchDirectory scratch;
    const LoadedModel model =
        LoadModelFile(WriteCube(scratch.path(), CubeFormat::Obj, false).string());
    ASSERT_TRUE(model.Ok()) << model.Error;
    // 90 degrees is past the crease angle: every corner keeps its face's
    // normal, the one its triangle's winding gives.
    const Mesh& mesh = model.Model;
    for (size_t t = 0; t < mesh.TriangleCount(); ++t) {
        // The winding normal is not taken to have unit length, so the dot product is divided by
        // its length. For a unit vertex normal that leaves the cosine of the angle between the
        // two, and a tolerance of 1e-4 lets them differ by about 0.8 degrees.
        Point winding = WindingNormal(mesh, t);
        const double length = std::sqrt(DotOf(winding, winding));
        for (size_t k = 0; k < 3; ++k) {
            const Point n = NormalOf(mesh, mesh.Indices[3 * t + k]);
            EXPECT_NEAR(DotOf(n, winding) / length, 1.0, 1e-4) << "triangle " << t;
        }
    }
}

TEST(ModelNormalsTest, AFileWithoutNormalsIsLitSmoothlyAcrossGentleEdges)
{
    // A low roof: eight triangles round a peak 0.2 above a flat octagon's
    // middle, each meeting the next at far less than the crease angle.
    ScratchDirectory scratch;
    std::string obj = "v 0 0.2 0\n";
    for (int k = 0; k < 8; ++k) {
        const double a = k * M_PI / 4.0;
        // With y up, the minus sign on z makes the rim run counter-clockwise seen from above. The
        // faces then wind upwards, and normals made from them have a positive y.
        obj += "v " + std::to_string(std::cos(a)) + " 0 " + std::to_string(-std::sin(a)) + "\n";
    }
    // The peak is vertex 1 and the rim is 2 to 9. The remainder closes the ring: k = 7 gives "f 1
    // 9 2".
    for (int k = 0; k < 8; ++k)
        obj += "f 1 " + std::to_string(2 + k) + " " + std::to_string(2 + (k + 1) % 8) + "\n";
    const auto path = scratch.path() / "roof.obj";
    WriteFile(path, obj);

    const LoadedModel model = LoadModelFile(path.string());
    ASSERT_TRUE(model.Ok()) << model.Error;
    const Mesh& mesh = model.Model;
    // Shared corners are one vertex with one normal: the peak's points
    // straight up, where each face's leans 11 degrees off it.
    ASSERT_EQ(mesh.VertexCount(), 9u);
    // The checks need both counts: nine vertices for eight triangles means that each corner is
    // shared and not repeated face by face.
    ASSERT_EQ(mesh.TriangleCount(), 8u);
    int peaks = 0;
    for (size_t v = 0; v < mesh.VertexCount(); ++v) {
        const Point p = PositionOf(mesh, static_cast<uint32_t>(v));
        const Point n = NormalOf(mesh, static_cast<uint32_t>(v));
        // The rim lies well away from the vertical axis, so an x and z near zero pick out the peak
        // alone.
        if (std::abs(p[0]) < 1e-5 && std::abs(p[2]) < 1e-5) {
            ++peaks;
            EXPECT_NEAR(n[1], 1.0, 1e-4);
        } else {
            // A rim corner's normal is the mean of its two faces': it leans
            // outwards, towards the corner, and not along either face's.
            EXPECT_GT(n[1], 0.9);
            EXPECT_GT(n[0] * p[0] + n[2] * p[2], 0.0);
        }
    }
    EXPECT_EQ(peaks, 1);
}

// Works out the expected coordinates from the fitted position alone, taken as a direction from the
// origin. The cube's corners keep clear of the poles and of the seam where u jumps between 0 and
// 1, so a plain comparison is enough.
TEST(ModelTexCoordsTest, AreMadeBySphericalMappingWhereTheFileHasNone)
{
    ScratchDirectory scratch;
    const LoadedModel model =
        LoadModelFile(WriteCube(scratch.path(), CubeFormat::Obj, false).string());
    ASSERT_TRUE(model.Ok()) << model.Error;
    const Mesh& mesh = model.Model;
    for (size_t v = 0; v < mesh.VertexCount(); ++v) {
        const Point p = PositionOf(mesh, static_cast<uint32_t>(v));
        const double r = std::sqrt(DotOf(p, p));
        // u is the angle about the vertical axis and v the height angle, both brought into 0 to 1.
        // The corner where x, y and z are equal and positive has an angle of 45 degrees, so u =
        // 0.5 + 0.125 = 0.625, and a y / r of 0.577, so v is about 0.696.
        EXPECT_NEAR(mesh.TexCoords[2 * v], 0.5 + std::atan2(p[0], p[2]) / (2 * M_PI), 1e-4);
        EXPECT_NEAR(mesh.TexCoords[2 * v + 1], 0.5 + std::asin(p[1] / r) / M_PI, 1e-4);
    }
}

// --- Refusals ----------------------------------------------------------------------

struct RefusalRow {
    // Becomes the end of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    const char* Name;
    // Makes the file in the folder and returns its path.
    std::filesystem::path (*Make)(const std::filesystem::path& folder);
    // Handed to the load, so that a row can have a sound file refused for its size alone.
    ModelLimits Limits;
    const char* Message;  // a part of the message
};

// A well-formed file: the rows that use it are refused by their limits and not by its contents.
std::filesystem::path CubeObj(const std::filesystem::path& folder)
{
    return WriteCube(folder, CubeFormat::Obj);
}

std::filesystem::path NotAModel(const std::filesystem::path& folder)
{
    auto path = folder / "notes.txt";
    WriteFile(path, "These are notes, not a model of anything.\n");
    return path;
}

std::filesystem::path CutShort(const std::filesystem::path& folder)
{
    // A binary STL that announces twelve triangles and holds five and a bit.
    auto path = folder / "cut.stl";
    // 84 bytes are the header and the count, 5 x 50 the whole triangles and 20 the start of a
    // sixth. That keeps 354 of 684 bytes, and the count still says twelve.
    WriteFile(path, BinaryStlCube().substr(0, 84 + 5 * 50 + 20));
    return path;
}

std::filesystem::path PlyCutInItsHeader(const std::filesystem::path& folder)
{
    const auto whole = WriteCube(folder, CubeFormat::Ply);
    std::ifstream in(whole, std::ios::binary);
    const std::string ply((std::istreambuf_iterator<char>(in)), {});
    auto path = folder / "cut.ply";
    // Keeps all the header's lines but the one that ends it, and no vertex data follows.
    WriteFile(path, ply.substr(0, ply.find("end_header")));
    return path;
}

std::filesystem::path PlyWithANulInItsHeader(const std::filesystem::path& folder)
{
    const auto whole = WriteCube(folder, CubeFormat::Ply);
    std::ifstream in(whole, std::ios::binary);
    std::string ply((std::istreambuf_iterator<char>(in)), {});
    // Overwrites the 'e' of "property", the fifth letter, so the line reads "prop", a NUL and
    // "rty". The file keeps its length and everything after the NUL, which a reader that treats
    // the header as a C string would not see.
    ply[ply.find("property float nx") + 4] = '\0';
    auto path = folder / "nul.ply";
    WriteFile(path, ply);
    return path;
}

// The cube's PLY with `from` in its header replaced by `to`.
std::filesystem::path PlyEdited(const std::filesystem::path& folder, const std::string& from,
                                const std::string& to)
{
    const auto whole = WriteCube(folder, CubeFormat::Ply);
    std::ifstream in(whole, std::ios::binary);
    std::string ply((std::istreambuf_iterator<char>(in)), {});
    // Replaces the first match only. If `from` is not in the file, find gives npos and replace
    // throws std::out_of_range, so a header reworded in CubeFiles.cpp shows up as an exception and
    // not as an unedited cube.
    ply.replace(ply.find(from), from.size(), to);
    auto path = folder / "edited.ply";
    WriteFile(path, ply);
    return path;
}

std::filesystem::path PlyPropertyOfNoType(const std::filesystem::path& folder)
{
    // "flaot" is not a PLY type. It is as long as the word it replaces, so nothing else in the
    // file moves.
    return PlyEdited(folder, "property float nx", "property flaot nx");
}

std::filesystem::path PlyCountBeyondTheFile(const std::filesystem::path& folder)
{
    // More than a signed 32-bit integer holds (2147483647) but within an unsigned one, while the
    // file still has 24 vertices.
    return PlyEdited(folder, "element vertex 24", "element vertex 2400000000");
}

std::filesystem::path OffCountBeyondTheFile(const std::filesystem::path& folder)
{
    auto path = folder / "big.off";
    // The counts line gives vertices, faces and edges. Three vertices follow where 2222222222 are
    // announced, again a number past the signed 32-bit range; the face itself is well formed.
    WriteFile(path, "OFF\n2222222222 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n");
    return path;
}

std::filesystem::path PlyWithAnEmptyFace(const std::filesystem::path& folder)
{
    const auto whole = WriteCube(folder, CubeFormat::Ply);
    std::ifstream in(whole, std::ios::binary);
    std::string ply((std::istreambuf_iterator<char>(in)), {});
    // The count is raised to 13 to take in the line appended below, so the header agrees with the
    // data and the face with no corners is what is left to refuse. 15 is the length of the text
    // replaced.
    ply.replace(ply.find("element face 12"), 15, "element face 13");
    auto path = folder / "empty-face.ply";
    // A list of length zero. Faces are the last element of the file, so a line added at the end is
    // read as one more face.
    WriteFile(path, ply + "0\n");
    return path;
}

std::filesystem::path Folder(const std::filesystem::path& folder)
{
    // Carries a model's extension, so the name alone gives no reason to refuse it.
    auto path = folder / "folder.obj";
    std::filesystem::create_directory(path);
    return path;
}

std::filesystem::path Fifo(const std::filesystem::path& folder)
{
    // Nobody writes to it: a reader that opened it blocking would wait for
    // ever (and the test's time-out would fail it).
    auto path = folder / "pipe.obj";
    if (::mkfifo(path.c_str(), 0600) != 0)
        throw std::runtime_error("cannot make a FIFO");
    return path;
}

std::filesystem::path Empty(const std::filesystem::path& folder)
{
    auto path = folder / "empty.obj";
    // Creates the file with no bytes in it, unlike Missing, which returns a path where nothing was
    // made.
    WriteFile(path, "");
    return path;
}

std::filesystem::path Missing(const std::filesystem::path& folder)
{
    return folder / "missing.obj";
}

std::filesystem::path NoFaces(const std::filesystem::path& folder)
{
    auto path = folder / "points.obj";
    // Well-formed OBJ whose only element is a set of three points, so it can be parsed and still
    // has nothing with an area.
    WriteFile(path, "v 0 0 0\nv 1 0 0\nv 0 1 0\np 1 2 3\n");
    return path;
}

// Each of these three narrows one limit and keeps the program's own for the other two, so a
// refusal can come from that one alone. The cube has 12 triangles, 24 vertices and well over 100
// bytes of OBJ text, so each number must stay below its count.
constexpr ModelLimits TenTriangles{ProgramModelLimits.MaxFileBytes, ProgramModelLimits.MaxVertices,
                                   10};
constexpr ModelLimits TwentyVertices{ProgramModelLimits.MaxFileBytes, 20,
                                     ProgramModelLimits.MaxTriangles};
constexpr ModelLimits HundredBytes{100, ProgramModelLimits.MaxVertices,
                                   ProgramModelLimits.MaxTriangles};

// The first three rows set a limit against a good cube; the rest use the program's limits on a
// path that cannot be shown. The row for a missing file expects the system's own error text, so it
// depends on the platform's wording and language.
const RefusalRow RefusalRows[] = {
    {"TooManyFaces", CubeObj, TenTriangles,
     "The model has more than 10 triangles, the most a model may have."},
    {"TooManyVertices", CubeObj, TwentyVertices,
     "The model has more than 20 vertices, the most a model may have."},
    {"FileTooLarge", CubeObj, HundredBytes, "a model may read"},
    {"NotAModel", NotAModel, ProgramModelLimits, "could not be read as a model"},
    {"CutShort", CutShort, ProgramModelLimits, "could not be read as a model"},
    {"PlyCutInItsHeader", PlyCutInItsHeader, ProgramModelLimits,
     "it is a PLY file whose header is cut short or damaged."},
    {"PlyWithANulInItsHeader", PlyWithANulInItsHeader, ProgramModelLimits,
     "it is a PLY file whose header is cut short or damaged."},
    {"PlyPropertyOfNoType", PlyPropertyOfNoType, ProgramModelLimits,
     "it is a PLY file whose header is cut short or damaged."},
    {"PlyCountBeyondTheFile", PlyCountBeyondTheFile, ProgramModelLimits,
     "it is a PLY file whose header is cut short or damaged."},
    {"OffCountBeyondTheFile", OffCountBeyondTheFile, ProgramModelLimits,
     "it is an OFF file whose counts are damaged or more than the file holds."},
    {"PlyWithAnEmptyFace", PlyWithAnEmptyFace, ProgramModelLimits,
     "is damaged: it has a face without corners."},
    {"Folder", Folder, ProgramModelLimits, "is a folder, not a model file."},
    {"Fifo", Fifo, ProgramModelLimits, "is not a regular file"},
    {"Empty", Empty, ProgramModelLimits, "is empty."},
    {"Missing", Missing, ProgramModelLimits, "No such file or directory"},
    {"NoFaces", NoFaces, ProgramModelLimits, "The model has no faces to show."},
};

// The parameterised tests run as Refusals/ModelRefusalTest. The plain TESTs below that use the
// same name form a separate suite and do not derive from this class, so they have no GetParam.
class ModelRefusalTest : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(ModelRefusalTest, IsRefusedWithItsMessage)
{
    // Has to outlive the load, since the row's file is made inside it.
    ScratchDirectory scratch;
    const auto path = GetParam().Make(scratch.path());
    const LoadedModel model = LoadModelFile(path.string(), GetParam().Limits);
    EXPECT_FALSE(model.Ok());
    // A refusal must not look like a load the user stopped, and it must leave no half-read mesh
    // behind.
    EXPECT_FALSE(model.Cancelled);
    EXPECT_NE(model.Error.find(GetParam().Message), std::string::npos) << model.Error;
    EXPECT_TRUE(model.Model.Empty());
}

INSTANTIATE_TEST_SUITE_P(Refusals, ModelRefusalTest, ::testing::ValuesIn(RefusalRows),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ModelRefusalTest, ALimitIsSaidWithTheFileItStopped)
{
    ScratchDirectory scratch;
    const auto path = WriteCube(scratch.path(), CubeFormat::Obj);
    const LoadedModel model = LoadModelFile(path.string(), HundredBytes);
    // Compares the whole message, where the table looks for a part of it. The size is asked of the
    // file system, so the test holds when the cube's text changes length.
    const std::string expected = path.string() + " is " +
                                 std::to_string(std::filesystem::file_size(path)) +
                                 " bytes, larger than the 100 bytes a model may read.";
    EXPECT_EQ(model.Error, expected);
}

TEST(ModelRefusalTest, AFileTheModelNamesCountsTowardsTheSizeLimit)
{
    // The OBJ is small; the materials file it names takes it over the limit.
    ScratchDirectory scratch;
    const auto obj = scratch.path() / "named.obj";
    WriteFile(obj, "mtllib big.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    // The name in the mtllib line is relative, so this file goes beside the OBJ. The long run of
    // '#' is a comment, there only for its size.
    WriteFile(scratch.path() / "big.mtl", "newmtl a\n" + std::string(4000, '#') + "\n");
    // The OBJ has 47 bytes, well under the 1000 allowed, and the materials file has 4010, so the
    // limit is passed only when the second file is counted. The other two limits are far above the
    // single triangle.
    const ModelLimits limits{1000, 100, 100};
    const LoadedModel model = LoadModelFile(obj.string(), limits);
    EXPECT_NE(model.Error.find("big.mtl"), std::string::npos) << model.Error;
    EXPECT_NE(model.Error.find("a model may read in all"), std::string::npos) << model.Error;
}

TEST(ModelLoadTest, ACancelledLoadEndsWithoutAMessageOrAModel)
{
    ScratchDirectory scratch;
    const auto path = WriteCube(scratch.path(), CubeFormat::Obj);
    LoadControl control;
    // Cancelled before the load starts, so the outcome does not depend on timing or a second
    // thread.
    control.Cancel();
    const LoadedModel model = LoadModelFile(path.string(), ProgramModelLimits, &control);
    EXPECT_TRUE(model.Cancelled);
    // An empty message beside the Cancelled flag is what tells this outcome from a refusal, which
    // carries a text.
    EXPECT_TRUE(model.Error.empty()) << model.Error;
    EXPECT_TRUE(model.Model.Empty());
}

TEST(ModelLoadTest, ProgressReachesTheWholeOfItsTotal)
{
    ScratchDirectory scratch;
    const auto path = WriteCube(scratch.path(), CubeFormat::Ply);
    LoadControl control;
    const LoadedModel model = LoadModelFile(path.string(), ProgramModelLimits, &control);
    ASSERT_TRUE(model.Ok()) << model.Error;
    // Read after the load has returned: the work reported must add up to the announced total, or a
    // finished load would leave the fraction short of 1.
    EXPECT_DOUBLE_EQ(control.Fraction(), 1.0);
}

TEST(ModelFileTest, ABinaryStlIsReadAsTheTextOneIs)
{
    ScratchDirectory scratch;
    const auto path = scratch.path() / "binary.stl";
    // Written by hand because WriteCube makes the text form of STL.
    WriteFile(path, BinaryStlCube());
    const LoadedModel model = LoadModelFile(path.string());
    ASSERT_TRUE(model.Ok()) << model.Error;
    EXPECT_EQ(model.Model.TriangleCount(), 12u);
    // Reading the floats at a wrong offset or in a wrong byte order would scatter the corners, and
    // the triangles would no longer close.
    EXPECT_EQ(OpenEdges(model.Model), 0);
    EXPECT_GT(SignedVolume(model.Model), 0.0);
}

TEST(ModelFilePatternsTest, ListTheFormatsTheDialogOffers)
{
    const std::string patterns = ModelFilePatterns();
    // Both the list and the pattern get a space on each side, so only a whole entry matches, the
    // first and the last included. Without them "*.3ds" would also be found inside a longer entry
    // such as "*.3dsx".
    for (const char* pattern :
         {"*.obj", "*.ply", "*.stl", "*.gltf", "*.glb", "*.fbx", "*.3ds", "*.dae"})
        EXPECT_NE((" " + patterns + " ").find(std::string(" ") + pattern + " "), std::string::npos)
            << pattern << " in " << patterns;
}

}  // namespace
