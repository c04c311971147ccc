#include "pictures/levels/MipmapChain.h"

#include <algorithm>

#include "pictures/PictureBuffer.h"
#include "pictures/RowBands.h"
#include "pictures/levels/LoadWork.h"
#include "pictures/levels/PictureScale.h"
#include "pictures/levels/TextureSide.h"

namespace {

// Levels below this many bytes are halved on the calling thread alone:
// starting threads would cost more than it saves.
constexpr size_t ParallelLevelBytes = size_t(1) << 20;
constexpr unsigned MaxBands = 16;

// Rows [begin, end) of the level below a level at least 2 x 2. Each pair of
// rows is summed first, byte by byte, which vectorises; the pairs of texels
// across are then added from those sums.
void HalveRows(const uint8_t* in, size_t inWidth, uint8_t* out, size_t outWidth, size_t begin,
               size_t end, LoadControl* control)
{
    const size_t inStride = inWidth * 3;
    const size_t outStride = outWidth * 3;
    std::vector<uint16_t> sums(inStride);
    for (size_t y = begin; y < end; ++y) {
        if (control != nullptr && control->Cancelled())
            return;
        const uint8_t* lower = in + 2 * y * inStride;
        const uint8_t* upper = lower + inStride;
        uint16_t* sum = sums.data();
        for (size_t i = 0; i < inStride; ++i)
            sum[i] = static_cast<uint16_t>(lower[i] + upper[i]);
        uint8_t* target = out + y * outStride;
        for (size_t x = 0; x < outWidth; ++x) {
            const uint16_t* s = sum + 6 * x;
            uint8_t* t = target + 3 * x;
            t[0] = static_cast<uint8_t>((s[0] + s[3] + 2) >> 2);
            t[1] = static_cast<uint8_t>((s[1] + s[4] + 2) >> 2);
            t[2] = static_cast<uint8_t>((s[2] + s[5] + 2) >> 2);
        }
        if (control != nullptr)
            control->Advance(HalvedLevelUnits(static_cast<int32_t>(outWidth), 1));
    }
}

// A single row or column: pairs of texels, their mean rounded down.
void HalveLine(const uint8_t* in, uint8_t* out, size_t outTexels)
{
    for (size_t i = 0; i < outTexels; ++i)
        for (size_t c = 0; c < 3; ++c)
            out[3 * i + c] =
                static_cast<uint8_t>((unsigned(in[6 * i + c]) + in[6 * i + 3 + c]) / 2);
}

}  // namespace

TextureSize TextureSizeFor(int32_t width, int32_t height, int32_t largest)
{
    // TextureSide with no limit of its own: the limit halves both sides.
    TextureSize size{TextureSide(width, INT32_MAX), TextureSide(height, INT32_MAX)};
    while ((size.Width > largest || size.Height > largest) && (size.Width > 1 || size.Height > 1)) {
        size.Width = std::max(size.Width / 2, 1);
        size.Height = std::max(size.Height / 2, 1);
    }
    return size;
}

RgbImage HalveLevel(const RgbImage& level, LoadControl* control)
{
    const size_t inWidth = static_cast<size_t>(level.SizeX);
    const size_t inHeight = static_cast<size_t>(level.SizeY);
    RgbImage result;
    result.SizeX = std::max(level.SizeX / 2, 1);
    result.SizeY = std::max(level.SizeY / 2, 1);
    const size_t outWidth = static_cast<size_t>(result.SizeX);
    const size_t outHeight = static_cast<size_t>(result.SizeY);
    result.Data = AllocatePictureBuffer(outWidth * outHeight * 3);

    if (inWidth == 1 || inHeight == 1) {
        HalveLine(level.Data.get(), result.Data.get(), outWidth * outHeight);
        if (control != nullptr)
            control->Advance(HalvedLevelUnits(result.SizeX, result.SizeY));
        return result;
    }
    const unsigned bands = BandsFor(outWidth * outHeight * 3, ParallelLevelBytes, MaxBands);
    RunRowBands(outHeight, bands, [&](size_t begin, size_t end) {
        HalveRows(level.Data.get(), inWidth, result.Data.get(), outWidth, begin, end, control);
    });
    return result;
}

MipmapLevels BuildMipmapLevels(RgbImage image, TextureSize size, LoadControl* control)
{
    MipmapLevels levels;
    if (size.Width != image.SizeX || size.Height != image.SizeY) {
        RgbImage scaled = ScalePicture(image, size.Width, size.Height, control);
        // The picture is no longer needed once its scaled copy exists.
        image = RgbImage();
        levels.push_back(std::move(scaled));
    } else {
        levels.push_back(std::move(image));
    }
    while (levels.back().SizeX > 1 || levels.back().SizeY > 1) {
        if (control != nullptr && control->Cancelled())
            return {};
        RgbImage next = HalveLevel(levels.back(), control);
        levels.push_back(std::move(next));
    }
    if (control != nullptr && control->Cancelled())
        return {};
    return levels;
}
