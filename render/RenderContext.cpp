/*
 * Takes the view's surface and context step by step and gives them back in reverse. The two held
 * flags in the context record how far set-up got, so one release function serves both a failed
 * set-up and a normal shutdown.
 */
#include "render/RenderContext.h"

#include "render/GL.h"
#include "render/SceneState.h"

namespace {

void ShowSetupError(MessageSink& messages, const char* text)
{
    messages.ShowMessage("ERROR", text, MessageIcon::Warning);
}

void ShowShutdownError(MessageSink& messages, const char* text)
{
    messages.ShowMessage("SHUTDOWN ERROR", text, MessageIcon::Information);
}

}  // namespace

bool SetupRenderContext(RenderContext& context, GLBinding& view, MessageSink& messages)
{
    // Set before any step, because the release that follows a failure calls through it.
    context.ViewWindow = &view;

    // Releases first, so any shutdown messages appear before the one naming the failed step.
    auto fail = [&](const char* text) {
        ReleaseRenderContext(context, messages);
        ShowSetupError(messages, text);
        return false;
    };

    if (!view.AcquireSurface())
        return fail("Can't Create A GL Device Context.");
    context.SurfaceHeld = true;
    if (!view.ChooseFormat())
        return fail("Can't Find A Suitable PixelFormat.");
    if (!view.ApplyFormat())
        return fail("Can't Set The PixelFormat.");
    if (!view.CreateContext())
        return fail("Can't Create A GL Rendering Context.");
    context.ContextHeld = true;
    if (!view.MakeCurrent())
        return fail("Can't Activate The GL Rendering Context.");
    // Makes GL calls, so it has to wait until the context is current.
    InitSceneState();
    return true;
}

void ReleaseRenderContext(RenderContext& context, MessageSink& messages)
{
    // The context goes before the surface it was created for. A failing step is reported and the
    // rest still run.
    if (context.ContextHeld) {
        if (!context.ViewWindow->ReleaseCurrent())
            ShowShutdownError(messages, "Release Of DC And RC Failed.");
        if (!context.ViewWindow->DeleteContext())
            ShowShutdownError(messages, "Release Rendering Context Failed.");
        context.ContextHeld = false;
    }
    if (context.SurfaceHeld) {
        if (!context.ViewWindow->ReleaseSurface())
            ShowShutdownError(messages, "Release Device Context Failed.");
        // Forgotten after every release, so a second release never gives the
        // surface back twice.
        context.SurfaceHeld = false;
    }
}

void UseBackBuffer()
{
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
}
