/*
 * Encodes small test pictures with the codec libraries and edits the resulting bytes. A pattern
 * function gives the colour of each pixel, so a test can check a decoded image against the same
 * function. Each encoder takes its library from setup to cleanup in one call and returns the
 * finished file; only the TIFF one goes through a file on disk. The patching helpers work on a
 * copy and rely on fixed header layouts, the GIF ones partly on the 16-colour table written here.
 * They change headers alone, so the compressed pixels behind them keep their old size.
 */
#include "tests/codecs/CodecSamples.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <webp/mux.h>
#include <zlib.h>

namespace codec_test {

// Halves are integer divisions, so an odd side gives its middle line to the right or bottom part:
// with a width of 5, columns 0 and 1 are left and 2 to 4 are right.
Colour Quarters(int x, int y, int width, int height)
{
    const bool right = x >= width / 2;
    const bool bottom = y >= height / 2;
    if (!bottom)
        return right ? Colour{0, 200, 0} : Colour{200, 0, 0};
    return right ? Colour{255, 255, 255} : Colour{0, 0, 200};
}

Colour Busy(int x, int y)
{
    // The casts keep the low eight bits, so values wrap around. Pixel (40, 10) gives 290, which
    // becomes 34, then 130 ^ 40 = 170, and 400 & 255 = 144.
    return {uint8_t(x * 7 + y), uint8_t(y * 13 ^ x), uint8_t((x * y) & 255)};
}

Colour Few(int x, int y)
{
    const Colour c = Busy(x, y);
    // Three bits of red, three of green and two of blue remain, so at most 8 * 8 * 4 = 256 colours
    // can occur. {34, 170, 144} becomes {32, 160, 128}.
    return {uint8_t(c.r & 0xE0), uint8_t(c.g & 0xE0), uint8_t(c.b & 0xC0)};
}

Bytes Jpeg(const JpegOptions& options, const Pattern& pattern)
{
    jpeg_compress_struct compress{};
    jpeg_error_mgr errors{};
    // The standard handler ends the process on a fatal libjpeg error, so such an error does not
    // arrive as an exception.
    compress.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compress);
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    // libjpeg allocates this buffer and replaces it as it grows; `memory` and `size` are final
    // only after jpeg_finish_compress.
    jpeg_mem_dest(&compress, &memory, &size);
    compress.image_width = JDIMENSION(options.width);
    compress.image_height = JDIMENSION(options.height);
    compress.input_components = options.components;
    compress.in_color_space = options.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, so that is set first. They also reset
    // quality, sampling and scan settings, so each of those has to follow.
    jpeg_set_defaults(&compress);
    jpeg_set_quality(&compress, options.quality, TRUE);
    // For colour the defaults give luma factors of 2 x 2 against 1 x 1 for chroma, which halves
    // chroma both ways. Lowering luma to 1 x 1 makes all components equal in size.
    if (options.components == 3 && !options.subsampled) {
        compress.comp_info[0].h_samp_factor = 1;
        compress.comp_info[0].v_samp_factor = 1;
    }
    if (options.progressive)
        jpeg_simple_progression(&compress);
    jpeg_start_compress(&compress, TRUE);
    std::vector<uint8_t> row(size_t(options.width) * size_t(options.components));
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (compress.next_scanline < compress.image_height) {
        const int y = int(compress.next_scanline);
        for (int x = 0; x < options.width; ++x) {
            const Colour c = pattern(x, y);
            if (options.components == 1) {
                row[size_t(x)] = c.r;
            } else {
                row[size_t(x) * 3] = c.r;
                row[size_t(x) * 3 + 1] = c.g;
                row[size_t(x) * 3 + 2] = c.b;
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&compress, rows, 1);
    }
    jpeg_finish_compress(&compress);
    jpeg_destroy_compress(&compress);
    // The bytes are copied before the buffer is freed. Destroying the compressor does not release
    // it; that is left to the caller, with free.
    Bytes bytes(memory, memory + size);
    std::free(memory);
    return bytes;
}

// n counts from 0 and is lowered only on a match, since && stops before n-- otherwise: with n = 1
// the first match is passed over and the second returned. The search compares raw byte pairs and
// does not follow segment lengths. An empty input gives 0, which is its size.
size_t MarkerAt(const Bytes& jpeg, uint8_t marker, int n)
{
    for (size_t at = 0; at + 1 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xFF && jpeg[at + 1] == marker && n-- == 0)
            return at;
    }
    return jpeg.size();
}

Bytes WithFrameSize(Bytes jpeg, uint16_t width, uint16_t height)
{
    // A baseline frame starts with 0xC0 and a progressive one with 0xC2, the two kinds Jpeg()
    // writes. A result equal to the size means not found.
    size_t frame = MarkerAt(jpeg, 0xC0, 0);
    if (frame == jpeg.size())
        frame = MarkerAt(jpeg, 0xC2, 0);
    if (frame == jpeg.size())
        throw std::runtime_error("no frame header");
    // Marker, length, precision, then height and width.
    jpeg[frame + 5] = uint8_t(height >> 8);
    jpeg[frame + 6] = uint8_t(height);
    // Both sides are stored high byte first: a width of 300 is 0x012C and is written as 0x01,
    // 0x2C.
    jpeg[frame + 7] = uint8_t(width >> 8);
    jpeg[frame + 8] = uint8_t(width);
    return jpeg;
}

namespace {

// libpng calls this for each piece of output; the io pointer is the Bytes object handed to
// png_set_write_fn.
void Append(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Append() has already stored everything, so there is nothing to do. It still has to be passed,
// because libpng replaces a null flush function with one that expects a FILE.
void Flush(png_structp /*png*/) {}

// Packs a colour into 24 bits so that it can be looked up in a std::map: {200, 0, 0} becomes
// 0xC80000. Different colours give different keys.
uint32_t Key(Colour c)
{
    return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
}

}  // namespace

Bytes Png(const PngOptions& options, const Pattern& pattern)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where both structures are freed and
    // the error becomes an exception.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not write the sample");
    }
    png_set_write_fn(png, &out, Append, Flush);
    png_set_IHDR(png, info, png_uint_32(options.width), png_uint_32(options.height),
                 options.bitDepth, options.colourType,
                 options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::map<uint32_t, int> indices;
    std::vector<png_color> palette;
    // Walks the whole picture first, because the palette must be complete before png_write_info
    // writes the header chunks. The pattern may use at most 1 << bitDepth colours.
    if (options.colourType == PNG_COLOR_TYPE_PALETTE) {
        for (int y = 0; y < options.height; ++y) {
            for (int x = 0; x < options.width; ++x) {
                const Colour c = pattern(x, y);
                // The index is read from the palette's size before the push, so it matches the new
                // entry's place; a colour seen before leaves both containers alone. Quarters()
                // gives red 0, green 1, blue 2 and white 3.
                if (indices.emplace(Key(c), int(palette.size())).second)
                    palette.push_back({c.r, c.g, c.b});
            }
        }
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    }
    png_write_info(png, info);
    const int channels = options.colourType == PNG_COLOR_TYPE_PALETTE ? 1
                         : options.colourType == PNG_COLOR_TYPE_GRAY  ? 1
                         : options.colourType == PNG_COLOR_TYPE_GA    ? 2
                         : options.colourType == PNG_COLOR_TYPE_RGB   ? 3
                                                                      : 4;
    // The largest sample, to which 0..255 is scaled with rounding down: 200 becomes 200 * 15 / 255
    // = 11 at 4 bits and 51400 at 16.
    const int sampleMax = (1 << options.bitDepth) - 1;
    // Seven passes for Adam7, otherwise one. Each pass must be given every full row again; libpng
    // picks the pixels that belong to it.
    const int passes = png_set_interlace_handling(png);
    // Two bytes for each sample are enough for 16 bits; smaller depths fill only the front of the
    // row.
    std::vector<uint8_t> row(size_t(options.width) * size_t(channels) * 2 + 1);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < options.height; ++y) {
            // Samples below 8 bits are combined into the row with |=, so bits left from the row
            // before would show through.
            std::fill(row.begin(), row.end(), 0);
            for (int x = 0; x < options.width; ++x) {
                const Colour c = pattern(x, y);
                std::vector<int> samples;
                if (options.colourType == PNG_COLOR_TYPE_PALETTE)
                    samples = {indices[Key(c)]};
                else if (channels <= 2)
                    samples = {c.r * sampleMax / 255};
                else
                    samples = {c.r * sampleMax / 255, c.g * sampleMax / 255, c.b * sampleMax / 255};
                // Alpha runs from 0 to sampleMax - 1 and starts again, so no pixel is fully
                // opaque: at 8 bits column 254 has 254 and column 255 has 0.
                if (channels == 2 || channels == 4)
                    samples.push_back(x % sampleMax);  // alpha that varies
                for (size_t s = 0; s < samples.size(); ++s) {
                    const size_t sample = size_t(x) * size_t(channels) + s;
                    // PNG stores 16-bit samples high byte first, whatever the machine's own order.
                    if (options.bitDepth == 16) {
                        row[sample * 2] = uint8_t(samples[s] >> 8);
                        row[sample * 2 + 1] = uint8_t(samples[s]);
                    } else if (options.bitDepth == 8) {
                        row[sample] = uint8_t(samples[s]);
                    } else {
                        // Small samples are packed from the high bit down. At 2 bits, sample 5
                        // starts at bit 10, which is byte 1 with a shift of 8 - 2 - 2 = 4.
                        const size_t bit = sample * size_t(options.bitDepth);
                        row[bit / 8] |=
                            uint8_t(samples[s] << (8 - options.bitDepth - int(bit % 8)));
                    }
                }
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The type is exactly four characters and needs no terminator. The length field counts the data
// alone: 300 bytes are written as 0, 0, 1, 44.
Bytes PngChunk(const char type[4], const Bytes& data)
{
    Bytes chunk;
    const auto length = uint32_t(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(uint8_t(length >> shift));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    // The checksum covers type and data but not the length; the inner call's result is the
    // starting value for the outer one.
    const uLong crc =
        crc32(crc32(0, reinterpret_cast<const Bytef*>(type), 4), data.data(), uInt(data.size()));
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(uint8_t(crc >> shift));
    return chunk;
}

Bytes WithChunkAfterHeader(const Bytes& png, const Bytes& chunk)
{
    // The header chunk has a fixed size: 4 bytes of length, 4 of type, 13 of data and 4 of CRC.
    // The input must hold at least these 33 bytes.
    constexpr size_t AfterHeader = 8 + 25;  // signature, IHDR chunk
    Bytes out(png.begin(), png.begin() + AfterHeader);
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), png.begin() + AfterHeader, png.end());
    return out;
}

// Made for indices 0 to 15, where red and green stay within a byte and no two entries are alike.
// Index 15 gives {240, 15, 43}.
Colour GifColour(int index)
{
    return {uint8_t(index * 16), uint8_t(255 - index * 16), uint8_t(index * 37 % 256)};
}

// Runs of three equal pixels, shifted by 5 from row to row, so swapped or misplaced rows show.
// (10, 2) gives 3 + 10 = 13; the remainder keeps the index inside the 16-colour table.
int GifIndex(int x, int y)
{
    return (x / 3 + y * 5) % 16;
}

namespace {

// giflib takes the returned count as the number of bytes written and treats a different one as a
// failed write.
int AppendGif(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

}  // namespace

Bytes Gif(const GifOptions& options)
{
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendGif, &error);
    if (gif == nullptr)
        throw std::runtime_error("giflib could not start the sample");
    std::vector<GifColorType> colours;
    for (int i = 0; i < 16; ++i) {
        const Colour c = GifColour(i);
        colours.push_back({c.r, c.g, c.b});
    }
    ColorMapObject* map = GifMakeMapObject(16, colours.data());
    // The graphics control extension belongs to GIF89, and the version has to be chosen before the
    // screen descriptor, which is written together with the signature.
    EGifSetGifVersion(gif, true);
    // From here `ok` gathers the results: after a failure the later writes are skipped, but the
    // code still reaches the cleanup.
    bool ok = EGifPutScreenDesc(gif, options.screenWidth, options.screenHeight, 4,
                                options.background, map) == GIF_OK;
    // The control block applies to the image that follows it, so it goes before the image
    // descriptor. A negative index writes none.
    if (options.transparent >= 0) {
        GraphicsControlBlock control{0, false, 0, options.transparent};
        GifByteType block[4];
        EGifGCBToExtension(&control, block);
        ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block) == GIF_OK;
    }
    // Without a local colour map the pixels refer to the global table.
    ok = ok && EGifPutImageDesc(gif, options.left, options.top, options.width, options.height,
                                options.interlaced, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(size_t(options.width));
    // giflib stores lines in the order they are handed over, so the interlaced order is built
    // here. For a height of 10 it is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    std::vector<int> order;
    for (const auto& [start, stride] :
         options.interlaced ? std::vector<std::pair<int, int>>{{0, 8}, {4, 8}, {2, 4}, {1, 2}}
                            : std::vector<std::pair<int, int>>{{0, 1}}) {
        for (int y = start; y < options.height; y += stride)
            order.push_back(y);
    }
    for (const int y : order) {
        for (int x = 0; x < options.width; ++x)
            line[size_t(x)] = GifPixelType(GifIndex(x, y));
        ok = ok && EGifPutLine(gif, line.data(), options.width) == GIF_OK;
    }
    // The close stands left of && so that it runs after a failure too; it writes the trailer and
    // releases `gif`. The colour map is still owned here and is freed separately.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    GifFreeMapObject(map);
    if (!ok)
        throw std::runtime_error("giflib could not write the sample");
    return out;
}

size_t GifFrameAt(const Bytes& gif)
{
    // 6 bytes of signature, 7 of screen descriptor and 48 of colours make 61, which holds only for
    // files with a 16-entry global table.
    size_t at = 13 + 16 * 3;  // header, screen, the global table
    while (at < gif.size() && gif[at] == 0x21) {
        // Skips the introducer and label, then the sub-blocks, each a length byte and that many
        // bytes, up to the zero that ends them. Gif()'s transparency block takes 8 bytes and moves
        // the result from 61 to 69. A file cut short can give a result at or past its end.
        at += 2;
        while (at < gif.size() && gif[at] != 0)
            at += size_t(gif[at]) + 1;
        ++at;
    }
    return at;
}

Bytes WithGifFrame(Bytes gif, uint16_t left, uint16_t top, uint16_t width, uint16_t height)
{
    // One past the 0x2C come four 16-bit fields, low byte first, in the order of `values`.
    const size_t at = GifFrameAt(gif) + 1;
    const uint16_t values[] = {left, top, width, height};
    for (size_t i = 0; i < 4; ++i) {
        gif[at + 2 * i] = uint8_t(values[i]);
        gif[at + 2 * i + 1] = uint8_t(values[i] >> 8);
    }
    return gif;
}

Bytes WithGifScreen(Bytes gif, uint16_t width, uint16_t height)
{
    // The screen's sides follow the 6-byte signature, low byte first: a width of 800 is 0x0320 and
    // is written as 0x20, 0x03. The frame's descriptor is left as it was, so the frame may end up
    // larger than the screen.
    gif[6] = uint8_t(width);
    gif[7] = uint8_t(width >> 8);
    gif[8] = uint8_t(height);
    gif[9] = uint8_t(height >> 8);
    return gif;
}

Bytes Webp(int width, int height, const Pattern& pattern, bool lossless, float quality)
{
    // Rows follow each other without padding, which is why the encoders below get a stride of
    // width * 3.
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Colour c = pattern(x, y);
            uint8_t* p = rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
    uint8_t* out = nullptr;
    // Both encoders return 0 on failure and otherwise allocate `out`, which has to go back through
    // WebPFree. Quality plays no part in the lossless case.
    const size_t size = lossless
                            ? WebPEncodeLosslessRGB(rgb.data(), width, height, width * 3, &out)
                            : WebPEncodeRGB(rgb.data(), width, height, width * 3, quality, &out);
    if (size == 0)
        throw std::runtime_error("libwebp could not write the sample");
    Bytes bytes(out, out + size);
    WebPFree(out);
    return bytes;
}

Bytes WebpAnimation(int canvasWidth, int canvasHeight, const Bytes& frame, int left, int top,
                    uint32_t background)
{
    WebPMux* mux = WebPMuxNew();
    // The second frame is one flat colour over the whole canvas, so a reader that returns it in
    // place of the first is easy to tell.
    const Bytes second = Webp(
        canvasWidth, canvasHeight,
        [](int, int) {
            return Colour{1, 2, 3};
        },
        true);
    WebPMuxFrameInfo first{};
    first.bitstream = {frame.data(), frame.size()};
    // The format stores offsets in units of two pixels, so odd values are moved down to even ones.
    first.x_offset = left;
    first.y_offset = top;
    first.duration = 100;
    first.id = WEBP_CHUNK_ANMF;
    first.dispose_method = WEBP_MUX_DISPOSE_NONE;
    first.blend_method = WEBP_MUX_NO_BLEND;
    // The copy takes over duration, chunk id, disposal and blending; only the picture and its
    // place differ.
    WebPMuxFrameInfo next = first;
    next.bitstream = {second.data(), second.size()};
    next.x_offset = 0;
    next.y_offset = 0;
    const WebPMuxAnimParams params{background, 0};
    WebPData assembled{};
    // The 1 makes the mux copy the frame's bytes. The chain stops at the first failure, and the
    // mux is deleted either way.
    const bool ok = WebPMuxPushFrame(mux, &first, 1) == WEBP_MUX_OK &&
                    WebPMuxPushFrame(mux, &next, 1) == WEBP_MUX_OK &&
                    WebPMuxSetCanvasSize(mux, canvasWidth, canvasHeight) == WEBP_MUX_OK &&
                    WebPMuxSetAnimationParams(mux, &params) == WEBP_MUX_OK &&
                    WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
    WebPMuxDelete(mux);
    if (!ok)
        throw std::runtime_error("libwebpmux could not write the sample");
    Bytes bytes(assembled.bytes, assembled.bytes + assembled.size);
    WebPDataClear(&assembled);
    return bytes;
}

Bytes WebpLosslessClaiming(int width, int height)
{
    // The VP8L header: signature byte, then 14 bits of width - 1 and of
    // height - 1, an alpha bit and a version of 0.
    const uint32_t bits = uint32_t(width - 1) | uint32_t(height - 1) << 14;
    // The fields go low byte first: 64 x 32 gives 63 | 31 << 14 = 0x7C03F, stored as 3F C0 07 00.
    // Sides must lie in 1..16384 to fit their 14 bits. The chunk's 8 bytes are an even count, so
    // RIFF needs no padding byte.
    Bytes chunk = {
        0x2F, uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24), 0, 0, 0};
    Bytes out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'};
    const auto length = uint32_t(chunk.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(length >> (8 * i)));
    out.insert(out.end(), chunk.begin(), chunk.end());
    // The RIFF size leaves out the first 8 bytes, so it can be filled in only now: 16 + 4 + 8 = 28
    // bytes in all give 20.
    const auto riff = uint32_t(out.size() - 8);
    for (int i = 0; i < 4; ++i)
        out[4 + size_t(i)] = uint8_t(riff >> (8 * i));
    return out;
}

Bytes Tiff(const TiffOptions& options, const Pattern& pattern, const std::string& path)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (tif == nullptr)
        throw std::runtime_error("libtiff could not open " + path);
    const auto w = uint32_t(options.width);
    const auto h = uint32_t(options.height);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(options.samples));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(options.bits));
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, uint16_t(options.sampleFormat));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(options.photometric));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(options.planar));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(options.compression));
    TIFFSetField(tif, TIFFTAG_ORIENTATION, uint16_t(options.orientation));
    // The extra sample is declared as alpha that is not multiplied into the colours.
    if (options.samples == 4 || options.samples == 2) {
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    std::map<uint32_t, int> indices;
    // TIFF colour maps hold 16-bit values, and * 257 takes 255 exactly to 65535. Indices are given
    // in order of first appearance; the tables have 256 entries, so a colour beyond that gets no
    // entry.
    if (options.photometric == PHOTOMETRIC_PALETTE) {
        std::vector<uint16_t> red(256, 0);
        std::vector<uint16_t> green(256, 0);
        std::vector<uint16_t> blue(256, 0);
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x) {
                const Colour c = pattern(int(x), int(y));
                const auto next = int(indices.size());
                if (indices.emplace(Key(c), next).second && next < 256) {
                    red[size_t(next)] = uint16_t(c.r * 257);
                    green[size_t(next)] = uint16_t(c.g * 257);
                    blue[size_t(next)] = uint16_t(c.b * 257);
                }
            }
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    // Separate planes hold one sample per pixel each and are written one after another; otherwise
    // a single pass holds all samples side by side.
    const bool separate = options.planar == PLANARCONFIG_SEPARATE;
    const int planes = separate ? options.samples : 1;
    const int perPixel = separate ? 1 : options.samples;
    // Sample s of pixel (x, y) in the file's own form.
    const auto put = [&](std::vector<uint8_t>& row, size_t index, int x, int y, int s) {
        // `index` counts samples from the start of the buffer, not bytes; each depth below turns
        // it into its own offset.
        const Colour c = pattern(x, y);
        const uint8_t channels[] = {c.r, c.g, c.b, uint8_t(x * 5)};
        const int value = options.photometric == PHOTOMETRIC_PALETTE ? indices[Key(c)]
                          : options.samples <= 2 && s == 0           ? c.r
                                                                     : channels[s];
        // Bits fill from the highest down: index 10 sets 0x20 in byte 1. Only ones are written, so
        // the buffer must be zeroed beforehand.
        if (options.bits == 1) {
            if (value > 127)
                row[index / 8] |= uint8_t(0x80 >> (index % 8));
        } else if (options.bits == 8) {
            row[index] = uint8_t(value);
        } else if (options.bits == 16) {
            // Written in the machine's own byte order, which is what libtiff expects from its
            // caller. memcpy avoids an unaligned store into the byte buffer.
            const auto v = uint16_t(value * 257);
            std::memcpy(row.data() + index * 2, &v, 2);
        } else {
            // Every other depth is handled as a 32-bit float, with 51 becoming 0.2.
            const float v = float(value) / 255.0F;
            std::memcpy(row.data() + index * 4, &v, 4);
        }
    };
    bool ok = true;
    if (options.tile > 0) {
        // TIFF requires tile sides to be multiples of 16, which also makes each row of a 1-bit
        // tile start on a whole byte.
        const auto side = uint32_t(options.tile);
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, side);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, side);
        // The size follows from the tile's sides, depth, samples and planar layout, so those tags
        // have to be set first.
        std::vector<uint8_t> tile(size_t(TIFFTileSize(tif)));
        for (uint32_t top = 0; top < h; top += side) {
            for (uint32_t left = 0; left < w; left += side) {
                for (int plane = 0; plane < planes; ++plane) {
                    // Tiles are written whole even where they reach past the picture, and the part
                    // outside stays 0. With a width of 64 and tiles of 48, the second column has
                    // 16 real pixels in each row.
                    std::fill(tile.begin(), tile.end(), 0);
                    for (uint32_t ty = 0; ty < side && top + ty < h; ++ty) {
                        for (uint32_t tx = 0; tx < side && left + tx < w; ++tx) {
                            for (int s = 0; s < perPixel; ++s) {
                                put(tile, (size_t(ty) * side + tx) * size_t(perPixel) + size_t(s),
                                    int(left + tx), int(top + ty), separate ? plane : s);
                            }
                        }
                    }
                    ok = ok && TIFFWriteTile(tif, tile.data(), left, top, 0, uint16_t(plane)) >= 0;
                }
            }
        }
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(options.rowsPerStrip));
        std::vector<uint8_t> row(size_t(TIFFScanlineSize(tif)));
        // All rows of one plane are written before the next plane starts, so that rows reach
        // libtiff in order within each plane.
        for (int plane = 0; plane < planes; ++plane) {
            for (uint32_t y = 0; y < h; ++y) {
                std::fill(row.begin(), row.end(), 0);
                for (uint32_t x = 0; x < w; ++x) {
                    for (int s = 0; s < perPixel; ++s)
                        put(row, size_t(x) * size_t(perPixel) + size_t(s), int(x), int(y),
                            separate ? plane : s);
                }
                ok = ok && TIFFWriteScanline(tif, row.data(), y, uint16_t(plane)) >= 0;
            }
        }
    }
    // Closing writes out the remaining data and the directory, so the file can be read back only
    // after this. It stays at `path` for the caller to remove.
    TIFFClose(tif);
    if (!ok)
        throw std::runtime_error("libtiff could not write " + path);
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace codec_test
