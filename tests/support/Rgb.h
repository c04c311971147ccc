#pragma once

#include <ostream>

// One pixel's colour in 0..255 per channel.
struct Rgb {
    int R = 0;
    int G = 0;
    int B = 0;

    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& colour);

// True when every channel of `a` is within `tolerance` of `b`'s.
bool Near(const Rgb& a, const Rgb& b, int tolerance);
