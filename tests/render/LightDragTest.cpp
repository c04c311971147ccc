// The light moved by a drag turns about the screen's axes through the model's
// centre, whatever way the model is turned.
#include <gtest/gtest.h>

#include <cmath>

#include "render/LightDrag.h"

namespace {

// `v` (w = 0) under the orientation, column-major.
std::array<double, 3> InEye(const ModelOrientation& o, const std::array<float, 4>& v)
{
    const auto& m = o.Matrix;
    return {m[0] * v[0] + m[4] * v[1] + m[8] * v[2], m[1] * v[0] + m[5] * v[1] + m[9] * v[2],
            m[2] * v[0] + m[6] * v[1] + m[10] * v[2]};
}

struct Case {
    const char* Name;
    int TurnDx, TurnDy;  // the model's orientation before the light is moved
    int Dx, Dy;          // the drag that moves the light
    std::array<float, 4> Position;
    // Where the light ends up as the eye sees it, the camera's distance aside.
    std::array<double, 3> EyeAfter;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.Name;
}

class LightDragTest : public ::testing::TestWithParam<Case> {};

TEST_P(LightDragTest, TurnsAboutTheScreensAxes)
{
    const Case& c = GetParam();
    const ModelOrientation orientation = TurnedByDrag({}, c.TurnDx, c.TurnDy);
    SpotLight light;
    light.Position = c.Position;
    // Aimed at the model's centre from where it stands.
    light.Direction = {-c.Position[0], -c.Position[1], -c.Position[2]};
    const SpotLight moved = LightMovedByDrag(light, orientation, c.Dx, c.Dy);

    const auto eye = InEye(orientation, moved.Position);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(eye[i], c.EyeAfter[i], 1e-5) << i;
    EXPECT_EQ(moved.Position[3], c.Position[3]);
    // Still aimed at the centre.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(moved.Direction[i], -moved.Position[i], 1e-5) << i;
}

// 180 pixels are a quarter turn. A light in front of the model (eye +z)
// dragged right goes round to the right (eye +x); dragged down, downward
// (eye -y), as the model's front does.
INSTANTIATE_TEST_SUITE_P(
    Drags, LightDragTest,
    ::testing::Values(Case{"RightSquareOn", 0, 0, 180, 0, {0, 0, 5, 1}, {5, 0, 0}},
                      Case{"DownSquareOn", 0, 0, 0, 180, {0, 0, 5, 1}, {0, -5, 0}},
                      Case{"NoDragNoMove", 0, 0, 0, 0, {1, -2, 7, 1}, {1, -2, 7}},
                      // The model turned a quarter right: its -x faces the eye,
                      // and a light there still goes round to the eye's right.
                      Case{"RightModelTurned", 180, 0, 180, 0, {-5, 0, 0, 1}, {5, 0, 0}},
                      Case{"DirectionalRight", 0, 0, 180, 0, {0, 0, 1, 0}, {1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
