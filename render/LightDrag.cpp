#include "render/LightDrag.h"

#include <array>
#include <cstddef>

namespace {

using Matrix4 = std::array<double, 16>;

// `m` times the direction (x, y, z), w = 0: column-major, as OpenGL keeps it.
std::array<double, 3> Times(const Matrix4& m, const std::array<double, 3>& v)
{
    return {m[0] * v[0] + m[4] * v[1] + m[8] * v[2], m[1] * v[0] + m[5] * v[1] + m[9] * v[2],
            m[2] * v[0] + m[6] * v[1] + m[10] * v[2]};
}

// The transpose of the rotation part of `m` times v: the inverse of a
// rotation.
std::array<double, 3> TransposeTimes(const Matrix4& m, const std::array<double, 3>& v)
{
    return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[4] * v[0] + m[5] * v[1] + m[6] * v[2],
            m[8] * v[0] + m[9] * v[1] + m[10] * v[2]};
}

// A model-space vector turned about the screen's axes: into the eye's
// orientation, turned there, and back into the model's.
template <std::size_t N>
void Turn(std::array<float, N>& v, const ModelOrientation& before, const ModelOrientation& after)
{
    const std::array<double, 3> model = {v[0], v[1], v[2]};
    // after = turn * before, so turn * (before * v) = after * v.
    const std::array<double, 3> turned = TransposeTimes(before.Matrix, Times(after.Matrix, model));
    for (std::size_t i = 0; i < 3; ++i)
        v[i] = static_cast<float>(turned[i]);
}

}  // namespace

SpotLight LightMovedByDrag(SpotLight light, const ModelOrientation& orientation, int dx, int dy)
{
    const ModelOrientation turned = TurnedByDrag(orientation, dx, dy);
    // A directional light's x, y, z are a direction; a positional one's a
    // point about the model's centre: both turn the same way.
    Turn(light.Position, orientation, turned);
    Turn(light.Direction, orientation, turned);
    return light;
}
