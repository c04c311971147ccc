#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

// What a picture load shares with whoever started it: a request to stop,
// checked by the load between rows, and how far the load has come, in
// units of work (rows decoded, rows of levels built, rows uploaded) out of
// a total that is known once the picture's size is. Safe to use from any
// thread; SetWorkAfterDecoding before the load starts.
class LoadControl {
public:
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
    bool Cancelled() const { return cancelled_.load(std::memory_order_relaxed); }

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
    std::atomic<bool> cancelled_{false};
    std::atomic<uint64_t> total_{0};
    std::atomic<uint64_t> done_{0};
    WorkAfterDecoding after_;
};
