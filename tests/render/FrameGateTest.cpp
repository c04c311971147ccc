// The view's frames waited out by a thread between its steps.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>

#include "render/FrameGate.h"

namespace {

using std::chrono::milliseconds;

TEST(FrameGate, NoFrameNoWait)
{
    FrameGate gate;
    // A wait of an hour would end the test by its time-out.
    gate.WaitOutFrame(std::chrono::hours(1));
    {
        const FrameGate::Drawing drawn(gate);
    }
    gate.WaitOutFrame(std::chrono::hours(1));
}

TEST(FrameGate, AFrameBeingDrawnIsWaitedOutToItsEnd)
{
    FrameGate gate;
    std::atomic<bool> ended{false};
    std::optional<FrameGate::Drawing> drawing;
    drawing.emplace(gate);
    std::future<bool> waited = std::async(std::launch::async, [&] {
        gate.WaitOutFrame(std::chrono::hours(1));
        return ended.load();
    });
    // Still waiting while the frame is drawn.
    EXPECT_EQ(waited.wait_for(milliseconds(20)), std::future_status::timeout);
    ended = true;
    drawing.reset();
    ASSERT_EQ(waited.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_TRUE(waited.get());
}

TEST(FrameGate, AFrameThatDoesNotEndHoldsUpOnlyForTheLongestWait)
{
    FrameGate gate;
    const FrameGate::Drawing drawing(gate);
    std::future<void> waited =
        std::async(std::launch::async, [&] { gate.WaitOutFrame(milliseconds(10)); });
    EXPECT_EQ(waited.wait_for(std::chrono::seconds(30)), std::future_status::ready);
}

}  // namespace
