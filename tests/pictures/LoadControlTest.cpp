// A load's control: a cancel, a time budget on a clock the test moves, and
// how the two are told apart.
#include <chrono>

#include <gtest/gtest.h>

#include "pictures/LoadControl.h"

namespace {

using std::chrono::seconds;

// A control on a clock that stands still until the test moves it.
class LoadControlTest : public testing::Test {
protected:
    std::chrono::steady_clock::time_point now{seconds(1000)};
    LoadControl control{[this] { return now; }};
};

TEST_F(LoadControlTest, WithoutABudgetOnlyACancelStopsTheLoad)
{
    now += std::chrono::hours(24);
    EXPECT_FALSE(control.Cancelled());
    control.Cancel();
    EXPECT_TRUE(control.Cancelled());
    EXPECT_FALSE(control.TimedOut());
}

TEST_F(LoadControlTest, TheBudgetStopsTheLoadOnceItHasRunOut)
{
    control.StartTimeBudget(seconds(60));
    now += seconds(59);
    EXPECT_FALSE(control.Cancelled());
    EXPECT_FALSE(control.TimedOut());
    now += seconds(1);
    EXPECT_TRUE(control.Cancelled());
    EXPECT_TRUE(control.TimedOut());
    // Stopped by time, it stays stopped when the budget ends.
    control.EndTimeBudget();
    EXPECT_TRUE(control.Cancelled());
    EXPECT_TRUE(control.TimedOut());
}

TEST_F(LoadControlTest, TimeNoLongerCountsOnceTheBudgetHasEnded)
{
    control.StartTimeBudget(seconds(60));
    now += seconds(30);
    control.EndTimeBudget();
    now += seconds(3600);
    EXPECT_FALSE(control.Cancelled());
    EXPECT_FALSE(control.TimedOut());
}

TEST_F(LoadControlTest, ATimeOutIsOnlyWhatACheckFound)
{
    // The budget ran out, but nothing looked while it counted: the load was
    // not stopped by it.
    control.StartTimeBudget(seconds(1));
    now += seconds(5);
    control.EndTimeBudget();
    EXPECT_FALSE(control.TimedOut());
    EXPECT_FALSE(control.Cancelled());
}

TEST_F(LoadControlTest, ACancelledLoadIsNotTimedOut)
{
    control.StartTimeBudget(seconds(1));
    control.Cancel();
    now += seconds(5);
    EXPECT_TRUE(control.Cancelled());
    EXPECT_FALSE(control.TimedOut());
}

TEST(LoadControlWork, DecodedRowsCountForWhatTheirPictureSaidARowCosts)
{
    LoadControl control;
    control.SetPictureWork([](int32_t width, int32_t height) {
        return LoadControl::PictureWork{uint64_t(width) * 2, uint64_t(height) * 100};
    });
    // 10 rows of 20 units, then 1000 units after decoding.
    control.ExpectPicture(10, 10);
    EXPECT_EQ(control.Total(), 1200u);
    control.AdvanceRows(3);
    EXPECT_EQ(control.Done(), 60u);
    control.AdvanceRows(7);
    control.Advance(1000);
    EXPECT_EQ(control.Fraction(), 1.0);
    // Done never passes the total.
    control.Advance(5);
    EXPECT_EQ(control.Done(), 1200u);

    // Without a word on the work, a row is a unit and nothing follows.
    LoadControl plain;
    plain.ExpectPicture(50, 4);
    plain.AdvanceRows(2);
    EXPECT_EQ(plain.Fraction(), 0.5);
}

}  // namespace

// A long step counts what its probe says it has done, never past most of
// its units nor past the total, and exactly what it is given once it ends.
TEST(LoadControlLongStep, CountsWhatItsProbeSays)
{
    LoadControl control;
    control.AddTotal(1000);
    control.Advance(100);
    double said = 0.0;
    control.BeginLongStep(400, [&said] { return said; });
    EXPECT_EQ(control.Done(), 100u);
    said = 0.25;
    EXPECT_EQ(control.Done(), 200u);
    EXPECT_DOUBLE_EQ(control.Fraction(), 0.2);
    // The probe may say more than the step has done, or nonsense.
    said = 1.0;
    EXPECT_EQ(control.Done(), 100u + 380u);
    said = -3.0;
    EXPECT_EQ(control.Done(), 100u);
    said = 0.5;
    control.EndLongStep();
    EXPECT_EQ(control.Done(), 100u);
    control.Advance(400);
    EXPECT_EQ(control.Done(), 500u);
}

TEST(LoadControlLongStep, NeverPassesTheTotal)
{
    LoadControl control;
    control.AddTotal(200);
    control.Advance(150);
    control.BeginLongStep(1000, [] { return 0.9; });
    EXPECT_EQ(control.Done(), 200u);
    EXPECT_DOUBLE_EQ(control.Fraction(), 1.0);
}
