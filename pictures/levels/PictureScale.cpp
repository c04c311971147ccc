/*
 * Resamples an RGB picture in two passes: across, which brings each source row to the new width in
 * an intermediate byte buffer, then down, which blends those rows into the output rows. For either
 * axis Footprints works out beforehand which source pixels an output pixel covers and with what
 * weights, and the bands of rows only read that table. Both passes test for cancellation before
 * each row and report a row's units after it.
 */
#include "pictures/levels/PictureScale.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pictures/PictureBuffer.h"
#include "pictures/RowBands.h"
#include "pictures/levels/LoadWork.h"

namespace {

// The source pixels one output pixel covers along one axis, with the share
// of the output pixel each one takes.
struct Footprint {
    // weights[k] belongs to source pixel first + k, so the covered pixels are always consecutive.
    int32_t first = 0;
    std::vector<float> weights;
};

// Output pixel i covers the source interval from i * scale to (i + 1) * scale. For 3 pixels into 2
// the scale is 1.5: output 0 takes pixel 0 whole and half of pixel 1, giving weights 2/3 and 1/3,
// and output 1 takes 1/3 and 2/3 of pixels 1 and 2.
std::vector<Footprint> Footprints(int32_t in, int32_t out)
{
    std::vector<Footprint> result(static_cast<size_t>(out));
    const double scale = static_cast<double>(in) / out;
    for (int32_t i = 0; i < out; ++i) {
        const double from = i * scale;
        const double to = (i + 1) * scale;
        Footprint& f = result[static_cast<size_t>(i)];
        f.first = static_cast<int32_t>(std::floor(from));
        // ceil(to) - 1 leaves out a pixel that begins exactly where the interval ends; the bound
        // in - 1 keeps a product rounded slightly past the edge from reaching outside the picture.
        const int32_t last = std::min(in - 1, static_cast<int32_t>(std::ceil(to)) - 1);
        for (int32_t s = f.first; s <= last; ++s) {
            const double overlap = std::min(to, s + 1.0) - std::max(from, static_cast<double>(s));
            // Dividing by the scale makes the weights add up to about 1, so the passes need no
            // division of their own.
            f.weights.push_back(static_cast<float>(overlap / scale));
        }
    }
    return result;
}

// Work this large is split into bands of rows on several threads.
constexpr size_t ParallelScaleBytes = size_t(1) << 20;
constexpr unsigned MaxBands = 16;

// Adding a half before the truncating cast rounds to nearest. The clamp keeps the cast in range:
// 254.8 becomes 255.3, then 255.
uint8_t ToByte(float value)
{
    return static_cast<uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f));
}

}  // namespace

RgbImage ScalePicture(const RgbImage& image, int32_t width, int32_t height, LoadControl* control)
{
    const size_t inWidth = static_cast<size_t>(image.SizeX);
    const size_t inHeight = static_cast<size_t>(image.SizeY);
    const size_t outWidth = static_cast<size_t>(width);
    const size_t outHeight = static_cast<size_t>(height);
    const auto cancelled = [control] { return control != nullptr && control->Cancelled(); };
    const auto advance = [control](uint64_t units) {
        if (control != nullptr)
            control->Advance(units);
    };
    const uint64_t acrossUnits = ScaleAcrossRowUnits(image.SizeX, width);
    const uint64_t downUnits = ScaleDownRowUnits(image.SizeY, width, height);

    // Across first, into rows of the new width, then down. Each row of
    // either pass depends only on the rows before the pass, so both are
    // split into bands of rows.
    const PictureBytes across = AllocatePictureBuffer(outWidth * inHeight * 3);
    const std::vector<Footprint> columns = Footprints(image.SizeX, width);
    // The down pass reads rows written by different bands, so this pass has to be complete before
    // it starts.
    RunRowBands(inHeight, BandsFor(outWidth * inHeight * 3, ParallelScaleBytes, MaxBands),
                [&](size_t begin, size_t end) {
                    for (size_t y = begin; y < end && !cancelled(); ++y) {
                        const uint8_t* source = image.Data.get() + y * inWidth * 3;
                        uint8_t* target = across.get() + y * outWidth * 3;
                        for (size_t x = 0; x < outWidth; ++x) {
                            const Footprint& f = columns[x];
                            float sum[3] = {0, 0, 0};
                            for (size_t k = 0; k < f.weights.size(); ++k) {
                                const uint8_t* p = source + (static_cast<size_t>(f.first) + k) * 3;
                                for (int c = 0; c < 3; ++c)
                                    sum[c] += f.weights[k] * static_cast<float>(p[c]);
                            }
                            for (int c = 0; c < 3; ++c)
                                target[x * 3 + static_cast<size_t>(c)] = ToByte(sum[c]);
                        }
                        advance(acrossUnits);
                    }
                });

    RgbImage result;
    result.SizeX = width;
    result.SizeY = height;
    // Cancelled here, the result has its size but no pixel buffer, so a caller must consult the
    // control before reading Data.
    if (cancelled())
        return result;
    result.Data = AllocatePictureBuffer(outWidth * outHeight * 3);
    const std::vector<Footprint> rows = Footprints(image.SizeY, height);
    const size_t rowBytes = outWidth * 3;
    RunRowBands(outHeight, BandsFor(outHeight * rowBytes, ParallelScaleBytes, MaxBands),
                [&](size_t begin, size_t end) {
                    // Each band has its own accumulator, reused for its rows and therefore cleared
                    // at the start of each.
                    std::vector<float> sum(rowBytes);
                    for (size_t y = begin; y < end && !cancelled(); ++y) {
                        const Footprint& f = rows[y];
                        std::fill(sum.begin(), sum.end(), 0.0f);
                        for (size_t k = 0; k < f.weights.size(); ++k) {
                            const uint8_t* source =
                                across.get() + (static_cast<size_t>(f.first) + k) * rowBytes;
                            for (size_t i = 0; i < rowBytes; ++i)
                                sum[i] += f.weights[k] * static_cast<float>(source[i]);
                        }
                        uint8_t* target = result.Data.get() + y * rowBytes;
                        for (size_t i = 0; i < rowBytes; ++i)
                            target[i] = ToByte(sum[i]);
                        advance(downUnits);
                    }
                });
    return result;
}
