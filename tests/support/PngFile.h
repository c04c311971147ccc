#pragma once

#include <cstdint>
#include <span>
#include <string>

// Writes 8-bit RGB pixels, rows from the top of the picture down, as a PNG
// file. The image data is stored without compression, which keeps the writer
// free of any library; the files are only for looking at failed frames.
bool WritePngFile(const std::string& path, int width, int height,
                  std::span<const uint8_t> rgbTopRowFirst);
