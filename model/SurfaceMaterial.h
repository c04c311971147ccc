#pragma once

#include <array>

#include "model/SceneConstants.h"

// A colour as OpenGL takes it: red, green, blue and alpha, each 0..1.
using Rgba = std::array<float, 4>;

// What OpenGL's fixed pipeline holds for one side of a surface.
struct FaceMaterial {
    Rgba Ambient = {0.2f, 0.2f, 0.2f, 1.0f};  // OpenGL's start values
    Rgba Diffuse = {0.8f, 0.8f, 0.8f, 1.0f};
    Rgba Specular = {1.0f, 1.0f, 1.0f, 1.0f};
    Rgba Emission = MaterialEmission;
    float Shininess = 118.0f;  // 0..128

    bool operator==(const FaceMaterial&) const = default;
};

inline constexpr float MaximumShininess = 128.0f;

// The whole material a face or the sphere is drawn with. The defaults are the
// preview's own: ambient and diffuse follow the current colour (the material
// swatch, or white under a picture) on both sides, the front's specular
// colour and exponent are the specular swatch's and the track's, and the back
// keeps OpenGL's start values with no specular colour, exponent 0.
struct SurfaceMaterial {
    // GL_COLOR_MATERIAL on both sides for ambient and diffuse: the values of
    // Front and Back for those two are not used.
    bool ColorMaterial = true;
    // The front's specular colour and exponent are the specular swatch's and
    // the "Specular factor" track's; Front.Specular and Front.Shininess are
    // not used.
    bool SwatchSpecular = true;
    // Back faces have values of their own; otherwise they are drawn with the
    // front's.
    bool SeparateBack = true;
    FaceMaterial Front;
    FaceMaterial Back = {.Specular = BackSpecular, .Shininess = BackShininess};

    bool operator==(const SurfaceMaterial&) const = default;
};

// `material` with the values of the design's controls put in where it follows
// them (the front's specular colour `swatchSpecular` and exponent
// `trackShininess`) and the back made the front where it has no values of its
// own: what the frame and the generated code set.
SurfaceMaterial MaterialInForce(SurfaceMaterial material, const Rgba& swatchSpecular,
                                float trackShininess);
