// Decoding bitmaps held in memory: our DecodeBitmap against Qt's reader
// (QImage::fromData, then convertToFormat to RGB888, the layout the program
// needs) and against a plain copy of as many bytes as the decoded picture
// has into a fresh buffer, the least any decoder has to do.

#include <benchmark/benchmark.h>

#include <QByteArrayView>
#include <QImage>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchBitmaps.h"
#include "bench/BenchTable.h"
#include "bench/MedianRunner.h"
#include "pictures/bitmap/BitmapDecoder.h"
#include "pictures/files/PictureReaders.h"
#include "tests/support/SampleBitmaps.h"

namespace {

// At 3 bytes a pixel a row takes 12288 bytes, a multiple of four, so the 24-bit file needs no row
// padding and Copy can take its pixels as one block.
constexpr int LargeSide = 4096;
constexpr int RleSide = 2048;

// The benchmarks keep a pointer to one of these, so it has to live until the run is over.
struct Picture {
    const char* name;
    std::vector<uint8_t> bytes;
    int width;
    int height;
};

void Ours(benchmark::State& state, const Picture* picture)
{
    bench::DecodeBitmapEachIteration(state, picture->bytes);
}

QImage QtDecode(const Picture& picture)
{
    const QImage read = QImage::fromData(
        QByteArrayView(picture.bytes.data(), static_cast<qsizetype>(picture.bytes.size())), "BMP");
    // Converting an image that failed to load gives a null image again, so callers test only the
    // result.
    return read.convertToFormat(QImage::Format_RGB888);
}

void QtReader(benchmark::State& state, const Picture* picture)
{
    while (state.KeepRunning()) {
        QImage image = QtDecode(*picture);
        if (image.isNull()) {
            state.SkipWithError("Qt could not read the picture");
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
}

void Copy(benchmark::State& state, const Picture* picture)
{
    const size_t size = bench::DecodedBytes(picture->width, picture->height);
    // Takes the last `size` bytes of the file, past its headers. The file has to hold at least
    // that many: an 8-bit picture has one byte a pixel and the subtraction would wrap, so only the
    // 24-bit one is registered with this.
    const uint8_t* source = picture->bytes.data() + (picture->bytes.size() - size);
    while (state.KeepRunning()) {
        // Allocated inside the loop and left unset, so the time covers a fresh buffer but no
        // clearing of it.
        std::unique_ptr<uint8_t[]> out(new uint8_t[size]);
        std::memcpy(out.get(), source, size);
        benchmark::DoNotOptimize(out.get());
        benchmark::ClobberMemory();
    }
}

// Both decoders must give the same picture, or they are not doing the same
// work. Qt's rows run top down, ours bottom up.
bool SamePixels(const Picture& picture)
{
    const DecodedPicture ours = DecodeBitmap(picture.bytes);
    const QImage theirs = QtDecode(picture);
    if (!ours.Ok() || theirs.isNull() || theirs.width() != ours.Image.SizeX ||
        theirs.height() != ours.Image.SizeY)
        return false;
    const size_t rowBytes = static_cast<size_t>(ours.Image.SizeX) * 3;
    // Rows are compared one at a time, as Qt may pad its scan lines while ours are packed. With
    // 4096 rows, our row 0 is matched with Qt's row 4095.
    for (int y = 0; y < ours.Image.SizeY; ++y) {
        const uint8_t* mine = ours.Image.Data.get() + rowBytes * static_cast<size_t>(y);
        if (std::memcmp(mine, theirs.constScanLine(ours.Image.SizeY - 1 - y), rowBytes) != 0)
            return false;
    }
    return true;
}

// What the picture dialog's preview decodes of a picture: a sample with at
// most 640 pixels on its longer side.
void PreviewSample(benchmark::State& state, const Picture* picture)
{
    while (state.KeepRunning()) {
        SampledPicture sampled = DecodeSampledPicture(picture->bytes, 640);
        if (!sampled.Ok()) {
            state.SkipWithError(sampled.Sample.Error.c_str());
            break;
        }
        benchmark::DoNotOptimize(sampled.Sample.Image.Data.get());
        benchmark::ClobberMemory();
    }
}

void Register(const char* name, void (*function)(benchmark::State&, const Picture*),
              const Picture& picture)
{
    // Real time is measured because a decoder may spread its work over several threads, which the
    // main thread's processor time would not show.
    benchmark::RegisterBenchmark(name, function, &picture)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.2);
}

}  // namespace

// Makes the pictures, checks the large ones against Qt, registers and runs the benchmarks, then
// prints the rows. The names given to Register are the keys the rows look up, so a name changed in
// one place only gives NaN in its row.
int main(int argc, char** argv)
{
    const Picture truecolour{"24-bit", bench::Bitmap24(LargeSide, LargeSide), LargeSide, LargeSide};
    const Picture palette{"8-bit", bench::Bitmap8(LargeSide, LargeSide), LargeSide, LargeSide};
    const Picture rle{"RLE8", bench::BitmapRle8(RleSide, RleSide), RleSide, RleSide};
    std::fprintf(stderr, "RLE8 %dx%d: %zu bytes of stream for %zu pixels\n", RleSide, RleSide,
                 rle.bytes.size(), static_cast<size_t>(RleSide) * RleSide);
    // A difference is only reported: the run goes on and the exit status stays 0.
    for (const Picture* picture : {&truecolour, &palette, &rle})
        if (!SamePixels(*picture))
            std::fprintf(stderr, "warning: ours and Qt's %s pictures differ\n", picture->name);

    Register("decode24_ours", Ours, truecolour);
    Register("decode24_qt", QtReader, truecolour);
    Register("decode24_memcpy", Copy, truecolour);
    Register("decode8_ours", Ours, palette);
    Register("decode8_qt", QtReader, palette);
    Register("rle8_ours", Ours, rle);
    Register("rle8_qt", QtReader, rle);
    // A few kilobytes declaring 16384 x 16384 pixels: what the preview takes
    // of it against decoding it whole, as the loader does.
    const Picture tiny{"tiny RLE8", bmp_test::LargestPictureInATinyFile(), 16384, 16384};
    Register("tiny_preview", PreviewSample, tiny);
    Register("tiny_whole", Ours, tiny);
    const auto medians = bench::RunMedians(argc, argv, 15);
    auto median = [&](const char* name) { return bench::MedianOf(medians, name); };

    auto compare = [&](const char* what, const char* ours, const char* reference,
                       const char* referenceName, const char* target, double limit) {
        const double a = median(ours), b = median(reference);
        // Below 1 means ours is faster: 10 ms against 40 ms gives 0.25, which meets a limit of
        // 1/3.
        const double ratio = a / b;
        bench::PrintRow({what, bench::Duration(a),
                         std::string(referenceName) + " " + bench::Duration(b), ratio, target,
                         ratio <= limit});
    };
    compare("decode 4096x4096 24-bit, vs Qt", "decode24_ours", "decode24_qt", "Qt",
            "<= 0.333 (3x faster)", 1.0 / 3.0);
    compare("decode 4096x4096 24-bit, vs memcpy", "decode24_ours", "decode24_memcpy", "memcpy",
            "<= 3", 3.0);
    compare("decode 4096x4096 8-bit palette, vs Qt", "decode8_ours", "decode8_qt", "Qt",
            "<= 0.333 (3x faster)", 1.0 / 3.0);
    // The test is <=, so a limit just under 1 makes an equal time, ratio 1.0, fail.
    compare("decode 2048x2048 RLE8, vs Qt", "rle8_ours", "rle8_qt", "Qt", "< 1 (faster)", 0.99999);
    {
        // The target here is the preview's own time in seconds, 0.1 being 100 ms; the ratio is
        // only shown. Decoding the picture whole fills 16384 x 16384 x 3 bytes, which is 768 MiB.
        const double preview = median("tiny_preview"), whole = median("tiny_whole");
        bench::PrintRow({"preview of a 2 KiB RLE8 file declaring 16384x16384, vs decoding it whole",
                         bench::Duration(preview), "whole " + bench::Duration(whole),
                         preview / whole, "< 100 ms", preview < 0.1});
    }
    return 0;
}
