/*
 * Predicts the work of a picture load in weighted pixels, so that progress can be measured against
 * a total. The sums follow the real steps: scaling if the sizes differ, halving down to 1 x 1,
 * then storage and upload. A change to those steps needs the same change here.
 */
#include "pictures/levels/LoadWork.h"

#include <algorithm>

namespace {

uint64_t U(int32_t value)
{
    // Widened before multiplying: 65536 x 65536 would overflow 32 bits. Sizes must not be
    // negative, or they turn into huge counts.
    return static_cast<uint64_t>(value);
}

// Calls `level(width, height)` for every level below level 0.
template <typename Level> void ForEachLevelBelow(TextureSize size, Level level)
{
    // A side stops at 1 while the other goes on: 8 x 2 gives 4 x 1, 2 x 1, 1 x 1.
    for (int32_t w = size.Width, h = size.Height; w > 1 || h > 1;) {
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
        level(w, h);
    }
}

}  // namespace

uint64_t ScaleAcrossRowUnits(int32_t inWidth, int32_t outWidth)
{
    return (U(inWidth) + U(outWidth)) * load_work::ScaledPixel;
}

uint64_t ScaleDownRowUnits(int32_t inHeight, int32_t outWidth, int32_t outHeight)
{
    // Each row of the result averages about inHeight / outHeight + 1 rows
    // of the pass across, and is written once.
    const uint64_t rowsRead = U(inHeight) / std::max<uint64_t>(U(outHeight), 1) + 1;
    // From 100 rows to 64 of width 64: 100 / 64 + 1 = 2 rows read, one written, so 64 x 3 x 2 =
    // 384 units.
    return U(outWidth) * (rowsRead + 1) * load_work::ScaledPixel;
}

uint64_t HalvedLevelUnits(int32_t width, int32_t height)
{
    // HalveRows reports this row by row with a height of 1, which adds up to the same total.
    return U(width) * U(height) * load_work::HalvedTexel;
}

uint64_t TextureTexels(TextureSize size)
{
    // For 4 x 2: 8 + 2 + 1 = 11 texels.
    uint64_t texels = U(size.Width) * U(size.Height);
    ForEachLevelBelow(size, [&](int32_t w, int32_t h) { texels += U(w) * U(h); });
    return texels;
}

uint64_t LevelWork(int32_t width, int32_t height, TextureSize size)
{
    uint64_t units = 0;
    if (size.Width != width || size.Height != height) {
        units += U(height) * ScaleAcrossRowUnits(width, size.Width);
        units += U(size.Height) * ScaleDownRowUnits(height, size.Width, size.Height);
    }
    ForEachLevelBelow(size, [&](int32_t w, int32_t h) { units += HalvedLevelUnits(w, h); });
    return units;
}

uint64_t UploadWork(TextureSize size)
{
    return TextureTexels(size) * (load_work::StoredTexel + load_work::UploadedTexel);
}

LoadControl::PictureWork PictureLoadWork(int32_t width, int32_t height, int32_t largest)
{
    const TextureSize size = TextureSizeFor(width, height, largest);
    // The first value is for one decoded row, the second for everything after decoding.
    return {U(width) * load_work::DecodedPixel, LevelWork(width, height, size) + UploadWork(size)};
}
