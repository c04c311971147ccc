/*
 * Picks the face's normal from the look and words the same choice for generated code, so both
 * functions must change together.
 */
#include "model/DrawnNormal.h"

namespace {

bool Reflects(const Look& look)
{
    // EnvMapping alone does not count: over a single colour the normal stays (0, 0, 1).
    return look.MaterialItem == PictureItem && look.EnvMapping;
}

}  // namespace

std::optional<std::array<float, 3>> FaceNormal(const Look& look)
{
    if (look.SphereMode)
        return std::nullopt;
    return std::array<float, 3>{0.0f, 0.0f, Reflects(look) ? 0.5f : 1.0f};
}

std::string DrawnNormalText(const Look& look)
{
    // Tested first, so sphere mode wins over reflection.
    if (look.SphereMode)
        return "the sphere's outward unit normals, one a vertex, as gluSphere gives them";
    if (Reflects(look))
        return "(0, 0, 0.5) on the whole face, on purpose: the half-length normal dims the "
               "light and widens the reflection; a unit normal zooms the reflection in and "
               "brightens the face";
    return "(0, 0, 1) on the whole face";
}
