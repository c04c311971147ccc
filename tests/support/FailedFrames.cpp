/*
 * Gathers frames in memory while a test runs and writes them out only once it has failed, so a
 * passing test leaves no files.
 */
#include "tests/support/FailedFrames.h"

#include <gtest/gtest.h>

namespace {

// Parameterised test names hold '/', which a file name cannot.
std::string FileSafe(std::string name)
{
    for (char& c : name)
        if (c == '/' || c == ' ')
            c = '_';
    return name;
}

}  // namespace

Frame FailedFrames::Keep(std::string label, Frame frame)
{
    frames_.emplace_back(std::move(label), frame);
    return frame;
}

void FailedFrames::SaveIfFailed() const
{
    if (!::testing::Test::HasFailure())
        return;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite "All/Draw", test "Text/0" and label "after resize" give
    // All_Draw.Text_0-after_resize.png. Frames kept under equal labels get the same path, so
    // labels should differ within a test.
    const std::string stem = FileSafe(std::string(test->test_suite_name()) + "." + test->name());
    for (const auto& [label, frame] : frames_) {
        const std::string path = stem + "-" + FileSafe(label) + ".png";
        if (frame.SavePng(path))
            std::cerr << "Saved frame " << path << '\n';
    }
}
