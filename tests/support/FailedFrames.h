#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/Frame.h"

// Frames a test looked at, kept so that a failed test leaves them behind as
// PNG files in the working directory, named <Suite>.<Test>-<label>.png.
class FailedFrames {
public:
    // Keeps `frame` under `label` and hands it back for the test to probe.
    Frame Keep(std::string label, Frame frame);

    // Writes the kept frames if the running test has failed; call from the
    // fixture's TearDown.
    void SaveIfFailed() const;

private:
    std::vector<std::pair<std::string, Frame>> frames_;
};
