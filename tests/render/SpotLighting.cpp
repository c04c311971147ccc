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
double Dot(const Vec3& a, const Vec3& b)
{
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}
Vec3 Normalized(const Vec3& a)
{
    return (1.0 / std::sqrt(Dot(a, a))) * a;
}

int Channel(double value)
{
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

constexpr double GlobalAmbient = 0.2;
constexpr double Light1Ambient = LightAmbient[0];
constexpr double Light1Diffuse = LightDiffuse[0];
constexpr double Light1Specular = LightSpecular[0];
constexpr double SpotCutoffDegrees = SpotCutoff;

}  // namespace

Rgb LitVertexColour(const SpotScene& scene, const Vec3& vertexEye)
{
    const Vec3 toLight = Normalized(scene.LightEye - vertexEye);
    const double spotCos = Dot(-1.0 * toLight, Normalized(scene.SpotDirectionEye));
    const double spot = spotCos < std::cos(SpotCutoffDegrees * std::numbers::pi / 180.0)
                            ? 0.0
                            : std::pow(spotCos, static_cast<double>(SpotExponent));
    const double diffuse = std::max(Dot(scene.NormalEye, toLight), 0.0);
    const Vec3 halfway = Normalized(toLight + Vec3{0, 0, 1});
    const double specular =
        diffuse > 0.0 ? std::pow(std::max(Dot(scene.NormalEye, halfway), 0.0), scene.Shininess)
                      : 0.0;

    const auto channel = [&](double colour, double specularColour) {
        return GlobalAmbient * colour +
               spot * (Light1Ambient * colour + diffuse * Light1Diffuse * colour +
                       specular * Light1Specular * specularColour);
    };
    return {Channel(channel(scene.Colour.X, scene.Specular.X)),
            Channel(channel(scene.Colour.Y, scene.Specular.Y)),
            Channel(channel(scene.Colour.Z, scene.Specular.Z))};
}
