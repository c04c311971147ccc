#pragma once

// What the codec readers' tests share: the readers alone on the seam, the
// pixels read back as a person sees them, and the memory a call takes.

#include <cstdint>
#include <functional>
#include <span>

#include <gtest/gtest.h>

#include "codecs/CodecReaders.h"
#include "render/pictures/PictureReaders.h"
#include "tests/codecs/CodecSamples.h"
#include "tests/support/ProcessMemory.h"

namespace codec_test {

// The codec readers, and no other.
inline const PictureReaders& CodecReaders()
{
    static PictureReaders* readers = [] {
        auto* made = new PictureReaders;
        AddCodecReaders(*made);
        return made;
    }();
    return *readers;
}

inline std::span<const uint8_t> Span(const Bytes& bytes)
{
    return {bytes.data(), bytes.size()};
}

// Pixel (x, y) of a decoded picture, counted from its top left.
inline Colour Shown(const RgbImage& image, int x, int y)
{
    const size_t at = (size_t(image.SizeY - 1 - y) * size_t(image.SizeX) + size_t(x)) * 3;
    return {image.Data[at], image.Data[at + 1], image.Data[at + 2]};
}

// The resident memory `work` adds at its peak, in bytes.
inline double PeakGrowth(const std::function<void()>& work)
{
    EXPECT_TRUE(ResetPeakResident());
    const double before = ProcessStatusBytes("VmRSS");
    work();
    return ProcessStatusBytes("VmHWM") - before;
}

}  // namespace codec_test
