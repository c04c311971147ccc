// Loading a 4096 x 4096 24-bit picture file into a texture slot from start
// to end (LoadTextureSlot: read the file, decode, build the mipmapped
// texture, free the pixels), against its two halves measured alone: decoding
// the same bytes held in memory, and the texture upload (UploadTextureSlot,
// gluBuild2DMipmaps inside) on the same decoded pixels. The sum of the
// halves is what loading costs with nothing in between. Drawn over an EGL
// pbuffer; every iteration ends with glFinish. And what reading the file
// into memory of our own adds to decoding it: LoadPictureFile against
// DecodeBitmap on the bytes already in memory.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchBitmaps.h"
#include "bench/BenchTable.h"
#include "bench/MedianRunner.h"
#include "render/GL.h"
#include "render/RenderContext.h"
#include "render/TextureSlots.h"
#include "render/pictures/BitmapDecoder.h"
#include "render/pictures/PictureFile.h"
#include "tests/support/EglBinding.h"
#include "tests/support/RecordingMessages.h"

namespace {

constexpr int Side = 4096;

struct Setup {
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
    while (state.KeepRunning()) {
        DecodedPicture decoded = DecodeBitmap(setup->bytes);
        benchmark::DoNotOptimize(decoded.Image.Data.get());
        benchmark::ClobberMemory();
    }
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

// UploadTextureSlot, the program's own texture step, on pixels decoded once
// beforehand; each upload replaces the slot's texture, as a load does.
void MipmapsAlone(benchmark::State& state, Setup* setup)
{
    TextureSlots slots = {0, 0};
    while (state.KeepRunning()) {
        const std::string error = UploadTextureSlot(slots, MaterialSlot, setup->decoded.Image);
        glFinish();
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    glDeleteTextures(1, &slots[MaterialSlot]);
}

}  // namespace

int main(int argc, char** argv)
{
    EglBinding binding(64, 64);
    RecordingMessages messages;
    RenderContext context;
    if (!SetupRenderContext(context, binding, messages)) {
        std::fprintf(stderr, "no OpenGL context over EGL\n");
        return 1;
    }

    const std::string dir = bench::MakeScratchDirectory("velloria-upload");
    Setup setup;
    setup.path = dir + "/picture.bmp";
    setup.bytes = bench::Bitmap24(Side, Side);
    if (!bench::WriteFile(setup.path, setup.bytes)) {
        std::fprintf(stderr, "could not write %s\n", setup.path.c_str());
        return 1;
    }
    setup.decoded = DecodeBitmap(setup.bytes);
    setup.context = &context;

    using Function = void (*)(benchmark::State&, Setup*);
    const std::pair<const char*, Function> benchmarks[] = {{"load_ours", EndToEnd},
                                                           {"load_decode", DecodeAlone},
                                                           {"load_mipmaps", MipmapsAlone},
                                                           {"load_file", LoadFile}};
    for (const auto& [name, function] : benchmarks)
        benchmark::RegisterBenchmark(name, function, &setup)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
    const auto medians = bench::RunMedians(argc, argv, 7);
    const double ours = bench::MedianOf(medians, "load_ours");
    const double decode = bench::MedianOf(medians, "load_decode");
    const double mipmaps = bench::MedianOf(medians, "load_mipmaps");
    const double ratio = ours / (decode + mipmaps);
    bench::PrintRow({"LoadTextureSlot 4096x4096 24-bit file", bench::Duration(ours),
                     "decode " + bench::Duration(decode) + " + mipmaps " + bench::Duration(mipmaps),
                     ratio, "<= 1.15", ratio <= 1.15});
    // The file's bytes are copied from the page cache into fresh pages of our
    // own before they are decoded; a mapping would save the copy but lets
    // another program truncating the file crash the loader.
    const double file = bench::MedianOf(medians, "load_file");
    bench::PrintRow({"LoadPictureFile 4096x4096 24-bit file, vs decoding in memory",
                     bench::Duration(file), "decode " + bench::Duration(decode), file / decode,
                     "<= 2.5", file / decode <= 2.5});

    bench::RemoveTree(dir);
    ReleaseRenderContext(context, messages);
    return 0;
}
