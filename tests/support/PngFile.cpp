/*
 * Checks an RGB buffer against its size, then has libpng write it in one call.
 */
#include "tests/support/PngFile.h"

#include <png.h>

bool WritePngFile(const std::string& path, int width, int height,
                  std::span<const uint8_t> rgbTopRowFirst)
{
    // Signs are tested before the casts, which would make a negative size huge. libpng gets a bare
    // pointer and could not tell that the buffer was short.
    if (width <= 0 || height <= 0 ||
        rgbTopRowFirst.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
        return false;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // A stride of 0 means rows packed one after the other.
    const bool written =
        png_image_write_to_file(&image, path.c_str(), 0, rgbTopRowFirst.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return written;
}
