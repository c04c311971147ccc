#pragma once

#include <string>
#include <vector>

#include "model/SceneLight.h"
#include "model/SurfaceMaterial.h"

// The report's lines for what the editor page's controls cannot set: each
// part of the material in force and of the light that differs from the
// preview's own, one line each, in the order the material panel and the
// light panel show them. None for the preview's own material and light, so
// that the report of a look the controls made is the one it always was.
// `swatchSpecular` and `trackShininess` are the design's front specular
// colour and exponent, which the report's own lines give.
std::vector<std::string> MaterialLightReportLines(const SurfaceMaterial& material,
                                                  const SceneLight& light,
                                                  const Rgba& swatchSpecular, float trackShininess);
