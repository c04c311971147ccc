#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "codecs/common/CodecReader.h"

// PNG files read with libpng: every colour type and bit depth, interlaced or
// not. Alpha and transparency are dropped and the colours kept as stored;
// 16-bit channels are rounded to 8. Rows are decoded straight into the
// picture; a preview keeps only its sample's rows (and, for an interlaced
// file, the whole rows its passes are gathered in).
//
// The ancillary chunks are stepped over unread (no text is inflated, no
// colour profile kept), so a file cannot make libpng allocate or work for
// anything but the pixels. Image data that ends before the last row, fails
// its check or inflates wrongly is refused as damaged (Undecodable).
class PngReader : public CodecReader {
public:
    std::string_view Kind() const override { return "PNG"; }
    std::vector<std::string_view> FileExtensions() const override { return {"png"}; }
    size_t SignatureLength() const override { return 8; }
    bool Recognises(std::span<const uint8_t> head) const override;
    PictureDescription Describe(std::span<const uint8_t> bytes,
                                const PictureLimits& limits) const override;

protected:
    DecodedPicture Decode(std::span<const uint8_t> bytes, const PictureLimits& limits, int32_t step,
                          LoadControl* control) const override;
};
