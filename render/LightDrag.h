#pragma once

#include "model/SceneLight.h"
#include "render/ModelRotation.h"

// The light after a drag of (dx, dy) pixels on the view, moving it around the
// model as a drag turns the model: about the screen's vertical and
// horizontal axes through the model's centre, half a degree a pixel, seen
// through the model's `orientation`. Its position (or, directional, its
// direction) and its cone's axis turn together, so a light aimed at the
// model stays aimed at it; its distance from the centre is kept.
SpotLight LightMovedByDrag(SpotLight light, const ModelOrientation& orientation, int dx, int dy);
