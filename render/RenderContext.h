#pragma once

#include <array>
#include <cstdint>

#include "render/GLBinding.h"
#include "render/MessageSink.h"

// The handles of the view's OpenGL binding. The surface and the context are
// owned by the binding; these flags say which of them are held.
struct RenderContext {
    GLBinding* ViewWindow = nullptr;
    bool DeviceContext = false;
    bool GLContext = false;

    // True while GL calls reach a context; every GL user checks this first,
    // so a failed set-up leaves the rest of the program running without GL.
    bool Ready() const { return ViewWindow != nullptr && GLContext; }
};

// GL_LIGHT1's ambient (also its specular) and diffuse colours.
inline constexpr std::array<float, 4> LightAmbient = {0.4f, 0.4f, 0.4f, 1.0f};
inline constexpr std::array<float, 4> LightDiffuse = {0.6f, 0.6f, 0.6f, 1.0f};

// Binds OpenGL to the view through `view` and applies InitSceneState.
// On the first step that fails: releases what was acquired, shows one
// "ERROR" box naming the step through `messages`, and returns false.
bool SetupRenderContext(RenderContext& context, GLBinding& view, MessageSink& messages);

// Releases the context and the surface. Each failing step is shown in a
// "SHUTDOWN ERROR" box. Safe to call when nothing is held, and more than once.
void ReleaseRenderContext(RenderContext& context, MessageSink& messages);

// The fixed state every frame relies on. Needs a current context.
bool InitSceneState();

// Viewport and projection for a view of the given size in pixels; resets the
// model-view matrix to the camera 4 units in front of the model. A height of
// 0 is taken as 1.
void ReshapeView(int32_t width, int32_t height);
