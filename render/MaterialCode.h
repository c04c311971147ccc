#pragma once

#include <string>

#include "render/FrameRenderer.h"

// A paste-ready C fragment of OpenGL 1.1 calls that sets up the look a frame
// of `frame` draws: the material, the spotlight, the glass state and the
// texture set-up, one comment line per block. It is a sequence of statements
// to place in a function body after `#include <GL/gl.h>`.
std::string MaterialCodeFragment(const FrameInputs& frame);

// The angle in degrees between the mirror direction and the direction at
// which a specular highlight of this exponent falls to half its brightness:
// acos(0.5^(1/exponent)).
double HighlightHalfAngle(double exponent);
