#pragma once

#include <string>

#include "model/Look.h"

// The three.js version "Copy as three.js" was checked with, by its npm
// package version.
inline constexpr const char* ThreeJsCheckedVersion = "0.187.0";

// A self-contained ES module that makes the material of `look` for three.js:
// `createMaterial()` (or `createMaterial(picture)`, a THREE.Texture, for a
// picture look) returns a THREE.RawShaderMaterial with the GLSL ES 3.00 text
// over three.js's attribute names, every uniform filled, and the blend,
// depth test and culling the preview draws the look with, ready for
// `new THREE.Mesh(geometry, material)` on a geometry with `position`,
// `normal` and `uv` attributes.
std::string ThreeJsModuleText(const Look& look);
