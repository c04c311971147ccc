// Feeds arbitrary bytes to the bitmap decoder. Besides the sanitizers'
// checks, a decoded picture must be as large as it says, and a refusal must
// carry one of the decoder's messages and no picture.

#include <cstdint>
#include <cstring>

#include "render/BitmapDecoder.h"

namespace {

bool IsDecoderMessage(const std::string& error)
{
    return error == UnknownFormatMessage || error == OutOfMemoryMessage ||
           error == ConversionErrorMessage;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const DecodedBitmap decoded = DecodeBitmap({data, size});
    if (!decoded.Ok()) {
        if (!IsDecoderMessage(decoded.Error) || decoded.Image.Data != nullptr) {
            __builtin_trap();
        }
        return 0;
    }
    const RgbImage& image = decoded.Image;
    if (image.SizeX <= 0 || image.SizeY <= 0 || image.Data == nullptr) {
        __builtin_trap();
    }
    switch (decoded.BitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        __builtin_trap();
    }
    // Touching the first and the last byte lets the address sanitizer check
    // that the buffer really holds SizeX * SizeY pixels.
    const size_t bytes = size_t(image.SizeX) * size_t(image.SizeY) * 3;
    volatile uint8_t first = image.Data[0];
    volatile uint8_t last = image.Data[bytes - 1];
    (void)first;
    (void)last;
    return 0;
}
