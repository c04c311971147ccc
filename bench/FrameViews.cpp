/*
 * Sets up OpenGL views, describes the frames to draw on them and registers each as a timed
 * benchmark beside a floor that only clears and swaps. Setup has to succeed before Prepare, and
 * Prepare before the frames are described, because a frame takes a copy of the view's texture
 * slots at that moment. Registration runs nothing yet: the views are held by reference and must
 * outlive the benchmark run.
 */
#include "bench/FrameViews.h"

#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/BenchBitmaps.h"
#include "pictures/bitmap/BitmapDecoder.h"
#include "render/GL.h"
#include "render/SceneState.h"

namespace bench {

namespace {

constexpr int PictureSide = 1024;

// Runs `draw` followed by glFinish for as long as the benchmark wants, on
// the view's context, and checks that every frame reached the screen.
void Register(const std::string& name, FrameView& view, const std::function<void()>& draw)
{
    benchmark::RegisterBenchmark(name.c_str(),
                                 [&view, draw](benchmark::State& state) {
                                     // Benchmarks of two views can be interleaved in one run, so
                                     // each makes its own view's context current first.
                                     view.Binding.MakeCurrent();
                                     const long before = view.ShownFrames ? view.ShownFrames() : 0;
                                     while (state.KeepRunning()) {
                                         draw();
                                         glFinish();
                                     }
                                     // The counter runs on from one run to the next, so its growth
                                     // is compared: from 100 to 150 frames is right for 50
                                     // iterations. Without a counter the check is left out.
                                     if (view.ShownFrames &&
                                         view.ShownFrames() - before !=
                                             static_cast<long>(state.iterations()))
                                         state.SkipWithError("not every frame was shown");
                                 })
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.05);
}

}  // namespace

bool FrameView::Setup()
{
    if (SetupRenderContext(Context, Binding, Messages))
        return true;
    for (const ShownMessage& message : Messages.Shown)
        std::fprintf(stderr, "view set-up: %s\n", message.Text.c_str());
    return false;
}

bool FrameView::Prepare(int width, int height)
{
    // The OpenGL calls and texture uploads below act on the current context, so this comes first.
    if (!Binding.MakeCurrent()) {
        std::fprintf(stderr, "the view's context could not be made current\n");
        return false;
    }
    EnableLightingAndTexturing();
    ReshapeView(width, height);
    // The source directory is compiled in, so that tree must be in place at run time.
    const std::string background = std::string(VELLORIA_SOURCE_DIR) + "/data/bg.dat";
    const std::string error = LoadTextureSlot(Textures, background, BackgroundSlot, Context);
    if (!error.empty()) {
        std::fprintf(stderr, "background: %s\n", error.c_str());
        return false;
    }
    const DecodedPicture picture = DecodeBitmap(Bitmap24(PictureSide, PictureSide));
    const std::string uploaded = UploadTextureSlot(Textures, MaterialSlot, picture.Image);
    if (!uploaded.empty()) {
        std::fprintf(stderr, "picture: %s\n", uploaded.c_str());
        return false;
    }
    return true;
}

FrameInputs SingleColourSlab(const FrameView& view)
{
    FrameInputs frame;
    frame.Textures = view.Textures;
    return frame;
}

FrameInputs PictureSlab(const FrameView& view)
{
    FrameInputs frame = SingleColourSlab(view);
    frame.Settings.MaterialItem = PictureItem;
    return frame;
}

void RegisterFrame(const std::string& name, FrameView& view, const FrameInputs& frame)
{
    // The frame is captured by value, so the caller's local copy may go away before the benchmark
    // runs.
    Register(name, view, [&view, frame] { RenderFrame(frame, view.Context); });
}

void RegisterFloor(const std::string& name, FrameView& view)
{
    Register(name, view, [&view] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        view.Binding.SwapBuffers();
    });
}

void RegisterFrameSet(FrameView& small, FrameView& large)
{
    RegisterFrame("frame600_slab", small, SingleColourSlab(small));
    RegisterFloor("frame600_floor", small);
    // Sphere and glass start from copies of this frame, so each differs from it in one setting.
    const FrameInputs picture = PictureSlab(large);
    RegisterFrame("frame1080_picture", large, picture);
    FrameInputs sphere = picture;
    sphere.Settings.SphereMode = true;
    RegisterFrame("frame1080_sphere", large, sphere);
    FrameInputs glass = picture;
    glass.Settings.Glass = true;
    RegisterFrame("frame1080_glass", large, glass);
    RegisterFloor("frame1080_floor", large);
}

// Frame and Floor repeat names registered above and have to change with them; a Limit of 2.5 lets
// a frame take 500 us over a floor of 200 us.
const std::array<FrameRatio, 4> FrameRatios = {{
    {"600x450, slab, single colour", "frame600_slab", "frame600_floor", 2.5},
    {"1920x1080, picture, slab", "frame1080_picture", "frame1080_floor", 4.0},
    {"1920x1080, picture, sphere", "frame1080_sphere", "frame1080_floor", 4.0},
    {"1920x1080, picture, glass", "frame1080_glass", "frame1080_floor", 4.0},
}};

}  // namespace bench
