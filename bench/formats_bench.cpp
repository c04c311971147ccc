// A large JPEG loaded the way the program loads a picture into a texture
// slot (the file read into memory of our own, sniffed, decoded by Qt's
// reader through the seam, turned into the slot's bottom-up RGB rows),
// against Qt's reader decoding the same file alone. The OpenGL upload that
// follows is the same for every format and is measured by upload_bench; here
// the slot is given no context, so the load stops where the upload begins.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <string>

#include "bench/BenchTable.h"
#include "bench/MedianRunner.h"
#include "codecs/qt/QtPictureReaders.h"
#include "render/RenderContext.h"
#include "render/TextureSlots.h"

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;

// Smooth colour with fine detail, as a photograph has: enough for the JPEG
// to be of a photograph's size.
QImage Photograph()
{
    QImage image(Width, Height, QImage::Format_RGB32);
    for (int y = 0; y < Height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < Width; ++x) {
            const int grain = int((uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u) >> 28);
            row[x] = qRgb((x * 255 / Width + grain) & 255, (y * 255 / Height + grain) & 255,
                          int(127 + 120 * std::sin(x * 0.01 + y * 0.013)));
        }
    }
    return image;
}

void ThroughTheSeam(benchmark::State& state, const std::string* path)
{
    TextureSlots textures{0, 0};
    const RenderContext noContext;
    while (state.KeepRunning()) {
        const std::string error = LoadTextureSlot(textures, *path, MaterialSlot, noContext);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::ClobberMemory();
    }
}

void QtAlone(benchmark::State& state, const QString* path)
{
    while (state.KeepRunning()) {
        QImageReader reader(*path, "jpeg");
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (image.isNull()) {
            state.SkipWithError("Qt could not read the JPEG");
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    RegisterQtPictureReaders();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photograph.jpg"));
    {
        QImageWriter writer(path, "jpeg");
        writer.setQuality(90);
        if (!writer.write(Photograph())) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return 1;
        }
    }
    const std::string file = path.toStdString();
    std::fprintf(stderr, "JPEG %dx%d: %lld bytes\n", Width, Height,
                 static_cast<long long>(QFileInfo(path).size()));

    benchmark::RegisterBenchmark("jpeg_seam", ThroughTheSeam, &file)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
    benchmark::RegisterBenchmark("jpeg_qt", QtAlone, &path)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
    const auto medians = bench::RunMedians(argc, argv, 9);
    const double ours = bench::MedianOf(medians, "jpeg_seam");
    const double qt = bench::MedianOf(medians, "jpeg_qt");
    const double ratio = ours / qt;
    bench::PrintRow({"load a 6000x4000 JPEG into a slot's picture, vs QImageReader alone",
                     bench::Duration(ours), "Qt " + bench::Duration(qt), ratio, "<= 1.1",
                     ratio <= 1.1});
    return 0;
}
