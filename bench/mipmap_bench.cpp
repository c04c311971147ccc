// The mipmap levels of a 4096 x 4096 picture, ours against GLU's, on the
// same decoded pixels over an EGL pbuffer:
// - computing them: BuildMipmapLevels against gluBuild2DMipmaps given the
//   proxy target, where GLU does all its own work (the proxy checks, every
//   halving, its buffers) but the driver stores nothing;
// - the whole texture: BuildMipmapLevels and UploadLevels against
//   gluBuild2DMipmaps into a texture, each ending with glFinish. Both pay
//   the driver's upload, measured alone as a third figure: level 0 given
//   to a new texture with glTexImage2D.
// Ours takes its pixels over, so each iteration gets a fresh copy with the
// clock stopped, and gives them back with the clock stopped, as GLU leaves
// the caller's pixels alone.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "bench/BenchBitmaps.h"
#include "bench/BenchTable.h"
#include "bench/FrameViews.h"
#include "bench/MedianRunner.h"
#include "pictures/bitmap/BitmapDecoder.h"
#include "pictures/levels/MipmapChain.h"
#include "render/EglBinding.h"
#include "render/GL.h"
#include "render/RenderContext.h"
#include "render/TextureSlots.h"
#include "render/TextureUpload.h"

namespace {

constexpr int Side = 4096;

RgbImage Copy(const RgbImage& image)
{
    RgbImage copy;
    copy.SizeX = image.SizeX;
    copy.SizeY = image.SizeY;
    const size_t bytes = bench::DecodedBytes(image.SizeX, image.SizeY);
    copy.Data.reset(new uint8_t[bytes]);
    std::memcpy(copy.Data.get(), image.Data.get(), bytes);
    return copy;
}

void OursComputed(benchmark::State& state, const RgbImage* picture)
{
    while (state.KeepRunning()) {
        state.PauseTiming();
        RgbImage copy = Copy(*picture);
        state.ResumeTiming();
        MipmapLevels levels = BuildMipmapLevels(std::move(copy), {Side, Side});
        benchmark::DoNotOptimize(levels.back().Data.get());
        // GLU frees the levels it made, not the caller's pixels.
        RgbImage picture = std::move(levels.front());
        levels.clear();
        state.PauseTiming();
        picture = RgbImage();
        state.ResumeTiming();
    }
}

void GluComputed(benchmark::State& state, const RgbImage* picture)
{
    while (state.KeepRunning()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const GLint built =
            gluBuild2DMipmaps(GL_PROXY_TEXTURE_2D, 3, picture->SizeX, picture->SizeY, GL_RGB,
                              GL_UNSIGNED_BYTE, picture->Data.get());
        glFinish();
        if (built != 0) {
            state.SkipWithError("gluBuild2DMipmaps failed");
            break;
        }
    }
}

void OursTexture(benchmark::State& state, const RgbImage* picture)
{
    TextureSlots slots = {0, 0};
    while (state.KeepRunning()) {
        state.PauseTiming();
        RgbImage copy = Copy(*picture);
        state.ResumeTiming();
        const std::string error =
            UploadLevels(slots, MaterialSlot, BuildMipmapLevels(std::move(copy), {Side, Side}));
        glFinish();
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    glDeleteTextures(1, &slots[MaterialSlot]);
}

GLuint NewTexture()
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return name;
}

// As UploadTextureSlot did before our levels: a new texture each time, the
// previous one deleted once the next is built.
void GluTexture(benchmark::State& state, const RgbImage* picture)
{
    GLuint previous = 0;
    while (state.KeepRunning()) {
        const GLuint name = NewTexture();
        const GLint built = gluBuild2DMipmaps(GL_TEXTURE_2D, 3, picture->SizeX, picture->SizeY,
                                              GL_RGB, GL_UNSIGNED_BYTE, picture->Data.get());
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

void LevelZeroUpload(benchmark::State& state, const RgbImage* picture)
{
    GLuint previous = 0;
    while (state.KeepRunning()) {
        const GLuint name = NewTexture();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, picture->SizeX, picture->SizeY, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, picture->Data.get());
        if (previous != 0)
            glDeleteTextures(1, &previous);
        previous = name;
        glFinish();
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
    const DecodedPicture decoded = DecodeBitmap(bench::Bitmap24(Side, Side));
    if (!decoded.Ok()) {
        std::fprintf(stderr, "the picture did not decode: %s\n", decoded.Error.c_str());
        return 1;
    }

    using Function = void (*)(benchmark::State&, const RgbImage*);
    const std::pair<const char*, Function> benchmarks[] = {{"levels_ours", OursComputed},
                                                           {"levels_glu", GluComputed},
                                                           {"texture_ours", OursTexture},
                                                           {"texture_glu", GluTexture},
                                                           {"texture_level0", LevelZeroUpload}};
    for (const auto& [name, function] : benchmarks)
        benchmark::RegisterBenchmark(name, function, &decoded.Image)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
    const auto medians = bench::RunMedians(argc, argv, 9);
    const double levelsOurs = bench::MedianOf(medians, "levels_ours");
    const double levelsGlu = bench::MedianOf(medians, "levels_glu");
    const double textureOurs = bench::MedianOf(medians, "texture_ours");
    const double textureGlu = bench::MedianOf(medians, "texture_glu");
    const double levelZero = bench::MedianOf(medians, "texture_level0");

    const double levelsRatio = levelsOurs / levelsGlu;
    bench::PrintRow({"mipmap levels 4096x4096 computed: BuildMipmapLevels",
                     bench::Duration(levelsOurs),
                     "gluBuild2DMipmaps, proxy target " + bench::Duration(levelsGlu), levelsRatio,
                     "<= 0.25", levelsRatio <= 0.25});
    // Most of either side is the driver taking level 0 (its first touch of
    // the texture's fresh memory), which no way of computing the levels
    // shortens: shown for what it says, with the upload alone beside it.
    bench::Row texture{"mipmapped texture 4096x4096 built and uploaded",
                       bench::Duration(textureOurs),
                       "gluBuild2DMipmaps " + bench::Duration(textureGlu), textureOurs / textureGlu,
                       "report: level 0 upload alone " + bench::Duration(levelZero)};
    texture.ReportOnly = true;
    bench::PrintRow(texture);

    ReleaseRenderContext(view.Context, view.Messages);
    return 0;
}
