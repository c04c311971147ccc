#pragma once

// A made-up kind of picture and its reader, to drive the picture-format seam
// in tests with a reader from outside the picture library.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "pictures/PictureReader.h"
#include "tests/support/BmpBuilder.h"

namespace bmp_test {

// A made-up kind of picture: "FAKE", the width and height as 16-bit
// little-endian numbers, then one colour that fills the picture.
inline std::vector<uint8_t> FakePicture(uint16_t width, uint16_t height, Rgb colour)
{
    return {'F',
            'A',
            'K',
            'E',
            uint8_t(width),
            uint8_t(width >> 8),
            uint8_t(height),
            uint8_t(height >> 8),
            colour.r,
            colour.g,
            colour.b};
}

// Reads FakePicture files; counts how often it is asked to decode one.
class FakeReader : public PictureReader {
public:
    explicit FakeReader(PictureLimits largest = {}) : largest_(largest) {}

    std::string_view Kind() const override { return "Fake"; }
    size_t SignatureLength() const override { return 4; }
    bool Recognises(std::span<const uint8_t> head) const override
    {
        return head.size() >= 4 && head[0] == 'F' && head[1] == 'A' && head[2] == 'K' &&
               head[3] == 'E';
    }
    PictureLimits Largest() const override { return largest_; }
    PictureDescription Describe(std::span<const uint8_t> bytes,
                                const PictureLimits& limits) const override
    {
        if (bytes.size() < 11)
            return PictureDescription::Refused(Refusal::HeaderCut);
        PictureDescription description;
        description.Width = bytes[4] | bytes[5] << 8;
        description.Height = bytes[6] | bytes[7] << 8;
        description.BitsPerPixel = 24;
        // The registry checks the limits too; this reader leaves it to that.
        (void)limits;
        return description;
    }
    DecodedPicture Read(std::span<const uint8_t> bytes, const PictureLimits&) const override
    {
        ++reads;
        readFrom = bytes.data();
        DecodedPicture decoded;
        decoded.Image.SizeX = (bytes[4] | bytes[5] << 8) + sizeError;
        decoded.Image.SizeY = bytes[6] | bytes[7] << 8;
        const size_t pixels = size_t(decoded.Image.SizeX) * size_t(decoded.Image.SizeY);
        decoded.Image.Data.reset(new uint8_t[pixels * 3]);
        for (size_t i = 0; i < pixels; ++i) {
            decoded.Image.Data[3 * i + 0] = bytes[8];
            decoded.Image.Data[3 * i + 1] = bytes[9];
            decoded.Image.Data[3 * i + 2] = bytes[10];
        }
        decoded.BitsPerPixel = 24;
        return decoded;
    }

    mutable std::atomic<int> reads = 0;
    // Where the bytes of the last file read lay.
    mutable std::atomic<const uint8_t*> readFrom = nullptr;
    // Added to the width of what Read makes, to have it break its word.
    int sizeError = 0;

private:
    PictureLimits largest_;
};

}  // namespace bmp_test
