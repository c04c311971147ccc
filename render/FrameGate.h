#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// Keeps a thread that takes the driver's lock in many short steps (the
// texture thread uploading a large picture) out of the way of the frames a
// view draws: the view marks each frame it draws, and between two steps
// the other thread waits out a frame being drawn. Mesa lets a lock go to
// whichever thread asks first, so a thread that asks again at once would
// otherwise keep it from a view's thread woken a moment too late. Safe to
// use from any thread.
class FrameGate {
public:
    // Marks a frame drawn for as long as it lives.
    class Drawing {
    public:
        explicit Drawing(FrameGate& gate) : gate_(gate) { gate_.Begin(); }
        ~Drawing() { gate_.End(); }
        Drawing(const Drawing&) = delete;
        Drawing& operator=(const Drawing&) = delete;

    private:
        FrameGate& gate_;
    };

    // While a frame is being drawn, waits until it has ended, for at most
    // `longest`; a frame that begins after it does not hold this up again.
    void WaitOutFrame(std::chrono::milliseconds longest)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (drawing_ == 0)
            return;
        const uint64_t seen = ended_;
        frameEnded_.wait_for(lock, longest, [&] { return ended_ != seen; });
    }

private:
    void Begin()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++drawing_;
    }
    void End()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            --drawing_;
            ++ended_;
        }
        frameEnded_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable frameEnded_;
    int drawing_ = 0;
    uint64_t ended_ = 0;
};
