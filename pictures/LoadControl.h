#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>

// How long a load may take to decode its picture and build its texture's
// levels before it is stopped: far more than the largest picture within the
// limits takes, so only a file that makes its decoder crawl reaches it.
inline constexpr std::chrono::seconds LoadTimeBudget{60};

// What a picture load shares with whoever started it: a request to stop,
// checked by the load between rows, and how far the load has come, in
// units of work out of a total that is known once the picture's size is. A
// decoder reports its rows (AdvanceRows), each worth what SetPictureWork
// said a row of that picture costs; the steps after decoding report their
// units themselves (Advance). Safe to use from any thread; SetPictureWork
// before the load starts.
//
// A load may also be given a time budget: once it has run out, the load is
// stopped as if cancelled, and TimedOut tells the two apart.
//
// A step that can say nothing itself until it ends (one long call to the
// driver) is a long step: while it runs, Done counts as much of it as a
// probe of its own says has been done, up to most of its units, so that a
// bar fed from Done does not stand still through it.
class LoadControl {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // `clock` tells the time for the budget (a test may make time pass).
    explicit LoadControl(Clock clock = std::chrono::steady_clock::now) : clock_(std::move(clock)) {}

    // What loading a width x height picture costs: the units each decoded
    // row is worth, and all the units of the work after decoding. Without
    // it a row is a unit and nothing follows.
    struct PictureWork {
        uint64_t RowUnits = 1;
        uint64_t AfterDecoding = 0;
    };
    using PictureWorkFor = std::function<PictureWork(int32_t width, int32_t height)>;
    void SetPictureWork(PictureWorkFor work) { work_ = std::move(work); }

    // The picture's size is known: its rows and all the work after them
    // join the total, so the fraction does not go back later.
    void ExpectPicture(int32_t width, int32_t height)
    {
        const PictureWork work = work_ ? work_(width, height) : PictureWork{};
        rowUnits_.store(work.RowUnits, std::memory_order_relaxed);
        AddTotal(static_cast<uint64_t>(height) * work.RowUnits + work.AfterDecoding);
    }
    // A decoder has given `rows` more rows of the picture.
    void AdvanceRows(uint64_t rows) { Advance(rows * rowUnits_.load(std::memory_order_relaxed)); }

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

    // How far a long step has come, 0 to 1, asked from whichever thread
    // asks Done.
    using StepProbe = std::function<double()>;
    // A step worth `units` that reports nothing itself until it ends begins,
    // and ends (its units are then given by Advance, as any step's).
    void BeginLongStep(uint64_t units, StepProbe probe)
    {
        const std::lock_guard<std::mutex> lock(stepMutex_);
        stepUnits_ = units;
        stepProbe_ = std::move(probe);
    }
    void EndLongStep()
    {
        const std::lock_guard<std::mutex> lock(stepMutex_);
        stepUnits_ = 0;
        stepProbe_ = nullptr;
    }

    // The units done so far, a long step's guessed part included, at most
    // the total; and the total.
    uint64_t Done() const
    {
        return std::min(done_.load(std::memory_order_relaxed) + LongStepGuess(), Total());
    }
    uint64_t Total() const { return total_.load(std::memory_order_relaxed); }

    // 0 to 1; 0 while the total is not known yet.
    double Fraction() const
    {
        const uint64_t total = Total();
        const uint64_t done = Done();
        if (total == 0)
            return 0.0;
        return done >= total ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
    }

private:
    // What the probe says a long step under way has done; never more than
    // this share of the step, whose end only the step itself knows.
    static constexpr double LongestGuess = 0.95;
    uint64_t LongStepGuess() const
    {
        const std::lock_guard<std::mutex> lock(stepMutex_);
        if (stepUnits_ == 0 || !stepProbe_)
            return 0;
        const double share = std::clamp(stepProbe_(), 0.0, LongestGuess);
        return static_cast<uint64_t>(share * static_cast<double>(stepUnits_));
    }

    static constexpr auto NoDeadline = std::numeric_limits<std::chrono::steady_clock::rep>::max();

    Clock clock_;
    mutable std::mutex stepMutex_;
    uint64_t stepUnits_ = 0;
    StepProbe stepProbe_;
    std::atomic<std::chrono::steady_clock::rep> deadline_{NoDeadline};
    mutable std::atomic<bool> timedOut_{false};
    std::atomic<bool> cancelled_{false};
    std::atomic<uint64_t> total_{0};
    std::atomic<uint64_t> done_{0};
    std::atomic<uint64_t> rowUnits_{1};
    PictureWorkFor work_;
};
