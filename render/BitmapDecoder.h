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
// ConversionErrorMessage.
DecodedBitmap DecodeBitmap(std::span<const uint8_t> bytes);
