#pragma once

#include "model/SceneConstants.h"

// How far the camera stands in front of the model's centre. It starts at
// CameraDistance and goes back there whenever the view is reset; the mouse
// wheel moves it in steps between the two limits. At the nearest, every
// shape however it is turned stays beyond the near plane 0.1 in front of the
// camera (the slab's corners lie 1.42 from its centre, a model's outside at
// most 1.2); at the furthest, in front of the background 7 units away.
inline constexpr float NearestViewingDistance = 1.75f;
inline constexpr float FurthestViewingDistance = 5.5f;
// One notch of a mouse wheel moves the camera this far.
inline constexpr float ViewingDistancePerNotch = 0.25f;
// A wheel's notch in Qt's and the window systems' measure, eighths of a
// degree.
inline constexpr int WheelDeltaPerNotch = 120;

// The distance after the wheel turned by `wheelDelta` (eighths of a degree,
// WheelDeltaPerNotch a notch; positive away from the user, which brings the
// camera nearer), held between the limits. A fraction of a notch, as a
// touchpad gives, moves the camera as far in proportion.
float ViewingDistanceAfterWheel(float distance, int wheelDelta);
