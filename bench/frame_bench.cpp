// Frames to completion: RenderFrame followed by glFinish, against a frame
// that only clears the colour and depth buffers, swaps and finishes (the
// floor) on the same context. The views are EGL pbuffers set up as the
// program sets up its view: SetupRenderContext, lighting, GL_LIGHT1 and
// texturing on, ReshapeView, data/bg.dat in the background slot.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/BenchBitmaps.h"
#include "bench/BenchTable.h"
#include "bench/MedianRunner.h"
#include "render/BitmapDecoder.h"
#include "render/FrameRenderer.h"
#include "render/GL.h"
#include "render/RenderContext.h"
#include "render/TextureSlots.h"
#include "tests/support/EglBinding.h"
#include "tests/support/RecordingMessages.h"

namespace {

constexpr int PictureSide = 1024;

// One view. Two can be open at once: both share the process's surfaceless
// display, and each benchmark makes its own view's context current first.
struct View {
    View(int width, int height) : Binding(width, height) {}

    bool Open()
    {
        if (!SetupRenderContext(Context, Binding, Messages))
            return false;
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT1);
        glEnable(GL_TEXTURE_2D);
        ReshapeView(Binding.Width(), Binding.Height());
        const std::string background = std::string(VELLORIA_SOURCE_DIR) + "/data/bg.dat";
        const std::string error = LoadTextureSlot(Textures, background, BackgroundSlot, Context);
        if (!error.empty()) {
            std::fprintf(stderr, "background: %s\n", error.c_str());
            return false;
        }
        const DecodedBitmap picture = DecodeBitmap(bench::Bitmap24(PictureSide, PictureSide));
        return UploadTextureSlot(Textures, MaterialSlot, picture.Image).empty();
    }

    void Use() { Binding.MakeCurrent(); }

    EglBinding Binding;
    RecordingMessages Messages;
    RenderContext Context;
    TextureSlots Textures = {0, 0};
};

FrameInputs SingleColourSlab(const View& view)
{
    FrameInputs frame;  // the editor's start-up state
    frame.Textures = view.Textures;
    return frame;
}

// "Picture" chosen: the material slot's texture, and the blend the program
// sets for glass on a picture.
FrameInputs PictureSlab(const View& view)
{
    FrameInputs frame = SingleColourSlab(view);
    frame.MaterialItem = PictureItem;
    frame.GlassBlend = {GL_ONE, GL_ONE};
    return frame;
}

void RegisterFrame(const char* name, View& view, FrameInputs frame)
{
    benchmark::RegisterBenchmark(name,
                                 [&view, frame](benchmark::State& state) {
                                     view.Use();
                                     while (state.KeepRunning()) {
                                         RenderFrame(frame, view.Context);
                                         glFinish();
                                     }
                                 })
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.05);
}

void RegisterFloor(const char* name, View& view)
{
    benchmark::RegisterBenchmark(name,
                                 [&view](benchmark::State& state) {
                                     view.Use();
                                     while (state.KeepRunning()) {
                                         glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                                         view.Binding.SwapBuffers();
                                         glFinish();
                                     }
                                 })
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.05);
}

}  // namespace

int main(int argc, char** argv)
{
    auto small = std::make_unique<View>(600, 450);
    auto large = std::make_unique<View>(1920, 1080);
    if (!small->Open() || !large->Open()) {
        std::fprintf(stderr, "could not set the views up over EGL\n");
        return 1;
    }
    small->Use();
    bench::PrintInfo("GL_VERSION", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    bench::PrintInfo("GL_RENDERER", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    RegisterFrame("frame600_slab", *small, SingleColourSlab(*small));
    RegisterFloor("frame600_floor", *small);
    FrameInputs picture = PictureSlab(*large);
    RegisterFrame("frame1080_picture", *large, picture);
    FrameInputs sphere = picture;
    sphere.SphereMode = true;
    RegisterFrame("frame1080_sphere", *large, sphere);
    FrameInputs glass = picture;
    glass.Glass = true;
    RegisterFrame("frame1080_glass", *large, glass);
    RegisterFloor("frame1080_floor", *large);
    const auto medians = bench::RunMedians(argc, argv, 25);

    auto row = [&](const char* what, const char* ours, const char* floor, double limit) {
        const double a = bench::MedianOf(medians, ours), b = bench::MedianOf(medians, floor);
        bench::PrintRow({what, bench::Duration(a), "clear+swap " + bench::Duration(b), a / b,
                         "<= " + bench::Fixed(limit, 1), a / b <= limit});
    };
    row("RenderFrame 600x450, slab, single colour", "frame600_slab", "frame600_floor", 2.5);
    row("RenderFrame 1920x1080, picture, slab", "frame1080_picture", "frame1080_floor", 4.0);
    row("RenderFrame 1920x1080, picture, sphere", "frame1080_sphere", "frame1080_floor", 4.0);
    row("RenderFrame 1920x1080, picture, glass", "frame1080_glass", "frame1080_floor", 4.0);

    // The first eglTerminate ends both views; the second view's release
    // steps then fail quietly into its recorded messages.
    large->Use();
    ReleaseRenderContext(large->Context, large->Messages);
    ReleaseRenderContext(small->Context, small->Messages);
    return 0;
}
