#pragma once

// Small pictures written with the codec libraries, in memory, for the codec
// readers' tests: every pixel follows a pattern the tests can check.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace codec_test {

using Bytes = std::vector<uint8_t>;

// The colour of pixel (x, y), counted from the top left.
struct Colour {
    uint8_t r;
    uint8_t g;
    uint8_t b;
};
using Pattern = std::function<Colour(int x, int y)>;

// Four flat quarters, red, green, blue and white: lossy codecs keep them.
Colour Quarters(int x, int y, int width, int height);
// Detail everywhere, so that the compressed pixels are most of a file.
Colour Busy(int x, int y);
// Busy() in few enough colours for a palette.
Colour Few(int x, int y);

struct JpegOptions {
    int width = 64;
    int height = 32;
    int components = 3;  // 1 grey, 3 YCbCr
    bool progressive = false;
    int quality = 95;
    // Chroma subsampled 2 x 2 (4:2:0), or kept whole (4:4:4).
    bool subsampled = true;
};
Bytes Jpeg(const JpegOptions& options, const Pattern& pattern);

// Where the n-th marker of a kind (0xDA: a scan) starts, or the size of the
// file when there are fewer.
size_t MarkerAt(const Bytes& jpeg, uint8_t marker, int n);
// The file with its frame's sides set to width x height.
Bytes WithFrameSize(Bytes jpeg, uint16_t width, uint16_t height);

struct PngOptions {
    int width = 64;
    int height = 32;
    int colourType = 2;  // PNG_COLOR_TYPE_RGB
    int bitDepth = 8;
    bool interlaced = false;
};
// Grey types take the pattern's red, scaled to the bit depth; palette types
// a palette of the colours the pattern uses, at most 256.
Bytes Png(const PngOptions& options, const Pattern& pattern);
// A chunk of `type` with `data`, its length and CRC.
Bytes PngChunk(const char type[4], const Bytes& data);
// The file with `chunk` inserted after its header chunk.
Bytes WithChunkAfterHeader(const Bytes& png, const Bytes& chunk);

// A GIF of one frame on its screen, with a global table of 16 colours
// (GifColour) and the frame's pixels GifIndex(x, y) of the frame.
struct GifOptions {
    int screenWidth = 64;
    int screenHeight = 32;
    int left = 0;
    int top = 0;
    int width = 64;
    int height = 32;
    bool interlaced = false;
    int transparent = -1;  // an index, or none
    int background = 0;
};
Colour GifColour(int index);
int GifIndex(int x, int y);
Bytes Gif(const GifOptions& options);
// Where the frame's image descriptor (0x2C) starts.
size_t GifFrameAt(const Bytes& gif);
// The frame's place and size set in its descriptor.
Bytes WithGifFrame(Bytes gif, uint16_t left, uint16_t top, uint16_t width, uint16_t height);
// The screen's size set.
Bytes WithGifScreen(Bytes gif, uint16_t width, uint16_t height);

// A WebP of the pattern: lossless, or lossy at `quality`.
Bytes Webp(int width, int height, const Pattern& pattern, bool lossless, float quality = 90);
// An animation of two frames on a canvas: the first `frame` (a WebP of its
// own) at (left, top), the second covering the canvas; the background
// colour blue, green, red, alpha from the highest byte down.
Bytes WebpAnimation(int canvasWidth, int canvasHeight, const Bytes& frame, int left, int top,
                    uint32_t background);
// A lossless WebP of a width x height header and no pixels behind it.
Bytes WebpLosslessClaiming(int width, int height);

struct TiffOptions {
    int width = 64;
    int height = 32;
    int photometric = 2;   // PHOTOMETRIC_RGB
    int samples = 3;       // per pixel; a fourth is alpha
    int bits = 8;          // per sample
    int sampleFormat = 1;  // SAMPLEFORMAT_UINT; 3 for floats
    int planar = 1;        // PLANARCONFIG_CONTIG
    int tile = 0;          // tiles of tile x tile pixels, or strips
    int rowsPerStrip = 8;
    int compression = 1;  // COMPRESSION_NONE
    int orientation = 1;
};
// Written with libtiff to `path`, then read back. Grey takes the pattern's
// red; palette types (photometric 3) a palette of the pattern's colours;
// bilevel (1 bit) red above 127 as white; floats are the colour / 255.
Bytes Tiff(const TiffOptions& options, const Pattern& pattern, const std::string& path);

}  // namespace codec_test
