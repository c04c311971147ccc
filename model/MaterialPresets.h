#pragma once

#include <span>
#include <string_view>

#include "model/SurfaceMaterial.h"

// A named material from the classic table of fixed-function materials.
struct MaterialPreset {
    std::string_view Name;  // as the "Presets" menu shows it
    FaceMaterial Face;      // no emission
};

// The presets in the order the menu lists them: the metals, the stones, then
// the plastics and the rubbers.
std::span<const MaterialPreset> MaterialPresets();

// `material` set to `preset` on both sides, ambient and diffuse its own
// rather than the current colour's, specular and exponent its own rather than
// the swatch's and the track's.
SurfaceMaterial WithPreset(SurfaceMaterial material, const MaterialPreset& preset);
