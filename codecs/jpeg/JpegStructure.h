#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// What a walk over a JPEG file's markers finds without decoding: how many
// scans it has and how many bytes of entropy-coded data follow them.
struct JpegStructure {
    int scans = 0;
    size_t entropyBytes = 0;
};

// Walks the markers from the start of image to the end of image (or the end
// of the file), stepping over each segment by its length and over each
// scan's entropy-coded data to the next marker that is not a restart.
JpegStructure WalkJpeg(std::span<const uint8_t> bytes);

// The EXIF orientation (1 to 8) an APP1 segment's data holds, or 1.
int ExifOrientation(std::span<const uint8_t> app1);
