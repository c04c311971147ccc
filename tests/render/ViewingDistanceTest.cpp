// The camera moved by the mouse wheel: a quarter unit a notch, in proportion
// for a part of one, never past its limits.
#include <gtest/gtest.h>

#include <string>

#include "render/ViewingDistance.h"

namespace {

struct Case {
    const char* Name;
    float Before;
    int WheelDelta;
    float After;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.Name;
}

const Case Cases[] = {
    {"NotchAwayComesNearer", CameraDistance, 120, 3.75f},
    {"NotchTowardGoesFurther", CameraDistance, -120, 4.25f},
    {"HalfNotchHalfAsFar", CameraDistance, 60, 3.875f},
    {"ThreeNotchesAtOnce", 3.0f, 360, 2.25f},
    {"NothingTurnedStays", 3.0f, 0, 3.0f},
    {"ManyNotchesNearerStopAtTheNearest", CameraDistance, 120 * 40, NearestViewingDistance},
    {"ManyNotchesFurtherStopAtTheFurthest", CameraDistance, -120 * 40, FurthestViewingDistance},
    {"AtTheNearestANotchNearerStays", NearestViewingDistance, 120, NearestViewingDistance},
    {"AtTheFurthestANotchFurtherStays", FurthestViewingDistance, -120, FurthestViewingDistance},
    {"FromTheNearestANotchBack", NearestViewingDistance, -120, NearestViewingDistance + 0.25f},
    {"PartOfTheWayToTheLimitStopsThere", 1.875f, 120, NearestViewingDistance},
};

class ViewingDistanceTest : public ::testing::TestWithParam<Case> {};

TEST_P(ViewingDistanceTest, WheelMovesTheCameraWithinItsLimits)
{
    const Case& c = GetParam();
    EXPECT_FLOAT_EQ(ViewingDistanceAfterWheel(c.Before, c.WheelDelta), c.After);
}

INSTANTIATE_TEST_SUITE_P(Wheel, ViewingDistanceTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The wheel goes back to where it started: the notches nearer and then as
// many further bring the camera back to its first distance exactly, as long
// as no limit was reached.
TEST(ViewingDistanceSteps, NotchesThereAndBackReturnExactly)
{
    float distance = CameraDistance;
    for (int i = 0; i < 5; ++i)
        distance = ViewingDistanceAfterWheel(distance, 120);
    for (int i = 0; i < 5; ++i)
        distance = ViewingDistanceAfterWheel(distance, -120);
    EXPECT_EQ(distance, CameraDistance);
}

}  // namespace
