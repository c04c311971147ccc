#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "render/RgbImage.h"

// The messages the loader gives; they are shown to the user as they stand.
inline constexpr const char* UnknownFormatMessage = "Unknown DIB file format.";
inline constexpr const char* OutOfMemoryMessage = "Out of memory.";
inline constexpr const char* ConversionErrorMessage = "Image file conversion error.";
// "Failed to open DIB file <path>.\n"
std::string OpenFailedMessage(const std::string& path);

// The outcome of reading a bitmap: the picture, or the message that says why
// there is none (Error is empty exactly when Image holds a picture).
struct DecodedBitmap {
    RgbImage Image;
    int BitsPerPixel = 0;
    std::string Error;

    bool Ok() const { return Error.empty(); }
};

// Decodes a Windows bitmap file held in memory. Never reads outside `bytes`.
// Fails with UnknownFormatMessage, OutOfMemoryMessage or
// ConversionErrorMessage:
// - UnknownFormatMessage: the bytes do not start with "BM", or the info header
//   is neither the 12-byte core header nor the 40-byte info header;
// - OutOfMemoryMessage: more than 32768 pixels on a side or 2^28 in all
//   (refused before anything is allocated), or no memory for the picture;
// - ConversionErrorMessage: the file is shorter than its headers, colour table
//   or pixels announce, has a zero or negative size, a bit count other than 1,
//   4, 8, 16, 24 or 32, a compression that does not fit the bit count, a zero
//   or split colour mask, or a run-length stream that ends early or leaves the
//   picture.
// Pixels a run-length stream leaves out are black. Large pictures are
// converted on a few threads.
DecodedBitmap DecodeBitmap(std::span<const uint8_t> bytes);
