#pragma once

#include <string>

#include "model/EditorState.h"
#include "model/SceneLight.h"
#include "model/SurfaceMaterial.h"

// A paste-ready C fragment of OpenGL 1.1 calls that sets up the look a frame
// of `look` draws: the material, the spotlight, the glass state and the
// texture set-up, one comment line per block. It is a sequence of statements
// to place in a function body after `#include <GL/gl.h>`. `surface` and
// `light` are the whole material and light; what of them is at OpenGL's start
// values is not written.
std::string MaterialCodeFragment(const MaterialLook& look, const SurfaceMaterial& surface = {},
                                 const SceneLight& light = {});
