#pragma once

// Larger Windows bitmap files made in code, for tests and benchmarks that
// want pictures of a realistic size and content; built with BmpBuilder.
// Each is the same on every run.

#include <cstdint>
#include <vector>

namespace bmp_test {

// A 24-bit picture of smooth colour gradients with some grain in them, as a
// photograph has.
std::vector<uint8_t> Bitmap24(int width, int height);

// An 8-bit picture with a full 256-entry colour table.
std::vector<uint8_t> Bitmap8(int width, int height);

// An 8-bit run-length picture as a drawing program saves one: flat areas
// stored as runs of a few to a few hundred pixels, grainy stretches stored as
// literal runs, an end-of-line after every row and an end-of-bitmap.
std::vector<uint8_t> BitmapRle8(int width, int height);

}  // namespace bmp_test
