#pragma once

#include <cstdint>
#include <string>

#include "pictures/LoadControl.h"
#include "shapes/Mesh.h"

// How large a model is read. The files' sizes are checked before any of
// them is read, the counts of vertices and triangles (each node's meshes
// counted as often as the node tree uses them) before the mesh the view
// draws is built or normals are worked out for it.
struct ModelLimits {
    // All the files a model reads together: the model's own and those it
    // names (an OBJ's materials, a glTF's buffers).
    uint64_t MaxFileBytes = uint64_t(512) << 20;
    // A file's vertices as read, before equal ones are merged: an OBJ gives
    // three a triangle.
    uint64_t MaxVertices = 12'000'000;
    // Faces of more than three corners count as the triangles they make.
    uint64_t MaxTriangles = 4'000'000;
};
inline constexpr ModelLimits ProgramModelLimits{};

// A model read for the view, or why not.
struct LoadedModel {
    Mesh Model;
    // Empty when the model was read; otherwise what the user is told, naming
    // the limit when it is one.
    std::string Error;
    bool Cancelled = false;  // stopped through the load's control; no Error

    bool Ok() const { return Error.empty() && !Cancelled; }
};

// Reads the model file at `path` with assimp, in any format it reads (OBJ,
// PLY, STL, glTF 2.0, FBX, 3DS, COLLADA and more), as one mesh fitted to the
// view (FitToView): every mesh of the file placed by its nodes' transforms,
// faces made triangles, points and lines left out. Where the file has no
// normals they are made smooth, keeping edges sharper than
// ModelCreaseAngle; where a mesh has no texture coordinates they are made
// by a spherical mapping about the model's centre (s by the longitude round
// the y axis, 0 and 1 meeting at the back, t by the latitude). Refuses,
// with a message that says why: a path that is not a regular file (a
// folder, a FIFO or a device: opened without blocking, as the pictures
// are), an empty file, a file beyond `limits`, a file assimp cannot read
// (damaged, cut short, not a model), a model without a face or with a
// coordinate that is not a finite number. With a `control`, progress is
// reported through it and a cancel stops the read.
LoadedModel LoadModelFile(const std::string& path, const ModelLimits& limits = ProgramModelLimits,
                          LoadControl* control = nullptr);

// Faces meeting at a larger angle than this keep an edge when normals are
// made for a model that has none.
inline constexpr float ModelCreaseAngle = 60.0f;  // degrees

// The patterns of the file names assimp reads, "*.3ds *.obj ...", sorted.
std::string ModelFilePatterns();

// Whether assimp's own log goes to the standard error: only when the
// environment variable VELLORIA_ASSIMP_LOG is set and not empty. Otherwise
// assimp logs nowhere.
bool AssimpLogShown();
