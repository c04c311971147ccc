#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "model/LookModel.h"
#include "shapes/Mesh.h"

// The meshes frames draw looks on (FrameInputs::Shape), each built once and
// kept for whoever draws: a built-in shape is built the first time it is
// asked for; a model file's mesh is read elsewhere (off the GUI thread) and
// handed here, the last KeptModelFiles of them kept, so that stepping back
// to a model shown a moment ago does not read its file again.
class ModelMeshes {
public:
    static constexpr size_t KeptModelFiles = 4;

    // The mesh `model` is drawn with: null for the slab (and the sphere), and
    // for a model file whose mesh is not kept.
    const Mesh* For(const LookModel& model);
    // Whether For(model) has what `model` needs: always for the slab and the
    // built-in shapes; for a model file, while its mesh is kept.
    bool Has(const LookModel& model) const;
    // Keeps the mesh read from the model file at `fileName` (absolute), in
    // place of one kept for that path; the longest unused goes when more
    // than KeptModelFiles are kept.
    void Keep(const std::string& fileName, std::shared_ptr<const Mesh> mesh);

private:
    std::map<BuiltInShape, Mesh> builtIn_;
    // The most recently used first.
    std::deque<std::pair<std::string, std::shared_ptr<const Mesh>>> files_;
};
