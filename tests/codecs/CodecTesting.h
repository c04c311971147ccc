#pragma once

// What the codec readers' tests share: the readers alone on the seam, the
// pixels read back as a person sees them, and the memory a call takes.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "codecs/CodecReaders.h"
#include "pictures/PictureSampling.h"
#include "pictures/files/PictureReaders.h"
#include "tests/codecs/CodecSamples.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/TickingClock.h"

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

// A crafted file and the reason it is to be refused for.
struct Crafted {
    const char* name;
    Bytes bytes;
    Refusal reason;
};

inline std::string CraftedName(const testing::TestParamInfo<Crafted>& info)
{
    return info.param.name;
}

// Loading and previewing refuse `bytes` for `reason` with its message and no
// picture; describing says the same, or nothing for a fault that only
// decoding finds.
inline void ExpectRefused(const Bytes& bytes, Refusal reason)
{
    const DecodedPicture decoded = DecodePicture(Span(bytes), CodecReaders());
    EXPECT_EQ(decoded.Reason, reason);
    EXPECT_EQ(decoded.Error, RefusalMessage(reason));
    EXPECT_EQ(decoded.Image.Data, nullptr);
    const SampledPicture sampled = DecodeSampledPicture(Span(bytes), 64, CodecReaders());
    EXPECT_EQ(sampled.Sample.Reason, reason);
    const PictureDescription described = DescribePicture(Span(bytes), CodecReaders());
    if (!described.Ok()) {
        EXPECT_EQ(described.Reason, reason);
    }
}

// The preview of `bytes` for each longest side is the whole picture sampled
// (PictureSampling.h), pixel for pixel.
inline void ExpectPreviewsSampleTheWhole(const Bytes& bytes, std::initializer_list<int> longests)
{
    const DecodedPicture whole = DecodePicture(Span(bytes), CodecReaders());
    ASSERT_TRUE(whole.Ok()) << RefusalCode(whole.Reason);
    for (const int longest : longests) {
        const SampledPicture sampled = DecodeSampledPicture(Span(bytes), longest, CodecReaders());
        ASSERT_TRUE(sampled.Ok()) << RefusalCode(sampled.Sample.Reason);
        const RgbImage expected = SampleImage(whole.Image, sampled.Step);
        ASSERT_EQ(sampled.Sample.Image.SizeX, expected.SizeX);
        ASSERT_EQ(sampled.Sample.Image.SizeY, expected.SizeY);
        EXPECT_EQ(std::memcmp(sampled.Sample.Image.Data.get(), expected.Data.get(),
                              size_t(expected.SizeX) * size_t(expected.SizeY) * 3),
                  0)
            << "sampled for " << longest;
    }
}

// Read watched, `bytes` (a width x height picture) advances the control to
// its end; cancelled before it starts, or with no time left, the read fails
// having advanced less than `mostCancelled` of the way, and the seam says
// which of the two stopped it.
inline void ExpectWatchedAndCancelled(const PictureReader& reader, const Bytes& bytes, int width,
                                      int height, double mostCancelled)
{
    LoadControl control;
    control.ExpectPicture(width, height);
    ASSERT_TRUE(reader.ReadWatched(Span(bytes), {}, control).Ok());
    EXPECT_DOUBLE_EQ(control.Fraction(), 1.0);

    LoadControl cancelled;
    cancelled.ExpectPicture(width, height);
    cancelled.Cancel();
    EXPECT_FALSE(reader.ReadWatched(Span(bytes), {}, cancelled).Ok());
    EXPECT_LE(cancelled.Fraction(), mostCancelled);
    EXPECT_FALSE(cancelled.TimedOut());
    EXPECT_EQ(DecodeWithReader(reader, Span(bytes), {}, &cancelled).Reason, Refusal::Undecodable);

    TickingClock clock;
    LoadControl late(clock.Clock());
    late.StartTimeBudget(std::chrono::seconds(0));
    const DecodedPicture stopped = DecodeWithReader(reader, Span(bytes), {}, &late);
    EXPECT_EQ(stopped.Reason, Refusal::TookTooLong);
    EXPECT_EQ(stopped.Error, ConversionErrorMessage);
    EXPECT_TRUE(late.TimedOut());
    EXPECT_LE(late.Fraction(), mostCancelled);
}

}  // namespace codec_test
