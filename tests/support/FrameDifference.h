#pragma once

#include "tests/support/Frame.h"

// How far two frames of the same size are apart.
struct FrameDifference {
    // The mean of |a - b| over every channel of every pixel, in levels.
    double MeanLevels = 0.0;
    // The share of pixels, 0..1, whose channels all lie within the tolerance.
    double ShareWithin = 0.0;
    // The largest channel difference of any pixel.
    int LargestLevels = 0;
};

FrameDifference CompareFrames(const Frame& a, const Frame& b, int tolerance);

// The share of pixels, 0..1, that differ between `a` and `b` in any channel
// by more than `tolerance`.
double ShareChanged(const Frame& a, const Frame& b, int tolerance);
