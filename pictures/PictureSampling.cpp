/*
 * Shrinks a picture by copying whole pixels at a fixed stride, with no blending, the stride and
 * the resulting sides both rounded up.
 */
#include "pictures/PictureSampling.h"

#include <algorithm>
#include <cstring>

int32_t SampleStep(int64_t width, int64_t height, int32_t longest)
{
    const int64_t side = std::max(width, height);
    const int64_t most = std::max<int32_t>(longest, 1);
    // Rounded up: 1000 pixels to at most 256 gives 1255 / 256 = 4, which keeps 250.
    return static_cast<int32_t>(std::max<int64_t>((side + most - 1) / most, 1));
}

int32_t SampledSide(int64_t side, int32_t step)
{
    // Pixel 0 always counts: side 10, step 4 keeps 0, 4 and 8, so reads stay inside.
    return static_cast<int32_t>((side + step - 1) / step);
}

RgbImage SampleImage(const RgbImage& image, int32_t step)
{
    RgbImage sample;
    sample.SizeX = SampledSide(image.SizeX, step);
    sample.SizeY = SampledSide(image.SizeY, step);
    sample.Data.reset(new uint8_t[size_t(sample.SizeX) * size_t(sample.SizeY) * 3]);
    for (int32_t y = 0; y < sample.SizeY; ++y) {
        const uint8_t* row = image.Data.get() + size_t(y) * size_t(step) * size_t(image.SizeX) * 3;
        uint8_t* out = sample.Data.get() + size_t(y) * size_t(sample.SizeX) * 3;
        for (int32_t x = 0; x < sample.SizeX; ++x)
            std::memcpy(out + size_t(x) * 3, row + size_t(x) * size_t(step) * 3, 3);
    }
    return sample;
}
