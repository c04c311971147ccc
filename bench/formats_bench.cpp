// A large JPEG loaded the way the program loads a picture into a texture
// slot (the file read into memory of our own, sniffed, decoded by the
// codec reader through the seam into the slot's bottom-up RGB rows),
// against Qt's reader decoding the same file alone. The OpenGL upload that
// follows is the same for every format and is measured by upload_bench; here
// the slot is given no context, so the load stops where the upload begins.
//
// Then the codec readers against their codecs alone, from the same bytes in
// memory into a fresh bottom-up RGB buffer of the same kind each time (so
// that both pay the same page faults): the JPEG against TurboJPEG, a 4096^2
// PNG against libpng's simplified API.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <png.h>
#include <turbojpeg.h>

#include "bench/BenchTable.h"
#include "bench/MedianRunner.h"
#include "codecs/qt/QtPictureReaders.h"
#include "pictures/PictureBuffer.h"
#include "pictures/files/PictureReaders.h"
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

using Bytes = std::vector<uint8_t>;

Bytes FileBytes(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The codec reader the program has for the file's kind, from memory.
void CodecReader(benchmark::State& state, const Bytes* bytes)
{
    while (state.KeepRunning()) {
        const DecodedPicture decoded = DecodePicture({bytes->data(), bytes->size()});
        if (!decoded.Ok()) {
            state.SkipWithError(decoded.Error.c_str());
            break;
        }
        benchmark::DoNotOptimize(decoded.Image.Data.get());
        benchmark::ClobberMemory();
    }
}

void TurboJpegAlone(benchmark::State& state, const Bytes* bytes)
{
    tjhandle handle = tjInitDecompress();
    while (state.KeepRunning()) {
        auto pixels = AllocatePictureBuffer(size_t(Width) * Height * 3);
        if (tjDecompress2(handle, bytes->data(), bytes->size(), pixels.get(), Width, 0, Height,
                          TJPF_RGB, TJFLAG_BOTTOMUP) != 0) {
            state.SkipWithError(tjGetErrorStr2(handle));
            break;
        }
        benchmark::DoNotOptimize(pixels.get());
        benchmark::ClobberMemory();
    }
    tjDestroy(handle);
}

constexpr int PngSide = 4096;

void LibpngAlone(benchmark::State& state, const Bytes* bytes)
{
    while (state.KeepRunning()) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_memory(&image, bytes->data(), bytes->size()) == 0) {
            state.SkipWithError(image.message);
            break;
        }
        image.format = PNG_FORMAT_RGB;
        const size_t stride = size_t(image.width) * 3;
        auto pixels = AllocatePictureBuffer(stride * image.height);
        // A negative stride: the rows bottom-up, as the texture takes them.
        if (png_image_finish_read(&image, nullptr, pixels.get(), -png_int_32(stride), nullptr) ==
            0) {
            state.SkipWithError(image.message);
            break;
        }
        benchmark::DoNotOptimize(pixels.get());
        benchmark::ClobberMemory();
    }
}

// Detail everywhere, so that the PNG is of a photograph's size.
QImage Detailed()
{
    QImage image(PngSide, PngSide, QImage::Format_RGB888);
    for (int y = 0; y < PngSide; ++y) {
        uchar* pixel = image.scanLine(y);
        for (int x = 0; x < PngSide; ++x, pixel += 3) {
            const auto grain = uchar((uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u) >> 26);
            pixel[0] = uchar(x / 16 + grain);
            pixel[1] = uchar(y / 16 + grain);
            pixel[2] = uchar((x ^ y) / 32);
        }
    }
    return image;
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

    const QString pngPath = dir.filePath(QStringLiteral("detailed.png"));
    if (!Detailed().save(pngPath, "PNG")) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(pngPath));
        return 1;
    }
    const Bytes jpeg = FileBytes(path);
    const Bytes png = FileBytes(pngPath);
    std::fprintf(stderr, "PNG %dx%d: %zu bytes\n", PngSide, PngSide, png.size());

    const auto add = [](const char* name, auto function, const auto* argument) {
        benchmark::RegisterBenchmark(name, function, argument)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
    };
    add("jpeg_seam", ThroughTheSeam, &file);
    add("jpeg_qt", QtAlone, &path);
    add("jpeg_codec_reader", CodecReader, &jpeg);
    add("jpeg_turbojpeg", TurboJpegAlone, &jpeg);
    add("png_codec_reader", CodecReader, &png);
    add("png_libpng", LibpngAlone, &png);
    const auto medians = bench::RunMedians(argc, argv, 9);
    const auto row = [&](const std::string& what, const char* ours, const char* reference,
                         const std::string& referenceName, double target) {
        const double a = bench::MedianOf(medians, ours);
        const double b = bench::MedianOf(medians, reference);
        const double ratio = a / b;
        bench::PrintRow({what, bench::Duration(a), referenceName + " " + bench::Duration(b), ratio,
                         "<= " + bench::Fixed(target, 2), ratio <= target});
    };
    row("load a 6000x4000 JPEG into a slot's picture, vs QImageReader alone", "jpeg_seam",
        "jpeg_qt", "Qt", 1.1);
    row("6000x4000 JPEG by the codec reader, vs TurboJPEG alone (same page faults)",
        "jpeg_codec_reader", "jpeg_turbojpeg", "TurboJPEG", 1.05);
    row("4096x4096 PNG by the codec reader, vs libpng's simplified API (same page faults)",
        "png_codec_reader", "png_libpng", "libpng", 1.05);
    return 0;
}
