#include "pictures/bitmap/BitmapRunLength.h"

#include <algorithm>
#include <cstring>

namespace bitmap {

namespace {

// Decodes an 8-bit or 4-bit run-length stream into `out` (zero-filled, bottom
// row first): every pixel of the picture, or, sampled, every step-th pixel of
// every step-th row into rows `outWidth` pixels wide. Fails when the stream
// ends before the picture is complete or would place a pixel outside the
// picture. Sampled decoding checks the whole stream as full decoding does,
// but skips the pixels of rows it does not keep.
template <unsigned Bits, bool Sampled>
Refusal DecodeRle(std::span<const uint8_t> stream, int64_t width, int64_t height,
                  const PixelFormat& format, uint8_t* out, int64_t outWidth, int64_t step)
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
        if constexpr (Sampled) {
            if (x % step == 0)
                std::memcpy(out + 3 * (y / step * outWidth + x / step),
                            format.palette[index].data(), 3);
        } else {
            std::memcpy(out + 3 * (y * width + x), format.palette[index].data(), 3);
        }
        ++x;
    };
    // Whether the current row's pixels are kept.
    auto keptRow = [&] { return !Sampled || y % step == 0; };

    for (;;) {
        if (size - pos < 2) {
            // A stream may stop without an end-of-line or end-of-bitmap once
            // every pixel is given: past the top row, or with the top row
            // filled to its end by the last run.
            const bool complete = y >= height || (y == height - 1 && x == width);
            return complete ? Refusal::None : Refusal::RunLengthCut;
        }
        const unsigned count = data[pos];
        const unsigned value = data[pos + 1];
        pos += 2;

        if (count > 0) {
            // A run fills `count` pixels of the current row: the row must exist
            // and have room for all of them.
            if (y >= height || count > width - x) {
                return Refusal::RunLengthOutside;
            }
            if (!keptRow()) {
                x += count;
            } else if constexpr (Bits == 8) {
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
                return Refusal::RunLengthOutside;
            }
            x = 0;
            ++y;
            break;
        case 1:  // end of bitmap
            return Refusal::None;
        case 2: {  // delta
            // The two offset bytes must be in the stream.
            if (size - pos < 2) {
                return Refusal::RunLengthCut;
            }
            const int64_t dx = data[pos];
            const int64_t dy = data[pos + 1];
            pos += 2;
            // The new position may touch the right or top edge but not pass it.
            if (dx > width - x || dy > height - y) {
                return Refusal::RunLengthOutside;
            }
            x += dx;
            y += dy;
            break;
        }
        default: {  // absolute run of `value` pixels, padded to a 16-bit boundary
            const size_t length = value;
            const size_t literalBytes = Bits == 8 ? length : (length + 1) / 2;
            // The literal bytes must be in the stream, and the run in the row.
            if (size - pos < literalBytes) {
                return Refusal::RunLengthCut;
            }
            if (y >= height || static_cast<int64_t>(length) > width - x) {
                return Refusal::RunLengthOutside;
            }
            const uint8_t* literal = data + pos;
            if (!keptRow()) {
                x += static_cast<int64_t>(length);
            }
            for (size_t i = 0; keptRow() && i < length; ++i) {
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

}  // namespace

Refusal DecodeRunLength(const Layout& layout, uint8_t* out)
{
    const Header& header = layout.header;
    return header.compression == CompressionRle8
               ? DecodeRle<8, false>(layout.pixels, header.width, header.Rows(), layout.format, out,
                                     header.width, 1)
               : DecodeRle<4, false>(layout.pixels, header.width, header.Rows(), layout.format, out,
                                     header.width, 1);
}

Refusal DecodeRunLengthSampled(const Layout& layout, uint8_t* out, int64_t step)
{
    const Header& header = layout.header;
    const int64_t outWidth = (header.width + step - 1) / step;
    return header.compression == CompressionRle8
               ? DecodeRle<8, true>(layout.pixels, header.width, header.Rows(), layout.format, out,
                                    outWidth, step)
               : DecodeRle<4, true>(layout.pixels, header.width, header.Rows(), layout.format, out,
                                    outWidth, step);
}

}  // namespace bitmap
