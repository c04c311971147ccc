/*
 * Solves cos(a)^exponent = 0.5 for a, in degrees: exponent 1 gives 60.
 */
#include "model/Shininess.h"

#include <cmath>
#include <numbers>

double HighlightHalfAngle(double exponent)
{
    return std::acos(std::pow(0.5, 1.0 / exponent)) * 180.0 / std::numbers::pi;
}
