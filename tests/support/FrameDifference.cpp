/*
 * Compares two frames in a single pass over their pixels, and derives the share of changed pixels
 * from the share within tolerance.
 */
#include "tests/support/FrameDifference.h"

#include <algorithm>
#include <cstdlib>

FrameDifference CompareFrames(const Frame& a, const Frame& b, int tolerance)
{
    FrameDifference difference;
    // Frames of unlike size count as wholly different: ShareWithin stays 0, so ShareChanged gives
    // 1.
    if (a.Width() != b.Width() || a.Height() != b.Height()) {
        difference.MeanLevels = 255.0;
        difference.LargestLevels = 255;
        return difference;
    }
    long long total = 0;
    long long within = 0;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            const Rgb p = a.At(x, y);
            const Rgb q = b.At(x, y);
            const int largest =
                std::max({std::abs(p.R - q.R), std::abs(p.G - q.G), std::abs(p.B - q.B)});
            total += std::abs(p.R - q.R) + std::abs(p.G - q.G) + std::abs(p.B - q.B);
            // A pixel is judged by its worst channel, so one channel beyond the tolerance is
            // enough to leave it out.
            within += largest <= tolerance ? 1 : 0;
            difference.LargestLevels = std::max(difference.LargestLevels, largest);
        }
    }
    const double pixels = static_cast<double>(a.Width()) * static_cast<double>(a.Height());
    // In a frame of 2 pixels, one of them off by 6, 3 and 0, the mean is 9 / (3 * 2) = 1.5.
    difference.MeanLevels = static_cast<double>(total) / (3.0 * pixels);
    difference.ShareWithin = static_cast<double>(within) / pixels;
    return difference;
}

double ShareChanged(const Frame& a, const Frame& b, int tolerance)
{
    return 1.0 - CompareFrames(a, b, tolerance).ShareWithin;
}
