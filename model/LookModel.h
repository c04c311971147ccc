#pragma once

#include <optional>
#include <string>

#include "shapes/BuiltInShapes.h"

// What a look is drawn on in place of the slab: one of the built-in shapes,
// or a model file; neither for the slab itself (or the sphere, which
// "Switch to sphere" chooses). At most one of the two is set.
struct LookModel {
    std::optional<BuiltInShape> Shape;
    // The model file's absolute path; empty for none.
    std::string FileName;

    // The slab's (or, in sphere mode, the sphere's) own: no mesh to draw.
    bool IsSlab() const { return !Shape && FileName.empty(); }

    static LookModel BuiltIn(BuiltInShape shape) { return {shape, {}}; }
    static LookModel File(std::string path) { return {std::nullopt, std::move(path)}; }

    bool operator==(const LookModel&) const = default;
};

// The model as the report and the copied code name it: the shape's name
// ("Teapot"), or the model file's name without its folder ("vase.obj");
// empty for the slab.
std::string LookModelName(const LookModel& model);

// The built-in shape of that name ("Cube"), or none.
std::optional<BuiltInShape> BuiltInShapeNamed(const std::string& name);

// What the copied code says of the model it was copied with, for a comment:
// "Copied with the model: Teapot."; empty for the slab. Only printable
// ASCII: any other byte of a file's name is a '?', so that the comment
// neither ends early nor holds what a shader compiler may refuse.
std::string CopiedWithModelText(const LookModel& model);
