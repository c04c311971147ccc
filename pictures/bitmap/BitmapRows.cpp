#include "pictures/bitmap/BitmapRows.h"

#include "pictures/RowBands.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VELLORIA_SHUFFLE_ROWS 1
#else
#define VELLORIA_SHUFFLE_ROWS 0
#endif

namespace bitmap {

namespace {

constexpr unsigned MaxTabledChannelBits = 16;

uint8_t ScaleChannel(uint64_t value, uint64_t max)
{
    return static_cast<uint8_t>((value * 255 + max / 2) / max);
}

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

// Eight pixels a step: each 128-bit lane takes four pixels and shuffles
// them into its first 12 bytes, and a shuffle across the lanes closes the
// gap between the two, so that one 32-byte store writes 24 bytes of the row
// (and 8 the next step overwrites). Steps stop while the 32 bytes still lie
// inside the row; the 16-byte steps and the plain loop finish it.
__attribute__((target("avx2"), always_inline)) inline void
BgrStep8(const uint8_t* __restrict src, uint8_t* __restrict dst, __m256i order, __m256i close)
{
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 12));
    const __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst),
                        _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(v, order), close));
}

__attribute__((target("avx2"))) void BgrRowShuffled8(const uint8_t* __restrict src,
                                                     uint8_t* __restrict dst, size_t width,
                                                     const PixelFormat& format)
{
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, -1, -1, -1, -1, 2,
                                           1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, -1, -1, -1, -1);
    const __m256i close = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
    const size_t bytes = width * 3;
    size_t i = 0;
    for (; i + 56 <= bytes; i += 48) {
        BgrStep8(src + i, dst + i, order, close);
        BgrStep8(src + i + 24, dst + i + 24, order, close);
    }
    for (; i + 32 <= bytes; i += 24)
        BgrStep8(src + i, dst + i, order, close);
    BgrRowShuffled(src + i, dst + i, (bytes - i) / 3, format);
}

// Twenty pixels a step with one byte permutation of 64 bytes (AVX-512
// VBMI): 60 bytes of the row in one 64-byte store (and 4 the next step
// overwrites). Steps stop while the 64 bytes still lie inside the row; the
// 8-pixel steps finish it.
struct PixelReversal {
    std::array<uint8_t, 64> order{};
};

constexpr PixelReversal MakePixelReversal()
{
    PixelReversal reversal;
    for (size_t t = 0; t < reversal.order.size(); ++t)
        reversal.order[t] = static_cast<uint8_t>(t < 60 ? t + 2 - 2 * (t % 3) : t);
    return reversal;
}

constexpr PixelReversal Reversal = MakePixelReversal();

__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline void
BgrStep20(const uint8_t* __restrict src, uint8_t* __restrict dst, __m512i order)
{
    // The two-register permutation over the one register: GCC 12 warns of
    // the undefined register inside the one-register intrinsic.
    const __m512i pixels = _mm512_loadu_si512(src);
    _mm512_storeu_si512(dst, _mm512_permutex2var_epi8(pixels, order, pixels));
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void
BgrRowPermuted(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t width,
               const PixelFormat& format)
{
    const __m512i order = _mm512_loadu_si512(Reversal.order.data());
    const size_t bytes = width * 3;
    size_t i = 0;
    for (; i + 124 <= bytes; i += 120) {
        BgrStep20(src + i, dst + i, order);
        BgrStep20(src + i + 60, dst + i + 60, order);
    }
    for (; i + 64 <= bytes; i += 60)
        BgrStep20(src + i, dst + i, order);
    BgrRowShuffled8(src + i, dst + i, (bytes - i) / 3, format);
}

bool HasShuffle()
{
    return __builtin_cpu_supports("ssse3");
}

bool HasWideShuffle()
{
    return __builtin_cpu_supports("avx2");
}

bool HasBytePermutation()
{
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
}

#endif

// The byte-order converter for 32 bits, with shuffles where the processor
// has them.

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

// Where a mask's bits are, and (for masks of up to 16 bits) the table from
// channel value to 0..255. The mask is one run of set bits, as the header
// check made sure.
void SetUpChannel(uint32_t mask, bool tabulate, Channel& channel)
{
    channel.shift = static_cast<unsigned>(std::countr_zero(mask));
    const uint32_t run = mask >> channel.shift;
    channel.max = run;
    if (tabulate) {
        channel.scaled.resize(size_t(run) + 1);
        for (uint32_t v = 0; v <= run; ++v) {
            channel.scaled[v] = ScaleChannel(v, run);
        }
    }
}

bool IsBgrxLayout(uint32_t bitCount, const std::array<uint32_t, 3>& masks)
{
    return bitCount == 32 && masks[0] == 0x00FF0000 && masks[1] == 0x0000FF00 &&
           masks[2] == 0x000000FF;
}

// Picks the converter for a 16- or 32-bit picture and prepares its channels.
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
        SetUpChannel(masks[c], tabulate, format.channels[c]);
    }
    if (bitCount == 16) {
        return tabulate ? MaskedRow<2> : WideMaskedRow<2>;
    }
    return tabulate ? MaskedRow<4> : WideMaskedRow<4>;
}

// Output this large is split into bands of rows converted side by side: for
// big pictures the time goes mostly into the kernel providing fresh pages for
// the output, and that scales with the number of threads touching them.
//
// The fuzzer and the thread-checked tests are built with a threshold of a few
// bytes (VELLORIA_THREADED_ROWS_FROM), so that their small inputs take the
// threaded path too, with at least two threads even on a machine of one core.
#ifdef VELLORIA_THREADED_ROWS_FROM
constexpr size_t ParallelOutputBytes = VELLORIA_THREADED_ROWS_FROM;
constexpr unsigned MinWorkers = 2;
#else
constexpr size_t ParallelOutputBytes = size_t(8) << 20;
constexpr unsigned MinWorkers = 1;
#endif
constexpr unsigned MaxWorkers = 4;

}  // namespace

void ConvertRows(const RowJob& job)
{
    const size_t outBytes = job.width * 3 * job.rows;
    unsigned bands = BandsFor(outBytes, ParallelOutputBytes, MaxWorkers);
    if (outBytes >= ParallelOutputBytes)
        bands = std::max(bands, MinWorkers);
    RunRowBands(job.rows, bands, [&job](size_t begin, size_t end) { job.Run(begin, end); });
}

void RowJob::Run(size_t begin, size_t end) const
{
    const size_t outStride = width * 3;
    for (size_t row = begin; row < end; ++row) {
        if (control != nullptr && control->Cancelled())
            return;
        const size_t stored = topDown ? rows - 1 - row : row;
        convert(source + stored * sourceStride, out + row * outStride, width, *format);
        if (control != nullptr)
            control->AdvanceRows(1);
    }
}

void ConvertSampledRows(const RowJob& job, size_t step)
{
    std::vector<uint8_t> row(job.width * 3);
    const size_t outWidth = (job.width + step - 1) / step;
    uint8_t* out = job.out;
    for (size_t kept = 0; kept < job.rows; kept += step) {
        const size_t stored = job.topDown ? job.rows - 1 - kept : kept;
        job.convert(job.source + stored * job.sourceStride, row.data(), job.width, *job.format);
        for (size_t x = 0; x < outWidth; ++x, out += 3)
            std::memcpy(out, row.data() + x * step * 3, 3);
    }
}

std::vector<RowConverter> BgrRowConverters()
{
    std::vector<RowConverter> converters = {BgrRow};
#if VELLORIA_SHUFFLE_ROWS
    if (HasShuffle())
        converters.push_back(BgrRowShuffled);
    if (HasWideShuffle())
        converters.push_back(BgrRowShuffled8);
    if (HasWideShuffle() && HasBytePermutation())
        converters.push_back(BgrRowPermuted);
#endif
    return converters;
}

RowConverter PrepareRows(const Layout& layout, PixelFormat& format)
{
    switch (layout.header.bitCount) {
    case 1:
        return PaletteRow<1>;
    case 4:
        return PaletteRow<4>;
    case 8:
        return PaletteRow<8>;
    case 24: {
        static const RowConverter fastest = BgrRowConverters().back();
        return fastest;
    }
    default:
        return SetUpMaskedFormat(layout.header.bitCount, layout.masks, format);
    }
}

}  // namespace bitmap
