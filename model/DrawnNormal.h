#pragma once

#include <array>
#include <optional>
#include <string>

#include "model/Look.h"

// The normal the preview draws the material's surface of `look` with: one
// normal for the whole slab face, (0, 0, 1), or (0, 0, 0.5) on a face that
// reflects the picture (not renormalised, so the reflection is wider and the
// light weaker than with a unit normal); nothing for the sphere, whose
// normals are the quadric's own, one a vertex.
std::optional<std::array<float, 3>> FaceNormal(const Look& look);

// The same in words for a comment of the generated code: "(0, 0, 0.5) on
// the whole face, on purpose: ..." or "the sphere's unit normals, ...".
std::string DrawnNormalText(const Look& look);
