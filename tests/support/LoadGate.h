#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <vector>

#include "pictures/LoadControl.h"

// Holds a picture load's worker where a test's preparer passes it, until
// the test opens it.
class Gate {
public:
    // Waits until opened, or until `control` is cancelled when `cancellable`.
    void Pass(const LoadControl& control, bool cancellable)
    {
        reached_ = true;
        std::unique_lock<std::mutex> lock(mutex_);
        // The worker cannot be woken by a cancel, so it looks again now and
        // then; the test's deadlines do not depend on how often.
        while (!open_ && !(cancellable && control.Cancelled()))
            opened_.wait_for(lock, std::chrono::milliseconds(5));
    }
    void Open()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    // A worker has come to the gate.
    bool Reached() const { return reached_; }

private:
    std::atomic<bool> reached_ = false;
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// Opens gates as a test ends, failed or not, so that the loader's end never
// waits on a held worker. Made after the loader (or the window holding it),
// so it acts before the loader goes; the gates themselves are made before.
class OpenAtEnd {
public:
    explicit OpenAtEnd(std::initializer_list<Gate*> gates) : gates_(gates) {}
    ~OpenAtEnd()
    {
        for (Gate* gate : gates_)
            gate->Open();
    }
    OpenAtEnd(const OpenAtEnd&) = delete;
    OpenAtEnd& operator=(const OpenAtEnd&) = delete;

private:
    std::vector<Gate*> gates_;
};
