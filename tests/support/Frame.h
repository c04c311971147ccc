#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/Rgb.h"

// The colour buffer of the current context, read back after a frame.
class Frame {
public:
    // Reads width x height pixels from the lower left corner of the current
    // read buffer.
    static Frame ReadBack(int width, int height);
    // A frame of width x height pixels from red, green, blue bytes, bottom
    // row first (as read from another client).
    static Frame FromRgb(int width, int height, std::vector<uint8_t> rgb);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // In window coordinates, as OpenGL has them: x from the left, y from the
    // bottom.
    Rgb At(int x, int y) const;

    // Number of pixels within `tolerance` of `colour`.
    int Count(const Rgb& colour, int tolerance) const;

    bool SavePng(const std::string& path) const;

    // A 64-bit FNV-1a digest of the size and every pixel: equal digests mean
    // the same picture, to the last bit of every channel.
    uint64_t Fingerprint() const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> rgb_;  // bottom row first, as glReadPixels gives it
};

// The alpha channel of the current read buffer, width x height pixels from
// the lower left corner, bottom row first.
std::vector<uint8_t> ReadAlphaBack(int width, int height);
