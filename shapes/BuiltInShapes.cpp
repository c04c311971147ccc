#include "shapes/BuiltInShapes.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "shapes/TeapotData.h"

namespace {

using Vec3 = std::array<float, 3>;

Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float Length(const Vec3& v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

Vec3 Normalised(const Vec3& v)
{
    const float length = Length(v);
    return {v[0] / length, v[1] / length, v[2] / length};
}

// --- Cube ----------------------------------------------------------------------

constexpr int CubeFaceGrid = 8;

// A face of the cube from -1 to 1: its outward normal and two axes along it
// with U x V = Normal, so that the grid's quads wind counter-clockwise seen
// from outside.
struct CubeFace {
    Vec3 Normal;
    Vec3 U;
    Vec3 V;
};

constexpr std::array<CubeFace, 6> CubeFaces = {{
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
}};

Mesh MakeCube()
{
    Mesh mesh;
    constexpr int side = CubeFaceGrid + 1;
    for (const CubeFace& face : CubeFaces) {
        const auto first = static_cast<uint32_t>(mesh.VertexCount());
        for (int a = 0; a < side; ++a) {
            for (int b = 0; b < side; ++b) {
                const float s = static_cast<float>(a) / CubeFaceGrid;
                const float t = static_cast<float>(b) / CubeFaceGrid;
                const float u = 2.0f * s - 1.0f;
                const float v = 2.0f * t - 1.0f;
                Vec3 position{};
                for (size_t axis = 0; axis < 3; ++axis)
                    position[axis] = face.Normal[axis] + u * face.U[axis] + v * face.V[axis];
                mesh.AddVertex(position, face.Normal, {s, t});
            }
        }
        auto at = [&](int a, int b) { return first + static_cast<uint32_t>(a * side + b); };
        for (int a = 0; a < CubeFaceGrid; ++a)
            for (int b = 0; b < CubeFaceGrid; ++b)
                mesh.AddQuad(at(a, b), at(a + 1, b), at(a + 1, b + 1), at(a, b + 1));
    }
    return mesh;
}

// --- Surfaces of revolution ------------------------------------------------------

constexpr int RevolutionSlices = 48;

// A point of a profile in the half plane x >= 0 of the x-y plane: its
// distance from the y axis, its height, and the profile's outward normal
// there.
struct ProfilePoint {
    float R;
    float Y;
    float NormalR;
    float NormalY;
};

// A profile is drawn as sections from crease to crease: the points of one
// section share their vertices with their neighbours, the ends of two
// sections do not, so each keeps its own normal at the crease. The profile
// runs so that the slices' direction (counter-clockwise seen from +y) times
// the profile's is outward: the bottom from the axis outwards, the side
// upwards, the top towards the axis.
using ProfileSection = std::vector<ProfilePoint>;

// The points of a section from (r0, y0) to (r1, y1) in `steps` equal steps,
// all with the one normal (nr, ny).
ProfileSection StraightSection(float r0, float y0, float r1, float y1, float nr, float ny,
                               int steps)
{
    ProfileSection section;
    for (int k = 0; k <= steps; ++k) {
        const float f = static_cast<float>(k) / static_cast<float>(steps);
        section.push_back({r0 + (r1 - r0) * f, y0 + (y1 - y0) * f, nr, ny});
    }
    return section;
}

// The profile turned once about the y axis. The picture's s runs once around
// (0 and 1 meeting at the back, -z), t along the profile by its length.
// Rings on the axis close the surface with one triangle a slice.
Mesh Revolve(const std::vector<ProfileSection>& sections)
{
    float total = 0.0f;
    for (const ProfileSection& section : sections)
        for (size_t k = 1; k < section.size(); ++k)
            total += std::hypot(section[k].R - section[k - 1].R, section[k].Y - section[k - 1].Y);

    Mesh mesh;
    float along = 0.0f;
    for (const ProfileSection& section : sections) {
        const auto first = static_cast<uint32_t>(mesh.VertexCount());
        for (size_t k = 0; k < section.size(); ++k) {
            const ProfilePoint& p = section[k];
            if (k > 0)
                along += std::hypot(p.R - section[k - 1].R, p.Y - section[k - 1].Y);
            for (int i = 0; i <= RevolutionSlices; ++i) {
                const float s = static_cast<float>(i) / RevolutionSlices;
                const float angle = (2.0f * s - 1.0f) * std::numbers::pi_v<float>;
                const float sine = std::sin(angle);
                const float cosine = std::cos(angle);
                mesh.AddVertex({p.R * sine, p.Y, p.R * cosine},
                               Normalised({p.NormalR * sine, p.NormalY, p.NormalR * cosine}),
                               {s, along / total});
            }
        }
        constexpr auto ring = static_cast<uint32_t>(RevolutionSlices + 1);
        for (size_t k = 0; k + 1 < section.size(); ++k) {
            for (uint32_t i = 0; i < RevolutionSlices; ++i) {
                const uint32_t a = first + static_cast<uint32_t>(k) * ring + i;
                const uint32_t b = a + 1;
                const uint32_t c = b + ring;
                const uint32_t d = a + ring;
                if (section[k].R > 0.0f)
                    mesh.AddTriangle(a, b, c);
                if (section[k + 1].R > 0.0f)
                    mesh.AddTriangle(a, c, d);
            }
        }
    }
    return mesh;
}

Mesh MakeCylinder()
{
    return Revolve({StraightSection(0, -1, 1, -1, 0, -1, 4), StraightSection(1, -1, 1, 1, 1, 0, 8),
                    StraightSection(1, 1, 0, 1, 0, 1, 4)});
}

Mesh MakeCone()
{
    // The side rises 2 for 1 inwards: its normal is (2, 1) / sqrt(5).
    const float nr = 2.0f / std::sqrt(5.0f);
    const float ny = 1.0f / std::sqrt(5.0f);
    return Revolve(
        {StraightSection(0, -1, 1, -1, 0, -1, 4), StraightSection(1, -1, 0, 1, nr, ny, 12)});
}

constexpr float TorusTube = 0.4f;
constexpr int TorusTubeSteps = 32;
constexpr float TorusTilt = 60.0f;  // degrees

// Turns the mesh about the x axis, top towards the camera (+z).
void TiltTowardsCamera(Mesh& mesh, float degrees)
{
    const float angle = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (std::vector<float>* values : {&mesh.Positions, &mesh.Normals}) {
        for (size_t v = 0; v < values->size(); v += 3) {
            const float y = (*values)[v + 1];
            const float z = (*values)[v + 2];
            (*values)[v + 1] = c * y - s * z;
            (*values)[v + 2] = s * y + c * z;
        }
    }
}

Mesh MakeTorus()
{
    // The tube's circle, from its outermost point over the top and round.
    ProfileSection tube;
    for (int k = 0; k <= TorusTubeSteps; ++k) {
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) /
                            static_cast<float>(TorusTubeSteps);
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        tube.push_back({1.0f + TorusTube * c, TorusTube * s, c, s});
    }
    Mesh mesh = Revolve({tube});
    TiltTowardsCamera(mesh, TorusTilt);
    return mesh;
}

// --- Teapot --------------------------------------------------------------------

constexpr int TeapotPatchSteps = 12;

// The cubic Bernstein polynomials at t, and their derivatives.
std::array<float, 4> Bernstein(float t)
{
    const float m = 1.0f - t;
    return {m * m * m, 3.0f * t * m * m, 3.0f * t * t * m, t * t * t};
}

std::array<float, 4> BernsteinDerivative(float t)
{
    const float m = 1.0f - t;
    return {-3.0f * m * m, 3.0f * m * m - 6.0f * t * m, 6.0f * t * m - 3.0f * t * t, 3.0f * t * t};
}

// The teapot's control points turned from z up to y up, spout towards +x.
Vec3 UprightPoint(size_t index)
{
    const auto& p = TeapotControlPoints[index];
    return {p[0], p[2], -p[1]};
}

struct PatchPoint {
    Vec3 Position;
    Vec3 AlongU;  // the derivatives by the patch's two parameters
    Vec3 AlongV;
};

PatchPoint EvaluatePatch(const std::array<uint16_t, 16>& patch, float u, float v)
{
    const auto bu = Bernstein(u);
    const auto bv = Bernstein(v);
    const auto du = BernsteinDerivative(u);
    const auto dv = BernsteinDerivative(v);
    PatchPoint point{};
    for (size_t row = 0; row < 4; ++row) {
        for (size_t column = 0; column < 4; ++column) {
            const Vec3 c = UprightPoint(patch[row * 4 + column]);
            for (size_t axis = 0; axis < 3; ++axis) {
                point.Position[axis] += bu[row] * bv[column] * c[axis];
                point.AlongU[axis] += du[row] * bv[column] * c[axis];
                point.AlongV[axis] += bu[row] * dv[column] * c[axis];
            }
        }
    }
    return point;
}

// The outward normal at (u, v). Where a row of control points meets in one
// point (the lid's knob, the bottom's middle) a derivative vanishes and the
// normal is taken a little way inside the patch, where it is the limit.
Vec3 PatchNormal(const std::array<uint16_t, 16>& patch, float u, float v)
{
    constexpr float inside = 1e-3f;
    for (int step = 0; step <= 4; ++step) {
        const float shift = static_cast<float>(step) * inside;
        const float su = u < 0.5f ? u + shift : u - shift;
        const float sv = v < 0.5f ? v + shift : v - shift;
        const PatchPoint p = EvaluatePatch(patch, su, sv);
        // Rows run down the teapot and columns round it clockwise seen from
        // above: V x U points out.
        if (Length(p.AlongU) > 1e-4f && Length(p.AlongV) > 1e-4f)
            return Normalised(Cross(p.AlongV, p.AlongU));
    }
    return {0.0f, 1.0f, 0.0f};
}

// Where a patch's edge is one point, the quads along it are triangles: the
// other half of each has no area and no direction of its own.
void AddUnlessDegenerate(Mesh& mesh, uint32_t a, uint32_t b, uint32_t c)
{
    auto at = [&](uint32_t v) {
        const size_t first = 3 * size_t{v};
        return Vec3{mesh.Positions[first], mesh.Positions[first + 1], mesh.Positions[first + 2]};
    };
    const Vec3 pa = at(a);
    const Vec3 pb = at(b);
    const Vec3 pc = at(c);
    const Vec3 ab = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
    const Vec3 ac = {pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2]};
    if (Length(Cross(ab, ac)) > 1e-6f)
        mesh.AddTriangle(a, b, c);
}

Mesh MakeTeapot()
{
    Mesh mesh;
    constexpr int side = TeapotPatchSteps + 1;
    for (const auto& patch : TeapotPatches) {
        const auto first = static_cast<uint32_t>(mesh.VertexCount());
        for (int i = 0; i < side; ++i) {
            for (int j = 0; j < side; ++j) {
                const float u = static_cast<float>(i) / TeapotPatchSteps;
                const float v = static_cast<float>(j) / TeapotPatchSteps;
                mesh.AddVertex(EvaluatePatch(patch, u, v).Position, PatchNormal(patch, u, v),
                               {v, 1.0f - u});
            }
        }
        auto at = [&](int i, int j) { return first + static_cast<uint32_t>(i * side + j); };
        for (int i = 0; i < TeapotPatchSteps; ++i) {
            for (int j = 0; j < TeapotPatchSteps; ++j) {
                AddUnlessDegenerate(mesh, at(i, j), at(i, j + 1), at(i + 1, j + 1));
                AddUnlessDegenerate(mesh, at(i, j), at(i + 1, j + 1), at(i + 1, j));
            }
        }
    }
    return mesh;
}

}  // namespace

std::string_view BuiltInShapeName(BuiltInShape shape)
{
    switch (shape) {
    case BuiltInShape::Cube:
        return "Cube";
    case BuiltInShape::Cylinder:
        return "Cylinder";
    case BuiltInShape::Cone:
        return "Cone";
    case BuiltInShape::Torus:
        return "Torus";
    case BuiltInShape::Teapot:
        return "Teapot";
    }
    return {};
}

Mesh MakeBuiltInShape(BuiltInShape shape)
{
    Mesh mesh;
    switch (shape) {
    case BuiltInShape::Cube:
        mesh = MakeCube();
        break;
    case BuiltInShape::Cylinder:
        mesh = MakeCylinder();
        break;
    case BuiltInShape::Cone:
        mesh = MakeCone();
        break;
    case BuiltInShape::Torus:
        mesh = MakeTorus();
        break;
    case BuiltInShape::Teapot:
        mesh = MakeTeapot();
        break;
    }
    FitToView(mesh);
    return mesh;
}
