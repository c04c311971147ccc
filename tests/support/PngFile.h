#pragma once

#include <cstdint>
#include <span>
#include <string>

// Writes 8-bit RGB pixels, rows from the top of the picture down, as a PNG
// file (through libpng). False when the pixels do not fill width x height
// or the file cannot be written.
bool WritePngFile(const std::string& path, int width, int height,
                  std::span<const uint8_t> rgbTopRowFirst);
