/*
 * Computes pixel data for bitmap files and hands it to BmpBuilder, which makes the file's bytes.
 * The uncompressed pictures fill a buffer of padded rows with gradients plus noise; the run-length
 * one draws a row of palette indices at a time and encodes it onto one growing stream. Noise comes
 * from a generator seeded with a constant in each function, so the number and order of draws
 * decide the content: one draw more or less changes every pixel after it.
 */
#include "tests/support/SampleBitmaps.h"

#include <algorithm>
#include <cstddef>

#include "tests/support/BmpBuilder.h"

namespace bmp_test {

namespace {

// A small deterministic generator, so every run measures the same files.
class Random {
public:
    // The shifts and xors in Next turn a state of 0 into 0 again for ever, so a seed of 0 is
    // replaced by 1.
    explicit Random(uint64_t seed) : state_(seed != 0 ? seed : 1) {}
    uint32_t Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        // Hands out bits 16 to 47 of the state, not its lowest ones.
        return static_cast<uint32_t>(state_ >> 16);
    }
    // In lo..hi.
    int Between(int lo, int hi) { return lo + static_cast<int>(Next() % uint32_t(hi - lo + 1)); }

private:
    uint64_t state_;
};

std::vector<Rgb> Palette256()
{
    std::vector<Rgb> palette(256);
    for (unsigned i = 0; i < 256; ++i) {
        // The first two channels wrap at 256 (entry 15 has 15 * 13 + 64 = 259, stored as 3), but
        // 255 - i differs for each i, so no two entries are equal.
        palette[i] = {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13 + 64),
                      static_cast<uint8_t>(255 - i)};
    }
    return palette;
}

// Index rows of a drawing: runs of one colour, sometimes a grainy stretch.
std::vector<uint8_t> DrawingRow(int width, Random& random)
{
    std::vector<uint8_t> row(static_cast<size_t>(width));
    int x = 0;
    while (x < width) {
        if (random.Between(0, 99) < 15) {
            // Cut to what is left of the row, so that x ends exactly at width.
            const int length = std::min(random.Between(3, 24), width - x);
            for (int i = 0; i < length; ++i)
                row[static_cast<size_t>(x++)] = static_cast<uint8_t>(random.Next());
        } else {
            // Mostly short runs, now and then a long one.
            const int length = std::min(random.Between(0, 9) == 0 ? random.Between(64, 400)
                                                                  : random.Between(2, 40),
                                        width - x);
            const auto colour = static_cast<uint8_t>(random.Next());
            std::fill_n(row.begin() + x, length, colour);
            x += length;
        }
    }
    return row;
}

// Encodes one row: repeats of 2 or more as runs, stretches of 3 or more
// differing pixels as literal runs (padded to an even length), then an
// end-of-line.
void EncodeRleRow(const std::vector<uint8_t>& row, std::vector<uint8_t>& out)
{
    // The row 5 5 5 1 2 3 becomes 3 5 for the run, 0 3 1 2 3 0 for the padded literal, and 0 0 for
    // the end of the line.
    const size_t width = row.size();
    size_t x = 0;
    // Counts the equal pixels from `at` on, stopping at 255 because the count is stored in one
    // byte: 300 equal pixels become runs of 255 and 45.
    auto repeatAt = [&](size_t at) {
        size_t n = 1;
        while (at + n < width && row[at + n] == row[at] && n < 255)
            ++n;
        return n;
    };
    while (x < width) {
        const size_t run = repeatAt(x);
        if (run >= 2) {
            out.push_back(static_cast<uint8_t>(run));
            out.push_back(row[x]);
            x += run;
            continue;
        }
        size_t end = x;
        // Stops where a repeat begins, so that the outer loop stores it as a run.
        while (end < width && end - x < 255 && repeatAt(end) < 2)
            ++end;
        const size_t length = end - x;
        // After a 0 byte, the values 0, 1 and 2 mean end of line, end of bitmap and a move, so a
        // literal needs at least 3 pixels; one or two go out as runs of 1.
        if (length >= 3) {
            out.push_back(0);
            out.push_back(static_cast<uint8_t>(length));
            out.insert(out.end(), row.begin() + static_cast<long>(x),
                       row.begin() + static_cast<long>(end));
            if (length % 2 != 0)
                out.push_back(0);
        } else {
            for (size_t i = x; i < end; ++i) {
                out.push_back(1);
                out.push_back(row[i]);
            }
        }
        x = end;
    }
    out.push_back(0);
    out.push_back(0);
}

}  // namespace

std::vector<uint8_t> Bitmap24(int width, int height)
{
    const size_t stride = StoredRowBytes(width, 24);
    std::vector<uint8_t> pixels(stride * static_cast<size_t>(height), 0);
    Random random(24);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = pixels.data() + stride * static_cast<size_t>(y);
        for (int x = 0; x < width; ++x) {
            // One draw serves all three channels, so the grain shifts them together.
            const uint32_t grain = random.Next() & 15;
            // The sum can pass 255 and wrap: at width 640, x = 639 gives 254, and a grain of 15
            // makes 269, stored as 13.
            p[3 * x + 0] = static_cast<uint8_t>((x * 255 / width + grain) & 0xFF);        // blue
            p[3 * x + 1] = static_cast<uint8_t>((y * 255 / height + grain) & 0xFF);       // green
            p[3 * x + 2] = static_cast<uint8_t>(((x + y) * 127 / width + grain) & 0xFF);  // red
        }
    }
    return BmpBuilder::Info(width, height, 24).Bits(pixels).Build();
}

std::vector<uint8_t> Bitmap8(int width, int height)
{
    const size_t stride = StoredRowBytes(width, 8);
    std::vector<uint8_t> pixels(stride * static_cast<size_t>(height), 0);
    Random random(8);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = pixels.data() + stride * static_cast<size_t>(y);
        for (int x = 0; x < width; ++x)
            p[x] = static_cast<uint8_t>(x / 16 + y / 16 + (random.Next() & 7));
    }
    return BmpBuilder::Info(width, height, 8)
        .Palette(Palette256())
        .ColorsUsed(256)
        .Bits(pixels)
        .Build();
}

std::vector<uint8_t> BitmapRle8(int width, int height)
{
    Random random(1);
    std::vector<uint8_t> stream;
    // Only a first guess at the size; the stream grows past it if need be.
    stream.reserve(static_cast<size_t>(width) * height / 4);
    for (int y = 0; y < height; ++y)
        EncodeRleRow(DrawingRow(width, random), stream);
    // The pair 0 1 ends the bitmap, after the last row's own end of line.
    stream.push_back(0);
    stream.push_back(1);
    return BmpBuilder::Info(width, height, 8)
        .Compression(CompressionRle8)
        .Palette(Palette256())
        .ColorsUsed(256)
        .Bits(stream)
        .Build();
}

std::vector<uint8_t> LargestPictureInATinyFile()
{
    std::vector<uint8_t> stream;
    // 16384 / 64 = 256 rounds of 8 bytes, plus the 2 that end the bitmap, make a stream of 2050
    // bytes for 16384 x 16384 pixels.
    for (int row = 0; row < 16384; row += 64) {
        stream.insert(stream.end(), {255, 1});  // 255 pixels of entry 1
        // To the next such row's start: end of line, then 63 rows up.
        stream.insert(stream.end(), {0, 0, 0, 2, 0, 63});
    }
    stream.insert(stream.end(), {0, 1});
    return BmpBuilder::Info(16384, 16384, 8)
        .Compression(CompressionRle8)
        .Palette({{0, 0, 0}, {255, 0, 0}})
        .ColorsUsed(2)
        .Bits(stream)
        .Build();
}

}  // namespace bmp_test
