#pragma once

#include <array>

// The fixed scene every frame draws: the light, the shapes, the background
// and the camera. The renderer draws with these, the code generator writes
// them out and the tests work out what a frame should show from them.

// GL_LIGHT1, a spotlight given in model coordinates (w = 1: positional), so
// it turns with the model, with no attenuation.
inline constexpr std::array<float, 4> LightPosition = {1.0f, -2.0f, 7.0f, 1.0f};
// OpenGL's default axis, but given under the model-view matrix like the
// position, so the cone turns with the model as well.
inline constexpr std::array<float, 3> SpotDirection = {0.0f, 0.0f, -1.0f};
inline constexpr float SpotCutoff = 75.0f;  // degrees
inline constexpr float SpotExponent = 4.0f;
inline constexpr std::array<float, 4> LightAmbient = {0.4f, 0.4f, 0.4f, 1.0f};
inline constexpr std::array<float, 4> LightDiffuse = {0.6f, 0.6f, 0.6f, 1.0f};
// The light's specular colour is its ambient colour.
inline constexpr std::array<float, 4> LightSpecular = LightAmbient;

// What the scene leaves at OpenGL's start values: no attenuation (constant,
// linear, quadratic), the light model's ambient, no emission, and a back
// material with no specular colour and exponent 0 (the specular colour and
// exponent are given for the front only).
inline constexpr std::array<float, 3> LightAttenuation = {1.0f, 0.0f, 0.0f};
inline constexpr std::array<float, 4> SceneAmbient = {0.2f, 0.2f, 0.2f, 1.0f};
inline constexpr std::array<float, 4> MaterialEmission = {0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr std::array<float, 4> BackSpecular = {0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr float BackShininess = 0.0f;

// GL_LIGHT_MODEL_TWO_SIDE is a switch: OpenGL takes any non-zero value as
// "on". The scene has always passed 2.0, and the code generator writes the
// same value so that the pasted code reads like the program's own set-up.
inline constexpr float TwoSidedLighting = 2.0f;

// The colour the view is cleared to, red, green and blue alike.
inline constexpr float ClearGrey = 0.2f;

// The slab's half extents when the window opens: 2 x 2 x 0.2, centred on the
// model's origin; the material face is at z = SlabHalfDepth.
inline constexpr float SlabHalfWidth = 1.0f;
inline constexpr float SlabHalfHeight = 1.0f;
inline constexpr float SlabHalfDepth = 0.1f;

// The slab's material face is a grid of FaceGridCount x FaceGridCount quads.
inline constexpr int FaceGridCount = 5;
// The alpha of a single-colour material, which "Glass" blends with.
inline constexpr float SingleColorAlpha = 0.5f;
// The slab's four sides and its back, drawn unlit in this colour.
inline constexpr std::array<float, 3> SlabSideColor = {0.5f, 0.7f, 0.5f};
inline constexpr float SlabEdgeWidth = 2.0f;

// The sphere drawn in place of the slab.
inline constexpr double SphereRadius = static_cast<double>(0.7f);
inline constexpr int SphereSlices = 40;
inline constexpr int SphereStacks = 40;

// The background: one quad fixed in eye space, from -BackgroundExtent to
// BackgroundExtent in x and y at eye z BackgroundDepth, on which the picture
// repeats BackgroundRepeats times each way.
inline constexpr float BackgroundExtent = 10.0f;
inline constexpr float BackgroundDepth = -7.0f;
inline constexpr float BackgroundRepeats = 10.0f;

// The camera: the model sits CameraDistance units in front of it, seen
// through a perspective of FieldOfView degrees vertically.
inline constexpr float CameraDistance = 4.0f;
inline constexpr double FieldOfView = 45.0;
inline constexpr double NearPlane = static_cast<double>(0.1f);
inline constexpr double FarPlane = 200.0;
