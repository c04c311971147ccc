#pragma once

#include <array>

#include "model/SceneConstants.h"
#include "model/SurfaceMaterial.h"

// GL_LIGHT1 as the preview sets it, in model coordinates (it turns with the
// model). The defaults are the preview's fixed spotlight.
struct SpotLight {
    // w = 1: a positional light at x, y, z; w = 0: a directional light
    // shining from the direction x, y, z (no attenuation, no cone).
    std::array<float, 4> Position = LightPosition;
    std::array<float, 3> Direction = SpotDirection;
    float Cutoff = SpotCutoff;      // degrees, 0..90, or 180 for no cone
    float Exponent = SpotExponent;  // 0..128
    // Constant, linear and quadratic attenuation over the distance.
    std::array<float, 3> Attenuation = LightAttenuation;
    Rgba Ambient = LightAmbient;
    Rgba Diffuse = LightDiffuse;
    Rgba Specular = LightSpecular;

    bool IsDirectional() const { return Position[3] == 0.0f; }
    bool operator==(const SpotLight&) const = default;
};

// OpenGL's light model as the preview sets it.
struct LightModel {
    Rgba GlobalAmbient = SceneAmbient;
    bool LocalViewer = false;  // specular highlights seen from the eye, not from infinity
    bool TwoSided = true;      // back faces lit with the back material and a flipped normal

    bool operator==(const LightModel&) const = default;
};

// The light a frame is drawn with.
struct SceneLight {
    SpotLight Light;
    LightModel Model;

    bool operator==(const SceneLight&) const = default;
};

// The spot cut-off OpenGL takes for "no cone".
inline constexpr float NoSpotCutoff = 180.0f;
