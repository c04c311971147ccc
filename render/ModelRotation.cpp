#include "render/ModelRotation.h"

#include <cmath>
#include <numbers>

namespace {

using Matrix4 = std::array<double, 16>;

// A rotation of `degrees` about the unit axis (x, y, z), as glRotate builds it.
Matrix4 Rotation(double degrees, double x, double y, double z)
{
    const double radians = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double t = 1.0 - c;
    return {t * x * x + c,
            t * x * y + s * z,
            t * x * z - s * y,
            0.0,
            t * x * y - s * z,
            t * y * y + c,
            t * y * z + s * x,
            0.0,
            t * x * z + s * y,
            t * y * z - s * x,
            t * z * z + c,
            0.0,
            0.0,
            0.0,
            0.0,
            1.0};
}

Matrix4 Product(const Matrix4& a, const Matrix4& b)
{
    Matrix4 p = {};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a[(k * 4) + r] * b[(c * 4) + k];
            p[(c * 4) + r] = sum;
        }
    }
    return p;
}

}  // namespace

ModelOrientation TurnedByDrag(const ModelOrientation& orientation, int dx, int dy)
{
    // A turn about a screen axis comes before the orientation: the screen's
    // axes are the eye's, which the camera only moves along z. Both turns
    // are about the axes as they were before either.
    const Matrix4 turn = Product(Rotation(dx * DegreesPerPixel, 0.0, 1.0, 0.0),
                                 Rotation(dy * DegreesPerPixel, 1.0, 0.0, 0.0));
    return {Product(turn, orientation.Matrix)};
}
