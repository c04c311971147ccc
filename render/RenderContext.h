#pragma once

#include "messages/MessageSink.h"
#include "render/GLBinding.h"

// The handles of the view's OpenGL binding. The surface and the context are
// owned by the binding; these flags say which of them are held.
struct RenderContext {
    GLBinding* ViewWindow = nullptr;
    bool SurfaceHeld = false;  // the view's surface (device context) is acquired
    bool ContextHeld = false;  // the rendering context is created

    // True while GL calls reach a context; every GL user checks this first,
    // so a failed set-up leaves the rest of the program running without GL.
    bool Ready() const { return ViewWindow != nullptr && ContextHeld; }
};

// Binds OpenGL to the view through `view` and applies InitSceneState.
// On the first step that fails: releases what was acquired, shows one
// "ERROR" box naming the step through `messages`, and returns false.
bool SetupRenderContext(RenderContext& context, GLBinding& view, MessageSink& messages);

// Releases the context and the surface. Each failing step is shown in a
// "SHUTDOWN ERROR" box. Safe to call when nothing is held, and more than once.
void ReleaseRenderContext(RenderContext& context, MessageSink& messages);

// Has the current context draw to and read from its back buffer, for a
// binding whose context was first made current without a surface (some
// drivers then leave the draw buffer at GL_NONE). Needs a current context.
void UseBackBuffer();
