#pragma once

// The pictures the benchmarks measure, and the files they are written to.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/SampleBitmaps.h"

namespace benchmark {
class State;
}

namespace bench {

// The bitmap files of the shared test kit, made in code.
using bmp_test::Bitmap24;
using bmp_test::Bitmap8;
using bmp_test::BitmapRle8;

// Bytes of decoded output (3 a pixel, no padding) for a picture.
inline size_t DecodedBytes(int width, int height)
{
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
}

// DecodeBitmap on `bytes` in every iteration of `state`, each picture freed
// before the next; the benchmark fails with the decoder's message when it
// refuses them.
void DecodeBitmapEachIteration(benchmark::State& state, const std::vector<uint8_t>& bytes);

// Writes `bytes` to `path`; false when the file could not be written.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

// A fresh directory under $TMPDIR (or /tmp), removed with its files by
// RemoveTree.
std::string MakeScratchDirectory(const char* prefix);
void RemoveTree(const std::string& path);

}  // namespace bench
