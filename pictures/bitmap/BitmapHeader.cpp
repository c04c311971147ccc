#include "pictures/bitmap/BitmapHeader.h"

#include <algorithm>
#include <bit>

namespace bitmap {

namespace {

// Reads and checks the file header and the info header of a file of
// `fileSize` bytes that starts with `bytes`.
Refusal ReadHeader(std::span<const uint8_t> bytes, uint64_t fileSize, const PictureLimits& limits,
                   Header& header)
{
    const uint8_t* data = bytes.data();
    header.headerSize = ReadU32(data + FileHeaderSize);
    // The 64-byte OS/2 header and the 52- and 56-byte variants are not read.
    switch (header.headerSize) {
    case CoreHeaderSize:
    case InfoHeaderSize:
    case V4HeaderSize:
    case V5HeaderSize:
        break;
    default:
        return Refusal::HeaderSize;
    }
    // The whole info header must be in the file before any field of it is read.
    if (bytes.size() < FileHeaderSize + header.headerSize) {
        return Refusal::HeaderCut;
    }
    const uint8_t* info = data + FileHeaderSize;
    header.pixelOffset = ReadU32(data + 10);
    if (header.headerSize == CoreHeaderSize) {
        header.width = ReadU16(info + 4);
        header.height = ReadU16(info + 6);
        header.bitCount = ReadU16(info + 10);
        header.paletteEntrySize = 3;
    } else {
        // The longer headers begin with the 40-byte one; their colour space
        // and profile are not followed (the texture takes the values as
        // stored).
        header.width = static_cast<int32_t>(ReadU32(info + 4));
        header.height = static_cast<int32_t>(ReadU32(info + 8));
        header.bitCount = ReadU16(info + 14);
        header.compression = ReadU32(info + 16);
        header.colorsUsed = ReadU32(info + 32);
        header.paletteEntrySize = 4;
    }

    // Converters write at least one pixel a row and one row; a negative width
    // has no meaning (a negative height means top-down).
    if (header.width <= 0 || header.height == 0) {
        return Refusal::BadSize;
    }
    // The bit counts there is a row converter for.
    switch (header.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return Refusal::BitCount;
    }
    // Each compression goes with its own bit counts; JPEG, PNG and the rest
    // are not read.
    switch (header.compression) {
    case CompressionNone:
        break;
    case CompressionRle8:
    case CompressionRle4:
        if (header.bitCount != (header.compression == CompressionRle8 ? 8u : 4u)) {
            return Refusal::Compression;
        }
        // Run-length pictures are stored bottom-up only.
        if (header.TopDown()) {
            return Refusal::TopDownRunLength;
        }
        break;
    case CompressionBitFields:
        // Only the 40-byte header and those that extend it have a
        // compression field, so no core header gets here.
        if (header.bitCount != 16 && header.bitCount != 32) {
            return Refusal::Compression;
        }
        break;
    default:
        return Refusal::Compression;
    }

    // Both sides fit in 32 bits, so neither the negation nor the product
    // overflows 64 bits.
    if (!limits.Allow(header.width, header.Rows())) {
        return Refusal::TooLarge;
    }
    // Pixel data, compressed or not, starts inside the file.
    if (header.pixelOffset >= fileSize) {
        return Refusal::PixelOffset;
    }
    return Refusal::None;
}

// Reads the colour table that follows the headers into the 256-entry table;
// entries the file does not give stay black. Fails when the table the header
// announces does not fit in the file.
Refusal ReadPalette(std::span<const uint8_t> bytes, const Header& header, PixelFormat& format)
{
    const uint64_t entries =
        header.colorsUsed != 0 ? header.colorsUsed : uint64_t(1) << header.bitCount;
    const uint64_t start = FileHeaderSize + header.headerSize;
    // entries < 2^32 and entry size <= 4, so the end stays far below 2^64.
    const uint64_t end = start + entries * header.paletteEntrySize;
    if (end > bytes.size()) {
        return Refusal::PaletteCut;
    }
    // The table holds 256 entries, so min(entries, 256) reads stay inside it,
    // and the check above keeps them inside the file.
    const size_t used = static_cast<size_t>(std::min<uint64_t>(entries, format.palette.size()));
    const uint8_t* entry = bytes.data() + start;
    for (size_t i = 0; i < used; ++i, entry += header.paletteEntrySize) {
        format.palette[i] = {entry[2], entry[1], entry[0], 0};
    }
    return Refusal::None;
}

// A mask is usable when it is one run of set bits.
bool IsUsableMask(uint32_t mask)
{
    if (mask == 0) {
        return false;
    }
    const uint32_t run = mask >> std::countr_zero(mask);
    // A contiguous run shifted down is 2^n - 1, so adding one clears every bit;
    // for a full 32-bit mask the addition wraps to zero, which also passes.
    return (run & (run + 1)) == 0;
}

// The masks of a 16- or 32-bit picture: the file's own for bit fields, the
// standard ones otherwise. An alpha mask, where the header has one, is not
// read: the texture is RGB.
Refusal ReadMasks(std::span<const uint8_t> bytes, const Header& header,
                  std::array<uint32_t, 3>& masks)
{
    masks = header.bitCount == 16 ? std::array<uint32_t, 3>{0x7C00, 0x03E0, 0x001F}
                                  : std::array<uint32_t, 3>{0xFF0000, 0xFF00, 0xFF};
    if (header.compression != CompressionBitFields) {
        return Refusal::None;
    }
    // The three masks follow the 40-byte header, inside the longer headers
    // (already known to be in the file) or after the 40-byte one.
    const size_t maskStart = FileHeaderSize + InfoHeaderSize;
    if (bytes.size() < maskStart + MaskBytes) {
        return Refusal::MasksCut;
    }
    for (size_t c = 0; c < 3; ++c) {
        masks[c] = ReadU32(bytes.data() + maskStart + 4 * c);
        if (!IsUsableMask(masks[c])) {
            return Refusal::BadMask;
        }
    }
    return Refusal::None;
}

}  // namespace

bool HasSignature(std::span<const uint8_t> head)
{
    return head.size() >= 2 && head[0] == 'B' && head[1] == 'M';
}

Refusal Inspect(std::span<const uint8_t> bytes, const PictureLimits& limits, Layout& layout)
{
    return Inspect(bytes, bytes.size(), limits, layout);
}

Refusal Inspect(std::span<const uint8_t> bytes, uint64_t fileSize, const PictureLimits& limits,
                Layout& layout)
{
    // Too short for "BM" means some other kind of file.
    if (!HasSignature(bytes)) {
        return Refusal::NotRecognised;
    }
    // The file header and the size field of the info header must be present
    // before the size can be read.
    if (bytes.size() < FileHeaderSize + 4) {
        return Refusal::HeaderCut;
    }
    Header& header = layout.header;
    if (const Refusal refused = ReadHeader(bytes, fileSize, limits, header);
        refused != Refusal::None) {
        return refused;
    }
    if (header.bitCount <= 8) {
        if (const Refusal refused = ReadPalette(bytes, header, layout.format);
            refused != Refusal::None) {
            return refused;
        }
    } else if (header.bitCount != 24) {
        if (const Refusal refused = ReadMasks(bytes, header, layout.masks);
            refused != Refusal::None) {
            return refused;
        }
    }
    // The header check keeps pixelOffset below the file size; `bytes` may
    // end before it.
    layout.pixels = header.pixelOffset < bytes.size()
                        ? bytes.subspan(static_cast<size_t>(header.pixelOffset))
                        : std::span<const uint8_t>();
    if (header.RunLength()) {
        // What the stream holds shows only as it is decoded.
        return Refusal::None;
    }
    // width * bitCount <= 32768 * 32 within the limits, so the stride and
    // the total stay small.
    const uint64_t stride = (uint64_t(header.width) * header.bitCount + 31) / 32 * 4;
    // Every row is read in full, so all of them must be in the file.
    if (stride * uint64_t(header.Rows()) > fileSize - header.pixelOffset) {
        return Refusal::PixelsCut;
    }
    layout.stride = static_cast<size_t>(stride);
    return Refusal::None;
}

}  // namespace bitmap
