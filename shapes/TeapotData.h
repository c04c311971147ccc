#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The classic teapot's Bezier patches: 16 control points each, row by row
// (four rows of four), indexing TeapotControlPoints.
inline constexpr size_t TeapotControlPointCount = 306;
inline constexpr size_t TeapotPatchCount = 32;
extern const std::array<std::array<float, 3>, TeapotControlPointCount> TeapotControlPoints;
extern const std::array<std::array<uint16_t, 16>, TeapotPatchCount> TeapotPatches;
