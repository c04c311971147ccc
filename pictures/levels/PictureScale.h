#pragma once

#include <cstdint>

#include "pictures/LoadControl.h"
#include "pictures/RgbImage.h"

// `image` resampled to width x height by area averaging: every output pixel
// is the mean of the source area it covers. Large pictures are split into
// bands of rows on several threads. Advances `control` row by row of either
// pass (ScaleAcrossRowUnits, ScaleDownRowUnits) and stops early, with the
// pixels left unset, once it is cancelled. Throws std::bad_alloc when the
// result cannot be allocated.
RgbImage ScalePicture(const RgbImage& image, int32_t width, int32_t height,
                      LoadControl* control = nullptr);
