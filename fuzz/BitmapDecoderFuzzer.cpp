// Feeds arbitrary bytes to the picture-format seam, which hands bitmaps to
// the bitmap decoder. Besides the sanitizers' checks: a decoded picture must
// be as large as its header said; a refusal must carry the message of its
// reason and no picture; and the header-only description must agree with
// the decoding, refusing for the same reason unless the fault lies in the
// pixel data; and a preview's sampled decoding must refuse for the same
// reason or give exactly the pixels it keeps of the whole picture.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "fuzz/TouchedPicture.h"
#include "pictures/PictureSampling.h"
#include "pictures/files/PictureReaders.h"

namespace {

// Refusals that only decoding the pixels can find.
bool FoundOnlyByDecoding(Refusal reason)
{
    return reason == Refusal::RunLengthCut || reason == Refusal::RunLengthOutside ||
           reason == Refusal::NoMemory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    const PictureDescription described = DescribePicture(bytes);
    const DecodedPicture decoded = DecodePicture(bytes);
    if (decoded.Error != RefusalMessage(decoded.Reason) || decoded.Kind != described.Kind) {
        __builtin_trap();
    }
    // Small enough that most pictures of fuzzing size are sampled, not kept whole.
    constexpr int32_t SampledLongest = 16;
    const SampledPicture sampled = DecodeSampledPicture(bytes, SampledLongest);
    if (sampled.Sample.Reason != decoded.Reason && sampled.Sample.Reason != Refusal::NoMemory &&
        decoded.Reason != Refusal::NoMemory) {
        __builtin_trap();
    }
    if (sampled.Ok() && decoded.Ok()) {
        const RgbImage expected = SampleImage(decoded.Image, sampled.Step);
        const RgbImage& got = sampled.Sample.Image;
        if (got.SizeX != expected.SizeX || got.SizeY != expected.SizeY ||
            std::max(got.SizeX, got.SizeY) > SampledLongest ||
            std::memcmp(got.Data.get(), expected.Data.get(),
                        size_t(got.SizeX) * size_t(got.SizeY) * 3) != 0) {
            __builtin_trap();
        }
    }
    if (!decoded.Ok()) {
        if (decoded.Image.Data != nullptr) {
            __builtin_trap();
        }
        const bool sameRefusal = described.Reason == decoded.Reason;
        if (!sameRefusal && !(described.Ok() && FoundOnlyByDecoding(decoded.Reason))) {
            __builtin_trap();
        }
        return 0;
    }
    const RgbImage& image = decoded.Image;
    if (!described.Ok() || image.SizeX != described.Width || image.SizeY != described.Height ||
        decoded.BitsPerPixel != described.BitsPerPixel || image.Data == nullptr ||
        !ProgramPictureLimits.Allow(image.SizeX, image.SizeY)) {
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
    TouchFirstAndLastByte(image);
    return 0;
}
