#pragma once

// The window-system steps that bind OpenGL to the view. Each step reports
// whether it worked, so SetupRenderContext can name the step that failed.
// The program's binding sits on a Qt window; tests use one over EGL or one
// that fails at a chosen step.
class GLBinding {
public:
    virtual ~GLBinding() = default;

    // Obtains the drawable surface of the view (the device context).
    virtual bool AcquireSurface() = 0;
    // Finds a pixel format for the surface: double-buffered RGBA, 32 colour
    // bits, 16 depth bits.
    virtual bool ChooseFormat() = 0;
    // Gives the chosen format to the surface.
    virtual bool ApplyFormat() = 0;
    // Creates the OpenGL rendering context for the surface.
    virtual bool CreateContext() = 0;
    // Makes the context current on the calling thread.
    virtual bool MakeCurrent() = 0;
    // Leaves no context current on the calling thread.
    virtual bool ReleaseCurrent() = 0;
    // Destroys the rendering context.
    virtual bool DeleteContext() = 0;
    // Gives the surface back.
    virtual bool ReleaseSurface() = 0;
    // Shows the back buffer.
    virtual void SwapBuffers() = 0;
};
