#pragma once

// What the bitmap reader's two halves share: the header as read and checked
// (BitmapHeader.cpp), and the tables the row conversion works from
// (BitmapRows.cpp, BitmapRunLength.cpp).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace bitmap {

// Little-endian fields.
inline uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline uint32_t ReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline constexpr size_t FileHeaderSize = 14;
inline constexpr uint32_t CoreHeaderSize = 12;
inline constexpr uint32_t InfoHeaderSize = 40;
// The 40-byte header followed, within the header itself, by the colour masks
// (at the place the 40-byte header's bit-field masks follow it), an alpha
// mask, a colour space and (124 bytes) a colour profile's place in the file.
inline constexpr uint32_t V4HeaderSize = 108;
inline constexpr uint32_t V5HeaderSize = 124;
inline constexpr size_t MaskBytes = 12;

inline constexpr uint32_t CompressionNone = 0;
inline constexpr uint32_t CompressionRle8 = 1;
inline constexpr uint32_t CompressionRle4 = 2;
inline constexpr uint32_t CompressionBitFields = 3;

// What the headers say, in types wide enough that no arithmetic on it
// overflows.
struct Header {
    uint32_t headerSize = 0;
    int64_t width = 0;
    int64_t height = 0;  // negative: rows stored from the top down
    uint32_t bitCount = 0;
    uint32_t compression = CompressionNone;
    uint64_t colorsUsed = 0;
    size_t paletteEntrySize = 0;
    uint64_t pixelOffset = 0;

    int64_t Rows() const { return height < 0 ? -height : height; }
    bool TopDown() const { return height < 0; }
    bool RunLength() const
    {
        return compression == CompressionRle8 || compression == CompressionRle4;
    }
};

// One colour channel of a 16- or 32-bit pixel: where its bits are, and for
// channels of up to 16 bits a table from channel value to 0..255.
struct Channel {
    unsigned shift = 0;
    uint32_t max = 0;
    std::vector<uint8_t> scaled;
};

// Everything a row converter needs, set up once per picture.
struct PixelFormat {
    // R, G, B and a spare byte, so an entry can be stored as one 4-byte copy.
    std::array<std::array<uint8_t, 4>, 256> palette{};
    std::array<Channel, 3> channels;
};

// A bitmap whose headers, colour table and masks have been checked against
// the file: everything but the pixel data itself is known to be sound.
struct Layout {
    Header header;
    PixelFormat format;  // the palette filled in; the channels not yet
    // The red, green and blue masks of a 16- or 32-bit picture, each one
    // run of set bits.
    std::array<uint32_t, 3> masks{};
    // From the first pixel byte to the end of the file; for uncompressed
    // pictures it holds every row.
    std::span<const uint8_t> pixels;
    // Bytes of one stored row of an uncompressed picture.
    size_t stride = 0;
};

}  // namespace bitmap
