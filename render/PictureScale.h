#pragma once

#include <cstdint>

#include "render/RgbImage.h"

// `image` resampled to width x height by area averaging: every output pixel
// is the mean of the source area it covers. Throws std::bad_alloc when the
// result cannot be allocated.
RgbImage ScalePicture(const RgbImage& image, int32_t width, int32_t height);
