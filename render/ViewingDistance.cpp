/*
 * Turns wheel movement into a clamped camera distance: a delta of 60 at 4.0 is half a notch,
 * giving 3.875.
 */
#include "render/ViewingDistance.h"

#include <algorithm>

float ViewingDistanceAfterWheel(float distance, int wheelDelta)
{
    const float notches = static_cast<float>(wheelDelta) / static_cast<float>(WheelDeltaPerNotch);
    return std::clamp(distance - (notches * ViewingDistancePerNotch), NearestViewingDistance,
                      FurthestViewingDistance);
}
