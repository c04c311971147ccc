#pragma once

// Windows bitmap files made for the benchmarks, byte by byte: a 40-byte info
// header, the colour table where there is one, and the pixels as a file
// stores them (bottom row first, rows padded to 4 bytes).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// A 24-bit picture of smooth colour gradients with some grain in them, as a
// photograph has.
std::vector<uint8_t> Bitmap24(int width, int height);

// An 8-bit picture with a full 256-entry colour table.
std::vector<uint8_t> Bitmap8(int width, int height);

// An 8-bit run-length picture as a drawing program saves one: flat areas
// stored as runs of a few to a few hundred pixels, grainy stretches stored as
// literal runs, an end-of-line after every row and an end-of-bitmap.
std::vector<uint8_t> BitmapRle8(int width, int height);

// Bytes of decoded output (3 a pixel, no padding) for a picture.
inline size_t DecodedBytes(int width, int height)
{
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
}

// Writes `bytes` to `path`; false when the file could not be written.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

// A fresh directory under $TMPDIR (or /tmp), removed with its files by
// RemoveTree.
std::string MakeScratchDirectory(const char* prefix);
void RemoveTree(const std::string& path);

}  // namespace bench
