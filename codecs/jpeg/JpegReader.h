#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "codecs/common/CodecReader.h"

// JPEG files read with libjpeg-turbo: baseline and progressive, grey, YCbCr,
// RGB and Adobe's inverted CMYK; the EXIF orientation is applied. Rows are
// decoded straight into the picture, and a preview is decoded with the DCT
// scaled down to the sample's size, so that it allocates for little more
// than the sample.
//
// Whole or refused: a file whose scans are cut short, end in another marker,
// hold a bad code, or leave a progressive picture's coefficients unfinished
// is refused as damaged (Undecodable), as is one whose frame declares more
// blocks than its entropy-coded data could hold. A progressive picture with
// more scans than MaxJpegScans, or whose coefficients would take more memory
// than the largest picture, is refused as too large (TooLarge).
class JpegReader : public CodecReader {
public:
    std::string_view Kind() const override { return "JPEG"; }
    std::vector<std::string_view> FileExtensions() const override { return {"jpg", "jpeg"}; }
    size_t SignatureLength() const override { return 3; }
    bool Recognises(std::span<const uint8_t> head) const override;
    PictureDescription Describe(std::span<const uint8_t> bytes,
                                const PictureLimits& limits) const override;
    PictureDescription DescribeHead(std::span<const uint8_t> head,
                                    const PictureLimits& limits) const override;

protected:
    DecodedPicture Decode(std::span<const uint8_t> bytes, const PictureLimits& limits, int32_t step,
                          LoadControl* control) const override;
};

// The most scans a progressive JPEG may have; encoders use about ten.
inline constexpr int MaxJpegScans = 500;
