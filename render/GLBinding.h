#pragma once

#include <memory>

// A second OpenGL context that shares its textures with the view's, for a
// thread other than the view's: textures it builds can be drawn by the view
// once it has finished them (glFinish).
class SharedGLContext {
public:
    virtual ~SharedGLContext() = default;
    // Makes the context current on the calling thread; false when it cannot
    // be had there.
    virtual bool MakeCurrent() = 0;
    // Leaves no context current on the calling thread and gives the context
    // back; on the thread that made it current.
    virtual void ReleaseCurrent() = 0;
};

// The window-system steps that bind OpenGL to the view. Each step reports
// whether it worked, so SetupRenderContext can name the step that failed.
// The program's binding sits on a Qt window; tests use one over EGL or one
// that fails at a chosen step.
class GLBinding {
public:
    virtual ~GLBinding() = default;

    // Obtains the drawable surface of the view (the device context).
    virtual bool AcquireSurface() = 0;
    // Finds a pixel format for the surface: double-buffered RGB, 8 bits a
    // component and no alpha, 16 depth bits.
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
    // A context that shares the view context's textures, to be made current
    // on another thread, or null where the binding has none. On the view's
    // thread, once the view context exists.
    virtual std::unique_ptr<SharedGLContext> CreateSharedContext() { return nullptr; }
};
