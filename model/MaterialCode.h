#pragma once

#include <string>

#include "model/Look.h"

// A paste-ready C fragment of OpenGL 1.1 calls that sets up the look a frame
// of `look` draws: the material, the spotlight, the glass state and the
// texture set-up, one comment line per block. It is a sequence of statements
// to place in a function body after `#include <GL/gl.h>`. The look's whole
// material and light are written; what of them is at OpenGL's start values
// is not.
std::string MaterialCodeFragment(const Look& look);
