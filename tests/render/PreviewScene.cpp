/*
 * Works out which pixel a point lands on and which background colour belongs at an eye position.
 * PixelOfEyePoint and BackgroundAt use constants alone, independent of OpenGL's state, whereas
 * PixelOfModelPoint reads the current matrices and viewport, so it needs a current context with
 * those loaded. Pixel rows count from the bottom.
 */
#include "tests/render/PreviewScene.h"

#include <cmath>
#include <numbers>

Pixel PixelOfEyePoint(const Vec3& eye)
{
    const double f = 1.0 / std::tan(FieldOfView / 2.0 * std::numbers::pi / 180.0);
    const double aspect = static_cast<double>(ViewWidth) / ViewHeight;
    const double ndcX = f / aspect * eye.X / -eye.Z;
    const double ndcY = f * eye.Y / -eye.Z;
    // Rounding down, not towards zero, keeps a point just left of the view at -1, which InsideView
    // rejects; the view's centre gives (300, 225).
    return {static_cast<int>(std::floor((ndcX + 1.0) * ViewWidth / 2.0)),
            static_cast<int>(std::floor((ndcY + 1.0) * ViewHeight / 2.0))};
}

Rgb BackgroundAt(double eyeX, double eyeY)
{
    const double extent = BackgroundExtent;
    const double repeats = BackgroundRepeats;
    const double s = (eyeX + extent) / (2.0 * extent) * repeats;
    const double t = (eyeY + extent) / (2.0 * extent) * repeats;
    // Subtracting the floor gives a fraction in 0..1 for negative s too.
    const bool right = s - std::floor(s) >= 0.5;
    const bool upper = t - std::floor(t) >= 0.5;
    if (upper)
        return right ? BackgroundUpperRight : BackgroundUpperLeft;
    return right ? BackgroundLowerRight : BackgroundLowerLeft;
}

Vec3 ToEye(const ModelView& m, const Vec3& v, double w)
{
    // Elements 12 to 14 hold the translation, which w = 0 drops.
    return {m[0] * v.X + m[4] * v.Y + m[8] * v.Z + m[12] * w,
            m[1] * v.X + m[5] * v.Y + m[9] * v.Z + m[13] * w,
            m[2] * v.X + m[6] * v.Y + m[10] * v.Z + m[14] * w};
}

Pixel PixelOfModelPoint(const Vec3& model)
{
    const auto modelView = CurrentMatrix<GL_MODELVIEW_MATRIX>();
    const auto projection = CurrentMatrix<GL_PROJECTION_MATRIX>();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble x = 0, y = 0, z = 0;
    gluProject(model.X, model.Y, model.Z, modelView.data(), projection.data(), viewport, &x, &y,
               &z);
    return {static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
}

bool InsideView(const Pixel& p)
{
    return p.X >= 0 && p.X < ViewWidth && p.Y >= 0 && p.Y < ViewHeight;
}
