#include "render/RenderContext.h"

#include "render/GL.h"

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
    context.ViewWindow = &view;

    auto fail = [&](const char* text) {
        ReleaseRenderContext(context, messages);
        ShowSetupError(messages, text);
        return false;
    };

    if (!view.AcquireSurface())
        return fail("Can't Create A GL Device Context.");
    context.DeviceContext = true;
    if (!view.ChooseFormat())
        return fail("Can't Find A Suitable PixelFormat.");
    if (!view.ApplyFormat())
        return fail("Can't Set The PixelFormat.");
    if (!view.CreateContext())
        return fail("Can't Create A GL Rendering Context.");
    context.GLContext = true;
    if (!view.MakeCurrent())
        return fail("Can't Activate The GL Rendering Context.");
    if (!InitSceneState())
        return fail("Initialization Failed.");
    return true;
}

void ReleaseRenderContext(RenderContext& context, MessageSink& messages)
{
    if (context.GLContext) {
        if (!context.ViewWindow->ReleaseCurrent())
            ShowShutdownError(messages, "Release Of DC And RC Failed.");
        if (!context.ViewWindow->DeleteContext())
            ShowShutdownError(messages, "Release Rendering Context Failed.");
        context.GLContext = false;
    }
    if (context.DeviceContext) {
        if (!context.ViewWindow->ReleaseSurface())
            ShowShutdownError(messages, "Release Device Context Failed.");
        // Forgotten after every release, so a second release never gives the
        // surface back twice.
        context.DeviceContext = false;
    }
}

bool InitSceneState()
{
    glShadeModel(GL_SMOOTH);
    glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_COLOR_MATERIAL);
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 2.0f);
    glLightfv(GL_LIGHT1, GL_AMBIENT, LightAmbient.data());
    glLightfv(GL_LIGHT1, GL_DIFFUSE, LightDiffuse.data());
    glLightfv(GL_LIGHT1, GL_SPECULAR, LightAmbient.data());
    return true;
}

void ReshapeView(int32_t width, int32_t height)
{
    if (height == 0)
        height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / static_cast<double>(height),
                   static_cast<double>(0.1f), 200.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -4.0f);
}
