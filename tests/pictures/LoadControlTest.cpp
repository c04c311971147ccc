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

}  // namespace
