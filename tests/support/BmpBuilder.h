#pragma once

// Builds Windows bitmap files in memory for tests: the file header, a 12- or
// 40-byte info header (or a header of any other size, for refusals), optional
// colour masks and colour table, and the pixel bytes as stored in the file.
// Unless told otherwise the offsets and sizes in the headers are the ones a
// well-formed file has.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

namespace bmp_test {

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Lets GoogleTest show a colour as (r, g, b) in failure messages.
inline void PrintTo(const Rgb& c, std::ostream* os)
{
    *os << '(' << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ')';
}

inline constexpr uint32_t CompressionNone = 0;
inline constexpr uint32_t CompressionRle8 = 1;
inline constexpr uint32_t CompressionRle4 = 2;
inline constexpr uint32_t CompressionBitFields = 3;

// Bytes of one stored row of `width` pixels, padded to a multiple of 4.
inline size_t StoredRowBytes(int64_t width, unsigned bitCount)
{
    return static_cast<size_t>((width * bitCount + 31) / 32 * 4);
}

class BmpBuilder {
public:
    // A 40-byte info header.
    static BmpBuilder Info(int32_t width, int32_t height, uint16_t bitCount)
    {
        BmpBuilder b;
        b.headerSize_ = 40;
        b.width_ = width;
        b.height_ = height;
        b.bitCount_ = bitCount;
        return b;
    }

    // A 12-byte core header: 16-bit sizes, 3-byte colour table entries.
    static BmpBuilder Core(uint16_t width, uint16_t height, uint16_t bitCount)
    {
        BmpBuilder b;
        b.headerSize_ = 12;
        b.width_ = width;
        b.height_ = height;
        b.bitCount_ = bitCount;
        return b;
    }

    // Writes the 40-byte fields into a header of `size` bytes, zeros after them.
    BmpBuilder& HeaderSize(uint32_t size)
    {
        headerSize_ = size;
        return *this;
    }
    BmpBuilder& Compression(uint32_t compression)
    {
        compression_ = compression;
        return *this;
    }
    BmpBuilder& ColorsUsed(uint32_t count)
    {
        colorsUsed_ = count;
        return *this;
    }
    BmpBuilder& Planes(uint16_t planes)
    {
        planes_ = planes;
        return *this;
    }
    BmpBuilder& Masks(uint32_t red, uint32_t green, uint32_t blue)
    {
        masks_ = {red, green, blue};
        return *this;
    }
    BmpBuilder& Palette(std::vector<Rgb> colours)
    {
        palette_ = std::move(colours);
        return *this;
    }
    // Appends one row of pixel bytes (bottom row first unless the height is
    // negative), padded with zeros to a multiple of 4 bytes.
    BmpBuilder& Row(std::vector<uint8_t> bytes)
    {
        const size_t padded = (bytes.size() + 3) / 4 * 4;
        bytes.resize(padded, 0);
        bits_.insert(bits_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // Appends pixel bytes exactly as given (a run-length stream, or rows
    // already padded).
    BmpBuilder& Bits(const std::vector<uint8_t>& bytes)
    {
        bits_.insert(bits_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // Overrides bfOffBits.
    BmpBuilder& PixelOffset(uint32_t offset)
    {
        pixelOffset_ = offset;
        return *this;
    }
    // Cuts the finished file to its first `size` bytes.
    BmpBuilder& TruncateTo(size_t size)
    {
        truncateTo_ = size;
        return *this;
    }

    // Where the pixel bytes start when bfOffBits is not overridden.
    size_t NaturalPixelOffset() const
    {
        const size_t entrySize = headerSize_ == 12 ? 3 : 4;
        return 14 + headerSize_ + (masks_ ? 12 : 0) + palette_.size() * entrySize;
    }

    std::vector<uint8_t> Build() const
    {
        std::vector<uint8_t> out;
        const size_t offset = pixelOffset_.value_or(static_cast<uint32_t>(NaturalPixelOffset()));
        const size_t fileSize = NaturalPixelOffset() + bits_.size();

        Put8(out, 'B');
        Put8(out, 'M');
        Put32(out, static_cast<uint32_t>(fileSize));
        Put32(out, 0);
        Put32(out, static_cast<uint32_t>(offset));

        const size_t headerStart = out.size();
        Put32(out, headerSize_);
        if (headerSize_ == 12) {
            Put16(out, static_cast<uint16_t>(width_));
            Put16(out, static_cast<uint16_t>(height_));
            Put16(out, planes_);
            Put16(out, bitCount_);
        } else {
            Put32(out, static_cast<uint32_t>(width_));
            Put32(out, static_cast<uint32_t>(height_));
            Put16(out, planes_);
            Put16(out, bitCount_);
            Put32(out, compression_);
            Put32(out, static_cast<uint32_t>(bits_.size()));
            Put32(out, 2835);  // 72 dpi
            Put32(out, 2835);
            Put32(out, colorsUsed_);
            Put32(out, 0);
        }
        // Pads (or, for headers shorter than their fields, cuts) to the size
        // the header announces.
        out.resize(headerStart + std::max<size_t>(headerSize_, 4), 0);

        if (masks_) {
            for (uint32_t mask : *masks_) {
                Put32(out, mask);
            }
        }
        for (const Rgb& c : palette_) {
            Put8(out, c.b);
            Put8(out, c.g);
            Put8(out, c.r);
            if (headerSize_ != 12) {
                Put8(out, 0);
            }
        }
        out.insert(out.end(), bits_.begin(), bits_.end());
        if (truncateTo_ && *truncateTo_ < out.size()) {
            out.resize(*truncateTo_);
        }
        return out;
    }

private:
    static void Put8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }
    static void Put16(std::vector<uint8_t>& out, uint16_t v)
    {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
    static void Put32(std::vector<uint8_t>& out, uint32_t v)
    {
        for (int shift = 0; shift < 32; shift += 8) {
            out.push_back(static_cast<uint8_t>(v >> shift));
        }
    }

    uint32_t headerSize_ = 40;
    int32_t width_ = 0;
    int32_t height_ = 0;
    uint16_t planes_ = 1;
    uint16_t bitCount_ = 0;
    uint32_t compression_ = CompressionNone;
    uint32_t colorsUsed_ = 0;
    std::optional<std::vector<uint32_t>> masks_;
    std::vector<Rgb> palette_;
    std::vector<uint8_t> bits_;
    std::optional<uint32_t> pixelOffset_;
    std::optional<size_t> truncateTo_;
};

}  // namespace bmp_test
