/*
 * Builds a mesh by appending to flat arrays, then fits it to the view in place. Vertices go in
 * before the triangles that use them, which refer to them by the index AddVertex returned. Fitting
 * comes last, as vertices added afterwards would keep their old units.
 */
#include "shapes/Mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

uint32_t Mesh::AddVertex(const std::array<float, 3>& position, const std::array<float, 3>& normal,
                         const std::array<float, 2>& texCoord)
{
    // Taken before the arrays grow, the count is the new vertex's index: 0 for the first.
    const auto index = static_cast<uint32_t>(VertexCount());
    Positions.insert(Positions.end(), position.begin(), position.end());
    Normals.insert(Normals.end(), normal.begin(), normal.end());
    TexCoords.insert(TexCoords.end(), texCoord.begin(), texCoord.end());
    return index;
}

void Mesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c)
{
    Indices.insert(Indices.end(), {a, b, c});
}

void Mesh::AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    // Both triangles share the diagonal a-c and keep the quad's winding.
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

void FitToView(Mesh& mesh)
{
    if (mesh.Positions.empty())
        return;
    std::array<float, 3> low;
    std::array<float, 3> high;
    low.fill(std::numeric_limits<float>::max());
    high.fill(std::numeric_limits<float>::lowest());
    for (size_t i = 0; i < mesh.Positions.size(); ++i) {
        low[i % 3] = std::min(low[i % 3], mesh.Positions[i]);
        high[i % 3] = std::max(high[i % 3], mesh.Positions[i]);
    }
    std::array<double, 3> centre{};
    for (size_t axis = 0; axis < 3; ++axis)
        centre[axis] = (static_cast<double>(low[axis]) + static_cast<double>(high[axis])) / 2.0;
    // Holds a squared distance until the root is taken once, after the loop.
    double farthest = 0.0;
    for (size_t v = 0; v < mesh.Positions.size(); v += 3) {
        double squared = 0.0;
        for (size_t axis = 0; axis < 3; ++axis) {
            const double d = static_cast<double>(mesh.Positions[v + axis]) - centre[axis];
            squared += d * d;
        }
        farthest = std::max(farthest, squared);
    }
    farthest = std::sqrt(farthest);
    // A cube from -1 to 1 has its corners 1.732 from the centre, so its scale is 1.2 / 1.732 =
    // 0.693. A single point has no extent to divide by.
    const double scale = farthest > 0.0 ? static_cast<double>(ModelFitRadius) / farthest : 1.0;
    for (size_t i = 0; i < mesh.Positions.size(); ++i) {
        const double moved = static_cast<double>(mesh.Positions[i]) - centre[i % 3];
        mesh.Positions[i] = static_cast<float>(moved * scale);
    }
}
