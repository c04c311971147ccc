/*
 * Finds the mesh for a model in one of two stores: a map of built-in shapes, filled on demand and
 * never emptied, and a short list of file meshes ordered by last use. Looking up a file mesh
 * reorders that list, and Keep drops from its end.
 */
#include "render/ModelMeshes.h"

#include <algorithm>

#include "shapes/BuiltInShapes.h"

namespace {

template <typename Files> auto KeptFile(Files& files, const std::string& fileName)
{
    return std::find_if(files.begin(), files.end(),
                        [&fileName](const auto& kept) { return kept.first == fileName; });
}

}  // namespace

const Mesh* ModelMeshes::For(const LookModel& model)
{
    if (model.Shape) {
        auto built = builtIn_.find(*model.Shape);
        if (built == builtIn_.end())
            built = builtIn_.emplace(*model.Shape, MakeBuiltInShape(*model.Shape)).first;
        // Map entries stay in place as others are added, so this pointer outlives later calls.
        return &built->second;
    }
    if (model.FileName.empty())
        return nullptr;
    const auto kept = KeptFile(files_, model.FileName);
    if (kept == files_.end())
        return nullptr;
    // Drawn now: the last to go.
    std::rotate(files_.begin(), kept, kept + 1);
    return files_.front().second.get();
}

bool ModelMeshes::Has(const LookModel& model) const
{
    return model.FileName.empty() || KeptFile(files_, model.FileName) != files_.end();
}

void ModelMeshes::Keep(const std::string& fileName, std::shared_ptr<const Mesh> mesh)
{
    // The old entry goes first, so one path never takes up two places.
    if (const auto kept = KeptFile(files_, fileName); kept != files_.end())
        files_.erase(kept);
    files_.emplace_front(fileName, std::move(mesh));
    if (files_.size() > KeptModelFiles)
        files_.pop_back();
}
