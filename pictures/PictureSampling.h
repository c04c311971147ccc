#pragma once

#include <cstdint>

#include "pictures/RgbImage.h"

// A small copy of a large picture, made by keeping every step-th pixel of
// every step-th row, starting with the bottom-left one. It is what a preview
// shows of a picture too large to decode whole just to look at it.

// The smallest step that brings the longer side of a width x height picture
// (both positive) down to at most `longest` pixels (at least 1).
int32_t SampleStep(int64_t width, int64_t height, int32_t longest);

// How many pixels of a side of `side` pixels a step of `step` keeps.
int32_t SampledSide(int64_t side, int32_t step);

// `image` sampled with `step`. Throws std::bad_alloc when the copy cannot be
// allocated.
RgbImage SampleImage(const RgbImage& image, int32_t step);
