#include "render/pictures/BitmapRunLength.h"

#include <algorithm>
#include <cstring>

namespace bitmap {

namespace {

// Decodes an 8-bit or 4-bit run-length stream into `out` (zero-filled,
// width * height pixels, bottom row first). Fails when the stream ends before
// the picture is complete or would place a pixel outside the picture.
template <unsigned Bits>
Refusal DecodeRle(std::span<const uint8_t> stream, int64_t width, int64_t height,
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
            return y >= height ? Refusal::None : Refusal::RunLengthCut;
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

}  // namespace

Refusal DecodeRunLength(const Layout& layout, uint8_t* out)
{
    const Header& header = layout.header;
    return header.compression == CompressionRle8
               ? DecodeRle<8>(layout.pixels, header.width, header.Rows(), layout.format, out)
               : DecodeRle<4>(layout.pixels, header.width, header.Rows(), layout.format, out);
}

}  // namespace bitmap
