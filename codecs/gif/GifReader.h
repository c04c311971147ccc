#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "codecs/common/CodecReader.h"

// GIF files read with giflib: the first frame, shown on the file's logical
// screen as a viewer first shows it. The picture is the screen's size; the
// frame is drawn at its place, and the pixels it leaves out or makes
// transparent show the screen's background colour (black without a global
// colour table). Both the screen and the frame are checked against the
// limits before anything is allocated.
//
// Whole or refused: a frame of no pixels, or one that does not lie within
// its screen, and LZW data that ends before the frame's last pixel or holds
// codes that mean nothing, are refused as damaged (Undecodable).
class GifReader : public CodecReader {
public:
    std::string_view Kind() const override { return "GIF"; }
    std::vector<std::string_view> FileExtensions() const override { return {"gif"}; }
    size_t SignatureLength() const override { return 6; }
    bool Recognises(std::span<const uint8_t> head) const override;
    PictureDescription Describe(std::span<const uint8_t> bytes,
                                const PictureLimits& limits) const override;

protected:
    DecodedPicture Decode(std::span<const uint8_t> bytes, const PictureLimits& limits, int32_t step,
                          LoadControl* control) const override;
};
