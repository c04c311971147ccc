#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "pictures/PictureReader.h"

// A reader over a codec library, which decodes the whole picture or its
// sample the same way: Read, ReadWatched and ReadSampled are one Decode.
class CodecReader : public PictureReader {
public:
    DecodedPicture Read(std::span<const uint8_t> bytes, const PictureLimits& limits) const final
    {
        return Decode(bytes, limits, 1, nullptr);
    }
    DecodedPicture ReadWatched(std::span<const uint8_t> bytes, const PictureLimits& limits,
                               LoadControl& control) const final
    {
        return Decode(bytes, limits, 1, &control);
    }
    DecodedPicture ReadSampled(std::span<const uint8_t> bytes, const PictureLimits& limits,
                               int32_t step) const final
    {
        return Decode(bytes, limits, std::max(step, 1), nullptr);
    }

protected:
    // The picture sampled with `step` (1: the whole picture), advancing
    // `control` a row at a time (AdvanceRows) and stopping once it is cancelled, when
    // there is one.
    virtual DecodedPicture Decode(std::span<const uint8_t> bytes, const PictureLimits& limits,
                                  int32_t step, LoadControl* control) const = 0;
};
