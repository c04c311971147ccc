#pragma once

// What the frame benchmarks share: a view set up as the main window sets up
// its own, the frames they draw on it, and the Google Benchmark
// registrations of a frame and of the floor (a frame that only clears,
// swaps and finishes) on the same view.

#include <array>
#include <functional>
#include <string>

#include "render/FrameRenderer.h"
#include "render/GLBinding.h"
#include "render/RenderContext.h"
#include "render/TextureSlots.h"
#include "tests/support/RecordingMessages.h"

namespace bench {

struct FrameView {
    explicit FrameView(GLBinding& binding) : Binding(binding) {}

    // SetupRenderContext on the binding.
    bool Setup();
    // With the context current: lighting, GL_LIGHT1 and texturing on,
    // ReshapeView(width, height), data/bg.dat in the background slot and a
    // 1024x1024 picture in the material slot. False, with the reason on
    // stderr, when any of it fails.
    bool Prepare(int width, int height);

    GLBinding& Binding;
    RecordingMessages Messages;
    RenderContext Context;
    TextureSlots Textures = {0, 0};
    // When set, the number of frames the surface has shown so far; a
    // benchmark whose frames were not all shown reports an error.
    std::function<long()> ShownFrames;
};

// The editor's start-up state: a single-colour slab in 3D.
FrameInputs SingleColourSlab(const FrameView& view);
// "Picture" chosen: the material slot's texture, and the blend the window
// sets for glass on a picture.
FrameInputs PictureSlab(const FrameView& view);

// RenderFrame then glFinish, repeated.
void RegisterFrame(const std::string& name, FrameView& view, const FrameInputs& frame);
// Clear colour and depth, swap, glFinish, repeated.
void RegisterFloor(const std::string& name, FrameView& view);

// The frames of the table, each with the floor of its view: the editor's
// start-up slab at 600x450, and a picture on the slab, on the sphere and
// with glass at 1920x1080.
void RegisterFrameSet(FrameView& small, FrameView& large);

// One ratio of the set: the frame's benchmark over its floor's, with the
// target the frame is held to.
struct FrameRatio {
    const char* What;
    const char* Frame;
    const char* Floor;
    double Limit;
};
extern const std::array<FrameRatio, 4> FrameRatios;

}  // namespace bench
