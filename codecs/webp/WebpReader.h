#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "codecs/common/CodecReader.h"

// WebP files read with libwebp, lossy or lossless; of an animation, the
// first frame on its canvas, the rest of the canvas in the animation's
// background colour. Alpha is dropped and the colours kept as stored. Rows
// are decoded straight into the picture, in pieces of the file, so that a
// load can stop between them; a preview is decoded scaled to its sample.
//
// The lossless decoder holds the whole frame at 4 bytes a pixel while it
// decodes: a lossless frame whose pixels would take more than the largest
// picture's bytes is refused as too large (TooLarge). A file whose chunks do
// not add up, or whose bitstream fails or ends early, is refused as damaged
// (Undecodable).
class WebpReader : public CodecReader {
public:
    std::string_view Kind() const override { return "WebP"; }
    std::vector<std::string_view> FileExtensions() const override { return {"webp"}; }
    size_t SignatureLength() const override { return 12; }
    bool Recognises(std::span<const uint8_t> head) const override;
    PictureDescription Describe(std::span<const uint8_t> bytes,
                                const PictureLimits& limits) const override;
    PictureDescription DescribeHead(std::span<const uint8_t> head,
                                    const PictureLimits& limits) const override;

protected:
    DecodedPicture Decode(std::span<const uint8_t> bytes, const PictureLimits& limits, int32_t step,
                          LoadControl* control) const override;
};
