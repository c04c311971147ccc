#pragma once

#include <cstdint>
#include <memory>

#include "pictures/PictureBuffer.h"

// A decoded picture: SizeX * SizeY pixels of red, green, blue bytes, rows from
// the bottom of the picture upward, no padding between rows.
struct RgbImage {
    int32_t SizeX = 0;
    int32_t SizeY = 0;
    PictureBytes Data;
};
