// Models in the view. Frames of a 100,000- and a 1,000,000-triangle mesh
// (drawn with one glDrawElements from the mesh built once) against frames
// that only clear and swap, on the same EGL pbuffer view at 600x450. And
// reading a 1,000,000-triangle model from an OBJ and from a binary glTF
// file with LoadModelFile, against assimp's import of the same file alone
// with the same post-processing: what the reader adds (its checks, the
// copy into the view's mesh, fitting it) is held within 1.2 times assimp's
// time.

#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "bench/BenchTable.h"
#include "bench/FrameViews.h"
#include "bench/MedianRunner.h"
#include "modelfile/ModelFile.h"
#include "render/GL.h"
#include "tests/support/EglBinding.h"

namespace {

// A sphere of `rings` x 2 `rings` quads: 4 rings^2 triangles (the poles'
// slivers included), with normals and texture coordinates.
Mesh SphereMesh(int rings)
{
    // Vertices go in row by row, from the south pole at i = 0 to the north pole at i = rings, and
    // the index loop below relies on that order.
    Mesh mesh;
    const int segments = 2 * rings;
    for (int i = 0; i <= rings; ++i) {
        const double latitude = std::numbers::pi * (static_cast<double>(i) / rings - 0.5);
        // The column at j = segments repeats the positions of j = 0 but carries texture coordinate
        // 1 instead of 0, so the texture does not run backwards across the seam. With 500 rings
        // this makes 501 x 1001 = 501,501 vertices.
        for (int j = 0; j <= segments; ++j) {
            const double longitude = 2.0 * std::numbers::pi * j / segments;
            const float x = static_cast<float>(std::cos(latitude) * std::sin(longitude));
            const float y = static_cast<float>(std::sin(latitude));
            const float z = static_cast<float>(std::cos(latitude) * std::cos(longitude));
            // The sphere has radius 1 around the origin here, so a point's position is also its
            // unit normal.
            mesh.AddVertex({x, y, z}, {x, y, z},
                           {static_cast<float>(j) / static_cast<float>(segments),
                            static_cast<float>(i) / static_cast<float>(rings)});
        }
    }
    // Vertices in one row, the repeated seam column included. It is the step from a vertex to the
    // one above it: 317 for 158 rings, not 316.
    const auto row = static_cast<uint32_t>(segments + 1);
    for (uint32_t i = 0; i < static_cast<uint32_t>(rings); ++i) {
        for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
            const uint32_t a = i * row + j;
            // The corners run lower left, lower right, upper right, upper left, which is
            // counter-clockwise seen from outside the sphere. Another order would turn the faces
            // away from their normals.
            mesh.AddQuad(a, a + 1, a + 1 + row, a + row);
        }
    }
    FitToView(mesh);
    return mesh;
}

// Writes the mesh as OBJ text, with one v, vt and vn line for each vertex in the same order, so a
// single number addresses all three. Coordinates are rounded to six decimals. A file that cannot
// be opened ends the program.
void WriteObj(const Mesh& mesh, const std::filesystem::path& path)
{
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr)
        std::abort();
    for (size_t v = 0; v < mesh.VertexCount(); ++v)
        std::fprintf(out, "v %.6f %.6f %.6f\n", mesh.Positions[3 * v], mesh.Positions[3 * v + 1],
                     mesh.Positions[3 * v + 2]);
    for (size_t v = 0; v < mesh.VertexCount(); ++v)
        std::fprintf(out, "vt %.6f %.6f\n", mesh.TexCoords[2 * v], mesh.TexCoords[2 * v + 1]);
    for (size_t v = 0; v < mesh.VertexCount(); ++v)
        std::fprintf(out, "vn %.6f %.6f %.6f\n", mesh.Normals[3 * v], mesh.Normals[3 * v + 1],
                     mesh.Normals[3 * v + 2]);
    for (size_t t = 0; t < mesh.TriangleCount(); ++t) {
        // OBJ counts from 1, so the triangle 0, 1, 318 is written as 1, 2, 319.
        const uint32_t a = mesh.Indices[3 * t] + 1;
        const uint32_t b = mesh.Indices[3 * t + 1] + 1;
        const uint32_t c = mesh.Indices[3 * t + 2] + 1;
        std::fprintf(out, "f %u/%u/%u %u/%u/%u %u/%u/%u\n", a, a, a, b, b, b, c, c, c);
    }
    std::fclose(out);
}

// Copies the values' memory as it stands, in the machine's own byte order. T must therefore be a
// plain type such as float or uint32_t, with no pointers or padding.
template <class T> void Append(std::string& bytes, const std::vector<T>& values)
{
    bytes.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

// A binary glTF: the JSON chunk, then one buffer of positions, normals,
// texture coordinates and 32-bit indices.
void WriteGlb(const Mesh& mesh, const std::filesystem::path& path)
{
    // The order of these four appends fixes the byte offsets of the buffer views in the JSON
    // below; change one only together with the other.
    std::string buffer;
    Append(buffer, mesh.Positions);
    Append(buffer, mesh.Normals);
    Append(buffer, mesh.TexCoords);
    Append(buffer, mesh.Indices);
    // Sizes in bytes, each float or index taking 4. For the million-triangle sphere p and n are
    // 6,018,012, t is 4,012,008 and i is 12,000,000, so the views start at 0, 6,018,012,
    // 12,036,024 and 16,048,032.
    const size_t p = mesh.Positions.size() * 4;
    const size_t n = mesh.Normals.size() * 4;
    const size_t t = mesh.TexCoords.size() * 4;
    const size_t i = mesh.Indices.size() * 4;
    const size_t count = mesh.VertexCount();
    // snprintf would cut a longer text short and leave broken JSON, so the array has to grow if
    // much is added to the format.
    char json[2048];
    std::snprintf(
        json, sizeof json,
        R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
        R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1,"TEXCOORD_0":2},)"
        R"("indices":3}]}],"buffers":[{"byteLength":%zu}],"bufferViews":[)"
        R"({"buffer":0,"byteOffset":0,"byteLength":%zu},{"buffer":0,"byteOffset":%zu,"byteLength":%zu},)"
        R"({"buffer":0,"byteOffset":%zu,"byteLength":%zu},{"buffer":0,"byteOffset":%zu,"byteLength":%zu}],)"
        R"("accessors":[{"bufferView":0,"componentType":5126,"count":%zu,"type":"VEC3",)"
        R"("min":[-2,-2,-2],"max":[2,2,2]},{"bufferView":1,"componentType":5126,"count":%zu,"type":"VEC3"},)"
        R"({"bufferView":2,"componentType":5126,"count":%zu,"type":"VEC2"},)"
        R"({"bufferView":3,"componentType":5125,"count":%zu,"type":"SCALAR"}]})",
        buffer.size(), p, p, n, p + n, t, p + n + t, i, count, count, count, mesh.Indices.size());
    std::string chunk = json;
    // glTF wants each chunk to end on a 4-byte boundary, with spaces filling up the JSON and zeros
    // the binary data. A JSON text of 901 characters gets three spaces. The lengths written below
    // count this filling, so it has to come first.
    while (chunk.size() % 4 != 0)
        chunk += ' ';
    while (buffer.size() % 4 != 0)
        buffer += '\0';
    // Header fields are written in the machine's byte order, which matches glTF only on a
    // little-endian machine.
    auto word = [](std::string& out, uint32_t value) {
        out.append(reinterpret_cast<const char*>(&value), 4);
    };
    std::string glb;
    word(glb, 0x46546C67);  // "glTF"
    word(glb, 2);
    // The length of the whole file: 12 bytes of file header, then 8 bytes of chunk header before
    // each of the two chunks.
    word(glb, static_cast<uint32_t>(12 + 8 + chunk.size() + 8 + buffer.size()));
    word(glb, static_cast<uint32_t>(chunk.size()));
    word(glb, 0x4E4F534A);  // "JSON"
    glb += chunk;
    word(glb, static_cast<uint32_t>(buffer.size()));
    word(glb, 0x004E4942);  // "BIN\0"
    glb += buffer;
    std::ofstream(path, std::ios::binary) << glb;
}

// The post-processing LoadModelFile asks of assimp.
constexpr unsigned AssimpSteps = aiProcess_ValidateDataStructure | aiProcess_Triangulate |
                                 aiProcess_SortByPType | aiProcess_PreTransformVertices |
                                 aiProcess_JoinIdenticalVertices | aiProcess_GenSmoothNormals |
                                 aiProcess_FindInvalidData;

// Registers two benchmarks for one file, under the name plus "_ours" and "_assimp"; main looks the
// medians up by the same suffixes. The lambdas hold their own copy of the path because they run
// later, from RunMedians, when the argument may be gone.
void RegisterLoads(const std::string& name, const std::filesystem::path& path)
{
    benchmark::RegisterBenchmark((name + "_ours").c_str(),
                                 [path](benchmark::State& state) {
                                     for (auto _ : state) {
                                         // The model is also destroyed inside the iteration, so
                                         // freeing it counts towards the time, as it does on
                                         // assimp's side.
                                         const LoadedModel model = LoadModelFile(path.string());
                                         if (!model.Ok())
                                             state.SkipWithError(model.Error.c_str());
                                         benchmark::DoNotOptimize(model.Model.Indices.data());
                                     }
                                 })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark((name + "_assimp").c_str(),
                                 [path](benchmark::State& state) {
                                     for (auto _ : state) {
                                         // The importer owns the scene it returns. A new one for
                                         // each iteration starts without an earlier scene and
                                         // frees its own within the measured time.
                                         Assimp::Importer importer;
                                         const aiScene* scene =
                                             importer.ReadFile(path.string(), AssimpSteps);
                                         if (scene == nullptr)
                                             state.SkipWithError(importer.GetErrorString());
                                         benchmark::DoNotOptimize(scene);
                                     }
                                 })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

}  // namespace

int main(int argc, char** argv)
{
    EglBinding binding(600, 450);
    bench::FrameView view(binding);
    if (!view.Setup() || !view.Prepare(600, 450)) {
        std::fprintf(stderr, "could not set the view up over EGL\n");
        return 1;
    }
    // 158^2 * 4 = 99,856 and 500^2 * 4 = 1,000,000 triangles.
    const Mesh hundredThousand = SphereMesh(158);
    // The frame inputs below keep only the addresses of these meshes, so both must live until
    // RunMedians has returned.
    const Mesh million = SphereMesh(500);
    FrameInputs frame100k = bench::SingleColourSlab(view);
    frame100k.Shape = &hundredThousand;
    // Copied from the first frame so that the two differ in nothing but the mesh.
    FrameInputs frame1m = frame100k;
    frame1m.Shape = &million;
    bench::RegisterFrame("model100k_frame", view, frame100k);
    bench::RegisterFrame("model1m_frame", view, frame1m);
    bench::RegisterFloor("model_floor", view);

    // The process number in the name keeps two runs at the same time from overwriting each other's
    // files.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("velloria-model-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Both files are written before the benchmarks start, so writing them is in no measured time,
    // and they hold the same mesh.
    WriteObj(million, folder / "million.obj");
    WriteGlb(million, folder / "million.glb");
    RegisterLoads("load_obj", folder / "million.obj");
    RegisterLoads("load_glb", folder / "million.glb");

    const auto medians = bench::RunMedians(argc, argv, 5);
    // The registered loads read these files while RunMedians runs, so the folder can go only now.
    std::filesystem::remove_all(folder);

    const double floor = bench::MedianOf(medians, "model_floor");
    // The count comes from the mesh itself, so the first row reports 99,856 triangles beside its
    // rounded title.
    for (const auto& [what, name, count] :
         {std::tuple{"model frame, 100,000 triangles, 600x450 pbuffer", "model100k_frame",
                     hundredThousand.TriangleCount()},
          std::tuple{"model frame, 1,000,000 triangles, 600x450 pbuffer", "model1m_frame",
                     million.TriangleCount()}}) {
        const double time = bench::MedianOf(medians, name);
        bench::Row row{what, bench::Duration(time), "clear+swap " + bench::Duration(floor),
                       time / floor, "report: " + std::to_string(count) + " triangles"};
        // Drawing has no limit to meet here: the row shows how many times the clear-and-swap time
        // a frame takes, without a verdict.
        row.ReportOnly = true;
        bench::PrintRow(row);
    }
    for (const auto& [what, name] : {std::pair{"model load, 1,000,000-triangle OBJ", "load_obj"},
                                     std::pair{"model load, 1,000,000-triangle glb", "load_glb"}}) {
        const double ours = bench::MedianOf(medians, std::string(name) + "_ours");
        const double assimp = bench::MedianOf(medians, std::string(name) + "_assimp");
        const double ratio = ours / assimp;
        // With assimp at 1.00 s, a load of 1.15 s gives 1.15 and passes, while 1.25 s does not.
        bench::PrintRow({what, bench::Duration(ours), "assimp alone " + bench::Duration(assimp),
                         ratio, "<= 1.2", ratio <= 1.2});
    }
    // Done while the binding is still alive, since it is destroyed only when main returns.
    ReleaseRenderContext(view.Context, view.Messages);
    return 0;
}
