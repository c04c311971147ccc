#include "render/BitmapDecoder.h"

#include "render/RowBands.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

#include <sys/mman.h>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VELLORIA_SHUFFLE_ROWS 1
#else
#define VELLORIA_SHUFFLE_ROWS 0
#endif

std::string OpenFailedMessage(const std::string& path)
{
    // Plain concatenation: the path is shown as it stands, never interpreted.
    return "Failed to open DIB file " + path + ".\n";
}

namespace {

constexpr size_t FileHeaderSize = 14;
constexpr uint32_t CoreHeaderSize = 12;
constexpr uint32_t InfoHeaderSize = 40;
constexpr size_t MaskBytes = 12;

constexpr uint32_t CompressionNone = 0;
constexpr uint32_t CompressionRle8 = 1;
constexpr uint32_t CompressionRle4 = 2;
constexpr uint32_t CompressionBitFields = 3;

// Larger pictures are refused before anything is allocated; the output of the
// largest accepted one (2^28 pixels) is 768 MiB.
constexpr int64_t MaxSide = 32768;
constexpr int64_t MaxPixels = int64_t(1) << 28;

uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t ReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

DecodedBitmap Failure(const char* message)
{
    DecodedBitmap result;
    result.Error = message;
    return result;
}

// What the headers say, in types wide enough that no arithmetic on it
// overflows.
struct BitmapHeader {
    uint32_t headerSize = 0;
    int64_t width = 0;
    int64_t height = 0;  // negative: rows stored from the top down
    uint32_t bitCount = 0;
    uint32_t compression = CompressionNone;
    uint64_t colorsUsed = 0;
    size_t paletteEntrySize = 0;
    uint64_t pixelOffset = 0;
};

// One colour channel of a 16- or 32-bit pixel: where its bits are, and for
// channels of up to 16 bits a table from channel value to 0..255.
struct Channel {
    unsigned shift = 0;
    uint32_t max = 0;
    std::vector<uint8_t> scaled;
};

constexpr unsigned MaxTabledChannelBits = 16;

uint8_t ScaleChannel(uint64_t value, uint64_t max)
{
    return static_cast<uint8_t>((value * 255 + max / 2) / max);
}

// Everything a row converter needs, set up once per picture.
struct PixelFormat {
    // R, G, B and a spare byte, so an entry can be stored as one 4-byte copy.
    std::array<std::array<uint8_t, 4>, 256> palette{};
    std::array<Channel, 3> channels;
};

using RowConverter = void (*)(const uint8_t* src, uint8_t* dst, size_t width,
                              const PixelFormat& format);

template <unsigned Bits> unsigned PaletteIndex(const uint8_t* src, size_t x)
{
    constexpr unsigned perByte = 8 / Bits;
    constexpr unsigned mask = (1u << Bits) - 1;
    const unsigned shift = 8 - Bits - static_cast<unsigned>(x % perByte) * Bits;
    return (src[x / perByte] >> shift) & mask;
}

template <unsigned Bits>
void PaletteRow(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t width,
                const PixelFormat& format)
{
    constexpr unsigned perByte = 8 / Bits;
    constexpr unsigned mask = (1u << Bits) - 1;
    // Every pixel but the last is stored with a 4-byte copy whose spare byte
    // lands on the next pixel and is overwritten by it; the last one gets 3
    // bytes so that nothing is written past the row.
    const size_t last = width - 1;
    const size_t wholeBytes = last / perByte;  // bytes holding no part of the last pixel
    size_t x = 0;
    for (size_t i = 0; i < wholeBytes; ++i) {
        const unsigned byte = src[i];
        for (unsigned k = 0; k < perByte; ++k, ++x) {
            const unsigned index = (byte >> (8 - Bits * (k + 1))) & mask;
            std::memcpy(dst + 3 * x, format.palette[index].data(), 4);
        }
    }
    if constexpr (perByte > 1) {
        // The pixels before the last one in the byte that holds it.
        for (; x < last; ++x) {
            std::memcpy(dst + 3 * x, format.palette[PaletteIndex<Bits>(src, x)].data(), 4);
        }
    }
    std::memcpy(dst + 3 * last, format.palette[PaletteIndex<Bits>(src, last)].data(), 3);
}

void BgrRow(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t width,
            const PixelFormat&)
{
    for (size_t x = 0; x < width; ++x) {
        dst[3 * x + 0] = src[3 * x + 2];
        dst[3 * x + 1] = src[3 * x + 1];
        dst[3 * x + 2] = src[3 * x + 0];
    }
}

void BgrxRow(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t width,
             const PixelFormat&)
{
    for (size_t x = 0; x < width; ++x) {
        dst[3 * x + 0] = src[4 * x + 2];
        dst[3 * x + 1] = src[4 * x + 1];
        dst[3 * x + 2] = src[4 * x + 0];
    }
}

#if VELLORIA_SHUFFLE_ROWS
// The byte-swapping rows with one shuffle per four pixels. Each step reads
// and writes 16 bytes of which the first 12 hold the four pixels; the other 4
// written are overwritten by the next step. Steps stop while the 16 bytes
// still lie inside the row, and the plain loop finishes it.
__attribute__((target("ssse3"))) void BgrRowShuffled(const uint8_t* __restrict src,
                                                     uint8_t* __restrict dst, size_t width,
                                                     const PixelFormat& format)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 12, 13, 14, 15);
    const size_t bytes = width * 3;
    size_t i = 0;
    for (; i + 16 <= bytes; i += 12) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_shuffle_epi8(v, order));
    }
    BgrRow(src + i, dst + i, (bytes - i) / 3, format);
}

__attribute__((target("ssse3"))) void BgrxRowShuffled(const uint8_t* __restrict src,
                                                      uint8_t* __restrict dst, size_t width,
                                                      const PixelFormat& format)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    size_t x = 0;
    // Reads 16 bytes at 4x (four whole pixels), writes 16 at 3x.
    for (; 3 * x + 16 <= 3 * width; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * x), _mm_shuffle_epi8(v, order));
    }
    BgrxRow(src + 4 * x, dst + 3 * x, width - x, format);
}

bool HasShuffle()
{
    return __builtin_cpu_supports("ssse3");
}
#endif

// The byte-order converters for 24 and 32 bits, with shuffles where the
// processor has them.
RowConverter BgrConverter()
{
#if VELLORIA_SHUFFLE_ROWS
    if (HasShuffle()) {
        return BgrRowShuffled;
    }
#endif
    return BgrRow;
}

RowConverter BgrxConverter()
{
#if VELLORIA_SHUFFLE_ROWS
    if (HasShuffle()) {
        return BgrxRowShuffled;
    }
#endif
    return BgrxRow;
}

template <size_t BytesPerPixel> uint32_t ReadPixel(const uint8_t* p)
{
    if constexpr (BytesPerPixel == 2) {
        return ReadU16(p);
    } else {
        return ReadU32(p);
    }
}

template <size_t BytesPerPixel>
void MaskedRow(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t width,
               const PixelFormat& format)
{
    // Copied out so the byte stores below cannot make the compiler reload them.
    const unsigned rShift = format.channels[0].shift, gShift = format.channels[1].shift,
                   bShift = format.channels[2].shift;
    const uint32_t rMax = format.channels[0].max, gMax = format.channels[1].max,
                   bMax = format.channels[2].max;
    const uint8_t* const rScaled = format.channels[0].scaled.data();
    const uint8_t* const gScaled = format.channels[1].scaled.data();
    const uint8_t* const bScaled = format.channels[2].scaled.data();
    for (size_t x = 0; x < width; ++x) {
        const uint32_t pixel = ReadPixel<BytesPerPixel>(src + BytesPerPixel * x);
        // (pixel >> shift) & max never exceeds max, the last index of each table.
        dst[3 * x + 0] = rScaled[(pixel >> rShift) & rMax];
        dst[3 * x + 1] = gScaled[(pixel >> gShift) & gMax];
        dst[3 * x + 2] = bScaled[(pixel >> bShift) & bMax];
    }
}

// For masks too wide to tabulate (more than 16 bits in a channel).
template <size_t BytesPerPixel>
void WideMaskedRow(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t width,
                   const PixelFormat& format)
{
    for (size_t x = 0; x < width; ++x) {
        const uint32_t pixel = ReadPixel<BytesPerPixel>(src + BytesPerPixel * x);
        for (size_t c = 0; c < 3; ++c) {
            const Channel& channel = format.channels[c];
            dst[3 * x + c] = ScaleChannel((pixel >> channel.shift) & channel.max, channel.max);
        }
    }
}

// A mask is usable when it is one run of set bits.
bool SetUpChannel(uint32_t mask, bool tabulate, Channel& channel)
{
    if (mask == 0) {
        return false;
    }
    channel.shift = static_cast<unsigned>(std::countr_zero(mask));
    const uint32_t run = mask >> channel.shift;
    // A contiguous run shifted down is 2^n - 1, so adding one clears every bit;
    // for a full 32-bit mask the addition wraps to zero, which also passes.
    if ((run & (run + 1)) != 0) {
        return false;
    }
    channel.max = run;
    if (tabulate) {
        channel.scaled.resize(size_t(run) + 1);
        for (uint32_t v = 0; v <= run; ++v) {
            channel.scaled[v] = ScaleChannel(v, run);
        }
    }
    return true;
}

bool IsBgrxLayout(uint32_t bitCount, const std::array<uint32_t, 3>& masks)
{
    return bitCount == 32 && masks[0] == 0x00FF0000 && masks[1] == 0x0000FF00 &&
           masks[2] == 0x000000FF;
}

// Picks the converter for a 16- or 32-bit picture and prepares its channels.
// Fails (returns nullptr) for a zero or non-contiguous mask.
RowConverter SetUpMaskedFormat(uint32_t bitCount, const std::array<uint32_t, 3>& masks,
                               PixelFormat& format)
{
    if (IsBgrxLayout(bitCount, masks)) {
        return BgrxConverter();
    }
    bool tabulate = true;
    for (uint32_t mask : masks) {
        if (std::popcount(mask) > static_cast<int>(MaxTabledChannelBits)) {
            tabulate = false;
        }
    }
    for (size_t c = 0; c < 3; ++c) {
        if (!SetUpChannel(masks[c], tabulate, format.channels[c])) {
            return nullptr;
        }
    }
    if (bitCount == 16) {
        return tabulate ? MaskedRow<2> : WideMaskedRow<2>;
    }
    return tabulate ? MaskedRow<4> : WideMaskedRow<4>;
}

// Reads the colour table that follows the headers into the 256-entry table;
// entries the file does not give stay black. Fails when the table the header
// announces does not fit in the file.
bool ReadPalette(std::span<const uint8_t> bytes, const BitmapHeader& header, PixelFormat& format)
{
    const uint64_t entries =
        header.colorsUsed != 0 ? header.colorsUsed : uint64_t(1) << header.bitCount;
    const uint64_t start = FileHeaderSize + header.headerSize;
    // entries < 2^32 and entry size <= 4, so the end stays far below 2^64.
    const uint64_t end = start + entries * header.paletteEntrySize;
    if (end > bytes.size()) {
        return false;
    }
    // The table holds 256 entries, so min(entries, 256) reads stay inside it,
    // and the check above keeps them inside the file.
    const size_t used = static_cast<size_t>(std::min<uint64_t>(entries, format.palette.size()));
    const uint8_t* entry = bytes.data() + start;
    for (size_t i = 0; i < used; ++i, entry += header.paletteEntrySize) {
        format.palette[i] = {entry[2], entry[1], entry[0], 0};
    }
    return true;
}

// Decodes an 8-bit or 4-bit run-length stream into `out` (zero-filled,
// width * height pixels, bottom row first). Fails when the stream ends before
// the picture is complete or would place a pixel outside the picture.
template <unsigned Bits>
bool DecodeRle(std::span<const uint8_t> stream, int64_t width, int64_t height,
               const PixelFormat& format, uint8_t* out)
{
    static_assert(Bits == 4 || Bits == 8);
    const uint8_t* data = stream.data();
    const size_t size = stream.size();
    size_t pos = 0;
    int64_t x = 0;
    int64_t y = 0;

    // The caller checks x + count <= width and y < height first.
    auto put = [&](unsigned index) {
        // index < 256: a byte, or a nibble for 4-bit streams.
        std::memcpy(out + 3 * (y * width + x), format.palette[index].data(), 3);
        ++x;
    };

    for (;;) {
        if (size - pos < 2) {
            // A stream may stop without an end-of-bitmap once every row is done.
            return y >= height;
        }
        const unsigned count = data[pos];
        const unsigned value = data[pos + 1];
        pos += 2;

        if (count > 0) {
            // A run fills `count` pixels of the current row: the row must exist
            // and have room for all of them.
            if (y >= height || count > width - x) {
                return false;
            }
            if constexpr (Bits == 8) {
                for (unsigned i = 0; i < count; ++i) {
                    put(value);
                }
            } else {
                const unsigned pair[2] = {value >> 4, value & 0x0F};
                for (unsigned i = 0; i < count; ++i) {
                    put(pair[i & 1]);
                }
            }
            continue;
        }

        switch (value) {
        case 0:  // end of line
            // Moving past the top row would leave the picture.
            if (y >= height) {
                return false;
            }
            x = 0;
            ++y;
            break;
        case 1:  // end of bitmap
            return true;
        case 2: {  // delta
            // The two offset bytes must be in the stream.
            if (size - pos < 2) {
                return false;
            }
            const int64_t dx = data[pos];
            const int64_t dy = data[pos + 1];
            pos += 2;
            // The new position may touch the right or top edge but not pass it.
            if (dx > width - x || dy > height - y) {
                return false;
            }
            x += dx;
            y += dy;
            break;
        }
        default: {  // absolute run of `value` pixels, padded to a 16-bit boundary
            const size_t length = value;
            const size_t literalBytes = Bits == 8 ? length : (length + 1) / 2;
            // The literal bytes must be in the stream, and the run in the row.
            if (size - pos < literalBytes || y >= height ||
                static_cast<int64_t>(length) > width - x) {
                return false;
            }
            const uint8_t* literal = data + pos;
            for (size_t i = 0; i < length; ++i) {
                if constexpr (Bits == 8) {
                    put(literal[i]);
                } else {
                    put((i & 1) ? (literal[i / 2] & 0x0F) : (literal[i / 2] >> 4));
                }
            }
            // The padding byte may be missing at the very end of the stream;
            // the next read then finds the stream exhausted.
            const size_t paddedBytes = (literalBytes + 1) & ~size_t(1);
            pos += std::min(paddedBytes, size - pos);
            break;
        }
        }
    }
}

// Reads and checks the headers. On failure sets `error` and returns false.
bool ReadHeader(std::span<const uint8_t> bytes, BitmapHeader& header, const char*& error)
{
    const uint8_t* data = bytes.data();
    error = ConversionErrorMessage;

    header.headerSize = ReadU32(data + FileHeaderSize);
    if (header.headerSize != CoreHeaderSize && header.headerSize != InfoHeaderSize) {
        error = UnknownFormatMessage;
        return false;
    }
    // The whole info header must be in the file before any field of it is read.
    if (bytes.size() < FileHeaderSize + header.headerSize) {
        return false;
    }
    const uint8_t* info = data + FileHeaderSize;
    header.pixelOffset = ReadU32(data + 10);
    if (header.headerSize == CoreHeaderSize) {
        header.width = ReadU16(info + 4);
        header.height = ReadU16(info + 6);
        header.bitCount = ReadU16(info + 10);
        header.paletteEntrySize = 3;
    } else {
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
        return false;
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
        return false;
    }
    // Each compression goes with its own bit counts; JPEG, PNG and the rest
    // are not read.
    switch (header.compression) {
    case CompressionNone:
        break;
    case CompressionRle8:
    case CompressionRle4:
        // Run-length pictures are stored bottom-up only.
        if (header.bitCount != (header.compression == CompressionRle8 ? 8u : 4u) ||
            header.height < 0) {
            return false;
        }
        break;
    case CompressionBitFields:
        // Only the 40-byte header has a compression field, so no core header
        // gets here.
        if (header.bitCount != 16 && header.bitCount != 32) {
            return false;
        }
        break;
    default:
        return false;
    }

    // Both sides fit in 32 bits, so neither the negation nor the product
    // overflows 64 bits.
    const int64_t rows = header.height < 0 ? -header.height : header.height;
    if (header.width > MaxSide || rows > MaxSide || header.width * rows > MaxPixels) {
        error = OutOfMemoryMessage;
        return false;
    }
    // Pixel data, compressed or not, starts inside the file.
    if (header.pixelOffset >= bytes.size()) {
        return false;
    }
    return true;
}

// An uncompressed picture's rows, to be converted one by one.
struct RowJob {
    RowConverter convert;
    const PixelFormat* format;
    const uint8_t* source;  // first stored row
    size_t sourceStride;
    uint8_t* out;  // bottom row of the output
    size_t width;
    size_t rows;
    bool topDown;

    void Run(size_t begin, size_t end) const
    {
        const size_t outStride = width * 3;
        for (size_t row = begin; row < end; ++row) {
            const size_t stored = topDown ? rows - 1 - row : row;
            convert(source + stored * sourceStride, out + row * outStride, width, *format);
        }
    }
};

// Output this large is split into bands of rows converted side by side: for
// big pictures the time goes mostly into the kernel providing fresh pages for
// the output, and that scales with the number of threads touching them.
constexpr size_t ParallelOutputBytes = size_t(8) << 20;
constexpr unsigned MaxWorkers = 4;

void ConvertRows(const RowJob& job)
{
    const size_t outBytes = job.width * 3 * job.rows;
    RunRowBands(job.rows, BandsFor(outBytes, ParallelOutputBytes, MaxWorkers),
                [&job](size_t begin, size_t end) { job.Run(begin, end); });
}

std::unique_ptr<uint8_t[]> AllocatePixels(const BitmapHeader& header, int64_t rows, bool zeroed)
{
    // At most 2^28 pixels (checked with the header), so this fits in size_t.
    const size_t size = static_cast<size_t>(header.width * rows) * 3;
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[size]);
    // Filling a large picture's fresh pages one 4 KiB page at a time costs
    // more than converting the pixels; ask for huge pages where the buffer
    // covers whole ones, before the first write.
    constexpr size_t HugePage = size_t(2) << 20;
    if (size >= 2 * HugePage) {
        const auto start = reinterpret_cast<uintptr_t>(pixels.get());
        const size_t lead = (HugePage - start % HugePage) % HugePage;
        const size_t whole = (size - lead) / HugePage * HugePage;
        if (whole > 0)
            madvise(pixels.get() + lead, whole, MADV_HUGEPAGE);
    }
    if (zeroed)
        std::memset(pixels.get(), 0, size);
    return pixels;
}

DecodedBitmap Decode(std::span<const uint8_t> bytes)
{
    // Too short for "BM" means some other kind of file.
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') {
        return Failure(UnknownFormatMessage);
    }
    // The file header and the size field of the info header must be present
    // before the size can be read.
    if (bytes.size() < FileHeaderSize + 4) {
        return Failure(ConversionErrorMessage);
    }

    BitmapHeader header;
    const char* error = nullptr;
    if (!ReadHeader(bytes, header, error)) {
        return Failure(error);
    }
    const int64_t rows = header.height < 0 ? -header.height : header.height;
    const bool topDown = header.height < 0;

    PixelFormat format;
    RowConverter convert = nullptr;
    if (header.bitCount <= 8) {
        if (!ReadPalette(bytes, header, format)) {
            return Failure(ConversionErrorMessage);
        }
        convert = header.bitCount == 1   ? PaletteRow<1>
                  : header.bitCount == 4 ? PaletteRow<4>
                                         : PaletteRow<8>;
    } else if (header.bitCount == 24) {
        convert = BgrConverter();
    } else {
        std::array<uint32_t, 3> masks = header.bitCount == 16
                                            ? std::array<uint32_t, 3>{0x7C00, 0x03E0, 0x001F}
                                            : std::array<uint32_t, 3>{0xFF0000, 0xFF00, 0xFF};
        if (header.compression == CompressionBitFields) {
            const size_t maskStart = FileHeaderSize + InfoHeaderSize;
            // The three masks follow the 40-byte header and must be in the file.
            if (bytes.size() < maskStart + MaskBytes) {
                return Failure(ConversionErrorMessage);
            }
            for (size_t c = 0; c < 3; ++c) {
                masks[c] = ReadU32(bytes.data() + maskStart + 4 * c);
            }
        }
        convert = SetUpMaskedFormat(header.bitCount, masks, format);
        if (convert == nullptr) {
            return Failure(ConversionErrorMessage);
        }
    }

    DecodedBitmap result;
    result.BitsPerPixel = static_cast<int>(header.bitCount);
    result.Image.SizeX = static_cast<int32_t>(header.width);
    result.Image.SizeY = static_cast<int32_t>(rows);
    // The header check keeps pixelOffset below the file size.
    const std::span<const uint8_t> pixels = bytes.subspan(static_cast<size_t>(header.pixelOffset));

    if (header.compression == CompressionRle8 || header.compression == CompressionRle4) {
        // Pixels the stream leaves out stay black.
        result.Image.Data = AllocatePixels(header, rows, true);
        const bool ok =
            header.compression == CompressionRle8
                ? DecodeRle<8>(pixels, header.width, rows, format, result.Image.Data.get())
                : DecodeRle<4>(pixels, header.width, rows, format, result.Image.Data.get());
        return ok ? std::move(result) : Failure(ConversionErrorMessage);
    }

    // width * bitCount <= 32768 * 32, so the stride and the total stay small.
    const uint64_t stride = (uint64_t(header.width) * header.bitCount + 31) / 32 * 4;
    // Every row is read in full, so all of them must be in the file.
    if (stride * uint64_t(rows) > pixels.size()) {
        return Failure(ConversionErrorMessage);
    }
    // Every output byte is written below, so no zero-fill.
    result.Image.Data = AllocatePixels(header, rows, false);
    const RowJob job{convert,
                     &format,
                     pixels.data(),
                     static_cast<size_t>(stride),
                     result.Image.Data.get(),
                     static_cast<size_t>(header.width),
                     static_cast<size_t>(rows),
                     topDown};
    ConvertRows(job);
    return result;
}

}  // namespace

DecodedBitmap DecodeBitmap(std::span<const uint8_t> bytes)
{
    try {
        return Decode(bytes);
    } catch (const std::bad_alloc&) {
        return Failure(OutOfMemoryMessage);
    }
}
