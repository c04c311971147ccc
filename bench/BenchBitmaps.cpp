#include "bench/BenchBitmaps.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace bench {

namespace {

constexpr uint32_t FileHeaderSize = 14;
constexpr uint32_t InfoHeaderSize = 40;
constexpr uint32_t CompressionNone = 0;
constexpr uint32_t CompressionRle8 = 1;

// A small deterministic generator, so every run measures the same files.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed ? seed : 1) {}
    uint32_t Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<uint32_t>(state_ >> 16);
    }
    // In lo..hi.
    int Between(int lo, int hi) { return lo + static_cast<int>(Next() % uint32_t(hi - lo + 1)); }

private:
    uint64_t state_;
};

void PutU16(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

size_t StoredRowBytes(int width, unsigned bitCount)
{
    return (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
}

// The headers and colour table of a file whose pixels (`pixelBytes` of them)
// follow directly; the pixels are left zero for the caller to fill.
std::vector<uint8_t> Headers(int width, int height, unsigned bitCount, uint32_t compression,
                             const std::vector<uint32_t>& palette, size_t pixelBytes)
{
    const size_t pixelOffset = FileHeaderSize + InfoHeaderSize + palette.size() * 4;
    std::vector<uint8_t> out(pixelOffset + pixelBytes);
    out[0] = 'B';
    out[1] = 'M';
    PutU32(out, 2, static_cast<uint32_t>(out.size()));
    PutU32(out, 10, static_cast<uint32_t>(pixelOffset));
    PutU32(out, 14, InfoHeaderSize);
    PutU32(out, 18, static_cast<uint32_t>(width));
    PutU32(out, 22, static_cast<uint32_t>(height));
    PutU16(out, 26, 1);
    PutU16(out, 28, bitCount);
    PutU32(out, 30, compression);
    PutU32(out, 34, static_cast<uint32_t>(pixelBytes));
    PutU32(out, 38, 2835);  // 72 dpi
    PutU32(out, 42, 2835);
    PutU32(out, 46, static_cast<uint32_t>(palette.size()));
    for (size_t i = 0; i < palette.size(); ++i)
        PutU32(out, FileHeaderSize + InfoHeaderSize + 4 * i, palette[i]);
    return out;
}

// 0x00RRGGBB as the colour table stores it (blue, green, red, spare).
std::vector<uint32_t> Palette256()
{
    std::vector<uint32_t> palette(256);
    for (uint32_t i = 0; i < 256; ++i) {
        const uint32_t r = (i * 7) & 0xFF, g = (i * 13 + 64) & 0xFF, b = 255 - i;
        palette[i] = r << 16 | g << 8 | b;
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
    const size_t width = row.size();
    size_t x = 0;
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
        while (end < width && end - x < 255 && repeatAt(end) < 2)
            ++end;
        const size_t length = end - x;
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
    std::vector<uint8_t> out = Headers(width, height, 24, CompressionNone, {}, stride * height);
    uint8_t* pixels = out.data() + (out.size() - stride * height);
    Random random(24);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = pixels + stride * static_cast<size_t>(y);
        for (int x = 0; x < width; ++x) {
            const uint32_t grain = random.Next() & 15;
            p[3 * x + 0] = static_cast<uint8_t>((x * 255 / width + grain) & 0xFF);        // blue
            p[3 * x + 1] = static_cast<uint8_t>((y * 255 / height + grain) & 0xFF);       // green
            p[3 * x + 2] = static_cast<uint8_t>(((x + y) * 127 / width + grain) & 0xFF);  // red
        }
    }
    return out;
}

std::vector<uint8_t> Bitmap8(int width, int height)
{
    const std::vector<uint32_t> palette = Palette256();
    const size_t stride = StoredRowBytes(width, 8);
    std::vector<uint8_t> out = Headers(width, height, 8, CompressionNone, palette, stride * height);
    uint8_t* pixels = out.data() + (out.size() - stride * height);
    Random random(8);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = pixels + stride * static_cast<size_t>(y);
        for (int x = 0; x < width; ++x)
            p[x] = static_cast<uint8_t>(x / 16 + y / 16 + (random.Next() & 7));
    }
    return out;
}

std::vector<uint8_t> BitmapRle8(int width, int height)
{
    Random random(1);
    std::vector<uint8_t> stream;
    stream.reserve(static_cast<size_t>(width) * height / 4);
    for (int y = 0; y < height; ++y)
        EncodeRleRow(DrawingRow(width, random), stream);
    stream.push_back(0);
    stream.push_back(1);
    std::vector<uint8_t> out =
        Headers(width, height, 8, CompressionRle8, Palette256(), stream.size());
    std::copy(stream.begin(), stream.end(), out.end() - static_cast<long>(stream.size()));
    return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file.flush());
}

std::string MakeScratchDirectory(const char* prefix)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    return pattern;
}

void RemoveTree(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

}  // namespace bench
