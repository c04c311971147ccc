// A load's control: a cancel, a time budget on a clock the test moves, and
// how the two are told apart.
#include <chrono>

#include <gtest/gtest.h>

#include "pictures/LoadControl.h"

namespace {

using std::chrono::seconds;

// A clock that stands still until the test moves it.
struct StillClock {
    std::chrono::steady_clock::time_point now{seconds(1000)};
    LoadControl::Clock Clock()
    {
        return [this] { return now; };
    }
};

TEST(LoadControlTest, WithoutABudgetOnlyACancelStopsTheLoad)
{
    StillClock clock;
    LoadControl control(clock.Clock());
    clock.now += std::chrono::hours(24);
    EXPECT_FALSE(control.Cancelled());
    control.Cancel();
    EXPECT_TRUE(control.Cancelled());
    EXPECT_FALSE(control.TimedOut());
}

TEST(LoadControlTest, TheBudgetStopsTheLoadOnceItHasRunOut)
{
    StillClock clock;
    LoadControl control(clock.Clock());
    control.StartTimeBudget(seconds(60));
    clock.now += seconds(59);
    EXPECT_FALSE(control.Cancelled());
    EXPECT_FALSE(control.TimedOut());
    clock.now += seconds(1);
    EXPECT_TRUE(control.Cancelled());
    EXPECT_TRUE(control.TimedOut());
    // Stopped by time, it stays stopped when the budget ends.
    control.EndTimeBudget();
    EXPECT_TRUE(control.Cancelled());
    EXPECT_TRUE(control.TimedOut());
}

TEST(LoadControlTest, TimeNoLongerCountsOnceTheBudgetHasEnded)
{
    StillClock clock;
    LoadControl control(clock.Clock());
    control.StartTimeBudget(seconds(60));
    clock.now += seconds(30);
    control.EndTimeBudget();
    clock.now += seconds(3600);
    EXPECT_FALSE(control.Cancelled());
    EXPECT_FALSE(control.TimedOut());
}

TEST(LoadControlTest, ATimeOutIsOnlyWhatACheckFound)
{
    // The budget ran out, but nothing looked while it counted: the load was
    // not stopped by it.
    StillClock clock;
    LoadControl control(clock.Clock());
    control.StartTimeBudget(seconds(1));
    clock.now += seconds(5);
    control.EndTimeBudget();
    EXPECT_FALSE(control.TimedOut());
    EXPECT_FALSE(control.Cancelled());
}

TEST(LoadControlTest, ACancelledLoadIsNotTimedOut)
{
    StillClock clock;
    LoadControl control(clock.Clock());
    control.StartTimeBudget(seconds(1));
    control.Cancel();
    clock.now += seconds(5);
    EXPECT_TRUE(control.Cancelled());
    EXPECT_FALSE(control.TimedOut());
}

}  // namespace
