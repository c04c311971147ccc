// The texture side a picture side is given.
#include <gtest/gtest.h>

#include "pictures/levels/TextureSide.h"

namespace {

// One picture side, the largest side allowed, and the texture side expected for them.
struct SideCase {
    int32_t side;
    int32_t largest;
    int32_t texture;
};

// No render context is needed, as the limit is passed in.
class TextureSideTest : public testing::TestWithParam<SideCase> {};

TEST_P(TextureSideTest, IsThePowerOfTwoTheMipmapBuilderPicks)
{
    EXPECT_EQ(TextureSide(GetParam().side, GetParam().largest), GetParam().texture);
}

// 95 and 96 sit on either side of the midpoint between 64 and 128: 95 goes down and 96 up. 32768
// is a power of two already, but is cut to the limit of 8192.
INSTANTIATE_TEST_SUITE_P(Sides, TextureSideTest,
                         testing::Values(SideCase{1, 16384, 1}, SideCase{2, 16384, 2},
                                         SideCase{3, 16384, 4}, SideCase{60, 16384, 64},
                                         SideCase{95, 16384, 64}, SideCase{96, 16384, 128},
                                         SideCase{100, 16384, 128}, SideCase{128, 16384, 128},
                                         SideCase{4096, 16384, 4096}, SideCase{30000, 16384, 16384},
                                         SideCase{32768, 8192, 8192}));

}  // namespace
