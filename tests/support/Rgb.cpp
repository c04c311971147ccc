/*
 * Prints a colour as (R, G, B) and compares two colours channel by channel.
 */
#include "tests/support/Rgb.h"

#include <cstdlib>

std::ostream& operator<<(std::ostream& out, const Rgb& colour)
{
    return out << '(' << colour.R << ", " << colour.G << ", " << colour.B << ')';
}

bool Near(const Rgb& a, const Rgb& b, int tolerance)
{
    // The bound is inclusive: 10 and 12 are near at tolerance 2, not at 1.
    return std::abs(a.R - b.R) <= tolerance && std::abs(a.G - b.G) <= tolerance &&
           std::abs(a.B - b.B) <= tolerance;
}
