#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>

// How long a load may take to decode its picture and build its texture's
// levels before it is stopped: far more than the largest picture within the
// limits takes, so only a file that makes its decoder crawl reaches it.
inline constexpr std::chrono::seconds LoadTimeBudget{60};

// What a picture load shares with whoever started it: a request to stop,
// checked by the load between rows, and how far the load has come, in
// units of work (rows decoded, rows of levels built, rows uploaded) out of
// a total that is known once the picture's size is. Safe to use from any
// thread; SetWorkAfterDecoding before the load starts.
//
// A load may also be given a time budget: once it has run out, the load is
// stopped as if cancelled, and TimedOut tells the two apart.
class LoadControl {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // `clock` tells the time for the budget (a test may make time pass).
    explicit LoadControl(Clock clock = std::chrono::steady_clock::now) : clock_(std::move(clock)) {}

    // The rows of work that follow decoding a width x height picture.
    using WorkAfterDecoding = std::function<uint64_t(int32_t width, int32_t height)>;
    void SetWorkAfterDecoding(WorkAfterDecoding work) { after_ = std::move(work); }

    // The picture's size is known: its rows and all the work after them
    // join the total, so the fraction does not go back later.
    void ExpectPicture(int32_t width, int32_t height)
    {
        AddTotal(static_cast<uint64_t>(height) + (after_ ? after_(width, height) : 0));
    }

    void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    // Whether the load is to stop: cancelled, or out of time.
    bool Cancelled() const
    {
        if (cancelled_.load(std::memory_order_relaxed) || timedOut_.load(std::memory_order_relaxed))
            return true;
        const auto deadline = deadline_.load(std::memory_order_relaxed);
        if (deadline == NoDeadline || clock_().time_since_epoch().count() < deadline)
            return false;
        timedOut_.store(true, std::memory_order_relaxed);
        return true;
    }

    // From now on the load may take `budget`, until EndTimeBudget.
    void StartTimeBudget(std::chrono::steady_clock::duration budget)
    {
        deadline_.store((clock_() + budget).time_since_epoch().count(), std::memory_order_relaxed);
    }
    // The time the load takes no longer counts.
    void EndTimeBudget() { deadline_.store(NoDeadline, std::memory_order_relaxed); }
    // Whether the load was told to stop because its budget had run out
    // (Cancelled found it so), whether or not it was also cancelled.
    bool TimedOut() const { return timedOut_.load(std::memory_order_relaxed); }

    void AddTotal(uint64_t units) { total_.fetch_add(units, std::memory_order_relaxed); }
    void Advance(uint64_t units) { done_.fetch_add(units, std::memory_order_relaxed); }

    // 0 to 1; 0 while the total is not known yet.
    double Fraction() const
    {
        const uint64_t total = total_.load(std::memory_order_relaxed);
        const uint64_t done = done_.load(std::memory_order_relaxed);
        if (total == 0)
            return 0.0;
        return done >= total ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
    }

private:
    static constexpr auto NoDeadline = std::numeric_limits<std::chrono::steady_clock::rep>::max();

    Clock clock_;
    std::atomic<std::chrono::steady_clock::rep> deadline_{NoDeadline};
    mutable std::atomic<bool> timedOut_{false};
    std::atomic<bool> cancelled_{false};
    std::atomic<uint64_t> total_{0};
    std::atomic<uint64_t> done_{0};
    WorkAfterDecoding after_;
};
