#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "shapes/Mesh.h"

// Checks of a mesh's geometry worked out from its triangles alone.

using Point = std::array<double, 3>;

// Three floats of `values` from vertex v's first.
inline Point TripleOf(const std::vector<float>& values, uint32_t v)
{
    const size_t first = 3 * size_t{v};
    return {values[first], values[first + 1], values[first + 2]};
}

inline Point PositionOf(const Mesh& mesh, uint32_t v)
{
    return TripleOf(mesh.Positions, v);
}

inline Point NormalOf(const Mesh& mesh, uint32_t v)
{
    return TripleOf(mesh.Normals, v);
}

inline Point Minus(const Point& a, const Point& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

inline Point CrossOf(const Point& a, const Point& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

inline double DotOf(const Point& a, const Point& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The direction of triangle t by its winding, times twice its area.
inline Point WindingNormal(const Mesh& mesh, size_t t)
{
    const Point a = PositionOf(mesh, mesh.Indices[3 * t]);
    const Point b = PositionOf(mesh, mesh.Indices[3 * t + 1]);
    const Point c = PositionOf(mesh, mesh.Indices[3 * t + 2]);
    return CrossOf(Minus(b, a), Minus(c, a));
}

// The volume the triangles enclose, positive when they wind
// counter-clockwise seen from outside (the divergence theorem).
inline double SignedVolume(const Mesh& mesh)
{
    double volume = 0.0;
    for (size_t t = 0; t < mesh.TriangleCount(); ++t)
        volume += DotOf(PositionOf(mesh, mesh.Indices[3 * t]), WindingNormal(mesh, t)) / 6.0;
    return volume;
}

// The edges no other triangle shares in the opposite direction, with
// vertices taken as one where their positions are (to 1e-5): zero for a
// closed surface whose triangles all wind the same way round.
inline int OpenEdges(const Mesh& mesh)
{
    using Key = std::tuple<long long, long long, long long>;
    std::map<Key, int> welded;
    auto id = [&](uint32_t v) {
        const Point p = PositionOf(mesh, v);
        const Key key{std::llround(p[0] * 1e5), std::llround(p[1] * 1e5), std::llround(p[2] * 1e5)};
        return welded.emplace(key, static_cast<int>(welded.size())).first->second;
    };
    std::map<std::pair<int, int>, int> directed;
    for (size_t t = 0; t < mesh.TriangleCount(); ++t) {
        for (size_t k = 0; k < 3; ++k) {
            const int from = id(mesh.Indices[3 * t + k]);
            const int to = id(mesh.Indices[3 * t + (k + 1) % 3]);
            if (from != to)
                ++directed[{from, to}];
        }
    }
    int open = 0;
    for (const auto& [edge, count] : directed) {
        const auto reverse = directed.find({edge.second, edge.first});
        const int back = reverse == directed.end() ? 0 : reverse->second;
        if (count != back)
            ++open;
    }
    return open;
}
