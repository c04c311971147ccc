// The half angle of a highlight, which the shininess readout shows.
#include <gtest/gtest.h>

#include "model/Shininess.h"

namespace {

TEST(HighlightHalfAngle, FollowsTheExponent)
{
    // cos^n(a) = 1/2: n = 1 gives 60 degrees; higher exponents narrow it.
    EXPECT_NEAR(HighlightHalfAngle(1.0), 60.0, 1e-9);
    EXPECT_NEAR(HighlightHalfAngle(2.0), 45.0, 1e-9);
    EXPECT_NEAR(HighlightHalfAngle(128.0), 5.95, 0.01);
}

}  // namespace
