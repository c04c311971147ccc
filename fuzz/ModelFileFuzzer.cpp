// Feeds arbitrary bytes to the model reader as a file, through the limits
// the program reads models with, as "Open Model..." does. The first byte
// chooses the file name's extension (for formats whose bytes do not say
// what they are), the rest is the file, written to a folder of the
// fuzzer's own in which no other file is. Besides the sanitizers' checks:
// the reader either gives a model or says why not, never both; a model it
// gives has a normal and a texture coordinate for every vertex, triangles
// over its own vertices only, and fits the view.

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "modelfile/ModelFile.h"

namespace {

constexpr std::array<const char*, 10> Extensions = {"obj", "ply", "stl", "gltf", "glb",
                                                    "fbx", "3ds", "dae", "off",  "x"};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckModel(const Mesh& mesh)
{
    Check(!mesh.Empty());
    Check(mesh.Positions.size() % 3 == 0);
    Check(mesh.Normals.size() == mesh.Positions.size());
    Check(mesh.TexCoords.size() == 2 * mesh.VertexCount());
    Check(mesh.Indices.size() % 3 == 0);
    Check(mesh.VertexCount() <= ProgramModelLimits.MaxVertices);
    Check(mesh.TriangleCount() <= ProgramModelLimits.MaxTriangles);
    for (const uint32_t index : mesh.Indices)
        Check(index < mesh.VertexCount());
    // Fitted: every point within the fit radius of the origin, give or take
    // a float's rounding.
    for (size_t v = 0; v < mesh.Positions.size(); v += 3) {
        const float x = mesh.Positions[v];
        const float y = mesh.Positions[v + 1];
        const float z = mesh.Positions[v + 2];
        Check(std::isfinite(x) && std::isfinite(y) && std::isfinite(z));
        Check(std::sqrt(x * x + y * y + z * z) <= ModelFitRadius * 1.001f);
    }
    for (const float n : mesh.Normals)
        Check(std::isfinite(n));
}

// The fuzzer's folder, made once for the process and removed at its end.
const std::filesystem::path& Folder()
{
    struct Made {
        Made()
            : Path(std::filesystem::temp_directory_path() /
                   ("velloria-model-fuzz-" + std::to_string(::getpid())))
        {
            std::filesystem::create_directories(Path);
        }
        ~Made()
        {
            std::error_code ignored;
            std::filesystem::remove_all(Path, ignored);
        }
        std::filesystem::path Path;
    };
    static const Made folder;
    return folder.Path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::filesystem::path path =
        Folder() / (std::string("model.") + Extensions[data[0] % Extensions.size()]);
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    const LoadedModel model = LoadModelFile(path.string());
    std::filesystem::remove(path);
    // Nothing cancels it: it ends with a model or with a message.
    Check(!model.Cancelled);
    Check(model.Ok() == model.Error.empty());
    if (model.Ok())
        CheckModel(model.Model);
    else
        Check(model.Model.Empty());
    return 0;
}
