// Bands of rows on threads: every row once, and no more threads than the
// CPUs the process may run on.
#include <gtest/gtest.h>

#include <mutex>
#include <sched.h>
#include <set>
#include <thread>
#include <vector>

#include "pictures/RowBands.h"

namespace {

// Narrows the calling thread (and the threads it starts) to the first
// `count` CPUs it may use, and widens it again at the end of the scope.
class AffinityLimit {
public:
    explicit AffinityLimit(int count)
    {
        sched_getaffinity(0, sizeof(saved_), &saved_);
        cpu_set_t narrow;
        CPU_ZERO(&narrow);
        int taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &narrow);
                ++taken;
            }
        applied_ = taken == count && sched_setaffinity(0, sizeof(narrow), &narrow) == 0;
    }
    ~AffinityLimit() { sched_setaffinity(0, sizeof(saved_), &saved_); }
    AffinityLimit(const AffinityLimit&) = delete;
    AffinityLimit& operator=(const AffinityLimit&) = delete;

    bool Applied() const { return applied_; }

private:
    cpu_set_t saved_;
    bool applied_ = false;
};

// The threads that ran a band of a large piece of work.
std::set<std::thread::id> ThreadsForLargeWork()
{
    std::mutex mutex;
    std::set<std::thread::id> threads;
    RunRowBands(1000, BandsFor(size_t(1) << 30, 1, 64), [&](size_t, size_t) {
        const std::lock_guard<std::mutex> lock(mutex);
        threads.insert(std::this_thread::get_id());
    });
    return threads;
}

TEST(RowBands, FollowTheCpusTheProcessMayUse)
{
    for (const int cpus : {1, 2}) {
        const AffinityLimit limit(cpus);
        if (!limit.Applied()) {
            GTEST_SKIP() << "fewer than " << cpus << " CPUs to run on";
        }
        EXPECT_EQ(UsableCpuCount(), unsigned(cpus));
        EXPECT_EQ(ThreadsForLargeWork().size(), size_t(cpus));
    }
}

TEST(RowBands, SmallWorkStaysOnTheCallingThread)
{
    EXPECT_EQ(BandsFor(1000, 4096, 16), 1u);
    std::set<std::thread::id> threads;
    RunRowBands(100, 1, [&](size_t, size_t) { threads.insert(std::this_thread::get_id()); });
    EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST(RowBands, CoverEveryRowOnce)
{
    for (const size_t rows : {size_t(0), size_t(1), size_t(3), size_t(7), size_t(1000)})
        for (const unsigned bands : {1u, 2u, 5u, 16u}) {
            std::mutex mutex;
            std::vector<int> seen(rows, 0);
            RunRowBands(rows, bands, [&](size_t begin, size_t end) {
                const std::lock_guard<std::mutex> lock(mutex);
                for (size_t row = begin; row < end; ++row)
                    ++seen[row];
            });
            EXPECT_EQ(seen, std::vector<int>(rows, 1)) << rows << " rows in " << bands;
        }
}

}  // namespace
