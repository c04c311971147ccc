/*
 * Turns a model file into one mesh fitted to the view, or into a message saying why not.
 * LoadModelFile checks the path and the file itself, lets assimp read the scene through a
 * LimitedFileSystem with a ControlProgress attached, and passes the result to FinishImport. That
 * counts what the scene would draw before post-processing it, and MeshOfScene then copies the
 * outcome into the program's own mesh. The importer owns the scene, the file system and the
 * progress handler, so what is needed from them is taken while it lives. Cancellation is polled
 * between the stages.
 */
#include "modelfile/ModelFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <numbers>
#include <set>
#include <sstream>
#include <vector>

#include <assimp/DefaultLogger.hpp>
#include <assimp/Importer.hpp>
#include <assimp/ProgressHandler.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "modelfile/HeaderChecks.h"
#include "modelfile/LimitedFileSystem.h"
#include "pictures/files/FileDescriptor.h"

namespace {

constexpr const char* NoFacesMessage = "The model has no faces to show.";

// The read and the post-processing each take half of the load's progress.
constexpr uint64_t ProgressUnits = 1000;
constexpr float StageUnits = static_cast<float>(ProgressUnits) / 2.0f;

LoadedModel Refused(std::string message)
{
    LoadedModel model;
    model.Error = std::move(message);
    return model;
}

// Sets no message, so that a caller can tell a cancel from a failure.
LoadedModel CancelledLoad()
{
    LoadedModel model;
    model.Cancelled = true;
    return model;
}

// A size in whole megabytes (MiB), rounded up, from one on; below that in
// bytes.
std::string SizeText(uint64_t bytes)
{
    constexpr uint64_t megabyte = uint64_t(1) << 20;
    if (bytes < megabyte)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    // Adding one byte less than a megabyte before dividing rounds up: 1048576 bytes give 1 MB,
    // 1048577 give 2 MB.
    return std::to_string((bytes + megabyte - 1) / megabyte) + " MB";
}

void ShowAssimpLogOnce()
{
    // The environment is looked at on the first load only; a later change to it has no effect on
    // the log.
    static std::once_flag once;
    std::call_once(once, [] {
        if (AssimpLogShown())
            Assimp::DefaultLogger::create(nullptr, Assimp::Logger::NORMAL,
                                          aiDefaultLogStream_STDERR);
    });
}

// Reports assimp's progress through the load's control; a cancel stops it.
class ControlProgress : public Assimp::ProgressHandler {
public:
    explicit ControlProgress(LoadControl* control) : control_(control)
    {
        if (control_ != nullptr)
            control_->AddTotal(ProgressUnits);
    }

    // 0 to 1 over the read, then over the post-processing.
    bool Update(float fraction) override
    {
        if (control_ == nullptr)
            return true;
        const float clamped = std::clamp(fraction, 0.0f, 1.0f);
        // A fraction that repeats or falls back adds nothing, so what the control is told only
        // grows. Half of the read reaches 0.5 * 500 = 250 units, half of the post-processing (1 +
        // 0.5) * 500 = 750.
        const auto reached =
            static_cast<uint64_t>((static_cast<float>(stage_) + clamped) * StageUnits);
        if (reached > done_) {
            control_->Advance(reached - done_);
            done_ = reached;
        }
        return !control_->Cancelled();
    }

    void UpdatePostProcess(int step, int steps) override
    {
        stage_ = 1;
        // The answer of Update is dropped, since this callback returns nothing; FinishImport asks
        // for a cancel again once post-processing is over.
        Update(steps > 0 ? static_cast<float>(step) / static_cast<float>(steps) : 0.0f);
    }

    // Tops the progress up to the full 1000 units, whatever fraction assimp reported last; a
    // second call adds nothing.
    void Finish()
    {
        if (control_ != nullptr && done_ < ProgressUnits)
            control_->Advance(ProgressUnits - done_);
        done_ = ProgressUnits;
    }

private:
    LoadControl* control_;
    int stage_ = 0;
    uint64_t done_ = 0;
};

struct Counts {
    uint64_t Vertices = 0;
    uint64_t Triangles = 0;
};

// The scene's vertices and triangles as they will be drawn: each mesh as
// often as the node tree places it. Counts stop growing past the limits,
// so that a tree placing a mesh very often cannot overflow them.
Counts CountPlaced(const aiScene& scene, const ModelLimits& limits)
{
    std::vector<Counts> perMesh(scene.mNumMeshes);
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        perMesh[m].Vertices = mesh.mNumVertices;
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const unsigned corners = mesh.mFaces[f].mNumIndices;
            // A polygon of n corners makes n - 2 triangles: a quad 2, a pentagon 3. Points and
            // lines add none, and the test also keeps the unsigned subtraction from wrapping.
            if (corners >= 3)
                perMesh[m].Triangles += corners - 2;
        }
    }
    Counts total;
    std::vector<const aiNode*> nodes;
    if (scene.mRootNode != nullptr)
        nodes.push_back(scene.mRootNode);
    // The nodes still to visit are kept in a list rather than on the call stack, which a deep tree
    // could exhaust. The limits are tested between nodes, so a total past a limit shows where
    // counting stopped, not the true number. A mesh of 100 triangles placed by 3 nodes counts as
    // 300.
    while (!nodes.empty() && total.Vertices <= limits.MaxVertices &&
           total.Triangles <= limits.MaxTriangles) {
        const aiNode* node = nodes.back();
        nodes.pop_back();
        for (unsigned i = 0; i < node->mNumMeshes; ++i) {
            if (node->mMeshes[i] < perMesh.size()) {
                total.Vertices += perMesh[node->mMeshes[i]].Vertices;
                total.Triangles += perMesh[node->mMeshes[i]].Triangles;
            }
        }
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            nodes.push_back(node->mChildren[i]);
    }
    return total;
}

// Whether a mesh has a face without corners. Readers leave such faces in
// some damaged files (assimp's PLY reader does), and Debian's assimp,
// triangulating them, fails an assertion that ends the program.
bool HasEmptyFace(const aiScene& scene)
{
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f)
            if (mesh.mFaces[f].mNumIndices == 0)
                return true;
    }
    return false;
}

std::string CountRefusal(const Counts& counts, const ModelLimits& limits)
{
    // The message says only "more than" because CountPlaced may have stopped early. When both
    // limits are passed, the triangles are the ones named.
    if (counts.Triangles > limits.MaxTriangles)
        return "The model has more than " + std::to_string(limits.MaxTriangles) +
               " triangles, the most a model may have.";
    if (counts.Vertices > limits.MaxVertices)
        return "The model has more than " + std::to_string(limits.MaxVertices) +
               " vertices, the most a model may have.";
    return {};
}

bool Finite(const aiVector3D& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The texture coordinate of a point of a model fitted about the origin, by
// its longitude round the y axis and its latitude.
std::array<float, 2> SphericalTexCoord(const float* p)
{
    const double x = p[0];
    const double y = p[1];
    const double z = p[2];
    const double r = std::sqrt(x * x + y * y + z * z);
    // atan2 gives -pi to pi, which becomes 0 to 1, with 0.5 facing +z: the point (1, 0, 0) gets s
    // = 0.75 and t = 0.5, and (0, 1, 0) gets s = 0.5 and t = 1. The clamp keeps rounding from
    // taking asin out of its domain, and a point at the origin gets the middle.
    const double s = 0.5 + std::atan2(x, z) / (2.0 * std::numbers::pi);
    const double t =
        r > 0.0 ? 0.5 + std::asin(std::clamp(y / r, -1.0, 1.0)) / std::numbers::pi : 0.5;
    return {static_cast<float>(s), static_cast<float>(t)};
}

// The post-processed scene's meshes as one, placed already (the scene's
// vertices are in the root's space).
LoadedModel MeshOfScene(const aiScene& scene, LoadControl* control)
{
    LoadedModel model;
    Mesh& mesh = model.Model;
    std::vector<std::pair<size_t, size_t>> mapped;  // vertex ranges to map
    size_t vertices = 0;
    size_t indices = 0;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        vertices += scene.mMeshes[m]->mNumVertices;
        indices += 3 * size_t{scene.mMeshes[m]->mNumFaces};
    }
    mesh.Positions.reserve(3 * vertices);
    mesh.Normals.reserve(3 * vertices);
    mesh.TexCoords.reserve(2 * vertices);
    mesh.Indices.reserve(indices);
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        if (control != nullptr && control->Cancelled())
            return CancelledLoad();
        const aiMesh& part = *scene.mMeshes[m];
        if ((part.mPrimitiveTypes & aiPrimitiveType_TRIANGLE) == 0 || part.mNumFaces == 0)
            continue;
        const size_t first = mesh.VertexCount();
        const bool hasTexCoords = part.HasTextureCoords(0);
        for (unsigned v = 0; v < part.mNumVertices; ++v) {
            const aiVector3D& p = part.mVertices[v];
            if (!Finite(p))
                return Refused("The model has a coordinate that is not a finite number.");
            aiVector3D n = part.HasNormals() ? part.mNormals[v] : aiVector3D(0, 0, 0);
            const float length = n.Length();
            // A missing, zero or non-finite normal becomes one pointing up the y axis, which
            // avoids dividing by zero.
            n = std::isfinite(length) && length > 0.0f ? n / length : aiVector3D(0, 1, 0);
            std::array<float, 2> st{0.0f, 0.0f};
            if (hasTexCoords) {
                const aiVector3D& uv = part.mTextureCoords[0][v];
                st = {std::isfinite(uv.x) ? uv.x : 0.0f, std::isfinite(uv.y) ? uv.y : 0.0f};
            }
            mesh.AddVertex({p.x, p.y, p.z}, {n.x, n.y, n.z}, st);
        }
        if (!hasTexCoords)
            mapped.emplace_back(first, mesh.VertexCount());
        for (unsigned f = 0; f < part.mNumFaces; ++f) {
            const aiFace& face = part.mFaces[f];
            if (face.mNumIndices != 3)
                continue;
            // Corners count from the part's own first vertex and are checked before the shift,
            // since a bad one could otherwise land on another part's vertex. With first at 8,
            // corners 0, 1, 2 become 8, 9, 10.
            if (face.mIndices[0] >= part.mNumVertices || face.mIndices[1] >= part.mNumVertices ||
                face.mIndices[2] >= part.mNumVertices)
                return Refused("The model has a face with a corner that is not one of its "
                               "vertices.");
            mesh.AddTriangle(static_cast<uint32_t>(first + face.mIndices[0]),
                             static_cast<uint32_t>(first + face.mIndices[1]),
                             static_cast<uint32_t>(first + face.mIndices[2]));
        }
    }
    // FinishImport found triangles before post-processing, but those steps can drop faces, so the
    // result is checked again.
    if (mesh.Empty())
        return Refused(NoFacesMessage);
    FitToView(mesh);
    // This has to follow FitToView, because longitude and latitude are measured from the origin.
    // Each range holds the vertices of one part without texture coordinates, `to` not included.
    for (const auto& [from, to] : mapped) {
        for (size_t v = from; v < to; ++v) {
            const auto st = SphericalTexCoord(&mesh.Positions[3 * v]);
            mesh.TexCoords[2 * v] = st[0];
            mesh.TexCoords[2 * v + 1] = st[1];
        }
    }
    return model;
}

void ConfigureImporter(Assimp::Importer& importer)
{
    importer.SetPropertyFloat(AI_CONFIG_PP_GSN_MAX_SMOOTHING_ANGLE, ModelCreaseAngle);
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE,
                                aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_NO_SKELETON_MESHES, true);
}

// What is done to a scene once its size is known to be within the limits.
constexpr unsigned PostProcessing =
    aiProcess_Triangulate | aiProcess_SortByPType | aiProcess_PreTransformVertices |
    aiProcess_JoinIdenticalVertices | aiProcess_GenSmoothNormals | aiProcess_FindInvalidData;

// The read scene checked against the limits, then post-processed and made
// into the view's mesh. `what` names the model in messages.
LoadedModel FinishImport(Assimp::Importer& importer, const aiScene* scene,
                         const LimitedFileSystem& files, const std::string& what,
                         const ModelLimits& limits, ControlProgress& progress, LoadControl* control)
{
    // The order of these checks picks the message. A cancelled read can leave no scene, so the
    // cancel is asked first; a refused file can do the same, and its reason says more than
    // assimp's error. A refused file also ends the load when assimp managed to build a scene
    // without it.
    if (control != nullptr && control->Cancelled())
        return CancelledLoad();
    if (files.OverBudget())
        return Refused(what + " reads " + files.OverBudgetPath() + " of " +
                       SizeText(files.OverBudgetSize()) + ", beyond the " +
                       SizeText(limits.MaxFileBytes) + " a model may read in all.");
    if (!files.Unreadable().empty())
        return Refused(files.UnreadablePath() + " is not read: " + files.Unreadable());
    if (scene == nullptr)
        return Refused(what + " could not be read as a model: " + importer.GetErrorString());
    // Counted before post-processing because aiProcess_PreTransformVertices writes out a copy of a
    // mesh for its placements: a small file that places one mesh many times could otherwise take
    // far more memory than the limits allow.
    const Counts counts = CountPlaced(*scene, limits);
    if (std::string refusal = CountRefusal(counts, limits); !refusal.empty())
        return Refused(std::move(refusal));
    if (counts.Triangles == 0)
        return Refused(NoFacesMessage);
    if (HasEmptyFace(*scene))
        return Refused(what + " is damaged: it has a face without corners.");
    try {
        scene = importer.ApplyPostProcessing(PostProcessing);
        if (control != nullptr && control->Cancelled())
            return CancelledLoad();
        if (scene == nullptr)
            return Refused(what + " could not be read as a model: " + importer.GetErrorString());
        LoadedModel model = MeshOfScene(*scene, control);
        progress.Finish();
        return model;
    } catch (const std::bad_alloc&) {
        return Refused("There is not enough memory to read " + what + ".");
    }
}

// Reads a scene with nothing done to it but checking its structure.
constexpr unsigned ReadSteps = aiProcess_ValidateDataStructure;

}  // namespace

LoadedModel LoadModelFile(const std::string& path, const ModelLimits& limits, LoadControl* control)
{
    ShowAssimpLogOnce();
    // open() takes a C string, which ends at the first NUL, so such a path would name another file
    // than the one asked for.
    if (path.find('\0') != std::string::npos)
        return Refused("Cannot open the model: its name holds a NUL character.");
    {
        // The model's own file is looked at before assimp opens it, so that
        // what is wrong with it can be told plainly. O_NONBLOCK keeps open()
        // from waiting for a writer on a FIFO.
        const FileDescriptor file(
            ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat status {};
        if (file.get() < 0 || ::fstat(file.get(), &status) != 0)
            return Refused("Cannot open " + path + ": " + std::strerror(errno) + ".");
        // Opening a folder for reading succeeds, so its mode has to tell it from a file.
        if (S_ISDIR(status.st_mode))
            return Refused(path + " is a folder, not a model file.");
        if (!S_ISREG(status.st_mode))
            return Refused(path + " is not a regular file (a FIFO, a socket or a device), so "
                                  "it is not read as a model.");
        if (status.st_size == 0)
            return Refused(path + " is empty.");
        // The same limit is the LimitedFileSystem's budget below, where it covers all the files of
        // the model together. Here it judges the model's own file alone; a size equal to the limit
        // passes.
        if (static_cast<uint64_t>(status.st_size) > limits.MaxFileBytes)
            return Refused(path + " is " + SizeText(static_cast<uint64_t>(status.st_size)) +
                           ", larger than the " + SizeText(limits.MaxFileBytes) +
                           " a model may read.");
    }
    try {
        Assimp::Importer importer;
        ConfigureImporter(importer);
        auto* files = new LimitedFileSystem(limits.MaxFileBytes);
        importer.SetIOHandler(files);  // the importer owns it
        auto* progress = new ControlProgress(control);
        importer.SetProgressHandler(progress);  // the importer owns it
        const aiScene* scene = importer.ReadFile(path, ReadSteps);
        // files and progress are still valid here, as the importer lives until the end of this
        // block. The returned mesh holds its own copies of the vertices and indices, so it
        // outlasts the scene.
        return FinishImport(importer, scene, *files, path, limits, *progress, control);
    } catch (const std::bad_alloc&) {
        return Refused("There is not enough memory to read " + path + ".");
    }
}

std::string ModelFilePatterns()
{
    Assimp::Importer importer;
    std::string list;
    importer.GetExtensionList(list);
    // The set sorts the patterns and drops repeats: "*.ply;*.obj;*.ply" becomes "*.obj *.ply".
    std::set<std::string> patterns;
    std::stringstream items(list);
    for (std::string item; std::getline(items, item, ';');)
        if (!item.empty())
            patterns.insert(item);
    std::string joined;
    for (const std::string& pattern : patterns)
        joined += (joined.empty() ? "" : " ") + pattern;
    return joined;
}

bool AssimpLogShown()
{
    const char* value = std::getenv("VELLORIA_ASSIMP_LOG");
    // Any value that is not empty turns the log on, "0" included.
    return value != nullptr && *value != '\0';
}
