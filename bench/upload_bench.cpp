// Loading 4096 x 4096 and 8192 x 8192 24-bit picture files into a texture
// slot from start to end (LoadTextureSlot: read the file, decode, build the
// mipmap levels, upload them, free the pixels), against the load as it was
// done with GLU, measured in two halves: decoding the same bytes held in
// memory, and gluBuild2DMipmaps on the same decoded pixels. Drawn over an
// EGL pbuffer; every iteration ends with glFinish.
// And what reading the file into memory of our own adds to decoding it:
// LoadPictureFile against DecodeBitmap on the 4096 x 4096 bytes already in
// memory.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchBitmaps.h"
#include "bench/BenchTable.h"
#include "bench/FrameViews.h"
#include "bench/MedianRunner.h"
#include "pictures/bitmap/BitmapDecoder.h"
#include "pictures/files/PictureFile.h"
#include "render/EglBinding.h"
#include "render/GL.h"
#include "render/RenderContext.h"
#include "render/TextureSlots.h"

namespace {

struct Setup {
    int Side = 0;
    std::string path;
    std::vector<uint8_t> bytes;
    DecodedPicture decoded;
    RenderContext* context = nullptr;
};

void EndToEnd(benchmark::State& state, Setup* setup)
{
    TextureSlots slots = {0, 0};
    while (state.KeepRunning()) {
        const std::string error =
            LoadTextureSlot(slots, setup->path, MaterialSlot, *setup->context);
        glFinish();
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    glDeleteTextures(1, &slots[MaterialSlot]);
}

void DecodeAlone(benchmark::State& state, Setup* setup)
{
    bench::DecodeBitmapEachIteration(state, setup->bytes);
}

void LoadFile(benchmark::State& state, Setup* setup)
{
    while (state.KeepRunning()) {
        DecodedPicture loaded = LoadPictureFile(setup->path);
        if (!loaded.Ok()) {
            state.SkipWithError(loaded.Error.c_str());
            break;
        }
        benchmark::DoNotOptimize(loaded.Image.Data.get());
        benchmark::ClobberMemory();
    }
}

// The texture calls UploadTextureSlot made around gluBuild2DMipmaps before
// it built its own levels, on pixels decoded once beforehand.
void MipmapsAlone(benchmark::State& state, Setup* setup)
{
    const RgbImage& image = setup->decoded.Image;
    GLuint previous = 0;
    while (state.KeepRunning()) {
        GLuint name = 0;
        glGenTextures(1, &name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        const GLint built = gluBuild2DMipmaps(GL_TEXTURE_2D, 3, image.SizeX, image.SizeY, GL_RGB,
                                              GL_UNSIGNED_BYTE, image.Data.get());
        if (previous != 0)
            glDeleteTextures(1, &previous);
        previous = name;
        glFinish();
        if (built != 0) {
            state.SkipWithError("gluBuild2DMipmaps failed");
            break;
        }
    }
    glDeleteTextures(1, &previous);
}

}  // namespace

int main(int argc, char** argv)
{
    EglBinding binding(64, 64);
    bench::FrameView view(binding);
    if (!view.Setup())
        return 1;

    const std::string dir = bench::MakeScratchDirectory("velloria-upload");
    std::vector<std::unique_ptr<Setup>> setups;
    for (const int side : {4096, 8192}) {
        auto setup = std::make_unique<Setup>();
        setup->Side = side;
        setup->path = dir + "/picture" + std::to_string(side) + ".bmp";
        setup->bytes = bench::Bitmap24(side, side);
        if (!bench::WriteFile(setup->path, setup->bytes)) {
            std::fprintf(stderr, "could not write %s\n", setup->path.c_str());
            return 1;
        }
        setup->decoded = DecodeBitmap(setup->bytes);
        setup->context = &view.Context;
        setups.push_back(std::move(setup));
    }

    using Function = void (*)(benchmark::State&, Setup*);
    const std::pair<const char*, Function> benchmarks[] = {
        {"load_ours", EndToEnd}, {"load_decode", DecodeAlone}, {"load_mipmaps", MipmapsAlone}};
    for (const auto& setup : setups)
        for (const auto& [name, function] : benchmarks)
            benchmark::RegisterBenchmark((name + std::to_string(setup->Side)).c_str(), function,
                                         setup.get())
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.5);
    benchmark::RegisterBenchmark("load_file4096", LoadFile, setups.front().get())
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
    const auto medians = bench::RunMedians(argc, argv, 7);
    for (const auto& setup : setups) {
        const std::string side = std::to_string(setup->Side);
        const double ours = bench::MedianOf(medians, "load_ours" + side);
        const double decode = bench::MedianOf(medians, "load_decode" + side);
        const double mipmaps = bench::MedianOf(medians, "load_mipmaps" + side);
        const double ratio = ours / (decode + mipmaps);
        char what[64];
        std::snprintf(what, sizeof what, "LoadTextureSlot %dx%d 24-bit file", setup->Side,
                      setup->Side);
        bench::PrintRow({what, bench::Duration(ours),
                         "decode " + bench::Duration(decode) + " + gluBuild2DMipmaps " +
                             bench::Duration(mipmaps),
                         ratio, "<= 0.4", ratio <= 0.4});
    }
    // The file's rows are copied from the page cache a band at a time into a
    // small buffer of each reading thread, reused from band to band, and
    // converted from there; a mapping would save the copy but lets another
    // program truncating the file crash the loader.
    const double decode = bench::MedianOf(medians, "load_decode4096");
    const double file = bench::MedianOf(medians, "load_file4096");
    bench::PrintRow({"LoadPictureFile 4096x4096 24-bit file, vs decoding in memory",
                     bench::Duration(file), "decode " + bench::Duration(decode), file / decode,
                     "<= 1.5", file / decode <= 1.5});

    bench::RemoveTree(dir);
    ReleaseRenderContext(view.Context, view.Messages);
    return 0;
}
