#pragma once

#include <array>

// The model's orientation: a rotation about its centre, as a 4 x 4 matrix in
// OpenGL's column-major order (Matrix[c * 4 + r] is row r, column c). The
// frame draws the model under the camera times this matrix.
struct ModelOrientation {
    std::array<double, 16> Matrix = {1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0,
                                     0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0};

    bool operator==(const ModelOrientation&) const = default;
};

// Half a degree of turn for each pixel the mouse moves.
inline constexpr double DegreesPerPixel = 0.5;

// The orientation after a mouse movement of (dx, dy) pixels: a turn of
// dx * DegreesPerPixel about the screen's vertical axis and dy *
// DegreesPerPixel about its horizontal axis, both through the model's centre
// and both about the screen's axes as they were before either turn, whatever
// rotation came before. Turns about one axis add up: turning by dx1 and then
// dx2 is turning by dx1 + dx2.
ModelOrientation TurnedByDrag(const ModelOrientation& orientation, int dx, int dy);
