// 24-bit bitmaps of 256, 1024 and 4096 pixels a side decoded in memory: our
// DecodeBitmap against the readers a program would pick instead, FreeImage
// (FreeImage_LoadFromMemory) and Qt (QImage::fromData then RGB888, the
// program's layout). FreeImage keeps the file's blue-green-red order, so it
// skips the shuffle to red-green-blue that ours and Qt's do. With "one-core"
// as its first argument it says so in its rows: scripts/bench runs it again
// under taskset on one CPU, where our decoder uses one thread.

#include <benchmark/benchmark.h>

#include <FreeImage.h>

#include <QByteArrayView>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchBitmaps.h"
#include "bench/BenchTable.h"
#include "bench/MedianRunner.h"

namespace {

struct Picture {
    int side = 0;
    std::vector<uint8_t> bytes;
};

void Ours(benchmark::State& state, const Picture* picture)
{
    bench::DecodeBitmapEachIteration(state, picture->bytes);
}

void ByFreeImage(benchmark::State& state, const Picture* picture)
{
    while (state.KeepRunning()) {
        FIMEMORY* memory = FreeImage_OpenMemory(const_cast<BYTE*>(picture->bytes.data()),
                                                static_cast<DWORD>(picture->bytes.size()));
        FIBITMAP* bitmap = FreeImage_LoadFromMemory(FIF_BMP, memory, 0);
        FreeImage_CloseMemory(memory);
        if (bitmap == nullptr || FreeImage_GetWidth(bitmap) != unsigned(picture->side)) {
            state.SkipWithError("FreeImage could not read the picture");
            break;
        }
        benchmark::DoNotOptimize(FreeImage_GetBits(bitmap));
        benchmark::ClobberMemory();
        FreeImage_Unload(bitmap);
    }
}

void ByQt(benchmark::State& state, const Picture* picture)
{
    while (state.KeepRunning()) {
        const QImage read = QImage::fromData(
            QByteArrayView(picture->bytes.data(), qsizetype(picture->bytes.size())), "BMP");
        QImage image = read.convertToFormat(QImage::Format_RGB888);
        if (image.isNull()) {
            state.SkipWithError("Qt could not read the picture");
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const bool oneCore = argc > 1 && std::strcmp(argv[1], "one-core") == 0;
    if (oneCore) {
        argv[1] = argv[0];
        --argc;
        ++argv;
    }
    FreeImage_Initialise(FALSE);
    std::vector<Picture> pictures;
    for (const int side : {256, 1024, 4096})
        pictures.push_back({side, bench::Bitmap24(side, side)});
    using Function = void (*)(benchmark::State&, const Picture*);
    const std::pair<const char*, Function> readers[] = {
        {"ours", Ours}, {"freeimage", ByFreeImage}, {"qt", ByQt}};
    for (const Picture& picture : pictures)
        for (const auto& [name, function] : readers)
            benchmark::RegisterBenchmark((std::string(name) + std::to_string(picture.side)).c_str(),
                                         function, &picture)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.1);
    const auto medians = bench::RunMedians(argc, argv, 15);

    for (const Picture& picture : pictures) {
        const std::string side = std::to_string(picture.side);
        const double ours = bench::MedianOf(medians, "ours" + side);
        const double freeImage = bench::MedianOf(medians, "freeimage" + side);
        const double qt = bench::MedianOf(medians, "qt" + side);
        const double fastest = std::min(freeImage, qt);
        std::string what = "decode ";
        what += side;
        what += "x";
        what += side;
        what += " 24-bit, vs the fastest peer";
        what += oneCore ? " (one core)" : "";
        bench::PrintRow({what, bench::Duration(ours),
                         "FreeImage " + bench::Duration(freeImage) + ", Qt " + bench::Duration(qt),
                         ours / fastest, "<= 1.0", ours <= fastest});
    }
    FreeImage_DeInitialise();
    return 0;
}
