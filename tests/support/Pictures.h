#pragma once

#include <cstdint>
#include <functional>

#include "pictures/RgbImage.h"
#include "tests/support/Rgb.h"

// Decoded pictures made for tests and benchmarks; rows bottom first, as
// RgbImage has them.

// Each pixel the colour `colourAt(x, y)` gives, with y = 0 the bottom row.
RgbImage PictureOf(int width, int height, const std::function<Rgb(int x, int y)>& colourAt);

// Quarters of one colour each; the lower half is rows 0 .. size / 2 - 1.
RgbImage QuarteredPicture(int size, Rgb lowerLeft, Rgb lowerRight, Rgb upperLeft, Rgb upperRight);
RgbImage SolidPicture(int width, int height, Rgb colour);
// Every byte drawn from a generator started with `seed`, so that every
// rounding of every texel is tested and a failure repeats.
RgbImage NoisePicture(int width, int height, uint32_t seed);
