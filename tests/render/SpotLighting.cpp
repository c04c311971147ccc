/*
 * Computes the colour a lit vertex should have and compares it with rendered pixels. A SpotScene
 * is first turned into a LitScene, whose defaults fill in what it lacks, so both overloads end in
 * the same equation. The face check takes its expected colour from a callback, and so is tied to
 * neither scene type.
 */
#include "tests/render/SpotLighting.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

Vec3 operator-(const Vec3& a, const Vec3& b)
{
    return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}
Vec3 operator+(const Vec3& a, const Vec3& b)
{
    return {a.X + b.X, a.Y + b.Y, a.Z + b.Z};
}
Vec3 operator*(double k, const Vec3& a)
{
    return {k * a.X, k * a.Y, k * a.Z};
}
// Component by component, for filtering a light's colour through a material's; Dot is the scalar
// product.
Vec3 operator*(const Vec3& a, const Vec3& b)
{
    return {a.X * b.X, a.Y * b.Y, a.Z * b.Z};
}
double Dot(const Vec3& a, const Vec3& b)
{
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}
double Length(const Vec3& a)
{
    return std::sqrt(Dot(a, a));
}
Vec3 Normalized(const Vec3& a)
{
    return (1.0 / Length(a)) * a;
}

// Clamps before scaling, so a sum of 1.3 gives 255, and rounds to nearest: 0.5 gives 127.5, then
// 128.
int Channel(double value)
{
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

}  // namespace

Rgb LitVertexColour(const LitScene& scene, const Vec3& vertexEye)
{
    const LitLight& light = scene.Light;
    const LitMaterial& material = scene.Material;
    const Vec3 toLight =
        light.Directional ? Normalized(light.Position) : Normalized(light.Position - vertexEye);
    // A directional light has no distance to attenuate over.
    double attenuation = 1.0;
    if (!light.Directional) {
        const double distance = Length(light.Position - vertexEye);
        attenuation = 1.0 / (light.Constant + light.Linear * distance +
                             light.Quadratic * distance * distance);
    }
    double spot = 1.0;
    // At 180 both the cone test and the exponent's falloff are skipped, leaving a factor of 1.
    if (light.Cutoff != 180.0) {
        // Negated to run from the light to the vertex, like the spot direction; a vertex on the
        // axis gives 1.
        const double spotCos = Dot(-1.0 * toLight, Normalized(light.SpotDirection));
        spot = spotCos < std::cos(light.Cutoff * std::numbers::pi / 180.0)
                   ? 0.0
                   : std::pow(spotCos, light.Exponent);
    }
    const double diffuse = std::max(Dot(scene.NormalEye, toLight), 0.0);
    const Vec3 toEye = scene.LocalViewer ? Normalized(-1.0 * vertexEye) : Vec3{0, 0, 1};
    const Vec3 halfway = Normalized(toLight + toEye);
    // A face turned away from the light gets no highlight, even where the halfway vector would
    // still give one.
    const double specular =
        diffuse > 0.0 ? std::pow(std::max(Dot(scene.NormalEye, halfway), 0.0), material.Shininess)
                      : 0.0;

    // Emission and global ambient stay outside the attenuation and spot factors, so a vertex
    // beyond the cone keeps them.
    const Vec3 colour = material.Emission + scene.GlobalAmbient * material.Ambient +
                        (attenuation * spot) * (light.Ambient * material.Ambient +
                                                diffuse * (light.Diffuse * material.Diffuse) +
                                                specular * (light.Specular * material.Specular));
    return {Channel(colour.X), Channel(colour.Y), Channel(colour.Z)};
}

Rgb LitVertexColour(const SpotScene& scene, const Vec3& vertexEye)
{
    LitScene lit;
    // The one colour serves as both ambient and diffuse, and emission is zero.
    lit.Material = {scene.Colour, scene.Colour, scene.Specular, {}, scene.Shininess};
    lit.Light.Position = scene.LightEye;
    lit.Light.SpotDirection = scene.SpotDirectionEye;
    lit.NormalEye = scene.NormalEye;
    return LitVertexColour(lit, vertexEye);
}

void ExpectFaceVerticesLit(const Frame& frame, const ModelView& m,
                           const std::function<Rgb(const Vec3& eye)>& expected)
{
    for (const auto& [x, y] : {std::pair{0.2, 0.2}, {-0.2, -0.2}, {0.6, -0.6}, {-0.6, 0.6}}) {
        const Vec3 vertex = {x, y, SlabHalfDepth};
        const Pixel at = PixelOfModelPoint(vertex);
        ASSERT_TRUE(InsideView(at));
        const Rgb lit = expected(ToEye(m, vertex, 1.0));
        const Rgb actual = frame.At(at.X, at.Y);
        EXPECT_TRUE(Near(actual, lit, 4))
            << "face (" << x << ", " << y << ") is " << actual << ", expected " << lit;
    }
}
