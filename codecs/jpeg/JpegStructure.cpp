/*
 * Parses raw JPEG bytes without libjpeg, in two independent functions that keep no state between
 * calls. One walks the markers to count scans and the bytes of coded data behind them; the other
 * searches a TIFF directory for the orientation tag.
 */
#include "codecs/jpeg/JpegStructure.h"

#include <cstring>

namespace {

constexpr uint8_t StartOfScan = 0xDA;
constexpr uint8_t EndOfImage = 0xD9;

bool IsRestart(uint8_t marker)
{
    return marker >= 0xD0 && marker <= 0xD7;
}

// A 16- or 32-bit number in the byte order a TIFF header gives.
uint32_t Number(std::span<const uint8_t> bytes, size_t at, size_t size, bool bigEndian)
{
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i) {
        // The most significant byte is taken first in either order: 01 12 big-endian and 12 01
        // little-endian both give 0x0112. The caller must have checked that the range lies within
        // `bytes`.
        const size_t index = bigEndian ? at + i : at + size - 1 - i;
        value = value << 8 | bytes[index];
    }
    return value;
}

}  // namespace

JpegStructure WalkJpeg(std::span<const uint8_t> bytes)
{
    JpegStructure structure;
    size_t at = 2;  // after the start of image
    while (at + 1 < bytes.size()) {
        if (bytes[at] != 0xFF) {
            ++at;
            continue;
        }
        const uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {  // a fill byte
            ++at;
            continue;
        }
        at += 2;
        if (marker == EndOfImage)
            break;
        // These carry no length field, so the two bytes after them must not be read as one.
        if (IsRestart(marker) || marker == 0x01 || marker == 0x00)
            continue;
        if (at + 2 > bytes.size())
            break;
        // The length counts its own two bytes: a field at offset 4 holding 16 puts the next marker
        // at 20.
        at += size_t(bytes[at]) << 8 | bytes[at + 1];
        if (marker != StartOfScan)
            continue;
        ++structure.scans;
        // The entropy-coded data: up to a 0xFF followed by neither a stuffed
        // zero nor a restart marker.
        const size_t begin = at;
        while (at + 1 < bytes.size()) {
            // The last byte is left out of the search, so a 0xFF that is found has a byte after
            // it.
            const void* found = std::memchr(bytes.data() + at, 0xFF, bytes.size() - at - 1);
            if (found == nullptr) {
                at = bytes.size();
                break;
            }
            at = size_t(static_cast<const uint8_t*>(found) - bytes.data());
            const uint8_t next = bytes[at + 1];
            if (next != 0x00 && !IsRestart(next))
                break;
            at += 2;
        }
        structure.entropyBytes += (at < bytes.size() ? at : bytes.size()) - begin;
    }
    return structure;
}

int ExifOrientation(std::span<const uint8_t> app1)
{
    constexpr size_t TiffStart = 6;  // after "Exif\0\0"
    constexpr uint16_t OrientationTag = 0x0112;
    constexpr size_t EntryBytes = 12;
    // The 8 bytes past the prefix hold the TIFF byte order, its magic number and the directory's
    // offset.
    if (app1.size() < TiffStart + 8 || std::memcmp(app1.data(), "Exif\0\0", TiffStart) != 0)
        return 1;
    const std::span<const uint8_t> tiff = app1.subspan(TiffStart);
    bool bigEndian = false;
    if (tiff[0] == 'M' && tiff[1] == 'M')
        bigEndian = true;
    else if (tiff[0] != 'I' || tiff[1] != 'I')
        return 1;
    const size_t ifd = Number(tiff, 4, 4, bigEndian);
    if (ifd > tiff.size() || tiff.size() - ifd < 2)
        return 1;
    const size_t entries = Number(tiff, ifd, 2, bigEndian);
    for (size_t i = 0; i < entries; ++i) {
        const size_t entry = ifd + 2 + i * EntryBytes;
        // The entry count comes from the file, so each entry is checked before it is read.
        if (entry + EntryBytes > tiff.size())
            return 1;
        if (Number(tiff, entry, 2, bigEndian) != OrientationTag)
            continue;
        // The value follows the tag, type and count, and a 16-bit one fills the first two bytes of
        // its field in either byte order. A 6 is returned as it is; a 0 or 9 becomes 1.
        const uint32_t value = Number(tiff, entry + 8, 2, bigEndian);
        return value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}
