#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "codecs/common/CodecReader.h"

// TIFF files read with libtiff: the first directory, in strips or tiles,
// turned as its orientation tag says. Grey and RGB pictures of 8- and 16-bit
// integer or 32-bit float samples, stored contiguously, are converted here
// a strip or a tile at a time (floats clamped to 0..1); everything else
// (palettes, bilevel, YCbCr, CMYK, separate planes) through libtiff's RGBA
// reader, a band of rows at a time. Alpha is dropped. A preview keeps only
// its sample's pixels.
//
// libtiff's allocations are capped: a strip or tile that would take more
// than a quarter of the picture (at least 16 MiB), or a picture beyond the
// limits, is refused as too large (TooLarge); a directory libtiff refuses,
// or data that fails to decode or ends early, as damaged (Undecodable).
class TiffReader : public CodecReader {
public:
    std::string_view Kind() const override { return "TIFF"; }
    std::vector<std::string_view> FileExtensions() const override { return {"tif", "tiff"}; }
    size_t SignatureLength() const override { return 4; }
    bool Recognises(std::span<const uint8_t> head) const override;
    PictureDescription Describe(std::span<const uint8_t> bytes,
                                const PictureLimits& limits) const override;

protected:
    DecodedPicture Decode(std::span<const uint8_t> bytes, const PictureLimits& limits, int32_t step,
                          LoadControl* control) const override;
};
