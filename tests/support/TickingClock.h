#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "pictures/LoadControl.h"

// A clock for a load's time budget that moves on `step` each time it is
// asked: with a step of a second, a decode that looks at its control n times
// has taken n seconds; with a step past the budget, a load is out of time
// the first time it looks.
class TickingClock {
public:
    explicit TickingClock(std::chrono::seconds step = std::chrono::seconds(1)) : step_(step) {}

    LoadControl::Clock Clock()
    {
        return [this] { return std::chrono::steady_clock::time_point(step_ * ticks_++); };
    }

private:
    std::chrono::seconds step_;
    std::atomic<int64_t> ticks_{0};
};
