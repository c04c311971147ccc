#include "tests/render/PreviewScene.h"

#include <cmath>
#include <numbers>

Pixel PixelOfEyePoint(const Vec3& eye)
{
    const double f = 1.0 / std::tan(FieldOfView / 2.0 * std::numbers::pi / 180.0);
    const double aspect = static_cast<double>(ViewWidth) / ViewHeight;
    const double ndcX = f / aspect * eye.X / -eye.Z;
    const double ndcY = f * eye.Y / -eye.Z;
    return {static_cast<int>(std::floor((ndcX + 1.0) * ViewWidth / 2.0)),
            static_cast<int>(std::floor((ndcY + 1.0) * ViewHeight / 2.0))};
}

Rgb BackgroundAt(double eyeX, double eyeY)
{
    const double extent = BackgroundExtent;
    const double repeats = BackgroundRepeats;
    const double s = (eyeX + extent) / (2.0 * extent) * repeats;
    const double t = (eyeY + extent) / (2.0 * extent) * repeats;
    const bool right = s - std::floor(s) >= 0.5;
    const bool upper = t - std::floor(t) >= 0.5;
    if (upper)
        return right ? BackgroundUpperRight : BackgroundUpperLeft;
    return right ? BackgroundLowerRight : BackgroundLowerLeft;
}
