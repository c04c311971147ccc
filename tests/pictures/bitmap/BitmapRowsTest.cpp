// Each converter of 24-bit rows the processor runs gives the plain loop's
// bytes for every width, and writes nothing past the row's end.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pictures/bitmap/BitmapRows.h"

namespace {

constexpr size_t LongestRow = 400;
// Bytes after the row that no converter may touch.
constexpr size_t Guard = 64;
constexpr uint8_t GuardByte = 0xCD;

std::vector<uint8_t> StoredRow()
{
    std::vector<uint8_t> row(LongestRow * 3);
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = static_cast<uint8_t>((i * 7) + (i / 13));
    return row;
}

// The row converted as `width` pixels, followed by the guard.
std::vector<uint8_t> Converted(bitmap::RowConverter convert, const std::vector<uint8_t>& stored,
                               size_t width)
{
    // The source ends where the row does, as a picture's last row may.
    const std::vector<uint8_t> source(stored.begin(),
                                      stored.begin() + static_cast<std::ptrdiff_t>(width * 3));
    std::vector<uint8_t> out(width * 3 + Guard, GuardByte);
    const bitmap::PixelFormat format{};
    convert(source.data(), out.data(), width, format);
    return out;
}

TEST(BgrRowConverters, PlainLoopComesFirstAndSwapsEachPixel)
{
    const std::vector<bitmap::RowConverter> converters = bitmap::BgrRowConverters();
    ASSERT_FALSE(converters.empty());
    const std::vector<uint8_t> out = Converted(converters.front(), {1, 2, 3, 4, 5, 6}, 2);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 6),
              (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));
    EXPECT_EQ(out[6], GuardByte);
}

TEST(BgrRowConverters, EveryConverterGivesThePlainLoopsBytesAtEveryWidth)
{
    const std::vector<bitmap::RowConverter> converters = bitmap::BgrRowConverters();
    const std::vector<uint8_t> stored = StoredRow();
    for (size_t width = 1; width <= LongestRow; ++width) {
        const std::vector<uint8_t> plain = Converted(converters.front(), stored, width);
        for (size_t c = 1; c < converters.size(); ++c) {
            ASSERT_EQ(Converted(converters[c], stored, width), plain)
                << "converter " << c << " of " << converters.size() << ", width " << width;
        }
    }
}

}  // namespace
