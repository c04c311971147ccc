#pragma once

#include <cstdint>

// The largest picture that is decoded. Larger ones are refused from their
// header, before any pixel is decoded or anything is allocated for them; the
// output of the largest accepted one (2^28 pixels) is 768 MiB.
struct PictureLimits {
    int64_t MaxSide = 32768;
    int64_t MaxPixels = int64_t(1) << 28;

    // Whether a picture of width x height pixels (both positive) is within
    // the limits. Sides of up to 2^31 cannot overflow the product.
    bool Allow(int64_t width, int64_t height) const
    {
        return width <= MaxSide && height <= MaxSide && width * height <= MaxPixels;
    }

    // The tighter of two limits, side and pixel count apart.
    static PictureLimits Tighter(const PictureLimits& a, const PictureLimits& b)
    {
        return {a.MaxSide < b.MaxSide ? a.MaxSide : b.MaxSide,
                a.MaxPixels < b.MaxPixels ? a.MaxPixels : b.MaxPixels};
    }
};
